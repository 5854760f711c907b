#include "content/scenes.hpp"

#include <algorithm>
#include <string>

#include "content/assets_dir.hpp"
#include "content/bus_route.hpp"
#include "content/city_bus.hpp"
#include "content/environment_look.hpp"
#include "content/level_file.hpp"
#include "content/level_fixture.hpp"
#include "content/pickups.hpp"
#include "content/street.hpp"
#include "content/ui_style.hpp"
#include "level/game_manager.hpp"
#include "menus/scene_loading.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/media/render_model.hpp"
#include "platform/ui/widgets.hpp"
#include "state/global_constant.hpp"

namespace content {
namespace {

void buildStandInMenu(kb::Engine& e) {
    kb::GameObject* camera = e.createObject("Main Camera");
    camera->setTag("MainCamera");
    camera->addComponent<kb::Camera>();
    kb::GameObject* canvas = e.createObject("Canvas");
    canvas->addComponent<kb::Canvas>();
    canvas->addComponent<kb::RectTransform>()->size = ui::kCanvasSize;
    ui::box(e, "Backdrop", canvas, ui::kCanvasSize, ui::kCard);
    ui::text(e, "Title", canvas, "Kerbside", {480.0f, 80.0f}, {56.0f, ui::kAccent}, ui::kCentre,
             {0.0f, 180.0f});
    ui::text(e, "Subtitle", canvas, "Park at each stop, carry the passengers", {500.0f, 40.0f}, ui::kBody,
             ui::kCentre, {0.0f, 110.0f});
    kb::Button* play = ui::button(e, "Play", canvas, "Play", {260.0f, 70.0f}, ui::kAccent, ui::kCentre,
                                  {0.0f, -40.0f}, 28.0f);
    play->addListener("Play", play, [](kb::Button& b) { b.engine().loadScene(kGameplayScene); });
}

}  // namespace

void registerScenes(kb::Engine& engine, const SceneSettings& settings) {
    engine.scenes().add(kBootScene,
                        [](kb::Engine& e) { e.createObject("LoadLevel")->addComponent<LoadLevel>(); });
    // A stand-in menu until the real menus are built: a title and a way into the level.
    engine.scenes().add("Menu", buildStandInMenu);

    // The level scenes: the package's drivable bus for every vehicle index, a layout per level file
    // with its route and street, then the pick-ups, HUD counters and intro. "gameplay" is the day
    // look; the garage's rotation enters the same levels in each environment.
    // The files are read when a level scene is built, so a designer's edit shows at the next load.
    for (const char* scene : {kGameplayScene, "Day", "Night", "Autumn", "Snow"}) {
        engine.scenes().add(scene, [settings, name = std::string(scene)](kb::Engine& e) {
            GameplayOptions options = levelSceneOptions(
                settings.levelDir.empty() ? shippedLevelPlans() : levelPlansIn(settings.levelDir), name);
            if (settings.layout >= 0)
                options.afterBuild.push_back([layout = settings.layout](GameplayBuild& b) {
                    GameManager& m = b.manager.required();
                    m.IsTest = true;
                    m.testlevel = layout;
                    m.testVehicle = GlobalConstant::CarIndex;
                });
            buildGameplayScene(e, options);
        });
    }
}

std::vector<LevelPlan> shippedLevelPlans(int mode) {
    return levelPlansIn((assetsDir() / "levels" / modeFolder(mode)).string());
}

std::vector<LevelPlan> levelPlansIn(const std::string& dir) {
    const LevelSet set = loadLevelDirectory(dir);
    if (set.plans.size() < 12)
        kb::log::warning("Only " + std::to_string(set.plans.size()) +
                         " usable level files; the other layouts play the built-in street");
    return layoutPlans(set, std::max<int>(12, static_cast<int>(set.plans.size())));
}

GameplayOptions levelSceneOptions(std::vector<LevelPlan> plans, const std::string& scene) {
    GameplayOptions gameplay;
    gameplay.plans = std::move(plans);
    gameplay.environment =
        loadEnvironment(assetsDir() / "environments", scene == kGameplayScene ? "Day" : scene);
    gameplay.vehicleBuilder = buildCityBus;
    gameplay.layoutBuilders.push_back(addBusRoute);
    gameplay.layoutBuilders.push_back(addStreetScenery);
    addPickUpContent(gameplay);
    addEnvironmentLook(gameplay);
    return gameplay;
}

}  // namespace content
