#pragma once
// Components: the engine calls them through these hooks; they start sequences and delayed calls.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/core/contact.hpp"
#include "platform/core/ref.hpp"
#include "platform/core/sequence.hpp"

namespace kb {

class Engine;
class GameObject;

class Component : public Object {
  public:
    Component() = default;
    ~Component() override = default;

    GameObject& gameObject() const { return *owner_; }
    Engine& engine() const;

    bool enabled() const { return enabled_; }
    // Disabling stops per-frame and per-step calls, not sequences, delayed calls or contacts.
    void setEnabled(bool enabled);
    bool isActiveAndEnabled() const;
    // Name of the concrete class, for logs.
    std::string typeName() const;
    bool removed() const { return removed_; }

    // Sequences run their first pass inside this call. Fails with an error line on an inactive object.
    bool startSequence(std::string name, Sequence sequence);
    // Ends every running sequence of that name on this component, at its next wait.
    void stopSequence(std::string_view name);
    void stopAllSequences();
    int runningSequences(std::string_view name) const;

    // A delayed call of a named operation, on game time. Independent of other calls of that name.
    void invoke(std::string name, double delaySeconds, std::function<void()> operation);
    void cancelInvoke(std::string_view name);
    void cancelInvoke();
    bool isInvoking(std::string_view name) const;

  protected:
    friend class Engine;
    virtual void onCreated() {}
    virtual void onEnabled() {}
    virtual void onDisabled() {}
    virtual void onStarted() {}
    // The empty defaults tell the engine that this class has no such call, so it stops visiting it.
    virtual void onFrame() { hooks_ &= static_cast<unsigned char>(~kFrameHook); }
    virtual void onPhysicsStep() { hooks_ &= static_cast<unsigned char>(~kStepHook); }
    virtual void onLateFrame() { hooks_ &= static_cast<unsigned char>(~kLateHook); }
    virtual void onDestroyed() {}
    virtual void onTriggerEnter(const Contact&) {}
    virtual void onTriggerStay(const Contact&) {}
    virtual void onTriggerExit(const Contact&) {}
    virtual void onCollisionBegin(const Collision&) {}

  private:
    friend class GameObject;
    GameObject* owner_ = nullptr;
    bool enabled_ = true;
    bool created_ = false;
    bool started_ = false;
    bool enabledNotified_ = false;  // "enabled" delivered and not yet matched by "disabled"
    bool markedForDestroy_ = false;
    bool removed_ = false;
    // Per-frame, per-step and late calls the class may have; cleared by the defaults above.
    enum : unsigned char { kFrameHook = 1, kStepHook = 2, kLateHook = 4 };
    unsigned char hooks_ = kFrameHook | kStepHook | kLateHook;
    // The engine's call lists this component is on (one bit per list), and its place in creation order.
    unsigned char listed_ = 0;
    std::uint64_t serial_ = 0;
};

}  // namespace kb
