// The window on SDL's offscreen driver: what a player would see in a screenshot, and what a mouse
// click reaches. Skips when this machine cannot create an offscreen GL context.
#include "platform/render/window.hpp"

#include <gtest/gtest.h>

#include "platform/core/engine.hpp"
#include "platform/device/device.hpp"
#include "platform/media/render_model.hpp"
#include "platform/render/pass_fences.hpp"
#include "platform/render/sprite_textures.hpp"
#include "platform/ui/widgets.hpp"

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#include <GLES3/gl3.h>
#include <SDL2/SDL.h>
#include <stb/stb_image.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace kb::render {
namespace {

constexpr double kFrame = 1.0 / 60.0;

struct Rgb {
    int r, g, b;
};

Rgb pixel(const RgbaImage& image, int x, int y) {
    const std::uint8_t* p = image.at(x, y);
    return {p[0], p[1], p[2]};
}

// Pixels in the rectangle for which `pred` holds.
template <class Pred>
int countPixels(const RgbaImage& image, int x0, int y0, int x1, int y1, Pred pred) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) n += pred(pixel(image, x, y)) ? 1 : 0;
    return n;
}

bool greenish(Rgb c) {
    return c.g > 90 && c.g > c.r + 40 && c.g > c.b + 40;
}
bool reddish(Rgb c) {
    return c.r > 90 && c.r > c.g + 40 && c.r > c.b + 40;
}
bool light(Rgb c) {
    return c.r > 200 && c.g > 200 && c.b > 200;
}

GameObject* box(Engine& e, const char* name, Vec3 at, Color color, Vec3 size = Vec3{2.0f}) {
    GameObject* o = e.createObject(name);
    auto* mesh = o->addComponent<MeshRenderer>();
    mesh->size = size;
    mesh->setMaterial(makeMaterial(name, color));
    o->setPosition(at);
    return o;
}

class OffscreenWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        WindowOptions options;
        options.vsync = false;
        window = std::make_unique<Window>(options);
        if (!window->ok()) GTEST_SKIP() << "no offscreen GL window here: " << window->error();

        GameObject* cam = engine.createObject("Main Camera");
        cam->setTag("MainCamera");
        cam->addComponent<Camera>();
        cam->setPosition({0.0f, 0.0f, -10.0f});
        green = box(engine, "Green", {0.0f, 0.0f, 0.0f}, {0.1f, 0.8f, 0.2f, 1.0f});
        // Hidden behind nothing: it would cover the centre if it were drawn.
        hidden = box(engine, "Hidden", {0.0f, 0.0f, -4.0f}, colors::red, Vec3{1.0f});
        hidden->setActive(false);

        canvas = engine.createObject("Canvas");
        canvas->addComponent<Canvas>();
        canvas->addComponent<RectTransform>()->size = {540.0f, 960.0f};
        title = engine.createObject("Title", canvas);
        auto* titleRect = title->addComponent<RectTransform>();
        titleRect->size = {400.0f, 80.0f};
        titleRect->anchor = {0.5f, 1.0f};
        title->setLocalPosition({0.0f, -100.0f, 0.0f});  // centre 100 px below the top edge
        auto* text = title->addComponent<Text>();
        text->text = "Kerbside";
        text->fontSize = 48.0f;
        // An image in the bottom left corner: a sprite without a picture draws its tint.
        GameObject* badge = engine.createObject("Badge", canvas);
        auto* badgeRect = badge->addComponent<RectTransform>();
        badgeRect->size = {80.0f, 80.0f};
        badgeRect->anchor = {0.0f, 0.0f};
        badge->setLocalPosition({60.0f, 60.0f, 0.0f});
        badge->addComponent<Image>()->sprite = makeSprite("no-such-picture", {0.9f, 0.1f, 0.1f, 1.0f});
    }

    RgbaImage drawFrames(int frames) {
        for (int i = 0; i < frames; ++i) {
            window->pumpEvents(engine);
            engine.frame(kFrame);
            window->draw(engine);
            if (i + 1 < frames) window->present();
        }
        return window->capture();
    }

    Engine engine;
    std::unique_ptr<Window> window;
    GameObject* green = nullptr;
    GameObject* hidden = nullptr;
    GameObject* canvas = nullptr;
    GameObject* title = nullptr;
};

