/*
 * Ties collider components to the physics world. Creation registers the collider there; from then
 * on setters store the new value and mark the world's record dirty, so the work waits for the next
 * sync. shapeVersion_ rises with the shape's parameters and settingsVersion_ with friction and
 * restitution. Without a record the setters merely store, which the shape constructors rely on.
 */
#include "platform/physics/collider.hpp"

#include "platform/core/engine.hpp"
#include "platform/physics/world_detail.hpp"

namespace kb {

using physics_detail::worldOf;

Collider::~Collider() {
    // A collider that was never registered has no record and skips the world lookup.
    if (rec_)
        if (auto* w = worldOf(*this)) w->removeCollider(*this);
}

void Collider::onCreated() {
    PhysicsWorld::of(engine()).impl().addCollider(*this);
}

void Collider::onEnabled() {
    if (rec_) rec_->world->markDirty(*rec_);
}

void Collider::onDisabled() {
    // Told to the world at once, whereas onEnabled() only marks the record dirty.
    if (auto* w = worldOf(*this)) w->colliderDisabled(*this);
}

void Collider::onDestroyed() {
    if (auto* w = worldOf(*this)) w->removeCollider(*this);
}

void Collider::settingsChanged() {
    if (rec_) rec_->world->markDirty(*rec_);
}

void Collider::shapeChanged() {
    // The dirty mark alone does not say whether the shape or only a setting changed; this number
    // does.
    ++shapeVersion_;
    settingsChanged();
}

void Collider::setTrigger(bool trigger) {
    // Like the layer, this raises neither version number; the dirty mark alone reports it.
    trigger_ = trigger;
    settingsChanged();
}

void Collider::setCenter(Vec3 center) {
    // The centre counts as a shape change although shape() does not include it.
    center_ = center;
    shapeChanged();
}

void Collider::setFriction(float friction) {
    friction_ = friction;
    ++settingsVersion_;
    settingsChanged();
}

void Collider::setRestitution(float restitution) {
    restitution_ = restitution;
    ++settingsVersion_;
    settingsChanged();
}

void Collider::setLayer(int layer) {
    layer_ = layer;
    settingsChanged();
}

Rigidbody* Collider::attachedRigidbody() const {
    // The record knows the body the world has attached; without a record or an owner, the search
    // up the hierarchy answers.
    if (rec_ && rec_->owner) return rec_->owner->component;
    return gameObject().getComponentInParent<Rigidbody>();
}

// ---------------------------------------------------------------- shapes

BoxCollider::BoxCollider(Vec3 size, Vec3 center, bool trigger) : size_(size) {
    // center_ and trigger_ are private to Collider, so they go through the setters; rec_ is still
    // null here and nothing is marked dirty.
    setCenter(center);
    setTrigger(trigger);
}

void BoxCollider::setSize(Vec3 size) {
    size_ = size;
    shapeChanged();
}

ShapeDesc BoxCollider::shape() const {
    ShapeDesc d;
    d.kind = ShapeDesc::Kind::Box;
    d.size = size_;
    return d;
}

SphereCollider::SphereCollider(float radius, Vec3 center, bool trigger) : radius_(radius) {
    setCenter(center);
    setTrigger(trigger);
}

void SphereCollider::setRadius(float radius) {
    radius_ = radius;
    shapeChanged();
}

ShapeDesc SphereCollider::shape() const {
    ShapeDesc d;
    d.kind = ShapeDesc::Kind::Sphere;
    d.radius = radius_;
    return d;
}

CapsuleCollider::CapsuleCollider(float radius, float height, Vec3 center, bool trigger)
    : radius_(radius), height_(height) {
    setCenter(center);
    setTrigger(trigger);
}

void CapsuleCollider::setRadius(float radius) {
    radius_ = radius;
    shapeChanged();
}

void CapsuleCollider::setHeight(float height) {
    height_ = height;
    shapeChanged();
}

void CapsuleCollider::setDirection(int axis) {
    axis_ = axis;
    shapeChanged();
}

ShapeDesc CapsuleCollider::shape() const {
    ShapeDesc d;
    d.kind = ShapeDesc::Kind::Capsule;
    d.radius = radius_;
    // Includes both caps: radius 0.5 and height 2 leave a straight part of 2 - 2 * 0.5 = 1.
    d.height = height_;
    d.axis = axis_;
    return d;
}

// No shapeChanged() is needed, as no record exists yet.
MeshCollider::MeshCollider(std::vector<Vec3> vertices, std::vector<std::uint32_t> indices)
    : vertices_(std::move(vertices)), indices_(std::move(indices)) {}

void MeshCollider::setMesh(std::vector<Vec3> vertices, std::vector<std::uint32_t> indices) {
    vertices_ = std::move(vertices);
    indices_ = std::move(indices);
    shapeChanged();
}

ShapeDesc MeshCollider::shape() const {
    ShapeDesc d;
    d.kind = ShapeDesc::Kind::Mesh;
    // Points at the collider's own vectors instead of copying them, so the description must not
    // outlive the collider, and a later setMesh() changes what it shows.
    d.vertices = &vertices_;
    d.indices = &indices_;
    return d;
}

}  // namespace kb
