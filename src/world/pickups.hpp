#pragma once
// Templates of what lies along a level's road: gems, stars, the finish and fail volumes and obstacles,
// with the HUD widgets their components write, and what a layout's plan places when it starts (the
// props of road_props.hpp, the intro of intro_camera.hpp). Tests and the gameplay scene build from these.

#include <array>
#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/math.hpp"
#include "platform/core/ref.hpp"
#include "platform/ui/widgets.hpp"
#include "world/intro_camera.hpp"
#include "world/road_props.hpp"

class vehicleScript;
class DeactivateVehicleAtDistance;
class destroyGameObject;
class stoneTriger;
class rotatewithButton;
class rotateWithbuttons;
class truckloader;
class euroTruckLevel;
class timer;
class berierAnimController;

namespace content {

struct GameplayOptions;

// Pick-up kinds in icon order.
enum class PickUp { SmallGem = 0, MediumGem = 1, LargeGem = 2, ExtraLargeGem = 3, Star = 4 };
const char* pickUpTag(PickUp kind);

// A spinning pick-up: a trigger box tagged with its kind, tall enough to reach a bus's body.
kb::Engine::Template pickUpTemplate(PickUp kind);
// Volumes across the road: the finish ("finish") and the fail volume ("failed").
kb::Engine::Template finishTemplate(kb::Vec3 size = {8.0f, 4.0f, 2.0f});
kb::Engine::Template failedTemplate(kb::Vec3 size = {8.0f, 4.0f, 2.0f});
// A solid static block; one tagged "stopCollider" is not counted as a hit.
kb::Engine::Template obstacleTemplate(kb::Vec3 size, bool stopCollider = false);

// The widgets of the pick-ups and the collision counter, under the level's canvas.
struct PickUpHud {
    kb::Ref<kb::GameObject> completePanel;
    kb::Ref<kb::GameObject> effect;
    std::array<kb::Ref<kb::GameObject>, 5> icons;  // each with an Image, disabled until a pick-up
    kb::Ref<kb::Text> gemsText;
    kb::Ref<kb::Text> starText;
    kb::Ref<kb::Text> popUp;
    kb::Ref<kb::Text> hitsText;
};
PickUpHud buildPickUpHud(kb::Engine& engine, kb::GameObject& canvas);

// The vehicle's pick-up handling and collision counter, wired to the HUD.
vehicleScript* addPickUpHandling(kb::GameObject& vehicle, const PickUpHud& hud, kb::GameObject& failPanel,
                                 int scoreTotal, int starTotal);
DeactivateVehicleAtDistance* addCollisionCounter(kb::GameObject& vehicle, const PickUpHud& hud,
                                                 kb::GameObject& carCamera);

// Adds to the gameplay scene: the HUD and the vehicles' pick-up handling and collision counter, the
// intro camera, and in the picked layout what its plan places (pick-ups, props, the layout's name
// during the intro) and its finish, which appears with the route's end (its levelToActivate) when the
// layout has a bus route, else at once. The targets become the picked plan's; `scoreTotal` and
// `starTotal` hold until a layout starts.
void addPickUpContent(GameplayOptions& options, int scoreTotal = 300, int starTotal = 1);

}  // namespace content