TEST_F(OffscreenWindow, ScreenshotShowsTheSceneAndTheWidgets) {
    const RgbaImage shot = drawFrames(3);
    ASSERT_EQ(shot.width, 540);
    ASSERT_EQ(shot.height, 960);

    // The green box fills the middle; the hidden red one in front of it is not drawn.
    EXPECT_GT(countPixels(shot, 250, 460, 290, 500, greenish), 1500);
    EXPECT_EQ(countPixels(shot, 0, 150, 540, 800, reddish), 0);
    // White glyphs in the title's rectangle, and only sky around them.
    const int glyphPixels = countPixels(shot, 70, 60, 470, 140, light);
    EXPECT_GT(glyphPixels, 300);
    EXPECT_LT(glyphPixels, 400 * 80 / 2);
    EXPECT_EQ(countPixels(shot, 0, 200, 540, 300, light), 0);
    // The tinted image in its corner.
    EXPECT_GT(countPixels(shot, 25, 865, 95, 935, reddish), 70 * 70 - 10);

    // The same frame saved as PNG reads back pixel for pixel.
    const auto path = std::filesystem::path(KB_TEST_BINARY_DIR) / "render_window_test.png";
    ASSERT_TRUE(window->saveScreenshot(path.string()));
    int w = 0, h = 0, channels = 0;
    stbi_uc* png = stbi_load(path.c_str(), &w, &h, &channels, 4);
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(w, 540);
    EXPECT_EQ(h, 960);
    EXPECT_TRUE(std::equal(shot.pixels.begin(), shot.pixels.end(), png));
    stbi_image_free(png);
}

// The software driver may free a finished pass while one of its render threads still unlocks it, so
// with render threads the end of each pass is held until a later frame's fence has passed; then it
// must go.
TEST(OffscreenWindowThreads, APassIsHeldPastItsOwnFramesFenceAndThenLetGo) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // The window leaves the driver's setting in the environment: put back whatever was there.
    const char* before = std::getenv("LP_NUM_THREADS");
    struct Restore {
        std::optional<std::string> value;
        ~Restore() {
            if (value)
                setenv("LP_NUM_THREADS", value->c_str(), 1);
            else
                unsetenv("LP_NUM_THREADS");
        }
    } restore{before ? std::optional<std::string>(before) : std::nullopt};
    setenv("LP_NUM_THREADS", "2", 1);
    WindowOptions options;
    options.vsync = false;
    auto window = std::make_unique<Window>(options);
    if (!window->ok()) GTEST_SKIP() << "no offscreen GL window here: " << window->error();
    if (!PassFences::enabled()) GTEST_SKIP() << "the GL driver runs without render threads here";
    Engine engine;
    GameObject* cam = engine.createObject("Main Camera");
    cam->setTag("MainCamera");
    cam->addComponent<Camera>();
    cam->setPosition({0.0f, 0.0f, -10.0f});
    box(engine, "Green", {0.0f, 0.0f, 0.0f}, {0.1f, 0.8f, 0.2f, 1.0f});
    auto drawFrame = [&] {
        window->pumpEvents(engine);
        engine.frame(kFrame);
        window->draw(engine);
    };

    auto frame = [&](bool pass) {
        drawFrame();
        if (pass) PassFences::endPass();
        window->present();
    };
    drawFrame();
    PassFences::endPass();
    ASSERT_FALSE(PassFences::pending().empty());
    const auto hold = static_cast<GLsync>(PassFences::pending().back());
    window->present();
    // Two frames in flight: the third present waits for this frame's own fence.
    frame(false);
    frame(false);
    EXPECT_TRUE(glIsSync(hold)) << "let go once its own frame had passed";

    for (int i = 0; i < 5; ++i) frame(true);
    const std::size_t held = window->fencesHeld();
    for (int i = 0; i < 20; ++i) frame(true);
    EXPECT_EQ(window->fencesHeld(), held) << "the holds pile up";
}

TEST_F(OffscreenWindow, SwitchedOffCanvasAndDisabledWidgetsDrawNothing) {
    canvas->getComponent<Canvas>()->setEnabled(false);
    RgbaImage shot = drawFrames(1);
    EXPECT_EQ(countPixels(shot, 70, 60, 470, 140, light), 0);
    EXPECT_EQ(countPixels(shot, 25, 865, 95, 935, reddish), 0);

    canvas->getComponent<Canvas>()->setEnabled(true);
    title->getComponent<Text>()->setEnabled(false);
    shot = drawFrames(1);
    EXPECT_EQ(countPixels(shot, 70, 60, 470, 140, light), 0);
    EXPECT_GT(countPixels(shot, 25, 865, 95, 935, reddish), 0);
}

