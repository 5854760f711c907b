// The falling snow and leaves: they keep falling around the camera wherever it goes, and they leave the
// level's seeded dice alone, so a seeded level plays the same with or without weather.
#include "world/falling_weather.hpp"

#include <gtest/gtest.h>

#include "platform/core/engine.hpp"
#include "platform/core/random.hpp"
#include "platform/media/render_model.hpp"

namespace content {
namespace {

TEST(FallingWeather, FallsAroundTheCameraAndLeavesTheSeededDiceAlone) {
    for (WeatherKind kind : {WeatherKind::Snow, WeatherKind::Leaves}) {
        kb::Engine engine;
        kb::GameObject* cam = engine.createObject("Main Camera");
        cam->setTag("MainCamera");
        cam->addComponent<kb::Camera>();
        kb::Random::seed(11);
        const int before = kb::Random::range(0, 1000000);
        kb::Random::seed(11);
        FallingWeather* weather = addFallingWeather(*engine.createObject("Environment"), kind, 50);
        ASSERT_NE(weather, nullptr);
        engine.runFrames(2, 1.0 / 60.0);
        ASSERT_EQ(weather->flakeCount(), 50);
        // One renderer draws them all: no object a flake.
        const kb::ParticleRenderer* drawn = weather->particles();
        ASSERT_NE(drawn, nullptr);
        ASSERT_EQ(drawn->particles.size(), 50u);
        EXPECT_TRUE(weather->gameObject().children().empty());
        const float startY = drawn->particles[0].position.y;
        const kb::Quat startTurn = drawn->particles[0].rotation;
        engine.runFrames(6, 1.0 / 60.0);
        EXPECT_NE(drawn->particles[0].position.y, startY);
        // Leaves tumble as they fall; snowflakes do not turn.
        EXPECT_EQ(drawn->particles[0].rotation != startTurn, kind == WeatherKind::Leaves);
        // The camera drives a kilometre away: the flakes are all around it there.
        cam->setPosition({1000.0f, 2.0f, 500.0f});
        engine.runFrames(2, 1.0 / 60.0);
        for (const kb::ParticleRenderer::Particle& flake : drawn->particles) {
            EXPECT_LE(std::abs(flake.position.x - 1000.0f), weather->boxSide * 0.5f + 0.1f);
            EXPECT_LE(std::abs(flake.position.z - 500.0f), weather->boxSide * 0.5f + 0.1f);
            EXPECT_GE(flake.position.y, 0.0f);
            EXPECT_LE(flake.position.y, weather->boxHeight);
        }
        EXPECT_EQ(kb::Random::range(0, 1000000), before);
    }
    kb::Engine engine;
    EXPECT_EQ(addFallingWeather(*engine.createObject("Environment"), WeatherKind::None, 50), nullptr);
}

}  // namespace
}  // namespace content
