// Headless, as a player goes: the boot screen with its title and bar, the menu with its welcome, the
// settings opened and closed, the back key on every panel and in a level, and quitting from the quit
// panel with the choices written to the save file.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "level/game_manager.hpp"
#include "menus/scene_loading.hpp"
#include "platform/core/engine.hpp"
#include "platform/device/desktop_device.hpp"
#include "platform/media/audio.hpp"
#include "platform/store/sqlite_prefs.hpp"
#include "platform/store/store_flusher.hpp"
#include "platform/store/temp_dir.hpp"
#include "platform/ui/widgets.hpp"
#include "scenes/level_fixture.hpp"
#include "scenes/menu_scene.hpp"
#include "scenes/scenes.hpp"
#include "state/game_data.hpp"
#include "state/global_constant.hpp"
#include "support/click.hpp"

namespace {

constexpr double kFrame = 1.0 / 64.0;

class MenuPlaythrough : public ::testing::Test {
  protected:
    MenuPlaythrough() {
        GlobalConstant::resetForTests();
        LoadingGame_Manager::isDisplayed = false;
        kb::AudioListener::setVolume(1.0f);
        kb::installDevice(std::make_shared<kb::DesktopDevice>());
        kb::installPrefs(kb::openSqlitePrefs(dir.path));
    }
    ~MenuPlaythrough() override {
        kb::installPrefs(nullptr);
        kb::installDevice(nullptr);
        kb::AudioListener::setVolume(1.0f);
    }

    kb::GameObject* widget(const std::string& path) const {
        kb::GameObject* canvas = engine->find("Canvas");
        return canvas ? canvas->find(path) : nullptr;
    }
    bool shown(const std::string& path) const {
        const kb::GameObject* o = widget(path);
        return o && o->activeInHierarchy();
    }
    void tap(const std::string& path) {
        kb::GameObject* o = widget(path);
        ASSERT_NE(o, nullptr) << path;
        ASSERT_TRUE(o->activeInHierarchy()) << path;
        support::postClick(*engine, *o->getComponent<kb::Button>());
        engine->runFrames(2, kFrame);
    }
    void back() {
        kb::device().pressBackKey();
        engine->runFrames(2, kFrame);
    }

    kb::test::TempDir dir;
    std::unique_ptr<kb::Engine> engine = std::make_unique<kb::Engine>();
};

TEST_F(MenuPlaythrough, BootMenuSettingsBackKeysAndQuit) {
    kb::installStoreFlusher(*engine);
    content::registerScenes(*engine);
    engine->loadScene(0);
    engine->runFor(1.5, kFrame);
    ASSERT_EQ(engine->activeSceneName(), content::kBootScene);
    ASSERT_NE(widget("BootScreen/Title"), nullptr);
    EXPECT_EQ(widget("BootScreen/Title")->getComponent<kb::Text>()->text, "KERBSIDE");
    const float fill = widget("BootScreen/Bar/Fill")->getComponent<kb::Image>()->fillAmount;
    EXPECT_GT(fill, 0.4f);
    EXPECT_LT(fill, 0.6f);

    ASSERT_TRUE(
        engine->runUntil([&] { return engine->activeSceneName() == content::kMenuScene; }, 3.0, kFrame));
    engine->runFrames(2, kFrame);
    // The welcome first; the back key closes it and does nothing more.
    EXPECT_TRUE(shown("LoadingGame_Manager"));
    back();
    EXPECT_FALSE(shown("LoadingGame_Manager"));
    EXPECT_FALSE(shown("quitPannel"));
    EXPECT_TRUE(shown("firstMenu"));
    EXPECT_EQ(widget("firstMenu/cash_text")->getComponent<kb::Text>()->text, "2500");

    // Settings: open, choose, close with Done; open again and leave with the back key.
    tap("firstMenu/MenuButtons/btnSetting");
    EXPECT_TRUE(shown("settingPannel"));
    EXPECT_TRUE(shown("firstMenu"));
    tap("settingPannel/btnArrow");
    tap("settingPannel/soundOnOff");
    EXPECT_EQ(kb::AudioListener::volume(), 0.0f);
    tap("settingPannel/btnSettingDone");
    EXPECT_FALSE(shown("settingPannel"));
    tap("firstMenu/MenuButtons/btnSetting");
    back();
    EXPECT_FALSE(shown("settingPannel"));

    // Every other panel the back key can reach closes the same way.
    for (const char* panel : {"quitPannel", "rateUSPanel", "popupExit", "popupMoreGame", "popupPrivcyPolicy",
                              "popupFacebook", "popupFreeCash"}) {
        widget(panel)->setActive(true);
        back();
        EXPECT_FALSE(shown(panel)) << panel;
        EXPECT_TRUE(shown("firstMenu")) << panel;
    }
    // On the first menu the back key asks whether to quit; "Stay" keeps the game.
    back();
    EXPECT_TRUE(shown("quitPannel"));
    tap("quitPannel/btnQuitNo");
    EXPECT_FALSE(shown("quitPannel"));

    // Into a level and out of its pause with the back key.
    engine->loadScene(content::kGameplayScene);
    ASSERT_TRUE(
        engine->runUntil([&] { return GameManager::Instance && shown("MobileControls"); }, 20.0, kFrame));
    back();
    EXPECT_TRUE(GameManager::Instance->pausePanel->activeSelf());
    EXPECT_EQ(engine->time().timeScale(), 0.0f);
    back();
    EXPECT_FALSE(GameManager::Instance->pausePanel->activeSelf());
    EXPECT_EQ(engine->time().timeScale(), 1.0f);
    EXPECT_EQ(kb::AudioListener::volume(), 0.0f);  // the sound setting holds in the level

    // Back in the menu: quit from the quit panel. The window's loop ends on the request, and the store
    // has written what changed.
    engine->loadScene(content::kMenuScene);
    engine->runFrames(3, kFrame);
    EXPECT_FALSE(shown("LoadingGame_Manager"));
    back();
    tap("quitPannel/btnQuitYes");
    EXPECT_TRUE(engine->quitRequested());

    kb::installPrefs(nullptr);
    engine.reset();
    auto reopened = kb::openSqlitePrefs(dir.path);
    EXPECT_EQ(reopened->getInt("ControlType", -1), 1);
    EXPECT_EQ(reopened->getInt("sound", -1), 0);
}

}  // namespace
