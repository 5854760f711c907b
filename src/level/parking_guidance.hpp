#pragma once
// What the active bay tells the player while they park: a lamp on each corner and end of the marking
// that lights while its own flag holds, a ring that fills during the one-second hold, and a short
// hint when the bus is in the bay but still rolling. It only reads the bay; it never writes it.

#include <array>
#include <string>
#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/ref.hpp"
#include "platform/core/tagged_object.hpp"
#include "platform/ui/widgets.hpp"

class ParkingManager;

// The correction a parking vehicle still needs, read from the bay's six flags and from where the vehicle
// stands in the bay: words for the player and the way to go as seen from the driver's seat.
struct ParkingCorrection {
    enum class Way { None, Forward, Back, Left, Right };
    std::string words;  // empty: nothing to say
    Way way = Way::None;
    bool operator==(const ParkingCorrection&) const = default;
};
// `centre` and `ahead` are the vehicle's body centre and its forward direction in the bay marking's
// frame (x right, z the way the bay faces).
ParkingCorrection parkingCorrection(const ParkingManager& bay, kb::Vec3 centre, kb::Vec3 ahead);

class ParkingGuidance : public kb::Component {
  public:
    // Lamp order: corners 1..4 (t0..t3), then the front and the back end (tFront, tBack).
    static constexpr int kLamps = 6;
    static constexpr float kHoldSeconds = 1.0f;

    // Lamps on the road, each with a MeshRenderer; moved to the active bay's corners and ends, standing
    // on its ground.
    std::array<kb::Ref<kb::GameObject>, kLamps> lamps;
    // The ring's segments, lit in order as the hold goes on; the ring object is shown while holding.
    std::vector<kb::Ref<kb::Image>> ringSegments;
    kb::Ref<kb::GameObject> ring{"ParkingGuidance.ring"};
    // A map-only pin over the active bay, so the minimap shows where to go.
    kb::Ref<kb::GameObject> mapPin{"ParkingGuidance.mapPin"};
    // Shown while the body is inside all four corners but the bus still moves.
    kb::Ref<kb::GameObject> stillHint{"ParkingGuidance.stillHint"};
    // The outline where the vehicle must stand, on the marking: the two sides, the tail's and the nose's
    // edge, each a thin MeshRenderer, sized from the vehicle's body volume.
    std::array<kb::Ref<kb::GameObject>, 4> outline;
    // The correction still needed near the bay: its words and an arrow glyph, in a box shown with them.
    kb::Ref<kb::GameObject> hintBox;
    kb::Ref<kb::Text> hintText;
    kb::Ref<kb::Text> hintArrow;
    // The hint shows within this distance of the bay's centre (metres).
    float hintReach = 22.0f;
    // How far outside the bay's marking the lamps stand.
    float lampMargin = 0.4f;
    // Faster than this (m/s) counts as still moving.
    float movingSpeed = 0.4f;

    static bool flag(const ParkingManager& bay, int lamp);
    // 0 until the six flags hold, then rising to 1 over the hold; 1 once the hold succeeded.
    float holdFill() const { return fill_; }
    // The bay being guided now, or none.
    ParkingManager* bay() const;
    // The correction on show now.
    const ParkingCorrection& correction() const { return correction_; }

  protected:
    void onLateFrame() override;

  private:
    void placeLamps(ParkingManager& bay);
    void paintLamps(const ParkingManager* bay);
    void placeOutline(ParkingManager& bay);
    void showCorrection(const ParkingManager* bay);

    kb::TaggedObject bus_{"Player", 1};
    kb::Ref<ParkingManager> placedAt_;
    float held_ = 0.0f;
    bool holding_ = false;
    float fill_ = 0.0f;
    ParkingCorrection correction_;
};
