#include "content/level_scene_loading.hpp"

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "content/level_fixture.hpp"
#include "content/mode_vehicles.hpp"
#include "content/scenes.hpp"
#include "platform/core/engine.hpp"

namespace content {
namespace {

// What the preparation hands the build. Only the worker writes `plans`, and only before the main
// thread's task reads them: the tasks run one after the other.
struct PreparedLevel {
    std::vector<LevelPlan> plans;
    std::optional<GameplayOptions> options;
};

std::vector<kb::LoadTask> levelTasks(const std::shared_ptr<PreparedLevel>& slot, const std::string& scene) {
    return {
        {"level files", [slot] { slot->plans = shippedLevelPlans(); }, true},
        {"level scene",
         [slot, scene] {
             GameplayOptions options = levelSceneOptions(std::move(slot->plans), scene);
             // Modes 1 to 3 play their own levels.
             addModeLevels(options);
             slot->options = std::move(options);
         },
         false},
    };
}

}  // namespace

int registerLevelScene(kb::Engine& engine, const std::string& scene) {
    auto slot = std::make_shared<PreparedLevel>();
    return engine.scenes().add(
        scene,
        [slot, scene](kb::Engine& e) {
            if (!slot->options)
                for (const kb::LoadTask& task : levelTasks(slot, scene)) kb::runLoadTask(task);
            GameplayOptions options = std::move(*slot->options);
            slot->options.reset();
            buildGameplayScene(e, options);
        },
        [slot, scene] { return levelTasks(slot, scene); });
}

}  // namespace content
