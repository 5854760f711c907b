// What the window's mesh drawing pays for, read back from real frames on SDL's offscreen driver: still
// scenery is sent to GL once and not again until it changes, what no camera sees issues no draw, and
// the picture stays right while kept scenery changes. Skips when there is no offscreen GL context.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <tuple>

#include "platform/core/engine.hpp"
#include "platform/media/lighting.hpp"
#include "platform/media/render_model.hpp"
#include "platform/render/mesh_drawer.hpp"
#include "platform/render/window.hpp"

#ifndef __EMSCRIPTEN__
#include <dlfcn.h>
#endif

// Calls that wait for the GPU to finish what is queued, counted on their way to the GL library (on the
// desktop): in a browser each one stalls the page until the whole frame so far is drawn.
namespace {
int gWaits = 0;
}  // namespace

#ifndef __EMSCRIPTEN__
namespace {
template <typename F>
F glNext(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}
}  // namespace

extern "C" void glReadPixels(int x, int y, int width, int height, unsigned format, unsigned type,
                             void* pixels) {
    ++gWaits;
    static const auto next = glNext<void (*)(int, int, int, int, unsigned, unsigned, void*)>("glReadPixels");
    next(x, y, width, height, format, type, pixels);
}
extern "C" void glFinish() {
    ++gWaits;
    static const auto next = glNext<void (*)()>("glFinish");
    next();
}
#endif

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

// Baked (the browser's way: put into world space and drawn without instancing) or instanced, moving
// objects, particles and kept scenery look the same, mirrored and see-through ones and kept shapes too
// large to bake among them, and a kept object that changes shows at once.
TEST_F(SceneryDrawing, BakedSceneryDrawsTheSamePicture) {
    GameObject* light = engine.createObject("Light");
    light->addComponent<SceneLighting>()->lighting.toSun = {-0.4f, 0.8f, -0.3f};
    GameObject* kiosk = solid(engine, "Kiosk", {0.0f, 0.0f, 0.0f}, {0.1f, 0.8f, 0.2f, 1.0f});
    // Rows of boxes reaching over several cells, every other one mirrored, turned and of its own colour.
    for (int i = 0; i < 60; ++i) {
        const float f = static_cast<float>(i);
        GameObject* o =
            solid(engine, "Box", {-30.0f + 1.7f * f, -4.0f + 0.1f * f, 20.0f + 2.5f * f},
                  {0.2f + 0.01f * f, 0.9f - 0.01f * f, 0.4f, 1.0f}, {1.0f, 1.0f + 0.05f * f, 1.5f});
        o->setLocalScale({i % 2 ? -1.0f : 1.0f, 1.0f, 1.0f});
        o->setEulerAngles({0.0f, 6.0f * f, 0.0f});
        solid(engine, "Kerb", {-30.0f + 1.7f * f, -6.0f, 20.0f + 2.5f * f}, {0.5f, 0.5f, 0.55f, 1.0f},
              {1.6f, 0.3f, 0.4f}, MeshShape::RoundedBox);
    }
    solid(engine, "Globe", {6.0f, 1.0f, 8.0f}, {0.8f, 0.6f, 0.1f, 1.0f}, Vec3{4.0f}, MeshShape::Sphere);
    solid(engine, "Glass", {-3.0f, 0.5f, 4.0f}, {0.2f, 0.3f, 0.9f, 0.5f}, Vec3{2.5f});
    // Falling flakes: one renderer, many particles.
    auto* snow = engine.createObject("Snow")->addComponent<ParticleRenderer>();
    for (int i = 0; i < 40; ++i) {
        const float f = static_cast<float>(i);
        snow->particles.push_back({{-4.0f + 0.2f * f, 3.0f - 0.15f * f, -2.0f + 0.1f * f},
                                   Quat{1.0f, 0.0f, 0.0f, 0.0f},
                                   Vec3{0.25f},
                                   {0.95f, 0.95f, 1.0f, 1.0f},
                                   colors::black});
    }
    MeshDrawer& meshes = window->renderer()->meshes();
    // Only a pixel here and there on an edge may fall the other way.
    auto differing = [](const RgbaImage& a, const RgbaImage& b) {
        int differ = 0;
        for (int y = 0; y < a.height; ++y)
            for (int x = 0; x < a.width; ++x)
                for (int c = 0; c < 3; ++c)
                    if (std::abs(a.at(x, y)[c] - b.at(x, y)[c]) > 6) {
                        ++differ;
                        break;
                    }
        return differ;
    };
    // While all of it is new it draws as moving objects do; settled, as kept scenery.
    for (const bool kept : {false, true}) {
        SCOPED_TRACE(kept ? "kept" : "moving");
        if (kept) frames(static_cast<int>(MeshDrawer::kSettleFrames) + 5);
        meshes.setBakedScenery(false);
        const FrameStats plain = frames(1);
        const RgbaImage instanced = window->capture();
        meshes.setBakedScenery(true);
        const FrameStats bakedStats = frames(static_cast<int>(MeshDrawer::kBakeQuietFrames) + 1);
        // Baked, a vertex of each shape's goes to GL for every instance.
        if (kept)
            EXPECT_GT(bakedStats.meshes.staticUploadBytes, 4 * plain.meshes.staticUploadBytes);
        else
            EXPECT_GT(bakedStats.meshes.dynamicUploadBytes, 4 * plain.meshes.dynamicUploadBytes);
        const RgbaImage baked = window->capture();
        ASSERT_EQ(baked.width, instanced.width);
        ASSERT_EQ(baked.height, instanced.height);
        const int differ = differing(baked, instanced);
        EXPECT_LT(differ, baked.width * baked.height / 500) << differ << " pixels differ";
    }

    kiosk->getComponent<MeshRenderer>()->material()->setColor({0.9f, 0.1f, 0.1f, 1.0f});
    frames(1);
    const auto red = centre(window->capture());
    EXPECT_GT(red[0], 120);
    EXPECT_LT(red[1], 80);
}

