#pragma once
// Scene objects: name, tag, active flags, hierarchy, transform and components.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.hpp"
#include "platform/core/ref.hpp"

namespace kb {

class Component;
class Engine;

class GameObject final : public Object {
  public:
    GameObject(Engine& engine, std::string name);
    ~GameObject() override;

    Engine& engine() const { return *engine_; }

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    bool compareTag(std::string_view tag) const { return tag_ == tag; }

    // Own flag, and the flag combined with every ancestor's.
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    // Synchronous and cascading: components are enabled or disabled before this returns.
    void setActive(bool active);

    // Hierarchy. Parenting keeps the world pose by default.
    GameObject* parent() const { return parent_; }
    void setParent(GameObject* parent, bool keepWorldPose = true);
    const std::vector<GameObject*>& children() const { return children_; }
    std::size_t childCount() const { return children_.size(); }
    GameObject* child(std::size_t i) const { return i < children_.size() ? children_[i] : nullptr; }
    // A direct child by name, inactive ones included; "a/b" walks down.
    GameObject* find(std::string_view path) const;
    GameObject* root();
    bool isChildOf(const GameObject& ancestor) const;

    // Transform: local values, and world values derived through the parents.
    Vec3 localPosition() const { return localPosition_; }
    void setLocalPosition(Vec3 p);
    Quat localRotation() const {
        settleSpin();
        return localRotation_;
    }
    void setLocalRotation(Quat q);
    Vec3 localScale() const { return localScale_; }
    void setLocalScale(Vec3 s);
    Vec3 localEulerAngles() const { return eulerAngles(localRotation()); }
    void setLocalEulerAngles(Vec3 degrees) { setLocalRotation(euler(degrees)); }

    Vec3 position() const;
    void setPosition(Vec3 world);
    Quat rotation() const;
    void setRotation(Quat world);
    Vec3 eulerAnglesWorld() const { return eulerAngles(rotation()); }
    void setEulerAngles(Vec3 degrees) { setRotation(euler(degrees)); }
    void setPositionAndRotation(Vec3 world, Quat rotation);

    Vec3 forward() const { return rotation() * kForward; }
    Vec3 right() const { return rotation() * kRight; }
    Vec3 up() const { return rotation() * kUp; }
    // Cached until this object or one above it moves.
    const Mat4& localToWorld() const;
    Vec3 transformPoint(Vec3 local) const;
    Vec3 inverseTransformPoint(Vec3 world) const;
    Vec3 transformDirection(Vec3 local) const { return rotation() * local; }

    // Turn to face a point keeping world up; unchanged when the point is the object's own position.
    void lookAt(Vec3 target, Vec3 worldUp = kUp);
    // Rotate about the object's own axes by Euler angles.
    void rotate(Vec3 degrees) { setLocalRotation(localRotation() * euler(degrees)); }
    // Sets the local rotation setLocalRotation(*parentInverse * (Ry(yDegrees) * tiltX * tiltZ)) would
    // set (without a parent inverse: the spin alone), but works it out only when something reads it:
    // an object spun every frame that nothing looks at pays for no trigonometry. The pose counts as
    // changed at once. The spin is read where it lies, so its owner keeps it (and what parentInverse
    // points at) as it was until the next call, setLocalRotation, or settleSpin(spin) before it goes.
    struct Spin {
        float yDegrees = 0.0f;
        Quat tiltX{1.0f, 0.0f, 0.0f, 0.0f}, tiltZ{1.0f, 0.0f, 0.0f, 0.0f};
        const Quat* parentInverse = nullptr;
    };
    void setLocalSpin(const Spin& spin);
    // Works a pending spin from `spin` out now.
    void settleSpin(const Spin& spin) const {
        if (spinPending_ && spin_ == &spin) resolveSpin();
    }
    void translate(Vec3 delta) { setPosition(position() + delta); }

    // Components. Adding to an active object runs its "created" and "enabled" before returning.
    template <class T, class... Args>
    T* addComponent(Args&&... args);
    template <class T>
    T* getComponent() const;
    template <class T>
    std::vector<T*> getComponents() const;
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* getComponentInParent() const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    bool markedForDestroy() const { return markedForDestroy_; }

