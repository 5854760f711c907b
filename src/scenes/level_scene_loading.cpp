#include "scenes/level_scene_loading.hpp"

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "autopilot/autopilot.hpp"
#include "level/game_manager.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "scenes/level_fixture.hpp"
#include "scenes/scenes.hpp"
#include "state/game_data.hpp"
#include "state/global_constant.hpp"
#include "vehicles/mode_vehicles.hpp"
#include "world/street.hpp"

namespace content {
namespace {

// What the preparation hands the build. The tasks run one after the other, so what a worker writes
// is only read by a later task or the build.
struct PreparedLevel {
    std::vector<LevelPlan> plans;
    std::optional<Environment> environment;
    std::optional<GameplayOptions> options;
    // What the streets are laid out for: the plans the build will play and the vehicle it will measure.
    std::vector<LevelPlan> streetPlans;
    StreetFit fit;
    std::shared_ptr<PreparedStreets> streets;
};

std::vector<kb::LoadTask> levelTasks(const std::shared_ptr<PreparedLevel>& slot, const std::string& scene,
                                     const SceneSettings& settings) {
    return {
        {"level files",
         [slot, scene, dir = settings.levelDir] {
             slot->plans = dir.empty() ? shippedLevelPlans() : levelPlansIn(dir);
             slot->environment = levelEnvironment(scene);
         },
         true},
        {"level scene",
         [slot, scene, settings] {
             slot->streets = std::make_shared<PreparedStreets>();
             GameplayOptions options = levelSceneOptions(std::move(slot->plans), scene, true, slot->streets,
                                                         std::move(slot->environment));
             // Modes 1 to 3 play their own levels.
             if (settings.levelDir.empty()) addModeLevels(options);
             if (settings.layout >= 0)
                 options.afterBuild.push_back([layout = settings.layout](GameplayBuild& b) {
                     b.manager.required().pickedLevel = layout;
                 });
             if (settings.autopilot)
                 options.afterBuild.push_back([](GameplayBuild& b) {
                     b.engine->createObject("Autopilot")->addComponent<Autopilot>()->report =
                         [](const std::string& line) { kb::log::info("Autopilot: " + line); };
                 });
             // The plans the build will play after its configure steps (a mode's own levels), read
             // here because they follow the saved progress.
             GameplayOptions configured = options;
             for (const auto& configure : options.configure)
                 if (configure) configure(configured);
             slot->streetPlans = std::move(configured.plans);
             slot->fit = streetFit(levelVehicleVolumes(GameData::Instance().getMode()));
             slot->options = std::move(options);
         },
         false},
        {"street layouts",
         [slot] {
             *slot->streets = prepareStreets(slot->streetPlans, slot->fit, slot->options->environment);
         },
         true,
         // Every layout's street, as the pick is not known yet: worth it only off the main thread.
         true},
    };
}

}  // namespace

int registerLevelScene(kb::Engine& engine, const std::string& scene, const SceneSettings& settings) {
    auto slot = std::make_shared<PreparedLevel>();
    return engine.scenes().add(
        scene,
        [slot, scene, settings](kb::Engine& e) {
            if (!slot->options)
                for (const kb::LoadTask& task : levelTasks(slot, scene, settings))
                    if (!task.onlyAhead) kb::runLoadTask(task);
            GameplayOptions options = std::move(*slot->options);
            slot->options.reset();
            buildGameplayScene(e, options);
        },
        [slot, scene, settings] { return levelTasks(slot, scene, settings); });
}

}  // namespace content
