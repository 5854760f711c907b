// The way a player gets in: the boot scene loads the menu after three seconds, and Play starts a level.
#include <gtest/gtest.h>

#include "content/level_fixture.hpp"
#include "content/scenes.hpp"
#include "platform/core/engine.hpp"
#include "platform/store/memory_prefs.hpp"
#include "state/global_constant.hpp"
#include "support/click.hpp"

TEST(BootPath, BootLoadsTheMenuAfterThreeSecondsAndPlayStartsTheLevel) {
    kb::installPrefs(std::make_shared<kb::MemoryPrefs>());
    GlobalConstant::resetForTests();
    kb::Engine engine;
    content::registerScenes(engine);
    engine.loadScene(0);
    engine.runFor(2.9);
    EXPECT_EQ(engine.activeSceneName(), content::kBootScene);
    engine.runFor(0.2);
    ASSERT_EQ(engine.activeSceneName(), "Menu");

    kb::GameObject* play = engine.find("Canvas")->find("Play");
    ASSERT_NE(play, nullptr);
    support::postClick(engine, *play->getComponent<kb::Button>());
    engine.runFrames(3);
    EXPECT_EQ(engine.activeSceneName(), content::kGameplayScene);
}
