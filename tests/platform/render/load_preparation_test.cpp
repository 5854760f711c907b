// With a window, a scene load also fills the renderer's caches: the shapes' vertex data and the
// sprites' pictures are made by worker steps, the GL buffers and textures by main-thread steps, all
// before the first frame of the new scene is drawn; a later load has nothing left to do for them. The
// new scene's text glyphs are baked on workers from its build on and taken in by its first draw.
// Skips when this machine cannot create an offscreen GL context.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/core/engine.hpp"
#include "platform/media/render_model.hpp"
#include "platform/render/frame_renderer.hpp"
#include "platform/render/screenshot.hpp"
#include "platform/render/sprite_textures.hpp"
#include "platform/store/temp_dir.hpp"
#include "platform/ui/widgets.hpp"
#include "support/offscreen_window.hpp"

namespace kb::render {
namespace {

constexpr double kFrame = 1.0 / 60.0;

// A camera over a box, and a canvas with a picture from the sprite folder and a generated one.
void buildShown(Engine& e) {
    GameObject* cam = e.createObject("Main Camera");
    cam->setTag("MainCamera");
    cam->addComponent<Camera>();
    cam->setPosition({0.0f, 0.0f, -10.0f});
    GameObject* box = e.createObject("Box");
    box->addComponent<MeshRenderer>()->setMaterial(makeMaterial("box", colors::green));
    GameObject* canvas = e.createObject("Canvas");
    canvas->addComponent<Canvas>();
    canvas->addComponent<RectTransform>()->size = {540.0f, 960.0f};
    for (float size : {30.0f, 44.0f}) {
        GameObject* label = e.createObject("Label", canvas);
        label->addComponent<RectTransform>()->size = {400.0f, 60.0f};
        label->setLocalPosition({0.0f, size * 6.0f, 0.0f});
        auto* text = label->addComponent<Text>();
        text->text = "Route " + std::to_string(static_cast<int>(size));
        text->fontSize = size;
    }
    for (const char* sprite : {"badge", "generated"}) {
        GameObject* picture = e.createObject(sprite, canvas);
        picture->setLocalPosition({sprite[0] == 'b' ? -100.0f : 100.0f, 0.0f, 0.0f});
        picture->addComponent<RectTransform>()->size = {80.0f, 80.0f};
        picture->addComponent<Image>()->sprite = makeSprite(sprite, colors::red);
    }
}

TEST(RendererLoadWork, ShapesAndPicturesAreReadyBeforeTheNewSceneIsFirstDrawn) {
    Engine engine;
    auto window = test_support::offscreenWindow();
    if (!window->ok()) GTEST_SKIP() << "no offscreen GL window here: " << window->error();
    FrameRenderer& renderer = *window->renderer();

    kb::test::TempDir folder;
    RgbaImage badge{2, 2, std::vector<std::uint8_t>(16, 255)};
    ASSERT_TRUE(writePng((folder.path / "badge.png").string(), badge));
    std::ofstream(folder.path / "broken.png") << "not a picture";
    setSpriteDirectory(folder.path.string());
    registerSpriteImage("generated", 1, 1, {0, 0, 255, 255});

    engine.scenes().add("Start", [](Engine&) {});
    engine.scenes().add("Shown", buildShown);
    engine.setAsyncLoadFrames(1);
    auto load = engine.loadSceneAsync("Shown");
    ASSERT_TRUE(load);
    const std::vector<std::string> steps{"mesh shapes", "shape buffers", "sprite pictures",
                                         "sprite textures"};
    ASSERT_EQ(load->taskNames(), steps);
    // What touches GL stays on the main thread; the rest runs on a worker.
    const std::vector<bool> background{true, false, true, false};
    for (std::size_t i = 0; i < steps.size(); ++i) EXPECT_EQ(load->tasks()[i].background, background[i]);

    std::vector<float> progress;
    while (engine.activeSceneName() != "Shown") {
        engine.frame(kFrame);
        if (engine.activeSceneName() == "Shown") break;
        progress.push_back(load->progress());
        window->draw(engine);  // the old scene goes on being drawn meanwhile
        window->present();
        ASSERT_LT(progress.size(), 20u);
    }
    EXPECT_EQ(progress, (std::vector<float>{0.0f, 0.45f, 0.45f, 0.9f}));

    // The switch frame has run; nothing of the new scene has been drawn yet.
    EXPECT_TRUE(renderer.meshes().shapesReady());
    SpriteTextures& sprites = renderer.ui().sprites();
    EXPECT_TRUE(sprites.known("badge"));
    EXPECT_TRUE(sprites.known("broken"));  // read once, found to be no picture
    EXPECT_TRUE(sprites.stale().empty());
    EXPECT_NE(sprites.texture("badge"), 0u);
    EXPECT_EQ(sprites.texture("broken"), 0u);

    // The texts' glyphs are being baked on workers since the scene was built; the draw takes them in.
    TextAtlas& atlas = renderer.ui().atlas();
    EXPECT_TRUE(atlas.bakingAhead());
    EXPECT_FALSE(atlas.has(30));
    window->draw(engine);
    EXPECT_FALSE(atlas.bakingAhead());
    EXPECT_TRUE(atlas.has(30));
    EXPECT_TRUE(atlas.has(44));
    const RgbaImage shot = window->capture();
    // The pictures show, not the red tint they fall back to: white from the folder, blue generated.
    const std::uint8_t* white = shot.at(shot.width / 2 - 100, shot.height / 2);
    const std::uint8_t* blue = shot.at(shot.width / 2 + 100, shot.height / 2);
    EXPECT_GT(white[1], 200) << "badge drawn from its texture";
    EXPECT_GT(blue[2], 200);
    EXPECT_LT(blue[0], 50);

    // Back again: the caches are full, so the window adds no steps of its own.
    auto back = engine.loadSceneAsync("Start");
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->taskNames().empty());
    setSpriteDirectory("");
}

}  // namespace
}  // namespace kb::render
