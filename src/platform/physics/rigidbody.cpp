/*
 * Stores a body's settings and passes velocities, teleports and forces to the Bullet body that the
 * world keeps for it. Setters save the value and raise counters that tell the world its applied
 * settings are out of date. Velocities are also kept in the component, so they can be set and read
 * before the body is in the world. Forces are not kept: outside the world, or on a kinematic body,
 * they are dropped. Code here reads rec_->body only once inWorld() holds.
 */
#include "platform/physics/rigidbody.hpp"

#include "platform/core/engine.hpp"
#include "platform/physics/world_detail.hpp"

namespace kb {

using physics_detail::toBt;
using physics_detail::toVec;

using physics_detail::worldOf;

Rigidbody::~Rigidbody() {
    // A record still set here would go on pointing at a dead component, so it is given up now.
    if (rec_)
        if (auto* w = worldOf(*this)) w->removeBody(*this);
}

void Rigidbody::onCreated() {
    PhysicsWorld::of(engine()).impl().addBody(*this);
}

void Rigidbody::onDestroyed() {
    if (auto* w = worldOf(*this)) w->removeBody(*this);
}

bool Rigidbody::inWorld() const {
    // Having a record is not enough: it can exist while its body is outside the simulation.
    return rec_ && rec_->inWorld;
}

void Rigidbody::setMass(float kilograms) {
    mass_ = kilograms;
    ++settingsVersion_;
    ++physics_detail::g_bodySettingsSerial;
}

void Rigidbody::setKinematic(bool kinematic) {
    // Leaves before the counters move, so setting the same value again causes no work.
    if (kinematic == kinematic_) return;
    kinematic_ = kinematic;
    ++settingsVersion_;
    ++physics_detail::g_bodySettingsSerial;
    // At once, so that a velocity set right after turning dynamic is kept.
    if (inWorld())
        if (auto* w = worldOf(*this)) w->applyBodySettings(*rec_);
}

void Rigidbody::setUseGravity(bool on) {
    useGravity_ = on;
    ++settingsVersion_;
    ++physics_detail::g_bodySettingsSerial;
}

void Rigidbody::setDrag(float drag) {
    drag_ = drag;
    ++settingsVersion_;
    ++physics_detail::g_bodySettingsSerial;
}

void Rigidbody::setAngularDrag(float drag) {
    angularDrag_ = drag;
    ++settingsVersion_;
    ++physics_detail::g_bodySettingsSerial;
}

void Rigidbody::setConstraints(std::uint32_t constraints) {
    constraints_ = constraints;
    ++settingsVersion_;
    ++physics_detail::g_bodySettingsSerial;
}

void Rigidbody::setCenterOfMass(Vec3 local) {
    centerOfMass_ = local;
    // Only the shared serial moves: the record tracks the centre by value in appliedCom, apart
    // from the settings version.
    ++physics_detail::g_bodySettingsSerial;
}

void Rigidbody::setLayer(int layer) {
    layer_ = layer;
    ++settingsVersion_;
    ++physics_detail::g_bodySettingsSerial;
}

Vec3 Rigidbody::velocity() const {
    return inWorld() ? toVec(rec_->body->getLinearVelocity()) : velocity_;
}

void Rigidbody::setVelocity(Vec3 v) {
    // Stored in every case, but a kinematic body's Bullet velocity is left alone, as that comes
    // from its moves.
    velocity_ = v;
    if (inWorld() && !rec_->kinematic) rec_->body->setLinearVelocity(toBt(v));
}

Vec3 Rigidbody::angularVelocity() const {
    return inWorld() ? toVec(rec_->body->getAngularVelocity()) : angularVelocity_;
}

void Rigidbody::setAngularVelocity(Vec3 w) {
    angularVelocity_ = w;
    if (inWorld() && !rec_->kinematic) rec_->body->setAngularVelocity(toBt(w));
}

Vec3 Rigidbody::pointVelocity(Vec3 worldPoint) const {
    // Outside the world the object's origin is the pivot, not the centre of mass. With velocity
    // (1,0,0), spin (0,2,0) and a point 1 m along z, the cross product adds (2,0,0), giving
    // (3,0,0).
    if (!inWorld()) return velocity_ + glm::cross(angularVelocity_, worldPoint - gameObject().position());
    const btRigidBody& b = *rec_->body;
    return toVec(b.getVelocityInLocalPoint(toBt(worldPoint) - b.getCenterOfMassPosition()));
}

Vec3 Rigidbody::position() const {
    return gameObject().position();
}

Quat Rigidbody::rotation() const {
    return gameObject().rotation();
}

void Rigidbody::setPosition(Vec3 world) {
    // The object moves first: teleport() is handed only the record, so the new pose has to be on
    // the object by then.
    gameObject().setPosition(world);
    if (inWorld())
        if (auto* w = worldOf(*this)) w->teleport(*rec_);
}

void Rigidbody::setRotation(Quat world) {
    gameObject().setRotation(world);
    if (inWorld())
        if (auto* w = worldOf(*this)) w->teleport(*rec_);
}

void Rigidbody::movePosition(Vec3 world) {
    // No teleport call, unlike setPosition(), so the world meets the change as a move of the
    // object.
    gameObject().setPosition(world);
}

void Rigidbody::moveRotation(Quat world) {
    gameObject().setRotation(world);
}

void Rigidbody::addForce(Vec3 force, ForceMode mode) {
    if (!inWorld() || rec_->kinematic) return;
    btRigidBody& b = *rec_->body;
    const btVector3 f = toBt(force);
    // The mass recovered from its inverse, or 0 for an immovable body. At 4 kg an acceleration of
    // 3 becomes a force of 12, which Bullet divides by 4 again.
    const btScalar m = b.getInvMass() > 0 ? 1 / b.getInvMass() : 0;
    switch (mode) {
        case ForceMode::Force:
            b.applyCentralForce(f);
            break;
        case ForceMode::Acceleration:
            b.applyCentralForce(f * m);
            break;
        case ForceMode::Impulse:
            b.applyCentralImpulse(f);
            break;
        case ForceMode::VelocityChange:
            b.applyCentralImpulse(f * m);
            break;
    }
}

void Rigidbody::addForceAtPosition(Vec3 force, Vec3 worldPoint, ForceMode mode) {
    if (!inWorld() || rec_->kinematic) return;
    btRigidBody& b = *rec_->body;
    // Bullet wants the lever arm from the centre of mass in world axes; a point on the centre
    // gives no turn.
    const btVector3 rel = toBt(worldPoint) - b.getCenterOfMassPosition();
    const btScalar m = b.getInvMass() > 0 ? 1 / b.getInvMass() : 0;
    const bool perMass = mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange;
    const btVector3 f = perMass ? toBt(force) * m : toBt(force);
    if (mode == ForceMode::Force || mode == ForceMode::Acceleration) {
        b.applyForce(f, rel);
    } else {
        b.applyImpulse(f, rel);
    }
}

void Rigidbody::addTorque(Vec3 torque, ForceMode mode) {
    if (!inWorld() || rec_->kinematic) return;
    btRigidBody& b = *rec_->body;
    btVector3 t = toBt(torque);
    if (mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange) {
        // Per unit of inertia: turn the angular change into a torque through the inertia tensor.
        const btMatrix3x3& invI = b.getInvInertiaTensorWorld();
        // With an inverse inertia of 0.5 on an axis, a change of 3 becomes a torque of 6, which
        // Bullet scales back to 3. A singular tensor has no inverse, so the torque then stays as
        // given.
        if (invI.determinant() != 0) t = invI.inverse() * t;
    }
    if (mode == ForceMode::Force || mode == ForceMode::Acceleration) {
        b.applyTorque(t);
    } else {
        b.applyTorqueImpulse(t);
    }
}

}  // namespace kb
