// The way a player gets in: the boot scene loads the menu after three seconds, and Play starts a level.
#include <gtest/gtest.h>

#include "menus/scene_loading.hpp"
#include "platform/core/engine.hpp"
#include "platform/store/memory_prefs.hpp"
#include "scenes/level_fixture.hpp"
#include "scenes/scenes.hpp"
#include "state/global_constant.hpp"
#include "support/click.hpp"

TEST(BootPath, BootLoadsTheMenuAfterThreeSecondsAndPlayStartsTheLevel) {
    kb::installPrefs(std::make_shared<kb::MemoryPrefs>());
    GlobalConstant::resetForTests();
    LoadingGame_Manager::isDisplayed = false;
    kb::Engine engine;
    content::registerScenes(engine);
    engine.loadScene(0);
    engine.runFor(2.9);
    EXPECT_EQ(engine.activeSceneName(), content::kBootScene);
    engine.runFor(0.2);
    ASSERT_EQ(engine.activeSceneName(), "Menu");

    // The welcome overlay first, then Play on the menu under it; the loader takes a moment.
    kb::GameObject* canvas = engine.find("Canvas");
    kb::GameObject* welcome = canvas->find("LoadingGame_Manager/btnOverlayPlay");
    ASSERT_NE(welcome, nullptr);
    support::postClick(engine, *welcome->getComponent<kb::Button>());
    engine.runFrames(2);
    kb::GameObject* play = canvas->find("firstMenu/btnPlay");
    ASSERT_NE(play, nullptr);
    support::postClick(engine, *play->getComponent<kb::Button>());
    EXPECT_TRUE(engine.runUntil([&] { return engine.activeSceneName() == content::kGameplayScene; }, 3.0));
}
