#include "content/scenes.hpp"

#include "content/bus_route.hpp"
#include "content/city_bus.hpp"
#include "content/level_fixture.hpp"
#include "content/mode_vehicles.hpp"
#include "content/pickups.hpp"
#include "content/progression_panels.hpp"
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
    e.createObject("EventSystem")->addComponent<kb::EventSystem>();
    kb::GameObject* first = ui::widget(e, "FirstMenu", canvas, ui::kCanvasSize);
    ui::box(e, "Backdrop", first, ui::kCanvasSize * 3.0f, ui::kCard);
    ui::text(e, "Title", first, "Kerbside", {480.0f, 80.0f}, {56.0f, ui::kAccent}, ui::kTop, {0.0f, -110.0f});
    ui::text(e, "Subtitle", first, "Park at each stop, carry the passengers", {500.0f, 40.0f}, ui::kBody,
             ui::kTop, {0.0f, -170.0f});
    kb::Button* play = ui::button(e, "Play", first, "Quick play", {300.0f, 64.0f}, ui::kLight, ui::kBottom,
                                  {0.0f, 110.0f}, 24.0f);
    play->addListener("Play", play, [](kb::Button& b) { b.engine().loadScene(kGameplayScene); });
    addStandInProgression(e, *canvas, *first, *camera);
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
