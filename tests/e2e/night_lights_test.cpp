// The shipped Night scene in a real window: the vehicle's lamps light the road ahead of it and the
// road behind glows red, and only when the environment turns the lamps on. Skips without an offscreen
// GL context.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "level/game_manager.hpp"
#include "level/small_components.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/random.hpp"
#include "platform/media/render_model.hpp"
#include "platform/render/window.hpp"
#include "platform/store/memory_prefs.hpp"
#include "scenes/level_fixture.hpp"
#include "scenes/scenes.hpp"
#include "state/global_constant.hpp"

namespace {

// Mean brightness (0..255) of the middle of a frame seen from above the road `ahead` metres in front of
// the vehicle (behind it when negative), in the Night scene with the lamps on or off.
double roadBrightness(bool headlights, float ahead) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    kb::installPrefs(std::make_shared<kb::MemoryPrefs>());
    GlobalConstant::resetForTests();
    UIFade::fadeIn = false;
    UIFade::fadeOut = false;
    kb::Random::seed(5);
    kb::Engine engine;
    kb::render::WindowOptions options;
    options.vsync = false;
    options.audio = false;
    kb::render::Window window(options);
    if (!window.ok()) return -1.0;

    content::Environment night = content::levelEnvironment("Night");
    EXPECT_TRUE(night.headlights);
    night.headlights = headlights;
    content::GameplayOptions scene =
        content::levelSceneOptions(content::shippedLevelPlans(), "Night", false, nullptr, night);
    scene.afterBuild.push_back([](content::GameplayBuild& b) {
        b.manager->IsTest = true;
        b.manager->testlevel = 0;
    });
    content::registerGameplayScene(engine, std::move(scene), "Night");
    engine.loadScene("Night");
    engine.runFrames(10, 1.0 / 60.0);
    kb::GameObject* bus = engine.findWithTag("Player");
    if (!bus) return -2.0;
    // A camera over the road, on top of every other, looking straight down.
    kb::GameObject* probe = engine.createObject("Probe");
    auto* cam = probe->addComponent<kb::Camera>();
    cam->depth = 100;
    cam->fieldOfView = 20.0f;
    const kb::Vec3 spot = bus->transformPoint({0.0f, 0.1f, ahead});
    probe->setPositionAndRotation(spot + kb::Vec3{0.0f, 14.0f, 0.0f},
                                  kb::lookRotation(-kb::kUp, bus->forward()));
    for (int i = 0; i < 3; ++i) {
        engine.frame(1.0 / 60.0);
        window.draw(engine);
        window.present();
    }
    const kb::render::RgbaImage shot = window.capture();
    double sum = 0.0;
    int n = 0;
    for (int y = shot.height / 2 - 40; y < shot.height / 2 + 40; ++y)
        for (int x = shot.width / 2 - 40; x < shot.width / 2 + 40; ++x) {
            const std::uint8_t* p = shot.at(x, y);
            sum += (p[0] + p[1] + p[2]) / 3.0;
            ++n;
        }
    kb::installPrefs(nullptr);
    return sum / n;
}

TEST(NightLights, TheLampsLightTheRoadAheadAndTheTailLightsGlowBehind) {
    const double dark = roadBrightness(false, 9.0);
    if (dark == -1.0) GTEST_SKIP() << "no offscreen GL window here";
    const double lit = roadBrightness(true, 9.0);
    EXPECT_GT(lit, 2.0 * dark + 10.0) << "road ahead, lamps off " << dark << ", on " << lit;
    const double behindDark = roadBrightness(false, -7.0);
    const double behindLit = roadBrightness(true, -7.0);
    EXPECT_GT(behindLit, behindDark + 8.0) << "road behind, lamps off " << behindDark << ", on " << behindLit;
}

}  // namespace
