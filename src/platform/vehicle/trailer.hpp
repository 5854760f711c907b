#pragma once
// A semi-trailer: a body on its own wheels at the back whose kingpin couples to the fifth wheel of a
// vehicle that has one. Parked, it stands still on its legs; coupled, it rolls behind its vehicle,
// braking with it. buildTrailer() makes the whole object tree.

#include <array>
#include <string>

#include "platform/core/component.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/math.hpp"
#include "platform/core/ref.hpp"

namespace kb {

class Joint;
class RaycastVehicle;
class Rigidbody;
class Vehicle;

struct TrailerTuning {
    std::string name = "Trailer";
    float mass = 6000.0f;             // kg, loaded
    Vec3 bodySize{2.5f, 2.8f, 9.0f};  // width, height, length of the box
    float bottom = 1.35f;             // underside of the box above the ground, at the kingpin's height
    float kingpinFromFront = 1.1f;    // metres behind the front face
    // A tandem axle near the back.
    float axle = -2.8f;  // z of the middle of the two axles, from the box's middle
    float axleSpacing = 1.3f;
    float track = 2.1f;
    float wheelRadius = 0.5f;
    float suspensionRestLength = 0.35f;
    float suspensionTravel = 0.25f;
    float suspensionStiffness = 30.0f;  // per kg of body
    float frictionSlip = 1.4f;
    float brakeDeceleration = 6.0f;  // m/s² at full brake
    float coastDeceleration = 0.3f;
    // How close the fifth wheel must come under the kingpin, and how well lined up, to couple.
    float reach = 0.9f;
    float alignDegrees = 30.0f;
    // How far the trailer may swing against its vehicle: yaw either way, pitch either way.
    float swingDegrees = 80.0f;
    float pitchDegrees = 15.0f;

    // The kingpin in the trailer's frame: origin on the ground under the middle of the box, +z forward.
    Vec3 kingpin() const { return {0.0f, bottom, bodySize.z * 0.5f - kingpinFromFront}; }
};

// What stands between a vehicle's fifth wheel and a parked trailer's kingpin.
struct CouplingGap {
    enum class Need { Nothing, BackUp, PullForward, LineUp, NoFifthWheel };
    Need need = Need::Nothing;
    float distance = 0.0f;  // metres on the ground from the fifth wheel to the kingpin
};

class Trailer final : public Component {
  public:
    Trailer() = default;
    explicit Trailer(TrailerTuning tuning) : tuning_(std::move(tuning)) {}
    ~Trailer() override;

    const TrailerTuning& tuning() const { return tuning_; }
    Vec3 kingpinPosition() const;
    // Whether the vehicle's fifth wheel stands under the kingpin, lined up closely enough to couple.
    bool inReachOf(const Vehicle& vehicle) const;
    // Why it is not in reach: turned or off to a side (line up), short of the kingpin (back up) or past
    // it (pull forward); Nothing when it is in reach.
    CouplingGap gapTo(const Vehicle& vehicle) const;
    // Couples to the vehicle when it is in reach; false (and nothing changes) otherwise.
    bool couple(Vehicle& vehicle);
    // Parks the trailer where it stands; only when its vehicle is (nearly) still, false otherwise.
    bool uncouple();
    // Parks it at once, whatever its vehicle does (the vehicle was put back to before the coupling).
    void drop();
    Vehicle* coupledTo() const { return vehicle_.get(); }

    Rigidbody* body() const;
    RaycastVehicle* wheels() const;
    Joint* joint() const;

  protected:
    void onCreated() override;
    void onDestroyed() override;
    void onPhysicsStep() override;
    void onLateFrame() override;

  private:
    void park();

    TrailerTuning tuning_;
    Ref<Vehicle> vehicle_;
    bool coupled_ = false;
    std::array<Ref<GameObject>, 4> wheelVisuals_;
};

// Names of the trailer's wheel objects, in wheel order, and of its legs (shown while parked).
inline constexpr const char* kTrailerWheelNames[4] = {"trailer wheel FL", "trailer wheel FR",
                                                      "trailer wheel RL", "trailer wheel RR"};
inline constexpr const char* kTrailerLegsName = "legs";

// The fastest a coupled vehicle may move for its trailer to be parked, m/s.
inline constexpr float kUncoupleSpeed = 1.0f;

// The nearest parked trailer the vehicle could couple to now, if any.
Trailer* trailerInReach(const Engine& engine, const Vehicle& vehicle);
// The nearest parked trailer, in reach or not.
Trailer* nearestParkedTrailer(const Engine& engine, const Vehicle& vehicle);
// The trailer coupled to the vehicle, if any.
Trailer* trailerOf(const Engine& engine, const Vehicle& vehicle);

// Builds a parked trailer on `root`: tag "Trailer", kinematic body and solid box, four wheels, the
// coupling, the wheel objects and the legs object for drawing.
void buildTrailer(GameObject& root, const TrailerTuning& tuning = {});

}  // namespace kb
