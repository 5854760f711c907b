#pragma once
// The gameplay scene's bus: the vehicle package's drivable bus (body, wheels, "collider"/"front"/"back"
// volumes, "Player" tag) dressed as a city bus, with its rewind component, passenger paths fitted to
// its volumes and a door that follows the door parameter. Vehicle indices differ in livery and in
// shape (the bus mode's vehicles' looks).

#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/math.hpp"
#include "platform/core/ref.hpp"
#include "platform/media/animation.hpp"
#include "platform/ui/widgets.hpp"
#include "platform/vehicle/vehicle_file.hpp"
#include "platform/vehicle/vehicle_tuning.hpp"

namespace content {

struct GameplayBuild;

// The vehicle builder of the shipped gameplay scene (GameplayOptions::vehicleBuilder).
void buildCityBus(GameplayBuild& build, kb::GameObject& vehicle, int index);

// The bus's shell shaped by `shape` (never its collider), and tyres on its wheel objects (named as the
// package names them), on a vehicle of this tuning; returns the parts that carry the paint (body and roof).
std::vector<kb::GameObject*> addCityBusShell(kb::GameObject& vehicle, const kb::VehicleTuning& tuning,
                                             kb::Color body, kb::Color stripe, const kb::VehicleShape& shape);
// The rewind component with passenger paths fitted to the volumes, and the door that follows "isOpen".
void addCityBusDoor(kb::GameObject& vehicle, const kb::VehicleTuning& tuning, const kb::VehicleShape& shape);

// Slides the door leaf open while the vehicle's Animator has "isOpen" set, and shut again after.
class BusDoor final : public kb::Component {
  public:
    kb::Ref<kb::Animator> animator{"BusDoor.animator"};
    kb::Ref<kb::GameObject> leaf{"BusDoor.leaf"};
    kb::Vec3 closedAt{0.0f};
    kb::Vec3 openAt{0.0f};
    float secondsToOpen = 0.6f;

    // 0 shut .. 1 open.
    float openness() const { return openness_; }

  protected:
    void onLateFrame() override;

  private:
    float openness_ = 0.0f;
};

}  // namespace content