TEST_F(OffscreenWindow, GroupOpacityFadesEverythingInside) {
    canvas->addComponent<CanvasGroup>()->alpha = 0.5f;
    const RgbaImage shot = drawFrames(1);
    // Half the red over the sky: neither full red nor sky.
    const Rgb c = pixel(shot, 60, 900);
    EXPECT_NEAR(c.r, (230 + 135) / 2, 12);
    EXPECT_NEAR(c.g, (26 + 178) / 2, 12);
}

TEST_F(OffscreenWindow, ClickReachesTheButtonUnderThePointerAtTheNextFrame) {
    GameObject* buttonObject = engine.createObject("Go", canvas);
    buttonObject->addComponent<RectTransform>()->size = {200.0f, 100.0f};
    buttonObject->setLocalPosition({0.0f, -300.0f, 0.0f});  // centre at pixel (270, 780)
    buttonObject->addComponent<Image>();
    auto* button = buttonObject->addComponent<Button>();
    int clicks = 0;
    button->addListener("go", [&] { ++clicks; });
    drawFrames(1);

    // A press on it and a release elsewhere is no click.
    window->pointerDown(engine, {270.0f, 780.0f});
    window->pointerUp(engine, {270.0f, 100.0f});
    engine.frame(kFrame);
    EXPECT_EQ(clicks, 0);

    window->pointerDown(engine, {200.0f, 760.0f});
    window->pointerUp(engine, {210.0f, 770.0f});
    EXPECT_EQ(clicks, 0);  // delivered at the frame's input step
    engine.frame(kFrame);
    EXPECT_EQ(clicks, 1);

    // Greyed: the press goes nowhere.
    button->interactable = false;
    window->pointerDown(engine, {270.0f, 780.0f});
    window->pointerUp(engine, {270.0f, 780.0f});
    engine.frame(kFrame);
    EXPECT_EQ(clicks, 1);
}

TEST_F(OffscreenWindow, AThemedButtonDrawsItsPressedAndGreyedColours) {
    GameObject* o = engine.createObject("Go", canvas);
    o->addComponent<RectTransform>()->size = {200.0f, 100.0f};
    o->setLocalPosition({0.0f, -300.0f, 0.0f});  // centre at pixel (270, 780)
    const Color normal{0.0f, 0.0f, 1.0f, 1.0f};
    o->addComponent<Image>()->color = normal;
    auto* button = o->addComponent<Button>();
    button->stateColors = Button::StateColors{normal, {1.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 0.0f, 1.0f}};
    auto at = [&] { return pixel(drawFrames(1), 270, 780); };
    EXPECT_GT(at().b, 200);
    window->pointerDown(engine, {270.0f, 780.0f});
    EXPECT_TRUE(reddish(at()));
    window->pointerUp(engine, {270.0f, 780.0f});
    button->interactable = false;
    EXPECT_TRUE(greenish(at()));
    // A face the game has recoloured (a chosen option) darkens instead of taking the theme's colour.
    button->interactable = true;
    o->getComponent<Image>()->color = {1.0f, 1.0f, 1.0f, 1.0f};
    window->pointerDown(engine, {270.0f, 780.0f});
    const Rgb held = at();
    EXPECT_TRUE(held.r < 220 && held.r > 150 && held.r == held.g) << held.r << " " << held.g;
}

TEST_F(OffscreenWindow, WidgetsShareDrawsOfTheirKindAndOverlapsKeepWidgetOrder) {
    // A box over the left half of the title, a smaller text below, then a text on the box.
    GameObject* cover = engine.createObject("Cover", canvas);
    auto* coverRect = cover->addComponent<RectTransform>();
    coverRect->size = {200.0f, 80.0f};
    coverRect->anchor = {0.5f, 1.0f};
    cover->setLocalPosition({-100.0f, -100.0f, 0.0f});  // pixels 70..270 x 60..140
    cover->addComponent<Image>()->color = {0.1f, 0.1f, 0.4f, 1.0f};
    GameObject* second = engine.createObject("Second", canvas);
    auto* secondRect = second->addComponent<RectTransform>();
    secondRect->size = {400.0f, 80.0f};
    secondRect->anchor = {0.5f, 1.0f};
    second->setLocalPosition({0.0f, -250.0f, 0.0f});
    auto* text = second->addComponent<Text>();
    text->text = "Depot";
    text->fontSize = 30.0f;

    drawFrames(2);  // the glyphs are baked by now
    window->resetStats();
    RgbaImage shot = drawFrames(1);
    // The texts in one draw, the boxes (the cover and the badge) in another after it.
    EXPECT_EQ(window->stats().ui.drawCalls, 2);
    EXPECT_EQ(countPixels(shot, 70, 60, 270, 140, light), 0);
    EXPECT_GT(countPixels(shot, 270, 60, 470, 140, light), 100);
    EXPECT_GT(countPixels(shot, 70, 210, 470, 290, light), 100);
    EXPECT_GT(countPixels(shot, 25, 865, 95, 935, reddish), 70 * 70 - 10);

    // A text on the box needs a draw after the box's; the other texts keep theirs.
    GameObject* label = engine.createObject("Label", cover);
    label->addComponent<RectTransform>()->size = {200.0f, 80.0f};
    auto* labelText = label->addComponent<Text>();
    labelText->text = "Stop";
    labelText->fontSize = 30.0f;
    drawFrames(2);
    window->resetStats();
    shot = drawFrames(1);
    EXPECT_EQ(window->stats().ui.drawCalls, 3);
    EXPECT_GT(countPixels(shot, 70, 60, 270, 140, light), 100);
    EXPECT_GT(countPixels(shot, 270, 60, 470, 140, light), 100);
}

