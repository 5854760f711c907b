/*
 * Holds the wheel settings and driver controls of a vehicle and reports how its wheels stand.
 * Setters only store values in controls_, and the world's prepare() syncs each vehicle before the
 * step. Queries read the Bullet vehicle through rec_, and fall back to stored settings or the
 * object's pose while none has been built. wheels_ and controls_ run in parallel, one entry per
 * wheel under the same index.
 */
#include "platform/physics/raycast_vehicle.hpp"

#include "platform/core/engine.hpp"
#include "platform/core/game_object.hpp"
#include "platform/physics/world_detail.hpp"

namespace kb {

using physics_detail::toQuat;
using physics_detail::toVec;

using physics_detail::worldOf;

// Does nothing after onDestroyed or the world's destructor has cleared rec_.
RaycastVehicle::~RaycastVehicle() {
    if (rec_)
        if (auto* w = worldOf(*this)) w->removeVehicle(*this);
}

void RaycastVehicle::onCreated() {
    PhysicsWorld::of(engine()).impl().addVehicle(*this);
}

void RaycastVehicle::onDestroyed() {
    if (auto* w = worldOf(*this)) w->removeVehicle(*this);
}

// Both vectors grow together, which lets the setters check an index against wheelCount() alone.
// The first wheel gets index 0.
int RaycastVehicle::addWheel(const WheelSettings& wheel) {
    wheels_.push_back(wheel);
    controls_.emplace_back();
    return static_cast<int>(wheels_.size()) - 1;
}

// An index out of range is ignored, here and in the two setters below.
void RaycastVehicle::setSteering(int wheel, float radians) {
    if (wheel >= 0 && wheel < wheelCount()) controls_[static_cast<std::size_t>(wheel)].steering = radians;
}

void RaycastVehicle::setEngineForce(int wheel, float newtons) {
    if (wheel >= 0 && wheel < wheelCount()) controls_[static_cast<std::size_t>(wheel)].engineForce = newtons;
}

void RaycastVehicle::setBrake(int wheel, float impulse) {
    if (wheel >= 0 && wheel < wheelCount()) controls_[static_cast<std::size_t>(wheel)].brake = impulse;
}

float RaycastVehicle::steering(int wheel) const {
    if (wheel < 0 || wheel >= wheelCount()) return 0.0f;
    return controls_[static_cast<std::size_t>(wheel)].steering;
}

float RaycastVehicle::forwardSpeed() const {
    if (!rec_ || !rec_->body) return 0.0f;
    const btRigidBody& b = *rec_->body->body;
    // Column 2 of the basis is the body's local z axis in world space. For a body yawed 90 degrees
    // it is (1, 0, 0), so a velocity of (5, 0, 0) reads as 5, and driving backwards gives a
    // negative speed.
    return b.getLinearVelocity().dot(b.getWorldTransform().getBasis().getColumn(2));
}

bool RaycastVehicle::wheelOnGround(int wheel) const {
    // Checked against Bullet's own wheel count, because a wheel added after the vehicle was built
    // exists only in wheels_.
    if (!rec_ || !rec_->vehicle || wheel < 0 || wheel >= rec_->vehicle->getNumWheels()) return false;
    return rec_->vehicle->getWheelInfo(wheel).m_raycastInfo.m_isInContact;
}

int RaycastVehicle::wheelsOnGround() const {
    int n = 0;
    for (int i = 0; i < wheelCount(); ++i) n += wheelOnGround(i) ? 1 : 0;
    return n;
}

float RaycastVehicle::suspensionLength(int wheel) const {
    // A wheel Bullet does not have reports its rest length, and an index that names no wheel
    // reports 0.
    if (!rec_ || !rec_->vehicle || wheel < 0 || wheel >= rec_->vehicle->getNumWheels())
        return wheel >= 0 && wheel < wheelCount()
                   ? wheels_[static_cast<std::size_t>(wheel)].suspensionRestLength
                   : 0.0f;
    return rec_->vehicle->getWheelInfo(wheel).m_raycastInfo.m_suspensionLength;
}

Vec3 RaycastVehicle::wheelPosition(int wheel) const {
    if (wheel < 0 || wheel >= wheelCount()) return gameObject().position();
    // Before the vehicle is built the wheel is shown hanging at rest length: a connection point of
    // (1, 0.5, 2) with a rest length of 0.35 gives (1, 0.15, 2) in the object's frame.
    if (!rec_ || !rec_->vehicle) {
        const WheelSettings& w = wheels_[static_cast<std::size_t>(wheel)];
        return gameObject().transformPoint(w.connectionPoint - Vec3{0.0f, w.suspensionRestLength, 0.0f});
    }
    return toVec(rec_->vehicle->getWheelInfo(wheel).m_worldTransform.getOrigin());
}

Quat RaycastVehicle::wheelRotation(int wheel) const {
    // Without a Bullet wheel there is no steering or spin to show, so the object's own rotation
    // stands in.
    if (!rec_ || !rec_->vehicle || wheel < 0 || wheel >= rec_->vehicle->getNumWheels())
        return gameObject().rotation();
    return toQuat(rec_->vehicle->getWheelInfo(wheel).m_worldTransform.getRotation());
}

}  // namespace kb
