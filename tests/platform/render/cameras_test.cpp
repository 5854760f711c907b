// Which cameras draw, in what order and where: the minimap's camera only while its canvas is on.
#include <gtest/gtest.h>

#include "platform/core/engine.hpp"
#include "platform/media/render_model.hpp"
#include "platform/render/frame_renderer.hpp"

namespace kb::render {
namespace {

// Without a parent the camera stands on its own; with one it hangs below that object, which is how
// a canvas above it can claim it.
Camera* camera(Engine& e, const char* name, int depth, GameObject* parent = nullptr) {
    auto* c = e.createObject(name, parent)->addComponent<Camera>();
    c->depth = depth;
    return c;
}

TEST(Cameras, WholeWindowCamerasByDepthThenTheInsetsOfCanvasesThatAreOn) {
    Engine engine;
    // Created before the lower one, so creation order alone could not give the expected result.
    Camera* high = camera(engine, "High", 5);
    Camera* low = camera(engine, "Low", -1);
    Camera* off = camera(engine, "Off", 9);
    // Its depth of 9 would put it after High if disabled cameras were not skipped.
    off->setEnabled(false);
    GameObject* map = engine.createObject("MiniMap");
    auto* mapCanvas = map->addComponent<Canvas>();
    // Depth 1 lies between Low's -1 and High's 5, yet this view must come last: insets follow all
    // whole-window cameras.
    Camera* mapCamera = camera(engine, "MapCamera", 1, map);

    auto views = camerasToDraw(engine);
    ASSERT_EQ(views.size(), 3u);
    EXPECT_EQ(views[0].camera, low);
    EXPECT_EQ(views[1].camera, high);
    EXPECT_EQ(views[2].camera, mapCamera);
    EXPECT_EQ(views[2].surface, mapCanvas);
    EXPECT_EQ(views[0].surface, nullptr);

    // Only the canvas component goes off; the camera below it stays enabled, so its view must
    // vanish because of the canvas.
    mapCanvas->setEnabled(false);
    views = camerasToDraw(engine);
    ASSERT_EQ(views.size(), 2u);
    EXPECT_EQ(views[1].camera, high);
}

TEST(Cameras, AnotherWindowShapeGetsBarsNotAStretch) {
    struct Case {
        int width, height;
        float aspect;
        Viewport expected;
    };
    const Case cases[] = {
        {540, 960, 0.5625f, {0, 0, 540, 960}},
        {960, 540, 0.5625f, {328, 0, 304, 540}},   // landscape: bars left and right
        {540, 1200, 0.5625f, {0, 120, 540, 960}},  // taller: bars above and below
        {540, 960, 0.0f, {0, 0, 540, 960}},        // no aspect: the whole window
    };
    for (const Case& c : cases) {
        // For 960x540, the full height allows 540 * 0.5625 = 303.75, rounded to 304 wide, and (960
        // - 304) / 2 = 328 is left on each side.
        const Viewport v = fitAspect(c.width, c.height, c.aspect);
        EXPECT_EQ(v.x, c.expected.x) << c.width << "x" << c.height;
        EXPECT_EQ(v.y, c.expected.y) << c.width << "x" << c.height;
        EXPECT_EQ(v.width, c.expected.width) << c.width << "x" << c.height;
        EXPECT_EQ(v.height, c.expected.height) << c.width << "x" << c.height;
    }
}

}  // namespace
}  // namespace kb::render
