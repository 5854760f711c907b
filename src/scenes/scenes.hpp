#pragma once
// The game's scene list, in build order. The first scene is the boot scene.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "scenes/level_fixture.hpp"
#include "world/environment.hpp"
#include "world/level_plan.hpp"

namespace kb {
class Engine;
}

namespace content {

struct PreparedStreets;

inline constexpr const char* kBootScene = "Boot";

// What a run may change in the level scenes: a fixed layout (the autopilot's --level) and another
// folder of level files (the level checker's).
struct SceneSettings {
    int layout = -1;
    std::string levelDir;
    bool autopilot = false;  // the autopilot drives every level scene, reporting to the log
};

// Registers every scene of the game with the engine's scene list.
void registerScenes(kb::Engine& engine, const SceneSettings& settings = {});

// The layouts of a game mode from its level files, at least twelve (the built-in street fills in).
std::vector<LevelPlan> shippedLevelPlans(int mode = 0);
// The layouts from the level files of `dir`, at least twelve.
std::vector<LevelPlan> levelPlansIn(const std::string& dir);
// Everything a level scene of that name is built with: its plans and its environment ("gameplay"
// is "Day"). Without `guidance` it has none of the player's aids (views, lamps, arrow, readouts,
// goals), which must leave what the level does exactly as it is. Streets laid out ahead are used where
// they still fit.
GameplayOptions levelSceneOptions(std::vector<LevelPlan> plans, const std::string& scene,
                                  bool guidance = true,
                                  std::shared_ptr<const PreparedStreets> streets = nullptr,
                                  std::optional<Environment> environment = std::nullopt);
// The environment file of a level scene, read ("gameplay" is "Day"); touches no engine state.
Environment levelEnvironment(const std::string& scene);
// The shipped "gameplay" scene's options.
GameplayOptions shippedGameplayOptions(bool guidance = true);

}  // namespace content
