#pragma once
// The gameplay scene's first builder: the level controller with its 12 layouts (each with a "Spawn"),
// the vehicles (rewind component, door parameter), the sound player and the minimap; the level's UI
// (HUD, panels, tutorial) comes from level_hud.
//
// Other builders add their content through hooks, without touching this file:
//   GameplayOptions opts;
//   opts.plans = ...;                            // one level plan per layout (level_file.hpp)
//   opts.layoutBuilders.push_back([](GameplayBuild& b, kb::GameObject& layout, int index) {
//       ... b.plan(index) ...                    // stops, bays, pick-ups of layout `index`
//   });
//   content::registerGameplayScene(engine, opts);
// What a build made stays on the scene (GameplayScene); find it with gameplayBuild(engine).
// Hooks run while the scene is being built, so nothing they create gets callbacks until the whole
// scene exists; then the controller picks a layout and activates it (and what the hooks put in it).
// Layouts are built inactive; a hook must not activate them. Each layout's "Spawn" stands 400 m further
// along x than the previous one, with its own heading, on one flat static ground; build a layout's
// content in its Spawn's frame.

#include <functional>
#include <string>
#include <vector>

#include "content/bus_route.hpp"
#include "content/environment.hpp"
#include "content/level_plan.hpp"
#include "platform/core/component.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/ref.hpp"
#include "platform/ui/widgets.hpp"

class GameManager;
class SoundManager;
class TimeBody;

namespace kb {
class Minimap;
}

namespace content {

inline constexpr const char* kGameplayScene = "gameplay";

// Handles to what one build of the scene made. They read as missing once that scene is unloaded.
struct GameplayBuild {
    kb::Engine* engine = nullptr;
    kb::Ref<GameManager> manager;
    kb::Ref<SoundManager> sound;
    kb::Ref<kb::Minimap> minimap;
    kb::Ref<kb::GameObject> canvas;  // the level's UI root; hooks may add their widgets under it
    // The driving camera, tagged "MainCamera": a chase rig behind and above the active "Player".
    kb::Ref<kb::GameObject> mainCamera;
    std::vector<kb::Ref<kb::GameObject>> layouts;
    std::vector<kb::Ref<kb::GameObject>> vehicles;
    // Named buttons of the UI ("Pause", "Resume", "Restart", "Next", "Menu", "Reset", "MapOn",
    // "MapOff", "RewindDown", "RewindUp"), bound to the controller's operations.
    std::vector<kb::Ref<kb::Button>> buttons;
    // One plan per layout (the level files, the built-in plan where none is usable), the routes that
    // addBusRoute built from them, and the look of the scene.
    std::vector<LevelPlan> plans;
    std::vector<BusRouteBuild> routes;
    Environment environment;

    kb::Button* button(const std::string& name) const;
    const LevelPlan& plan(int layout) const;
};

// Builds a vehicle on the root it is given (inactive, placed by the controller). The default is the
// box stand-in below; the shipped scene plugs in the vehicle package's drivable bus. Whatever it
// builds, the fixture then makes sure the root carries a TimeBody (with passenger paths fitted to
// its "collider" volume when it has none), an Animator and the "Player" tag.
using VehicleBuilder = std::function<void(GameplayBuild&, kb::GameObject& vehicle, int index)>;
// Adds content to layout `index` (0..layoutCount-1) while the scene is built.
using LayoutBuilder = std::function<void(GameplayBuild&, kb::GameObject& layout, int index)>;
// Runs after all layouts and vehicles exist, still inside the build.
using SceneBuilderHook = std::function<void(GameplayBuild&)>;

struct GameplayOptions {
    int layoutCount = 12;  // raised to the number of plans when there are more
    // Layout i is built from plans[i]; layouts past the end get the built-in plan.
    std::vector<LevelPlan> plans;
    Environment environment;
    int vehicleCount = 3;
    int cashSlots = 8;  // fare pop-ups: passengers that can get off at one stop
    int tutorialPages = 4;
    VehicleBuilder vehicleBuilder;  // empty: the built-in box bus
    std::vector<LayoutBuilder> layoutBuilders;
    std::vector<SceneBuilderHook> afterBuild;
    // Run first, on a copy of these options, every time the scene is built: for choices that follow
    // the saved progress, such as the current mode's vehicles.
    std::vector<std::function<void(GameplayOptions&)>> configure;
};

// Content that only the picked layout needs: put on a layout (or an object under it), it runs `build`
// on its object when that first starts, so only for the layout the controller activates. The engine
// visits every component of the scene in every phase of a frame, the inactive layouts' too, so
// building scenery and pick-ups into all twelve would slow every frame for nothing.
class BuildOnStart final : public kb::Component {
  public:
    std::function<void(kb::GameObject&)> build;
    bool built() const { return built_; }

  protected:
    void onStarted() override;

  private:
    bool built_ = false;
};

// What a build of the scene made, on a root object of that scene ("GameplayBuild"): it goes with the
// scene, so nothing outlives the objects it points at.
class GameplayScene final : public kb::Component {
  public:
    GameplayBuild build;
};

// Builds the scene's objects now (call it from inside a scene builder).
const GameplayBuild& buildGameplayScene(kb::Engine& engine, const GameplayOptions& options = {});
// Registers a level scene (by default "gameplay") with the engine's scene list; returns its build index.
int registerGameplayScene(kb::Engine& engine, GameplayOptions options = {},
                          const std::string& name = kGameplayScene);
// The build of the loaded level scene, or none.
const GameplayBuild* findGameplayBuild(const kb::Engine& engine);
// As above; throws kb::MissingReference when no level scene is loaded.
const GameplayBuild& gameplayBuild(const kb::Engine& engine);

// A stand-in for tests of the level logic, not a drivable bus: a dynamic rigid body with one solid box
// resting on the ground, a box mesh, and the tagged trigger volumes the stops and bays react to
// ("collider" around the whole box, "front" and "back" at its ends). It has no wheels and no Vehicle
// component, so neither the keyboard nor the scripted driver can move it; tests place it.
void buildBoxBus(GameplayBuild& build, kb::GameObject& vehicle, int index);

}  // namespace content
