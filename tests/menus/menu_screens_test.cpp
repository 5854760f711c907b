// Not a check: saves what a player sees on the menu's screens as PNGs, for looking at them. Run it with
//   KB_SCREENSHOT_DIR=<folder> test_menus --gtest_also_run_disabled_tests --gtest_filter='*MenuScreens*'
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "menus/scene_loading.hpp"
#include "platform/core/assets_dir.hpp"
#include "platform/core/engine.hpp"
#include "platform/device/device.hpp"
#include "platform/render/sprite_textures.hpp"
#include "platform/render/window.hpp"
#include "platform/store/memory_prefs.hpp"
#include "scenes/menu_scene.hpp"
#include "scenes/scenes.hpp"
#include "state/global_constant.hpp"
#include "support/click.hpp"
#include "support/offscreen_window.hpp"

namespace {

TEST(MenuScreens, DISABLED_TourOfTheMenu) {
    auto screen = test_support::offscreenWindow();
    if (!screen->ok()) GTEST_SKIP() << screen->error();
    kb::installPrefs(std::make_shared<kb::MemoryPrefs>());
    GlobalConstant::resetForTests();
    LoadingGame_Manager::isDisplayed = false;

    kb::render::setSpriteDirectory((kb::assetsDir() / "ui").string());
    kb::Engine engine;
    content::registerScenes(engine);
    test_support::ScreenTour tour{*screen, engine};
    engine.loadScene(0);
    engine.runFor(1.5);
    tour.shot("menu_00_boot");
    engine.runFor(1.7);
    tour.shot("menu_02_welcome");
    tour.click("LoadingGame_Manager/btnOverlayPlay");
    engine.runFor(2.0);
    tour.shot("menu_03_first_menu");
    // The update prompt, as a newer published version would show it.
    if (kb::GameObject* update = engine.find("UpDateGame")) {
        kb::GameObject* popup = update->find("UpgradePopUp");
        popup->setActive(true);
        tour.shot("menu_03b_update_prompt");
        popup->setActive(false);
    }
    tour.click("firstMenu/MenuButtons/btnSetting");
    tour.shot("menu_04_settings");
    tour.click("settingPannel/btnArrow");
    tour.click("settingPannel/soundOnOff");
    tour.shot("menu_05_settings_changed");
    tour.click("settingPannel/btnSettingDone");
    tour.click("firstMenu/MenuButtons/btnQuit");
    tour.shot("menu_06_quit");
    tour.click("quitPannel/btnQuitNo");
    tour.click("firstMenu/btnPlay");
    // Part-way through the load's steps, while the menu still runs under the panel.
    ASSERT_TRUE(engine.runUntil(
        [&] {
            const Loading* l = engine.findObjectOfType<Loading>();
            return l && l->a && l->a->tasksDone() > 0 && !l->a->isDone();
        },
        5.0));
    tour.shot("menu_07_loading");
    // A level with each steering choice, and its pause panel.
    for (int type : {0, 1, 2}) {
        kb::prefs().setInt("ControlType", type);
        engine.loadScene("gameplay");
        engine.runFrames(2);
        ASSERT_TRUE(engine.runUntil([&] { return engine.find("MobileControls") != nullptr; }, 20.0));
        engine.runFor(1.0);
        tour.shot("menu_" + std::to_string(8 + type) + "_level_control_" + std::to_string(type));
    }
    kb::device().pressBackKey();
    engine.runFrames(2);
    tour.shot("menu_11_level_paused");
    kb::installPrefs(nullptr);
}

}  // namespace
