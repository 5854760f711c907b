// What the window's mesh drawing pays for, read back from real frames on SDL's offscreen driver: still
// scenery is sent to GL once and not again until it changes, what no camera sees issues no draw, and
// the picture stays right while kept scenery changes. Skips when there is no offscreen GL context.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <memory>

#include "platform/core/engine.hpp"
#include "platform/media/lighting.hpp"
#include "platform/media/render_model.hpp"
#include "platform/render/mesh_drawer.hpp"
#include "platform/render/window.hpp"

namespace kb::render {
namespace {

constexpr double kFrame = 1.0 / 60.0;

GameObject* solid(Engine& e, const char* name, Vec3 at, Color color, Vec3 size = Vec3{2.0f},
                  MeshShape shape = MeshShape::Box) {
    GameObject* o = e.createObject(name);
    auto* mesh = o->addComponent<MeshRenderer>();
    mesh->shape = shape;
    mesh->size = size;
    mesh->setMaterial(makeMaterial(name, color));
    o->setPosition(at);
    return o;
}

class SceneryDrawing : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        WindowOptions options;
        options.vsync = false;
        options.audio = false;
        window = std::make_unique<Window>(options);
        if (!window->ok()) GTEST_SKIP() << "no offscreen GL window here: " << window->error();
        camera = engine.createObject("Main Camera");
        camera->setTag("MainCamera");
        camera->addComponent<Camera>();
        camera->setPosition({0.0f, 0.0f, -10.0f});
    }

    FrameStats frames(int count) {
        window->resetStats();
        for (int i = 0; i < count; ++i) {
            engine.frame(kFrame);
            window->draw(engine);
            window->present();
        }
        return window->stats();
    }
    // The colour at the middle of the window.
    std::array<int, 3> centre(const RgbaImage& shot) {
        const std::uint8_t* p = shot.at(shot.width / 2, shot.height / 2);
        return {p[0], p[1], p[2]};
    }

    Engine engine;
    std::unique_ptr<Window> window;
    GameObject* camera = nullptr;
};

TEST_F(SceneryDrawing, StillSceneryIsSentOnceAndAgainOnlyWhenItChanges) {
    GameObject* box = solid(engine, "Kiosk", {0.0f, 0.0f, 0.0f}, {0.1f, 0.8f, 0.2f, 1.0f});
    for (int i = 0; i < 40; ++i)
        solid(engine, "Post", {-20.0f + static_cast<float>(i), -3.0f, 30.0f}, {0.5f, 0.5f, 0.5f, 1.0f});
    // Settled: the kept instances went to GL once.
    const FrameStats settling = frames(static_cast<int>(MeshDrawer::kSettleFrames) + 5);
    EXPECT_GT(settling.meshes.staticUploadBytes, 0);

    // Nothing still changes: not a byte of scenery goes to GL, yet it is all drawn.
    const FrameStats still = frames(20);
    EXPECT_EQ(still.meshes.staticUploadBytes, 0);
    EXPECT_EQ(still.meshes.dynamicUploadBytes, 0);
    EXPECT_EQ(still.meshes.drawn, 20 * 41);
    EXPECT_GT(centre(window->capture())[1], 100);

    // A kept object turns red: the very next frame shows it.
    box->getComponent<MeshRenderer>()->material()->setColor({0.9f, 0.1f, 0.1f, 1.0f});
    const FrameStats recoloured = frames(1);
    EXPECT_GT(recoloured.meshes.staticUploadBytes, 0);
    const auto red = centre(window->capture());
    EXPECT_GT(red[0], 120);
    EXPECT_LT(red[1], 80);

    // Moving out of the view: gone the next frame.
    box->setPosition({0.0f, 40.0f, 0.0f});
    frames(1);
    EXPECT_GT(centre(window->capture())[2], 180);
}

