#pragma once
// What one build of the gameplay scene made, and the hooks through which the other builders add
// their content to it; the scene itself is put together by scenes/level_fixture.

#include <functional>
#include <string>
#include <vector>

#include "level/layouts.hpp"
#include "platform/core/component.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/ref.hpp"
#include "platform/ui/widgets.hpp"
#include "world/bus_route.hpp"
#include "world/environment.hpp"
#include "world/level_plan.hpp"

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
    int layoutCount = kLayoutCount;  // raised to the number of plans when there are more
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

// The build of the loaded level scene, or none.
const GameplayBuild* findGameplayBuild(const kb::Engine& engine);
// As above; throws kb::MissingReference when no level scene is loaded.
const GameplayBuild& gameplayBuild(const kb::Engine& engine);

}  // namespace content
