/*
 * Keeps the tree of objects, each with a pose relative to its parent, and derives world poses from
 * it on demand. Setters change only local values and then take a new stamp from a counter shared
 * by all objects; localToWorld() compares against that counter to decide whether its cached matrix
 * still holds. Setters for world values convert through the parent first, so they rely on the
 * parent's pose being current at the call. Changes of activity are recorded here but carried out
 * by the engine, which also registers attached components.
 */
#include "platform/core/game_object.hpp"

#include <algorithm>

#include "platform/core/engine.hpp"

namespace kb {

GameObject::GameObject(Engine& engine, std::string name)
    : engine_(&engine), name_(std::move(name)), transformStamp_(++serials_.transform) {}

GameObject::~GameObject() = default;

void GameObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    const bool parentActive = parent_ ? parent_->activeInHierarchy_ : true;
    // While a scene is being built only the flag is kept; the engine activates the finished tree
    // in one go afterwards.
    if (engine_->building_ > 0) return;
    if (active && parentActive && !activeInHierarchy_) {
        engine_->activate(*this);
    } else if (!active && activeInHierarchy_) {
        engine_->deactivate(*this);
    }
}

void GameObject::setParent(GameObject* parent, bool keepWorldPose) {
    if (parent == parent_ || parent == this) return;
    for (GameObject* p = parent; p; p = p->parent_)
        if (p == this) return;  // would make a cycle
    // The world pose has to be read before relinking, because position() and rotation() go through
    // parent_.
    const Vec3 worldPos = position();
    const Quat worldRot = rotation();
    const Vec3 worldScale = localScale_ * (parent_ ? parent_->localScale_ : Vec3{1.0f});
    if (parent_) std::erase(parent_->children_, this);
    parent_ = parent;
    if (parent_) {
        parent_->children_.push_back(this);
    }
    hierarchyChanged();
    // Needed even when the local pose stays as it is, since a different parent gives a different
    // world pose.
    transformChanged();
    if (keepWorldPose) {
        setPositionAndRotation(worldPos, worldRot);
        if (parent_) {
            const Vec3 ps = parent_->localScale_;
            localScale_ = Vec3{worldScale.x / ps.x, worldScale.y / ps.y, worldScale.z / ps.z};
            transformChanged();
        }
    }
    // The move can change whether we are active in hierarchy.
    if (engine_->building_ > 0) return;
    const bool shouldBeActive = activeSelf_ && (parent_ ? parent_->activeInHierarchy_ : true);
    if (shouldBeActive && !activeInHierarchy_) engine_->activate(*this);
    if (!shouldBeActive && activeInHierarchy_) engine_->deactivate(*this);
}

GameObject* GameObject::find(std::string_view path) const {
    const auto slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    for (GameObject* c : children_) {
        if (c->name_ != head) continue;
        if (slash == std::string_view::npos) return c;
        // Siblings may share a name: for "a/b", a first "a" without a "b" below it does not end
        // the search, and the next "a" is tried.
        if (GameObject* deeper = c->find(path.substr(slash + 1))) return deeper;
    }
    return nullptr;
}

GameObject* GameObject::root() {
    GameObject* o = this;
    while (o->parent_) o = o->parent_;
    return o;
}

bool GameObject::isChildOf(const GameObject& ancestor) const {
    for (const GameObject* p = parent_; p; p = p->parent_)
        if (p == &ancestor) return true;
    return false;
}

void GameObject::setLocalPosition(Vec3 p) {
    localPosition_ = p;
    transformChanged();
}

void GameObject::setLocalRotation(Quat q) {
    spinPending_ = false;
    localRotation_ = glm::normalize(q);
    transformChanged();
}

void GameObject::setLocalSpin(const Spin& spin) {
    // Only the address is kept, so the Spin must outlive the pending state, which ends in
    // resolveSpin() or setLocalRotation().
    spin_ = &spin;
    spinPending_ = true;
    transformChanged();
}

