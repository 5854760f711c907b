#pragma once
// Components: the engine calls them through these hooks; they start sequences and delayed calls.

#include "platform/core/contact.hpp"
#include "platform/core/ref.hpp"
#include "platform/core/sequence.hpp"

#include <functional>
#include <string>
#include <string_view>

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
    GameObject* owner_ = nullptr;
    bool enabled_ = true;
    bool created_ = false;
    bool started_ = false;
    bool enabledNotified_ = false;  // "enabled" delivered and not yet matched by "disabled"
    bool markedForDestroy_ = false;
    bool removed_ = false;
};

}  // namespace kb