// Looking straight down on a post and a tree on grey ground, the sun low in the east (+x): the ground
// west of each lies in its shadow, the ground east of it in full sun, with or without them kept still.
// The shadow's edge is soft, and drawing it waits on the GPU for nothing.
TEST_F(SceneryDrawing, AShadowFallsOnTheSideAwayFromTheSun) {
    GameObject* light = engine.createObject("Light");
    Lighting& look = light->addComponent<SceneLighting>()->lighting;
    look.toSun = {1.0f, 0.6f, 0.0f};
    look.shadows = true;
    look.shadowStrength = 0.8f;
    solid(engine, "Ground", {0.0f, 0.0f, 0.0f}, {0.6f, 0.6f, 0.6f, 1.0f}, {60.0f, 1.0f, 60.0f},
          MeshShape::Plane);
    solid(engine, "Post", {0.0f, 2.0f, 0.0f}, {0.6f, 0.3f, 0.2f, 1.0f}, {1.5f, 4.0f, 1.5f});
    // A tree 8 m north: a thin trunk under a round crown.
    solid(engine, "Trunk", {0.0f, 1.5f, 8.0f}, {0.4f, 0.25f, 0.1f, 1.0f}, {0.4f, 3.0f, 0.4f},
          MeshShape::Cylinder);
    solid(engine, "Crown", {0.0f, 4.0f, 8.0f}, {0.2f, 0.5f, 0.2f, 1.0f}, Vec3{3.0f}, MeshShape::Sphere);
    camera->setPositionAndRotation({0.0f, 30.0f, 0.0f}, lookRotation(-kUp, kForward));
    RgbaImage shot;
    auto groundAt = [&](float x, float z = 0.0f) {
        // 30 m up with a 60 degree view: about 27.7 pixels a metre; north is up.
        const float perMetre = 960.0f / 34.64f;
        const std::uint8_t* p = shot.at(shot.width / 2 + static_cast<int>(x * perMetre),
                                        shot.height / 2 - static_cast<int>(z * perMetre));
        return (p[0] + p[1] + p[2]) / 3;
    };
    for (int settled : {0, 1}) {
        gWaits = 0;
        frames(settled ? static_cast<int>(MeshDrawer::kSettleFrames) + 5 : 1);
        EXPECT_EQ(gWaits, 0) << "drawing waited on the GPU" << (settled ? ", kept" : "");
        shot = window->capture();
        const int sun = groundAt(4.0f);
        // The post's shadow west of it, and the tree's crown, whose shadow falls some 6.7 m further.
        for (auto [x, z, what] : {std::tuple{-4.0f, 0.0f, "post"}, std::tuple{-7.0f, 8.0f, "tree"}})
            EXPECT_LT(groundAt(x, z) + 30, sun)
                << what << " " << groundAt(x, z) << ", sun " << sun << (settled ? ", kept" : "");
        // Well clear of the post's shadow, the west is lit as the east.
        EXPECT_NEAR(groundAt(-9.5f), sun, 8);
        // From the post's shadow out into the sun the ground brightens by steps, not at once.
        int between = 0;
        for (float x = -9.5f; x < -2.0f; x += 0.1f) {
            const int g = groundAt(x);
            between += g > groundAt(-4.0f) + 8 && g < sun - 8;
        }
        EXPECT_GE(between, 3) << "hard shadow edge" << (settled ? ", kept" : "");
    }
    // The counter sees the window's own read back.
    gWaits = 0;
    shot = window->capture();
    EXPECT_GE(gWaits, 1);
    // Without shadows, the two sides match.
    look.shadows = false;
    frames(1);
    shot = window->capture();
    EXPECT_NEAR(groundAt(-4.0f), groundAt(4.0f), 4);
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

// The open shapes: an open box has no top, a dome no underside. Through the open side the green
// ground behind shows; from the closed sides the shape's own red.
TEST_F(SceneryDrawing, OpenShapesShowWhatLiesBeyondTheirOpenSide) {
    struct Case {
        MeshShape shape;
        Vec3 eye;
        Vec3 forward;
        bool seen;
    };
    const Case cases[] = {
        {MeshShape::OpenBox, {0.0f, 12.0f, 0.0f}, -kUp, false},
        {MeshShape::OpenBox, {0.0f, 0.0f, -10.0f}, kForward, true},
        {MeshShape::Dome, {0.0f, 12.0f, 0.0f}, -kUp, true},
        {MeshShape::Dome, {0.0f, -12.0f, 0.0f}, kUp, false},
    };
    GameObject* body = solid(engine, "Body", {0.0f, 0.0f, 0.0f}, colors::red, Vec3{4.0f});
    for (const Case& c : cases) {
        body->getComponent<MeshRenderer>()->shape = c.shape;
        // Green ground beyond the shape, seen from wherever the camera stands.
        GameObject* ground =
            solid(engine, "Ground", c.forward * 6.0f, colors::green, {40.0f, 1.0f, 40.0f}, MeshShape::Plane);
        ground->setRotation(lookRotation(std::abs(c.forward.y) > 0.5f ? kForward : kUp, -c.forward));
        camera->setPositionAndRotation(
            c.eye, lookRotation(c.forward, std::abs(c.forward.y) > 0.5f ? kForward : kUp));
        frames(1);
        const auto colour = centre(window->capture());
        if (c.seen)
            EXPECT_GT(colour[0], colour[1] + 40) << static_cast<int>(c.shape) << " from " << c.eye.y;
        else
            EXPECT_GT(colour[1], colour[0] + 40) << static_cast<int>(c.shape) << " from " << c.eye.y;
        engine.destroy(ground);
    }
}

}  // namespace
}  // namespace kb::render