void GameObject::resolveSpin() const {
    spinPending_ = false;
    const Spin& s = *spin_;
    // The product applies right to left: tilt about Z, then tilt about X, then the turn about the
    // up axis. A parentInverse, when given, turns this world rotation into a local one.
    const Quat world = glm::angleAxis(glm::radians(s.yDegrees), kUp) * s.tiltX * s.tiltZ;
    localRotation_ = glm::normalize(s.parentInverse ? *s.parentInverse * world : world);
}

void GameObject::setLocalScale(Vec3 s) {
    localScale_ = s;
    transformChanged();
}

const Mat4& GameObject::localToWorld() const {
    if (worldAt_ != 0 && poseUnchangedSince(worldAt_)) return world_;
    const Mat4 m = glm::translate(Mat4{1.0f}, localPosition_) * glm::mat4_cast(localRotation()) *
                   glm::scale(Mat4{1.0f}, localScale_);
    world_ = parent_ ? parent_->localToWorld() * m : m;
    // Stores the shared counter, not this object's own stamp: with the counter at 7 here, any
    // later move, of an ancestor too, is stamped 8 or higher.
    worldAt_ = serials_.transform;
    return world_;
}

Vec3 GameObject::position() const {
    if (!parent_) return localPosition_;
    return Vec3(parent_->localToWorld() * Vec4(localPosition_, 1.0f));
}

void GameObject::setPosition(Vec3 world) {
    if (!parent_) {
        setLocalPosition(world);
        return;
    }
    setLocalPosition(Vec3(glm::inverse(parent_->localToWorld()) * Vec4(world, 1.0f)));
}

Quat GameObject::rotation() const {
    return parent_ ? parent_->rotation() * localRotation() : localRotation();
}

void GameObject::setRotation(Quat world) {
    setLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * world : world);
}

void GameObject::setPositionAndRotation(Vec3 world, Quat rot) {
    setPosition(world);
    setRotation(rot);
}

Vec3 GameObject::transformPoint(Vec3 local) const {
    return Vec3(localToWorld() * Vec4(local, 1.0f));
}

Vec3 GameObject::inverseTransformPoint(Vec3 world) const {
    return Vec3(glm::inverse(localToWorld()) * Vec4(world, 1.0f));
}

void GameObject::lookAt(Vec3 target, Vec3 worldUp) {
    const Vec3 d = target - position();
    // A target at the object's own position gives no direction, so the rotation stays.
    if (glm::length(d) < 1e-6f) return;
    setRotation(lookRotation(d, worldUp));
}

void GameObject::transformChanged() {
    transformStamp_ = ++serials_.transform;
    if (poseWatch_) {
        if (poseWatch_ & kSpinnerParents) ++serials_.poseWatch[0];
        if (poseWatch_ & kHeldBodyParents) ++serials_.poseWatch[1];
    }
    // The flag keeps an object that moves several times from being listed more than once.
    if (watched_ && !notedMoved_) {
        notedMoved_ = true;
        engine_->movedObjects_.push_back(this);
    }
}

void GameObject::hierarchyChanged() {
    ++serials_.hierarchy;
}

void GameObject::unwatchPose(PoseWatch kind) {
    if (!(poseWatch_ & kind)) return;
    poseWatch_ = static_cast<unsigned char>(poseWatch_ & ~kind);
    // Ending a watch counts as a change too, so whoever compares this counter notices it.
    ++serials_.poseWatch[kind == kSpinnerParents ? 0 : 1];
}

void GameObject::activationChanged() {
    ++serials_.activation;
}

Component* GameObject::attach(std::unique_ptr<Component> component) {
    Component* c = component.get();
    // The owner is set before registering, as the engine reads a component's activity through
    // owner_.
    c->owner_ = this;
    components_.push_back(std::move(component));
    engine_->registerComponent(*c);
    return c;
}

}  // namespace kb
