#include "scenes/scenes.hpp"

#include <algorithm>
#include <string>
#include <utility>

#include "level/game_manager.hpp"
#include "platform/core/assets_dir.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "scenes/boot_scene.hpp"
#include "scenes/level_fixture.hpp"
#include "scenes/level_scene_loading.hpp"
#include "scenes/menu_scene.hpp"
#include "scenes/outbound_services.hpp"
#include "screens/level_guidance.hpp"
#include "screens/level_menus.hpp"
#include "screens/outbound_panels.hpp"
#include "screens/progression_panels.hpp"
#include "screens/reward_panels.hpp"
#include "state/global_constant.hpp"
#include "vehicles/city_bus.hpp"
#include "vehicles/mode_vehicles.hpp"
#include "vehicles/vehicle_sound.hpp"
#include "world/bus_route.hpp"
#include "world/environment_look.hpp"
#include "world/level_file.hpp"
#include "world/pickups.hpp"
#include "world/street.hpp"

namespace content {

void registerScenes(kb::Engine& engine, const SceneSettings& settings) {
    engine.scenes().add(kBootScene, [](kb::Engine& e) {
        buildBootScene(e);
        addOutboundServices(e);
        addAdsManager(e);
    });
    // The menu; the store, level selection, garage and prompts add their panels through its hooks.
    MenuOptions menu;
    menu.panels.push_back(addProgressionPanels);
    addRewardPanels(menu);
    addOutboundPanels(menu);
    registerMenuScene(engine, std::move(menu));

    // The level scenes: the package's drivable bus for every vehicle index, a layout per level file
    // with its route and street, then the pick-ups, HUD counters and intro. "gameplay" is the day
    // look; the garage's rotation enters the same levels in each environment.
    // The files are read when a level scene loads, so a designer's edit shows at the next load; an
    // asynchronous load reads them on a worker thread.
    for (const char* scene : {kGameplayScene, "Day", "Night", "Autumn", "Snow"})
        registerLevelScene(engine, scene, settings);
}

std::vector<LevelPlan> shippedLevelPlans(int mode) {
    return levelPlansIn((kb::assetsDir() / "levels" / modeFolder(mode)).string());
}

std::vector<LevelPlan> levelPlansIn(const std::string& dir) {
    const LevelSet set = loadLevelDirectory(dir);
    if (set.plans.size() < 12)
        kb::log::warning("Only " + std::to_string(set.plans.size()) +
                         " usable level files; the other layouts play the built-in street");
    return layoutPlans(set, std::max<int>(12, static_cast<int>(set.plans.size())));
}

GameplayOptions shippedGameplayOptions(bool guidance) {
    return levelSceneOptions(shippedLevelPlans(), kGameplayScene, guidance);
}

Environment levelEnvironment(const std::string& scene) {
    return loadEnvironment(kb::assetsDir() / "environments", scene == kGameplayScene ? "Day" : scene);
}

GameplayOptions levelSceneOptions(std::vector<LevelPlan> plans, const std::string& scene, bool guidance,
                                  std::shared_ptr<const PreparedStreets> streets,
                                  std::optional<Environment> environment) {
    GameplayOptions gameplay;
    gameplay.plans = std::move(plans);
    gameplay.environment = environment ? std::move(*environment) : levelEnvironment(scene);
    gameplay.vehicleBuilder = [](GameplayBuild& b, kb::GameObject& vehicle, int index) {
        buildCityBus(b, vehicle, index);
        addVehicleSound(vehicle, "bus");  // the menu's bus on its platform stays silent
    };
    gameplay.layoutBuilders.push_back(addBusRoute);
    gameplay.layoutBuilders.push_back(streetScenery(std::move(streets)));
    addLevelMenuContent(gameplay);
    addPickUpContent(gameplay);
    addEnvironmentLook(gameplay);
    if (guidance) addLevelGuidance(gameplay);
    addModeContent(gameplay);
    return gameplay;
}

}  // namespace content
