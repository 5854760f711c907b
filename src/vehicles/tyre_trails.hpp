#pragma once
// What a vehicle's tyres leave behind: dust thrown up behind the rear wheels off the road (the faster
// the more) and when they spin away from a standstill (a monster truck's cloud, a bus none), and faint
// dark marks on the road where it brakes hard. How much
// dust and whether it marks come from the vehicle's look; their colours from the scene's environment.
// Only looks: it reads the vehicle's input and wheels, never writes them, and rolls its own dice, so
// nothing of the level's play or its seeded randomness changes.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/math.hpp"
#include "platform/core/ref.hpp"
#include "platform/physics/raycast_vehicle.hpp"
#include "platform/vehicle/vehicle.hpp"
#include "platform/vehicle/vehicle_file.hpp"

namespace content {

class TyreTrails final : public kb::Component {
  public:
    float dust = 0.0f;  // 0 none .. 1 a cloud
    bool marks = true;
    float tyreWidth = 0.4f;
    float wheelRadius = 0.5f;
    // Braking this hard (0..1) at more than markSpeed m/s leaves marks.
    float markBrake = 0.7f;
    float markSpeed = 3.0f;
    float markSeconds = 8.0f;  // a mark fades away over this long
    float dustSeconds = 1.1f;  // a puff rises and thins out over this long
    static constexpr int kMarks = 96;
    static constexpr int kPuffs = 32;

    // Marks and puffs showing now.
    int marksShowing() const;
    int puffsShowing() const;

  protected:
    void onStarted() override;
    void onLateFrame() override;
    void onDestroyed() override;

  private:
    struct Trace {
        kb::GameObject* object = nullptr;
        float age = 0.0f;
        float life = 0.0f;  // 0: not showing
        float opacity = 0.0f;
        kb::Vec3 velocity{0.0f};
        float size = 0.0f;
    };
    void layMark(kb::Vec3 from, kb::Vec3 to, float strength);
    void puff(kb::Vec3 at, kb::Vec3 drift);
    void fade(Trace& t, float dt, bool rising);
    float dice();
    kb::Ref<kb::GameObject> holder_;
    kb::Ref<kb::Vehicle> vehicle_;
    kb::Ref<kb::RaycastVehicle> wheels_;
    std::vector<Trace> marks_;
    std::vector<Trace> puffs_;
    int showing_ = 0;  // marks and puffs showing: none to fade while it is 0
    int nextMark_ = 0;
    int nextPuff_ = 0;
    std::array<std::optional<kb::Vec3>, 2> lastContact_;
    float puffDebt_ = 0.0f;
    std::uint32_t dice_ = 0x2545f491u;
};

// Adds the trails a vehicle of that look and tuning leaves (nothing when it leaves none).
TyreTrails* addTyreTrails(kb::GameObject& vehicle, const kb::VehicleShape& shape,
                          const kb::VehicleTuning& tuning);

}  // namespace content