    // Change serials, for caches of derived poses. An object's stamp is the serial of the last change to
    // its local transform or its parent; transformSerial() is the latest serial handed out, so a world
    // pose computed now stays valid while no object on the chain up to the root gets a larger stamp.
    // hierarchySerial() grows whenever any object gets a new parent.
    std::uint64_t transformStamp() const { return transformStamp_; }
    static std::uint64_t transformSerial() { return serials_.transform; }
    // True while neither this object nor any above it has changed since that serial.
    bool poseUnchangedSince(std::uint64_t serial) const {
        for (const GameObject* o = this; o; o = o->parent_)
            if (o->transformStamp_ > serial) return false;
        return true;
    }
    static std::uint64_t hierarchySerial() { return serials_.hierarchy; }
    // A system that caches something derived from this object's pose (the physics, for scenery) asks
    // to hear of it: from then on each change to its transform puts it once on the engine's list of
    // moved objects (Engine::takeMovedObjects), so the system need not look at unmoved ones.
    void watchTransform() { watched_ = true; }
    bool transformWatched() const { return watched_; }
    // A cheaper watch for caches kept by many objects below a few still ones (what a spinning gem
    // keeps of its parent): once an object is watched for a kind, every later change to its
    // transform bumps that kind's serial, so while the serial stands none of them has moved. Never
    // unwatched; an object that moves all the time only makes the kind's caches look again.
    enum PoseWatch : unsigned char { kSpinnerParents = 1, kHeldBodyParents = 2 };
    void watchPose(PoseWatch kind) { poseWatch_ |= kind; }
    // Off again for an object about to move all the time; caches of the kind look again once.
    void unwatchPose(PoseWatch kind);
    static std::uint64_t poseWatchSerial(PoseWatch kind) {
        return serials_.poseWatch[kind == kSpinnerParents ? 0 : 1];
    }
    // Grows whenever any object becomes active or inactive in the hierarchy.
    static std::uint64_t activationSerial() { return serials_.activation; }

  private:
    friend class Engine;
    Component* attach(std::unique_ptr<Component> component);
    void transformChanged();
    static void hierarchyChanged();
    static void activationChanged();
    // Shared by every engine and read on hot paths, so inline; zero at start, as statics are.
    struct Serials {
        std::uint64_t transform, hierarchy, activation;
        std::uint64_t poseWatch[2];
    };
    static inline Serials serials_;

    Engine* engine_;
    std::string name_;
    std::string tag_ = "Untagged";
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool markedForDestroy_ = false;
    bool survivesSceneChange_ = false;
    bool watched_ = false;
    bool notedMoved_ = false;  // on the engine's moved list
    unsigned char poseWatch_ = 0;
    mutable bool spinPending_ = false;
    int scene_ = 0;  // the scene this object was created in
    // What a change to the transform touches, side by side.
    GameObject* parent_ = nullptr;
    std::uint64_t transformStamp_;
    const Spin* spin_ = nullptr;  // set by setLocalSpin and not yet turned into localRotation_
    std::vector<GameObject*> children_;
    std::vector<std::unique_ptr<Component>> components_;
    Vec3 localPosition_{0.0f};
    void settleSpin() const {
        if (spinPending_) resolveSpin();
    }
    void resolveSpin() const;
    mutable Quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 localScale_{1.0f};
    mutable Mat4 world_{1.0f};
    mutable std::uint64_t worldAt_ = 0;  // the serial world_ was computed at; 0 for never
};

}  // namespace kb

#include "platform/core/component.hpp"

namespace kb {

template <class T, class... Args>
T* GameObject::addComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    static_cast<Component*>(raw)->hooks_ = Component::hooksOf<T>();
    attach(std::move(c));
    return raw;
}

template <class T>
T* GameObject::getComponent() const {
    for (const auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get()); t && !c->removed()) return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::getComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get()); t && !c->removed()) out.push_back(t);
    return out;
}

template <class T>
T* GameObject::getComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = getComponent<T>()) return t;
    for (GameObject* child : children_)
        if (T* t = child->getComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
T* GameObject::getComponentInParent() const {
    for (const GameObject* o = this; o; o = o->parent_)
        if (T* t = o->getComponent<T>()) return t;
    return nullptr;
}

}  // namespace kb
