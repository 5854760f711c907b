#pragma once
// The engine and gearbox as the driver hears them: engine speed, load and gear, worked out from the
// road speed and the pedals after every physics step. It only reads the vehicle; no force comes from it.

#include "platform/vehicle/vehicle_tuning.hpp"

namespace kb {

struct VehicleInput;

struct EngineState {
    float rpm = 0.0f;
    float load = 0.0f;  // 0 coasting or braking .. 1 pulling at full throttle
    int gear = 1;       // 1.. forward, -1 reverse
    int shifts = 0;     // gear changes so far, so a listener can tell one happened
    bool shifting = false;
};

class Drivetrain {
  public:
    explicit Drivetrain(const VehicleTuning& tuning) : tuning_(&tuning) {}
    // `speed` along the vehicle's forward axis, m/s.
    void update(float speed, const VehicleInput& input, float dt);
    const EngineState& state() const { return state_; }

  private:
    float gearTop(int gear) const;  // road speed at the top of `gear`, m/s
    const VehicleTuning* tuning_;
    EngineState state_;
    float shiftLeft_ = 0.0f;
};

}  // namespace kb
