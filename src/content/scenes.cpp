#include "content/scenes.hpp"

#include "content/bus_route.hpp"
#include "content/city_bus.hpp"
#include "content/level_fixture.hpp"
#include "content/mode_vehicles.hpp"
#include "content/pickups.hpp"
#include "content/street.hpp"
#include "content/ui_style.hpp"
#include "menus/scene_loading.hpp"
#include "platform/core/engine.hpp"
#include "platform/media/render_model.hpp"
#include "platform/ui/widgets.hpp"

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

void registerScenes(kb::Engine& engine) {
    engine.scenes().add(kBootScene,
                        [](kb::Engine& e) { e.createObject("LoadLevel")->addComponent<LoadLevel>(); });
    // A stand-in menu until the real menus are built: a title and a way into the level.
    engine.scenes().add("Menu", buildStandInMenu);

    // The level: the package's drivable bus for every vehicle index, a bus route and its street in
    // every layout, then the pick-ups, HUD counters and intro.
    GameplayOptions gameplay;
    gameplay.vehicleBuilder = buildCityBus;
    gameplay.layoutBuilders.push_back(addBusRoute);
    gameplay.layoutBuilders.push_back(addStreetScenery);
    addPickUpContent(gameplay);
    addModeContent(gameplay);
    registerGameplayScene(engine, gameplay);
}

}  // namespace content
