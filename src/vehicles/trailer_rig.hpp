#pragma once
// The truck-with-trailer mode's trailers: the semi-trailer a level parks for the truck to back under,
// drawn in the truck's colours, the same trailer drawn behind the truck in the store, and the HITCH
// control that couples and parks it.

#include <deque>
#include <string>
#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/math.hpp"
#include "platform/core/ref.hpp"
#include "platform/vehicle/trailer.hpp"
#include "platform/vehicle/vehicle_file.hpp"

namespace kb {
class Button;
class Image;
class Text;
class VehicleTouchInput;
}  // namespace kb

namespace content {

// The entry of the vehicle the player drives in the current mode.
const kb::VehicleEntry& playerVehicleEntry();

// The trailer a truck of this entry pulls: its length from the entry, the kingpin at its fifth wheel.
kb::TrailerTuning trailerFor(const kb::VehicleEntry& entry);
// The box, its band, the tyres, the landing legs and the marker over the kingpin (shown while parked).
// Returns the painted meshes.
std::vector<kb::GameObject*> addTrailerLook(kb::GameObject& trailer, const kb::TrailerTuning& tuning,
                                            const kb::VehicleEntry& entry);
// A parked trailer with its kingpin at `kingpin`, facing `facing`, for the vehicle the player drives.
kb::Trailer* buildLevelTrailer(kb::Engine& engine, kb::GameObject* parent, kb::Vec3 kingpin, kb::Quat facing);
// The store's model of a truck entry: the trailer drawn coupled behind it. Returns the painted meshes.
std::vector<kb::GameObject*> addTrailerModel(kb::GameObject& vehicle, const kb::VehicleEntry& entry);

// On a level's trailer: what the coupled trailer hits counts as a hit of the vehicle pulling it.
class TrailerHits final : public kb::Component {
  protected:
    void onCollisionBegin(const kb::Collision& collision) override;
};

// Rewinds a coupled trailer with its truck: it records its pose every physics step and, while the
// rewind control is held, steps back through the same poses. Rewound to before the coupling, the
// trailer is parked where it stood then.
class TrailerRewind final : public kb::Component {
  public:
    float recordTime = 10.0f;  // as the truck's own rewind

  protected:
    void onPhysicsStep() override;

  private:
    struct Pose {
        kb::Vec3 position;
        kb::Quat rotation;
    };
    std::deque<Pose> poses_;  // newest first, since the coupling
    bool rewinding_ = false;
    bool coupled_ = false;
};

// The fastest the player's vehicle may touch a parked trailer's front for it not to count as a hit:
// backing under a trailer, a driver touches its front at walking pace, m/s.
inline constexpr float kCouplingPace = 1.5f;

// On the front of a parked trailer, just proud of it: the stop a truck backing under it meets. At
// walking pace it is a stop, not an obstacle (the collision counter passes over "stopCollider");
// faster, it counts like the trailer itself.
class CouplingStop final : public kb::Component {
  protected:
    void onPhysicsStep() override;

  private:
    kb::Ref<kb::Vehicle> player_;
};

// The HITCH control: lit while a trailer is in reach, "UNHITCH" while one is coupled. A press that
// couples nothing says on the trailer hint what is missing, for `hintSeconds`.
class HitchButton final : public kb::Component {
  public:
    kb::Ref<kb::VehicleTouchInput> input;
    kb::Ref<kb::Image> face;
    kb::Ref<kb::Text> label;
    float hintSeconds = 3.0f;

    void press();
    // What to do for the vehicle to couple the nearest trailer ("" when it is in reach).
    static std::string advice(const kb::Engine& engine, const kb::Vehicle& vehicle);

  protected:
    void onFrame() override;

  private:
    kb::Ref<kb::Text> hint_;
    std::string usual_;
    float hintLeft_ = 0.0f;
};

}  // namespace content
