#pragma once
// Components: the engine calls them through these hooks; they start sequences and delayed calls.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>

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

    // A delayed call of a named operation, on game time. Independent of other calls of that name. It
    // ends with this component, so `operation` may use `this`; any other component it reaches through a Ref.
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
    // A class that does not override one of these is never visited for it (see hooksOf), so an
    // override may call the base version freely.
    virtual void onFrame() {}
    virtual void onPhysicsStep() {}
    virtual void onLateFrame() {}
    virtual void onDestroyed() {}
    virtual void onTriggerEnter(const Contact&) {}
    virtual void onTriggerStay(const Contact&) {}
    virtual void onTriggerExit(const Contact&) {}
    virtual void onCollisionBegin(const Collision&) {}

  private:
    friend class GameObject;
    // The per-frame, per-step and late calls that T overrides, found at compile time. Naming an
    // override through T is an access failure here (it is protected in T) or has T's own type; only a
    // hook T leaves alone names Component's, accessibly and with Component's type.
    template <class T>
    static constexpr unsigned char hooksOf() {
        using Hook = void (Component::*)();
        unsigned char hooks = 0;
        if constexpr (!requires { requires std::is_same_v<decltype(&T::onFrame), Hook>; })
            hooks |= kFrameHook;
        if constexpr (!requires { requires std::is_same_v<decltype(&T::onPhysicsStep), Hook>; })
            hooks |= kStepHook;
        if constexpr (!requires { requires std::is_same_v<decltype(&T::onLateFrame), Hook>; })
            hooks |= kLateHook;
        return hooks;
    }
    GameObject* owner_ = nullptr;
    bool enabled_ = true;
    bool created_ = false;
    bool started_ = false;
    bool enabledNotified_ = false;  // "enabled" delivered and not yet matched by "disabled"
    bool markedForDestroy_ = false;
    bool removed_ = false;
    // Per-frame, per-step and late calls the class has; set by GameObject::addComponent<T>.
    enum : unsigned char { kFrameHook = 1, kStepHook = 2, kLateHook = 4 };
    unsigned char hooks_ = kFrameHook | kStepHook | kLateHook;
    // The engine's call lists this component is on (one bit per list), and its place in creation order.
    unsigned char listed_ = 0;
    std::uint64_t serial_ = 0;
};

}  // namespace kb