// Pictures of `side` pixels: the left half one colour, the right half another.
std::vector<std::uint8_t> halves(int side, Rgb left, Rgb right) {
    std::vector<std::uint8_t> rgba;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const Rgb c = x < side / 2 ? left : right;
            rgba.insert(rgba.end(), {static_cast<std::uint8_t>(c.r), static_cast<std::uint8_t>(c.g),
                                     static_cast<std::uint8_t>(c.b), 255});
        }
    return rgba;
}

TEST_F(OffscreenWindow, PicturesShareTheTextsPageUnlessTooLarge) {
    auto picture = [&](const char* name, Vec2 anchor, Vec3 at) {
        GameObject* o = engine.createObject(name, canvas);
        auto* rect = o->addComponent<RectTransform>();
        rect->size = {80.0f, 80.0f};
        rect->anchor = anchor;
        o->setLocalPosition(at);
        o->addComponent<Image>()->sprite = makeSprite(name);
        return o;
    };
    const Rgb green{20, 200, 40}, red{220, 30, 30}, blue{30, 40, 220};
    registerSpriteImage("page-test-small", 64, 64, halves(64, green, red));
    picture("page-test-small", {1.0f, 0.0f}, {-60.0f, 60.0f, 0.0f});  // pixels 440..520 x 860..940
    drawFrames(2);
    window->resetStats();
    RgbaImage shot = drawFrames(1);
    // The title and the picture in one draw, the badge's box in another.
    EXPECT_EQ(window->stats().ui.drawCalls, 2);
    EXPECT_GT(countPixels(shot, 442, 862, 478, 938, greenish), 36 * 76 - 10);
    EXPECT_GT(countPixels(shot, 482, 862, 518, 938, reddish), 36 * 76 - 10);

    // Too large for the page: its own texture, its own draw.
    const int large = SpriteTextures::kLargestOnPage + 88;
    registerSpriteImage("page-test-large", large, large, halves(large, blue, blue));
    picture("page-test-large", {0.5f, 0.0f}, {0.0f, 60.0f, 0.0f});  // pixels 230..310 x 860..940
    drawFrames(1);
    window->resetStats();
    shot = drawFrames(1);
    EXPECT_EQ(window->stats().ui.drawCalls, 3);
    EXPECT_GT(countPixels(shot, 232, 862, 308, 938, [](Rgb c) { return c.b > 180 && c.r < 80; }),
              76 * 76 - 10);

    // New pixels for a picture on the page show where it is.
    registerSpriteImage("page-test-small", 64, 64, halves(64, red, green));
    shot = drawFrames(1);
    EXPECT_GT(countPixels(shot, 442, 862, 478, 938, reddish), 36 * 76 - 10);
    EXPECT_GT(countPixels(shot, 482, 862, 518, 938, greenish), 36 * 76 - 10);
}