TEST_F(SceneryDrawing, WhatNoCameraSeesIssuesNoDraw) {
    // Behind the camera, beyond the fog, and one moving behind it: each drawn by nothing.
    GameObject* mover = solid(engine, "Behind", {0.0f, 0.0f, -30.0f}, colors::red);
    solid(engine, "Far", {0.0f, 0.0f, 900.0f}, colors::red, Vec3{20.0f}, MeshShape::Sphere);
    GameObject* light = engine.createObject("Light");
    light->addComponent<SceneLighting>()->lighting.fogEnd = 300.0f;
    for (int i = 0; i < static_cast<int>(MeshDrawer::kSettleFrames) + 5; ++i) {
        mover->setPosition({0.0f, 0.0f, -30.0f - 0.01f * static_cast<float>(i)});
        frames(1);
    }
    const FrameStats stats = frames(1);
    EXPECT_EQ(stats.meshes.drawCalls, 0);
    EXPECT_EQ(stats.meshes.drawn, 0);
    EXPECT_EQ(stats.meshes.culled, 2);

    // Put in front, the same objects draw.
    mover->setPosition({0.0f, 0.0f, 0.0f});
    EXPECT_EQ(frames(1).meshes.drawn, 1);
    EXPECT_GT(centre(window->capture())[0], 150);
}

TEST_F(SceneryDrawing, SeeThroughSceneryFarBeyondTheFogIsLeftOutUntilTheCameraComes) {
    // A glass pane that never joins the kept scenery, still and far beyond every camera's reach.
    GameObject* light = engine.createObject("Light");
    light->addComponent<SceneLighting>()->lighting.fogEnd = 300.0f;
    GameObject* pane = solid(engine, "Pane", {0.0f, 0.0f, 2000.0f}, {0.9f, 0.1f, 0.1f, 0.6f}, Vec3{6.0f});
    frames(static_cast<int>(MeshDrawer::kSettleFrames) + 5);
    const FrameStats far = frames(MeshDrawer::kFarSlices + 1);
    EXPECT_EQ(far.meshes.drawn, 0);
    EXPECT_EQ(far.meshes.culled, 0);  // not even looked at by the cameras

    // Its colour changes out there; the camera jumps in front of it: it shows, as it is now.
    pane->getComponent<MeshRenderer>()->material()->setColor({0.1f, 0.9f, 0.1f, 0.8f});
    camera->setPosition({0.0f, 0.0f, 1990.0f});
    EXPECT_GE(frames(2).meshes.drawn, 1);
    const auto c = centre(window->capture());
    EXPECT_GT(c[1], c[2] + 40);  // green over the blue sky
}

TEST_F(SceneryDrawing, ADisabledRendererLeavesTheKeptSceneryAtOnce) {
    GameObject* box = solid(engine, "Kiosk", {0.0f, 0.0f, 0.0f}, {0.1f, 0.8f, 0.2f, 1.0f});
    frames(static_cast<int>(MeshDrawer::kSettleFrames) + 5);
    ASSERT_GT(centre(window->capture())[1], 100);
    box->setActive(false);
    frames(1);
    EXPECT_GT(centre(window->capture())[2], 180);  // the sky
    engine.destroy(box);
    EXPECT_EQ(frames(2).meshes.drawn, 0);
}

