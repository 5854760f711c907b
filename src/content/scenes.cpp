#include "content/scenes.hpp"

#include <utility>

#include "content/boot_scene.hpp"
#include "content/bus_route.hpp"
#include "content/city_bus.hpp"
#include "content/level_fixture.hpp"
#include "content/level_menus.hpp"
#include "content/menu_scene.hpp"
#include "content/pickups.hpp"
#include "content/street.hpp"
#include "platform/core/engine.hpp"

namespace content {

void registerScenes(kb::Engine& engine) {
    engine.scenes().add(kBootScene, buildBootScene);
    // The menu; the store, level selection, garage and prompts add their panels through its hooks.
    MenuOptions menu;
    registerMenuScene(engine, std::move(menu));

    // The level: the package's drivable bus for every vehicle index, a bus route and its street in
    // every layout, then the pick-ups, HUD counters and intro.
    GameplayOptions gameplay;
    gameplay.vehicleBuilder = buildCityBus;
    gameplay.layoutBuilders.push_back(addBusRoute);
    gameplay.layoutBuilders.push_back(addStreetScenery);
    addLevelMenuContent(gameplay);
    addPickUpContent(gameplay);
    registerGameplayScene(engine, gameplay);
}

}  // namespace content
