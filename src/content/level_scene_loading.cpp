/*
 * Registers a level scene whose slow preparation is split from its build. One task reads the level
 * plans, a second turns them into finished options, and the scene builder consumes those from a
 * slot shared by all three. When the builder finds the slot empty it runs the same tasks itself,
 * so both ways of loading give the same scene.
 */
#include "content/level_scene_loading.hpp"

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "content/autopilot.hpp"
#include "content/level_fixture.hpp"
#include "content/mode_vehicles.hpp"
#include "content/scenes.hpp"
#include "level/game_manager.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "state/global_constant.hpp"

namespace content {
namespace {

// What the preparation hands the build. Only the worker writes `plans`, and only before the main
// thread's task reads them: the tasks run one after the other.
struct PreparedLevel {
    std::vector<LevelPlan> plans;
    std::optional<GameplayOptions> options;
};

// The tasks run after this function has returned, so they hold the slot by shared pointer and
// their settings by value. Their order matters: the second one takes the plans the first one
// stored.
std::vector<kb::LoadTask> levelTasks(const std::shared_ptr<PreparedLevel>& slot, const std::string& scene,
                                     const SceneSettings& settings) {
    return {
        {"level files",
         [slot, dir = settings.levelDir] {
             slot->plans = dir.empty() ? shippedLevelPlans() : levelPlansIn(dir);
         },
         true},
        {"level scene",
         [slot, scene, settings] {
             GameplayOptions options = levelSceneOptions(std::move(slot->plans), scene);
             // Modes 1 to 3 play their own levels.
             if (settings.levelDir.empty()) addModeLevels(options);
             // A negative layout means normal play, and the controller's test fields are left
             // alone.
             if (settings.layout >= 0)
                 options.afterBuild.push_back([layout = settings.layout](GameplayBuild& b) {
                     GameManager& m = b.manager.required();
                     m.IsTest = true;
                     m.testlevel = layout;
                     // Read when the scene is built, not when it is registered, so it is the
                     // vehicle chosen by then.
                     m.testVehicle = GlobalConstant::CarIndex;
                 });
             if (settings.autopilot)
                 options.afterBuild.push_back([](GameplayBuild& b) {
                     b.engine->createObject("Autopilot")->addComponent<Autopilot>()->report =
                         [](const std::string& line) { kb::log::info("Autopilot: " + line); };
                 });
             slot->options = std::move(options);
         },
         false},
    };
}

}  // namespace

int registerLevelScene(kb::Engine& engine, const std::string& scene, const SceneSettings& settings) {
    auto slot = std::make_shared<PreparedLevel>();
    return engine.scenes().add(
        scene,
        [slot, scene, settings](kb::Engine& e) {
            // No preparation has run, so the tasks run here, one after the other, before the
            // build.
            if (!slot->options)
                for (const kb::LoadTask& task : levelTasks(slot, scene, settings)) kb::runLoadTask(task);
            GameplayOptions options = std::move(*slot->options);
            // Moving from the value leaves the optional engaged. Without the reset the next load
            // would skip preparation and build from emptied options.
            slot->options.reset();
            buildGameplayScene(e, options);
        },
        [slot, scene, settings] { return levelTasks(slot, scene, settings); });
}

}  // namespace content