TEST_F(OffscreenWindow, ARoundedBoxShowsWhatIsUnderItsCornersAndJoinsTheDrawsThereAre) {
    const RgbaImage before = drawFrames(1);
    GameObject* o = engine.createObject("Rounded", canvas);
    o->addComponent<RectTransform>()->size = {200.0f, 100.0f};
    o->setLocalPosition({0.0f, -300.0f, 0.0f});  // pixels 170..370 x 730..830
    auto* image = o->addComponent<Image>();
    image->color = {0.0f, 0.0f, 1.0f, 1.0f};
    image->cornerRadius = 20.0f;
    drawFrames(1);
    window->resetStats();
    const RgbaImage shot = drawFrames(1);
    // The title and the corners in one draw, the solid parts and the badge in the other.
    EXPECT_EQ(window->stats().ui.drawCalls, 2);
    auto same = [&](int x, int y) {
        const Rgb a = pixel(before, x, y), b = pixel(shot, x, y);
        return a.r == b.r && a.g == b.g && a.b == b.b;
    };
    auto blue = [&](int x, int y) {
        const Rgb c = pixel(shot, x, y);
        return c.b == 255 && c.r == 0 && c.g == 0;
    };
    for (const auto& [x, y] : {std::pair{170, 730}, {369, 730}, {170, 829}, {369, 829}, {173, 733}})
        EXPECT_TRUE(same(x, y)) << x << "," << y;
    for (const auto& [x, y] :
         {std::pair{270, 780}, {270, 730}, {270, 829}, {170, 780}, {369, 780}, {176, 736}})
        EXPECT_TRUE(blue(x, y)) << x << "," << y;
    // On the curve, between the two.
    const Rgb edge = pixel(shot, 175, 735);
    EXPECT_TRUE(edge.b > 40 && edge.b < 250) << edge.b;
}

TEST_F(OffscreenWindow, AFadingPanelDrawsFaintAtFirstButTakesClicksAtOnce) {
    GameObject* panel = engine.createObject("Panel", canvas);
    panel->addComponent<RectTransform>()->size = {200.0f, 100.0f};
    panel->setLocalPosition({0.0f, -300.0f, 0.0f});  // centre at pixel (270, 780)
    panel->addComponent<Image>()->color = {1.0f, 0.0f, 0.0f, 1.0f};
    int clicks = 0;
    panel->addComponent<Button>()->addListener("go", [&clicks] { ++clicks; });
    panel->addComponent<FadeIn>()->seconds = 0.15f;
    panel->setActive(false);
    const Rgb under = pixel(drawFrames(1), 270, 780);
    panel->setActive(true);
    const Rgb first = pixel(drawFrames(1), 270, 780);
    // A frame in: only a little of the way from what is under it.
    EXPECT_GT(first.r, under.r);
    EXPECT_LT(first.r, (under.r + 255) / 2);
    window->pointerDown(engine, {270.0f, 780.0f});
    window->pointerUp(engine, {270.0f, 780.0f});
    engine.frame(kFrame);
    EXPECT_EQ(clicks, 1);
    const Rgb shown = pixel(drawFrames(10), 270, 780);
    EXPECT_EQ(shown.r, 255);
    // Shown again, it fades in again.
    panel->setActive(false);
    drawFrames(1);
    panel->setActive(true);
    EXPECT_LT(pixel(drawFrames(1), 270, 780).r, (under.r + 255) / 2);
}

TEST_F(OffscreenWindow, KeysAndCloseArriveThroughTheWindowsEvents) {
    auto key = [](SDL_Scancode code, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.scancode = code;
        SDL_PushEvent(&e);
    };
    key(SDL_SCANCODE_W, true);
    key(SDL_SCANCODE_LEFT, true);
    key(SDL_SCANCODE_ESCAPE, true);
    ASSERT_TRUE(window->pumpEvents(engine));
    EXPECT_EQ(window->input().throttle, 1.0f);
    EXPECT_EQ(window->input().steer, -1.0f);
    engine.frame(kFrame);
    EXPECT_TRUE(device().backKeyPressed());
    engine.frame(kFrame);
    EXPECT_FALSE(device().backKeyPressed());

    key(SDL_SCANCODE_W, false);
    ASSERT_TRUE(window->pumpEvents(engine));
    EXPECT_EQ(window->input().throttle, 0.0f);
    EXPECT_EQ(window->input().steer, -1.0f);

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_FALSE(window->pumpEvents(engine));
}

TEST_F(OffscreenWindow, RunWindowSavesTheScreenshotAndReturns) {
    window.reset();  // runWindow opens its own
    const auto path = std::filesystem::path(KB_TEST_BINARY_DIR) / "render_run_window_test.png";
    std::filesystem::remove(path);
    WindowOptions options;
    options.vsync = false;
    options.screenshotPath = path.string();
    options.screenshotAfterFrames = 2;
    int inputs = 0;
    options.onInput = [&](const InputSnapshot&) { ++inputs; };
    const auto framesBefore = engine.time().frameCount();
    EXPECT_EQ(runWindow(engine, options), 0);
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(engine.time().frameCount() - framesBefore, 2);
    EXPECT_EQ(inputs, 2);
    EXPECT_TRUE(engine.quitRequested());
}

}  // namespace
}  // namespace kb::render
