// The menu in a landscape window: the 3D view keeps its portrait 9:16 shape in the middle, with bars
// at the sides, and the screen saver stays off while the game runs.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "menus/scene_loading.hpp"
#include "platform/core/engine.hpp"
#include "platform/device/recording_device.hpp"
#include "platform/render/window.hpp"
#include "platform/store/memory_prefs.hpp"
#include "scenes/menu_scene.hpp"
#include "scenes/scenes.hpp"
#include "state/global_constant.hpp"

namespace {

TEST(WindowShape, LandscapeWindowShowsThePortraitViewBetweenBars) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    kb::render::WindowOptions options;
    options.vsync = false;
    options.audio = false;
    options.width = 1280;
    options.height = 720;
    kb::render::Window window(options);
    if (!window.ok()) GTEST_SKIP() << window.error();
    kb::installPrefs(std::make_shared<kb::MemoryPrefs>());
    auto device = std::make_shared<kb::RecordingDevice>();
    kb::installDevice(device);
    GlobalConstant::resetForTests();
    LoadingGame_Manager::isDisplayed = true;
    kb::Engine engine;
    content::registerScenes(engine);
    engine.loadScene(content::kMenuScene);
    for (int i = 0; i < 3; ++i) {
        window.pumpEvents(engine);
        engine.frame(1.0 / 60.0);
    }
    EXPECT_TRUE(device->neverSleep());
    EXPECT_FALSE(SDL_IsScreenSaverEnabled());
    window.draw(engine);
    const kb::render::RgbaImage shot = window.capture();
    ASSERT_EQ(shot.width, 1280);
    // 720 x 9/16 = 405 pixels of view in the middle; the bars are the window's empty colour.
    auto rgb = [&](int x, int y) {
        const std::uint8_t* p = shot.at(x, y);
        return glm::ivec3{p[0], p[1], p[2]};
    };
    const glm::ivec3 bar = rgb(20, 420);
    EXPECT_EQ(bar, rgb(1260, 420));
    EXPECT_LT(bar.r + bar.g + bar.b, 100);
    const glm::ivec3 sky = rgb(640, 150);
    EXPECT_GT(sky.b, 150);  // the sky over the platform, in the middle
    kb::installDevice(nullptr);
    kb::installPrefs(nullptr);
}

}  // namespace
