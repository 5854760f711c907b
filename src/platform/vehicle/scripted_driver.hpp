#pragma once
// Drives a vehicle forwards to a pose (a bay's centre and heading) through its input alone, and stops
// there at rest. For tests, the autopilot and demos; the target must be reachable going forwards.

#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/math.hpp"
#include "platform/core/ref.hpp"
#include "platform/vehicle/vehicle.hpp"

namespace kb {

class ScriptedDriver final : public Component {
  public:
    enum class State { Idle, Driving, Arrived, Failed };

    // The vehicle to drive; taken from the own object when not set.
    Ref<Vehicle> vehicle;
    float cruiseSpeed = 6.0f;    // m/s on the way
    float lateralAccel = 1.5f;   // m/s² allowed in bends
    float stoppingAccel = 1.0f;  // m/s² planned for the stop
    float timeLimit = 120.0f;    // seconds of driving before it gives up

    // Stand with the vehicle's origin on `position`, facing `headingDegrees` (0 along +z, 90 along +x).
    void driveTo(Vec3 position, float headingDegrees);
    // The same, along a given path of points for the vehicle's origin (a road's line, say) that ends on
    // `position`; the last ten metres or so should run straight along `headingDegrees`.
    void driveAlong(const std::vector<Vec3>& path, float headingDegrees);
    // Lets go of the vehicle: the player's input counts again.
    void cancel();

    State state() const { return state_; }
    bool arrived() const { return state_ == State::Arrived; }
    // Metres still to go along the planned path.
    float distanceLeft() const { return remaining_; }

    // Heading of a forward vector, in the same degrees driveTo takes.
    static float headingOf(Vec3 forward);

  protected:
    void onPhysicsStep() override;

  private:
    Vehicle* driven() const;
    void plan(const Vehicle& v);
    void extendAndMeasure();
    Vec3 pointAt(float arc) const;
    float curvatureAhead(float from, float span) const;

    State state_ = State::Idle;
    Vec3 targetPosition_{0.0f};
    float targetHeading_ = 0.0f;
    bool planned_ = false;
    std::vector<Vec3> given_;   // driveAlong's path for the origin, planned on the first step
    std::vector<Vec3> path_;    // for the rear axle, on the ground plane
    std::vector<float> arc_;    // arc length at each point
    std::vector<float> curve_;  // curvature at each point
    float endArc_ = 0.0f;       // arc length where the rear axle must stop
    Vec3 endPoint_{0.0f};
    Vec3 endHeading_{0.0f, 0.0f, 1.0f};
    std::size_t nearest_ = 0;
    float remaining_ = 0.0f;
    float elapsed_ = 0.0f;
};

}  // namespace kb