// Looking straight down on a post on grey ground, the sun low in the east (+x): the ground west of the
// post lies in its shadow, the ground east of it in full sun, with or without the post kept still.
TEST_F(SceneryDrawing, AShadowFallsOnTheSideAwayFromTheSun) {
    GameObject* light = engine.createObject("Light");
    Lighting& look = light->addComponent<SceneLighting>()->lighting;
    look.toSun = {1.0f, 0.6f, 0.0f};
    look.shadows = true;
    look.shadowStrength = 0.8f;
    solid(engine, "Ground", {0.0f, 0.0f, 0.0f}, {0.6f, 0.6f, 0.6f, 1.0f}, {60.0f, 1.0f, 60.0f},
          MeshShape::Plane);
    GameObject* post =
        solid(engine, "Post", {0.0f, 2.0f, 0.0f}, {0.6f, 0.3f, 0.2f, 1.0f}, {1.5f, 4.0f, 1.5f});
    camera->setPositionAndRotation({0.0f, 30.0f, 0.0f}, lookRotation(-kUp, kForward));
    auto groundAt = [&](float x) {
        const RgbaImage shot = window->capture();
        // 30 m up with a 60 degree view: about 16.6 pixels a metre across this 540-wide window.
        const std::uint8_t* p =
            shot.at(shot.width / 2 + static_cast<int>(x * 960.0f / 34.64f), shot.height / 2);
        return (p[0] + p[1] + p[2]) / 3;
    };
    for (int settled : {0, 1}) {
        frames(settled ? static_cast<int>(MeshDrawer::kSettleFrames) + 5 : 1);
        const int shade = groundAt(-4.0f), sun = groundAt(4.0f);
        EXPECT_LT(shade + 30, sun) << "west " << shade << ", east " << sun << (settled ? ", kept" : "");
        // Well clear of the post's shadow, the west is lit as the east.
        EXPECT_NEAR(groundAt(-9.0f), groundAt(4.0f), 8);
    }
    // Without shadows, the two sides match.
    look.shadows = false;
    frames(1);
    EXPECT_NEAR(groundAt(-4.0f), groundAt(4.0f), 4);
    (void)post;
}

// A particle renderer draws all its particles in one draw, each where its owner put it this frame, and
// nothing when they are all out of view.
TEST_F(SceneryDrawing, ParticlesDrawInOneCallWhereTheyAre) {
    GameObject* weather = engine.createObject("Weather");
    auto* particles = weather->addComponent<ParticleRenderer>();
    for (int i = 0; i < 50; ++i) {
        ParticleRenderer::Particle p;
        p.position = {-1.0f + 0.04f * static_cast<float>(i), 0.0f, 0.0f};
        p.size = Vec3{0.6f};
        p.color = colors::red;
        particles->particles.push_back(p);
    }
    const FrameStats drawn = frames(1);
    EXPECT_EQ(drawn.meshes.drawCalls, 1);
    EXPECT_EQ(drawn.meshes.drawn, 1);
    auto c = centre(window->capture());
    EXPECT_GT(c[0], 150);
    EXPECT_LT(c[2], 80);

    // Moved aside, the middle shows the sky; moved behind the camera, nothing is drawn.
    for (ParticleRenderer::Particle& p : particles->particles) p.position.x += 12.0f;
    frames(1);
    c = centre(window->capture());
    EXPECT_GT(c[2], c[0] + 40);
    for (ParticleRenderer::Particle& p : particles->particles) p.position = {0.0f, 0.0f, -30.0f};
    const FrameStats behind = frames(1);
    EXPECT_EQ(behind.meshes.drawCalls, 0);
    EXPECT_EQ(behind.meshes.culled, 1);
}

// An open box has no top: seen from above the ground below shows through it, seen from the side its
// walls are drawn.
TEST_F(SceneryDrawing, AnOpenBoxShowsWhatIsBelowFromAboveAndItsWallsFromTheSide) {
    solid(engine, "Floor", {0.0f, -3.0f, 0.0f}, colors::green, {40.0f, 1.0f, 40.0f}, MeshShape::Plane);
    solid(engine, "Body", {0.0f, 0.0f, 0.0f}, colors::red, Vec3{4.0f}, MeshShape::OpenBox);
    camera->setPositionAndRotation({0.0f, 12.0f, 0.0f}, lookRotation(-kUp, kForward));
    frames(1);
    auto c = centre(window->capture());
    EXPECT_GT(c[1], c[0] + 40) << "through the open top";
    camera->setPositionAndRotation({0.0f, 0.0f, -10.0f}, Quat{1.0f, 0.0f, 0.0f, 0.0f});
    frames(1);
    c = centre(window->capture());
    EXPECT_GT(c[0], c[1] + 40) << "its wall";
}

}  // namespace
}  // namespace kb::render
