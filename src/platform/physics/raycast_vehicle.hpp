#pragma once
// Wheels for a Rigidbody on the same object: each wheel is a suspension ray that skips trigger volumes
// and the vehicle's own colliders. The vehicle package drives it; it never steers or brakes by itself.

#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/math.hpp"

namespace kb {

class Rigidbody;
namespace physics_detail {
struct VehicleRec;
struct WorldImpl;
}  // namespace physics_detail

struct WheelSettings {
    // Top of the suspension in the body object's local frame; the ray goes down from here.
    Vec3 connectionPoint{0.0f};
    float radius = 0.5f;
    float suspensionRestLength = 0.35f;
    float maxSuspensionTravel = 0.25f;  // metres either way from rest
    // Spring and dampers per kilogram of body mass, so they suit light and heavy vehicles alike.
    float suspensionStiffness = 25.0f;
    float dampingCompression = 3.0f;
    float dampingRelaxation = 4.5f;
    float maxSuspensionForce = 1.0e6f;  // newtons
    // Grip: the largest wheel impulse is this times the wheel's load.
    float frictionSlip = 1.3f;
    // Height at which side forces act, as a fraction of the real one: small values keep it upright.
    float rollInfluence = 0.05f;
    bool front = false;
};

class RaycastVehicle final : public Component {
  public:
    RaycastVehicle() = default;
    ~RaycastVehicle() override;

    // Wheels are fixed once the vehicle is in the world; add them before its first step.
    int addWheel(const WheelSettings& wheel);
    int wheelCount() const { return static_cast<int>(wheels_.size()); }
    const WheelSettings& wheel(int i) const { return wheels_.at(static_cast<std::size_t>(i)); }

    // Per wheel, kept until changed. Positive steering turns towards +x (right).
    void setSteering(int wheel, float radians);
    void setEngineForce(int wheel, float newtons);
    // The most braking impulse the wheel may apply in one step, newton-seconds.
    void setBrake(int wheel, float impulse);
    float steering(int wheel) const;

    // Signed speed along the body's forward axis, m/s (from the last step).
    float forwardSpeed() const;
    bool wheelOnGround(int wheel) const;
    int wheelsOnGround() const;
    float suspensionLength(int wheel) const;
    // Wheel centre and orientation (steering and spin) in the world, for drawing.
    Vec3 wheelPosition(int wheel) const;
    Quat wheelRotation(int wheel) const;

  protected:
    void onCreated() override;
    void onDestroyed() override;

  private:
    friend struct physics_detail::WorldImpl;
    friend struct physics_detail::VehicleRec;

    struct Control {
        float steering = 0.0f;
        float engineForce = 0.0f;
        float brake = 0.0f;
    };
    std::vector<WheelSettings> wheels_;
    std::vector<Control> controls_;
    physics_detail::VehicleRec* rec_ = nullptr;  // owned by the world
};

}  // namespace kb
