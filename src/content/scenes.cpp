#include "content/scenes.hpp"

#include "content/bus_route.hpp"
#include "content/level_fixture.hpp"
#include "content/pickups.hpp"
#include "menus/scene_loading.hpp"
#include "platform/core/engine.hpp"

namespace content {

void registerScenes(kb::Engine& engine) {
    engine.scenes().add(kBootScene, [](kb::Engine& e) {
        e.createObject("LoadLevel")->addComponent<LoadLevel>();
    });
    // The menu is still an empty stage: the menus come next.
    engine.scenes().add("Menu", [](kb::Engine& e) { e.createObject("Main Camera")->setTag("MainCamera"); });

    GameplayOptions gameplay;
    gameplay.layoutBuilders.push_back(addBusRoute);
    addPickUpContent(gameplay);
    registerGameplayScene(engine, gameplay);
}

}  // namespace content
