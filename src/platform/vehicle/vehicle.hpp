#pragma once
// The drivable vehicle: turns throttle, brake and steering into wheel forces on its raycast wheels,
// within the numbers of its VehicleTuning. buildVehicle() makes the whole object tree.

#include <array>
#include <optional>

#include "platform/core/component.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/math.hpp"
#include "platform/vehicle/drivetrain.hpp"
#include "platform/vehicle/vehicle_tuning.hpp"

namespace kb {

class RaycastVehicle;
class Rigidbody;

// What a driver asks of the vehicle; the same shape for the touch input, tests and the autopilot.
struct VehicleInput {
    float throttle = 0.0f;  // 0..1
    float brake = 0.0f;     // 0..1
    float steer = 0.0f;     // -1 full left .. 1 full right
    bool handbrake = false;
    bool reverse = false;   // reverse gear: the throttle drives it backwards
    bool creep = false;     // the engine pulls only up to the tuning's creep speed
    float limitKmh = 0.0f;  // when above 0, the engine pulls only up to this speed either way
    bool operator==(const VehicleInput&) const = default;
};

class Vehicle final : public Component {
  public:
    Vehicle() = default;
    explicit Vehicle(VehicleTuning tuning) : tuning_(std::move(tuning)) {}
    Vehicle(const Vehicle&) = delete;
    Vehicle& operator=(const Vehicle&) = delete;

    const VehicleTuning& tuning() const { return tuning_; }

    // The player's controls write this every frame.
    void setPlayerInput(const VehicleInput& input) { player_ = input; }
    const VehicleInput& playerInput() const { return player_; }
    // While set, scripted input wins over the player's (tests, autopilot, the scripted driver).
    void setScriptedInput(const VehicleInput& input) { scripted_ = input; }
    void clearScriptedInput() { scripted_.reset(); }
    bool hasScriptedInput() const { return scripted_.has_value(); }
    const VehicleInput& input() const { return scripted_ ? *scripted_ : player_; }

    // Signed speed along the vehicle's forward axis.
    float speed() const;
    float speedKmh() const { return speed() * 3.6f; }
    // The front wheels' angle now, positive to the right.
    float steerDegrees() const { return steerDegrees_; }
    float maxSteerDegreesAt(float speed) const;
    // Engine speed, load and gear after the last physics step.
    const EngineState& engineState() const { return drivetrain_.state(); }
    Vec3 rearAxlePosition() const;

    Rigidbody* body() const;
    RaycastVehicle* wheels() const;

    // Turns the input in effect into steering, engine force and brakes for the coming step of dt
    // seconds; the vehicle does this itself in every physics step.
    void applyInput(float dt);

  protected:
    void onPhysicsStep() override;
    void onLateFrame() override;

  private:
    VehicleTuning tuning_;
    VehicleInput player_;
    std::optional<VehicleInput> scripted_;
    float steerDegrees_ = 0.0f;
    Drivetrain drivetrain_{tuning_};
    // The wheel objects it poses every frame, found by name once (and again if one goes).
    std::array<Ref<GameObject>, 4> wheelVisuals_;
};

// Names of the wheel objects buildVehicle() makes, in wheel order.
inline constexpr const char* kWheelNames[4] = {"wheel FL", "wheel FR", "wheel RL", "wheel RR"};

// Puts the first four wheel objects named `names` under `root` where the wheels are, steered and
// spinning; `found` keeps the objects between frames.
void poseWheelObjects(GameObject& root, const RaycastVehicle& wheels, const char* const (&names)[4],
                      std::array<Ref<GameObject>, 4>& found);

// The "collider", "front" and "back" trigger volumes buildVehicle() gives a vehicle of that tuning, in
// its root's frame: known before anything is built.
struct VehicleVolumes {
    Vec3 bodyCentre{0.0f};
    Vec3 bodySize{0.0f};
    Vec3 noseCentre{0.0f};
    Vec3 tailCentre{0.0f};
    Vec3 endSize{0.0f};
};
VehicleVolumes vehicleVolumes(const VehicleTuning& tuning);

// Builds a vehicle on `root`: tag "Player", body and solid collider, four wheels, the Vehicle, the
// "collider", "front" and "back" trigger volumes and the wheel objects for drawing.
void buildVehicle(GameObject& root, const VehicleTuning& tuning = VehicleTuning::bus());
// The same as a template for Engine::instantiate.
Engine::Template vehicleTemplate(VehicleTuning tuning = VehicleTuning::bus());

}  // namespace kb
