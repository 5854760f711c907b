#pragma once
// Templates of what lies along a level's road: gems, stars, the finish and fail volumes, obstacles,
// and the props (intro camera, barrier, stone trap, turntable, cargo, trailer helper, countdown),
// with the HUD widgets their components write. Tests and the gameplay scene build from these.

#include <array>
#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/math.hpp"
#include "platform/core/ref.hpp"
#include "platform/ui/widgets.hpp"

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

// The intro camera: an object with the intro component, its child "Camera", and the skip button
// under it (it goes with the intro).
struct IntroCamera {
    kb::Ref<kb::GameObject> root;
    kb::Ref<destroyGameObject> intro;
    kb::Ref<kb::GameObject> camera;
    kb::Ref<kb::Button> skip;
};
IntroCamera buildIntroCamera(kb::Engine& engine, float time, kb::GameObject& mobileControls,
                             kb::GameObject& signalIndicator,
                             kb::Vec3 cameraPosition = {0.0f, 30.0f, -40.0f});

// On the intro's camera: holds a high view down the street ahead of the bus for `hold` seconds, then
// glides down to the driving camera's pose behind it, arriving after `duration` seconds.
class IntroFlyover final : public kb::Component {
  public:
    float duration = 4.0f;
    float hold = 1.0f;
    float startHeight = 30.0f;
    float startBack = 8.0f;
    float lookAhead = 70.0f;
    // Where it ends: the chase camera's distance behind, height above and look height.
    float endDistance = 15.0f;
    float endHeight = 7.0f;
    float endLookHeight = 2.5f;
    // The driving camera: kept on this camera's pose while it waits, so the frame it first draws, before
    // its own rig has run, already shows the view the intro ended on.
    kb::Ref<kb::GameObject> handOverTo{"IntroFlyover.handOverTo"};

  protected:
    void onStarted() override;
    void onLateFrame() override;

  private:
    void pose(float t);
    kb::Ref<kb::GameObject> target_{"IntroFlyover.target"};
    float elapsed_ = 0.0f;
};

// A barrier that opens for the player's vehicle: its volume spans the road around the pole.
kb::GameObject* buildBarrier(kb::Engine& engine, kb::GameObject* parent, kb::Vec3 position,
                             kb::Vec3 volumeSize = {8.0f, 4.0f, 12.0f});

// A trap of kinematic stones held above the road, released when anything enters the volume. The
// stones must lie outside the volume, or they would set it off themselves.
struct StoneTrap {
    kb::Ref<stoneTriger> trigger;
    std::vector<kb::Ref<kb::GameObject>> stones;
    kb::Ref<kb::GameObject> p1, p2;
};
StoneTrap buildStoneTrap(kb::Engine& engine, kb::GameObject* parent, kb::Vec3 position,
                         const std::vector<kb::Vec3>& stoneOffsets, kb::Vec3 volumeSize = {6.0f, 4.0f, 2.0f});

// A turntable: a trigger volume at its centre, and rotate buttons under the canvas (inactive until the
// vehicle is on it). "RotateDown" starts a turn, "RotateUp" ends it, as pressing and releasing does.
struct Turntable {
    kb::Ref<kb::GameObject> table;
    kb::Ref<rotatewithButton> trigger;
    kb::Ref<kb::GameObject> buttons;
    kb::Ref<rotateWithbuttons> rotate;
    kb::Ref<kb::Button> press;
    kb::Ref<kb::Button> release;
};
Turntable buildTurntable(kb::Engine& engine, kb::GameObject* parent, kb::Vec3 position,
                         kb::GameObject& controls, kb::GameObject& canvas, int speed = 45,
                         kb::Vec3 dir = {0.0f, 1.0f, 0.0f}, kb::Vec3 volumeSize = {4.0f, 3.0f, 4.0f});

// Cargo objects (inactive) on a loader; `loadCargo` shows one.
truckloader* buildTruckLoader(kb::Engine& engine, kb::GameObject* parent, int cargoCount);
// The trailer levels' helper with its navigation aid, next bay and arrow; with a canvas, the arrow is
// the hint that says how to couple the trailer. `nextPark`, when given, is what appears once the trailer
// is coupled (a layout's route with its bays); it is hidden until then.
euroTruckLevel* buildTrailerLevel(kb::Engine& engine, kb::GameObject* parent,
                                  kb::GameObject* canvas = nullptr, kb::GameObject* nextPark = nullptr);
// The ten-second countdown with its text under the canvas.
timer* buildCountdown(kb::Engine& engine, kb::GameObject& canvas, kb::GameObject& failedPanel,
                      kb::GameObject& controllPanel);

// Adds to the gameplay scene: the HUD and the vehicles' pick-up handling and collision counter, the
// intro camera, and in the picked layout what its plan places (pick-ups, props, the layout's name
// during the intro) and its finish, which appears with the route's end (its levelToActivate) when the
// layout has a bus route, else at once. The targets become the picked plan's; `scoreTotal` and
// `starTotal` hold until a layout starts.
void addPickUpContent(GameplayOptions& options, int scoreTotal = 300, int starTotal = 1);

}  // namespace content
