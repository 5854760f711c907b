// Not a check: saves what a player sees of the outbound prompts as PNGs, for looking at them. Run it with
//   KB_SCREENSHOT_DIR=<folder> test_prompts --gtest_also_run_disabled_tests --gtest_filter='*PromptScreens*'
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "menus/scene_loading.hpp"
#include "platform/core/engine.hpp"
#include "platform/device/recording_device.hpp"
#include "platform/net/image_download.hpp"
#include "platform/render/sprite_textures.hpp"
#include "platform/render/window.hpp"
#include "platform/store/memory_prefs.hpp"
#include "rewards/more_game.hpp"
#include "scenes/scenes.hpp"
#include "state/global_constant.hpp"
#include "support/click.hpp"
#include "support/offscreen_window.hpp"

namespace {

// Walks through the Menu scene in an offscreen window and saves a picture at six stops. The store
// and device are replaced by in-memory ones first, so that clicks change nothing outside the
// process. No download takes place: sample pictures from disk are decoded and put into the static
// slots by hand. The DISABLED_ prefix keeps it out of normal runs.
TEST(PromptScreens, DISABLED_TourOfTheOutboundPrompts) {
    auto screen = test_support::offscreenWindow();
    // A machine that cannot provide a window skips the tour instead of failing it.
    if (!screen->ok()) GTEST_SKIP() << screen->error();
    kb::installPrefs(std::make_shared<kb::MemoryPrefs>());
    kb::installDevice(std::make_shared<kb::RecordingDevice>());
    GlobalConstant::resetForTests();
    // False brings up the first-screen overlay, which the tour then closes with its own play
    // button.
    LoadingGame_Manager::isDisplayed = false;
    // With no pictures in the slots, the second shot shows the panel as it looks before anything
    // has arrived.
    MoreGame::moreGameImage.clear();

    kb::Engine engine;
    content::registerScenes(engine);
    test_support::ScreenTour tour{*screen, engine};
    engine.loadScene("Menu");
    engine.runFor(0.5);
    tour.click("LoadingGame_Manager/btnOverlayPlay");
    engine.runFor(1.0);
    tour.shot("prompts_01_first_menu");
    tour.click("firstMenu/btnMoreGames");
    tour.shot("prompts_02_more_games_loading");
    // The pictures as the download would leave them.
    const char* names[] = {"cargo-truck", "mountain-drive", "city-bus"};
    MoreGame::moreGameImage.assign(3, nullptr);
    for (std::size_t i = 0; i < 3; ++i) {
        // Built from this source file's own path, so the samples are found from any working
        // directory if that path was compiled in as absolute.
        const auto sample =
            std::filesystem::path(__FILE__).parent_path() / "../../tools/config-server/sample/images";
        std::ifstream in(sample / (std::string(names[i]) + ".png"), std::ios::binary);
        const std::string bytes(std::istreambuf_iterator<char>(in), {});
        kb::net::DecodeResult r = kb::net::decodePicture(bytes);
        ASSERT_TRUE(r.picture) << r.error;
        // The pixels are registered under the slot's sprite name, and the sprite is then made with
        // that same name, which is what ties the two together.
        kb::render::registerSpriteImage(MoreGame::spriteName(i), r.picture->width, r.picture->height,
                                        std::move(r.picture->rgba));
        MoreGame::moreGameImage[i] = kb::makeSprite(MoreGame::spriteName(i));
    }
    // The panel is already open while the slots are filled, so it needs frames to take up the
    // pictures before the shot.
    engine.runFrames(2);
    tour.shot("prompts_03_more_games");
    tour.click("popupMoreGame/btnNo");
    tour.click("firstMenu/btnPrivacy");
    tour.shot("prompts_04_privacy");
    tour.click("popupPrivcyPolicy/btnNo");
    tour.click("firstMenu/btnFollowUs");
    tour.shot("prompts_05_follow_us");
    tour.click("popupFacebook/btnNo");
    tour.click("firstMenu/MenuButtons/btnQuit");
    tour.shot("prompts_06_quit");
    kb::installDevice(nullptr);
    kb::installPrefs(nullptr);
}

}  // namespace
