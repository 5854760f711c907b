#include "content/scenes.hpp"

#include "content/bus_route.hpp"
#include "content/city_bus.hpp"
#include "content/level_fixture.hpp"
#include "content/pickups.hpp"
#include "content/street.hpp"
#include "menus/scene_loading.hpp"
#include "platform/core/engine.hpp"

namespace content {

void registerScenes(kb::Engine& engine) {
    engine.scenes().add(kBootScene, [](kb::Engine& e) {
        e.createObject("LoadLevel")->addComponent<LoadLevel>();
    });
    // The menu is still an empty stage: the menus come next.
    engine.scenes().add("Menu", [](kb::Engine& e) { e.createObject("Main Camera")->setTag("MainCamera"); });

    // The level: the package's drivable bus for every vehicle index, a bus route and its street in
    // every layout, then the pick-ups, HUD counters and intro.
    GameplayOptions gameplay;
    gameplay.vehicleBuilder = buildCityBus;
    gameplay.layoutBuilders.push_back(addBusRoute);
    gameplay.layoutBuilders.push_back(addStreetScenery);
    addPickUpContent(gameplay);
    registerGameplayScene(engine, gameplay);
}

}  // namespace content
