// The window's drawing in software GL: a street of 200 buildings, the bus, passengers, a bay, the HUD
// and the minimap at 540x960 must draw at 60 frames per second (under 16.7 ms a frame) on llvmpipe.
// KB_RENDER_SCREENSHOT=path saves the benchmark's frame, to look at.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/core/engine.hpp"
#include "platform/media/render_model.hpp"
#include "platform/render/window.hpp"
#include "platform/ui/widgets.hpp"

namespace {

using namespace kb;

// Makes an object with one mesh and its own material, so no two solids share one. The meaning of
// `at` depends on the parent: with one it is an offset from that parent, without one a world
// position.
GameObject* solid(Engine& e, const std::string& name, MeshShape shape, Vec3 at, Vec3 size, Color color,
                  GameObject* parent = nullptr) {
    GameObject* o = e.createObject(name, parent);
    auto* mesh = o->addComponent<MeshRenderer>();
    mesh->shape = shape;
    mesh->size = size;
    mesh->setMaterial(makeMaterial(name, color));
    if (parent)
        o->setLocalPosition(at);
    else
        o->setPosition(at);
    return o;
}

// Makes a UI object whose offset from its anchor goes in through the local position, with z at 0.
GameObject* widget(Engine& e, const std::string& name, GameObject* parent, Vec2 size, Vec2 anchor, Vec2 at) {
    GameObject* o = e.createObject(name, parent);
    auto* r = o->addComponent<RectTransform>();
    r->size = size;
    r->anchor = anchor;
    o->setLocalPosition({at.x, at.y, 0.0f});
    return o;
}

// Adds text in a child as large as its parent and centred on it. The parent must already have a
// RectTransform, since its size is read without a null check. The Text is returned so the caller
// can still change its colour.
Text* label(Engine& e, GameObject* parent, const std::string& text, float size) {
    GameObject* o =
        widget(e, "Label", parent, parent->getComponent<RectTransform>()->size, {0.5f, 0.5f}, {0, 0});
    auto* t = o->addComponent<Text>();
    t->text = text;
    t->fontSize = size;
    return t;
}

// Fills the engine with the whole scene. Positions, heights and colours come from loop indices and
// not from random numbers, so equal building counts give equal scenes and timings stay comparable.
void buildStreet(Engine& e, int buildings) {
    GameObject* cam = e.createObject("Main Camera");
    cam->setTag("MainCamera");
    cam->addComponent<Camera>();
    // From 9 up, a tilt of 22 degrees meets the ground about 22 units ahead, near z = 6, which
    // keeps the bus at z = 2 in the middle of the view.
    cam->setPosition({0.0f, 9.0f, -16.0f});
    cam->setEulerAngles({22.0f, 0.0f, 0.0f});

    solid(e, "Ground", MeshShape::Plane, {0, 0, 40}, {400, 1, 400}, {0.36f, 0.55f, 0.30f, 1});
    // The road is 0.02 thick and centred at 0.01, so its top lies at 0.02, above the ground plane.
    // The stripes fill 0.02 to 0.04 on top of it. Surfaces at the same height would flicker.
    solid(e, "Road", MeshShape::Box, {0, 0.01f, 40}, {12, 0.02f, 400}, {0.25f, 0.25f, 0.27f, 1});
    for (int i = 0; i < 40; ++i)
        solid(e, "Stripe", MeshShape::Box, {0, 0.03f, static_cast<float>(i) * 8.0f - 20.0f},
              {0.25f, 0.02f, 3}, {0.95f, 0.95f, 0.9f, 1});
    // Buildings in two rows a side.
    for (int i = 0; i < buildings; ++i) {
        // Four buildings share one z: rows 0 and 1 stand at x = -12 and -26, rows 2 and 3 at 12
        // and 26. Building 6 has row 2 and i / 4 = 1, so it stands at x = 12, z = -1.
        const int row = i % 4;
        const float x = (row < 2 ? -1.0f : 1.0f) * (12.0f + static_cast<float>(row % 2) * 14.0f);
        const float z = static_cast<float>(i / 4) * 9.0f - 10.0f;
        // Heights run from 6 to 26 in steps of 2, and the multiplier scatters them: buildings 0 to
        // 3 are 6, 14, 22 and 8 high.
        const float h = 6.0f + static_cast<float>((i * 37) % 11) * 2.0f;
        // The three channels repeat after 7, 5 and 3 buildings, so a colour returns only after
        // 105.
        const Color c{0.55f + 0.04f * static_cast<float>(i % 7), 0.50f + 0.03f * static_cast<float>(i % 5),
                      0.45f + 0.05f * static_cast<float>(i % 3), 1};
        // A box is placed by its centre, so half the height puts its foot on the ground.
        solid(e, "Building", MeshShape::Box, {x, h * 0.5f, z}, {8, h, 7}, c);
    }
    for (int i = 0; i < 12; ++i) {
        const float z = static_cast<float>(i) * 16.0f;
        solid(e, "Trunk", MeshShape::Cylinder, {7.5f, 1.0f, z}, {0.4f, 2, 0.4f}, {0.45f, 0.3f, 0.15f, 1});
        solid(e, "Crown", MeshShape::Sphere, {7.5f, 2.8f, z}, {2.2f, 2.2f, 2.2f}, {0.2f, 0.6f, 0.25f, 1});
    }

    GameObject* bus = e.createObject("Bus");
    bus->setTag("Player");
    bus->setPosition({-2.5f, 0.0f, 2.0f});
    solid(e, "Body", MeshShape::Box, {0, 1.7f, 0}, {2.5f, 2.6f, 10}, {1.0f, 0.8f, 0.1f, 1}, bus);
    // Slightly wider than the body, 2.55 against 2.5, so the glass stands out of both sides
    // instead of sharing their surface.
    solid(e, "Windows", MeshShape::Box, {0, 2.3f, 0.2f}, {2.55f, 0.9f, 8.6f}, {0.15f, 0.2f, 0.3f, 1}, bus);
    // The lowest bit of k picks the side and k < 2 the end, so the four values cover the four
    // corners.
    for (int k = 0; k < 4; ++k) {
        GameObject* w =
            solid(e, "Wheel", MeshShape::Cylinder, {k % 2 ? 1.2f : -1.2f, 0.5f, k < 2 ? 3.2f : -3.2f},
                  {1, 0.4f, 1}, {0.1f, 0.1f, 0.1f, 1}, bus);
        // A cylinder stands along y; a quarter turn about z lays it along the axle.
        w->setLocalEulerAngles({0, 0, 90});
    }
    // The alpha of 0.45 puts a see-through surface among the opaque ones. solid() takes just a
    // colour, so this material with its emission replaces the white one made there.
    auto bay = makeMaterial("Bay", {0.1f, 0.9f, 0.2f, 0.45f});
    bay->setColor("_EmissionColor", {0.0f, 0.25f, 0.0f, 1});
    solid(e, "Bay", MeshShape::Box, {3.0f, 0.05f, 24}, {3.5f, 0.1f, 12}, colors::white)
        ->getComponent<MeshRenderer>()
        ->setMaterial(bay);
    for (int i = 0; i < 6; ++i)
        solid(e, "Passenger", MeshShape::Capsule, {5.5f, 0.9f, 20.0f + static_cast<float>(i) * 1.4f},
              {0.6f, 1.8f, 0.6f},
              {0.2f + 0.13f * static_cast<float>(i), 0.3f, 0.8f - 0.1f * static_cast<float>(i), 1});

    // The HUD.
    GameObject* canvas = e.createObject("Canvas");
    canvas->addComponent<Canvas>();
    canvas->addComponent<RectTransform>()->size = {540, 960};
    GameObject* cash = widget(e, "Cash", canvas, {220, 56}, {0, 1}, {124, -40});
    cash->addComponent<Image>()->color = {0, 0, 0, 0.45f};
    label(e, cash, "$ 1,250", 30);
    GameObject* level = widget(e, "Level", canvas, {220, 40}, {0.5f, 1}, {0, -100});
    label(e, level, "Level 3 - Stop 2 of 4", 22)->color = {1, 0.95f, 0.6f, 1};
    GameObject* timer = widget(e, "TimerBar", canvas, {300, 16}, {0.5f, 1}, {0, -130});
    auto* fill = timer->addComponent<Image>();
    fill->color = {0.2f, 0.9f, 0.3f, 1};
    fill->fillAmount = 0.65f;
    const char* buttons[] = {"Pause", "Reset", "Map"};
    for (int i = 0; i < 3; ++i) {
        // Centres at 95, 270 and 445 with a width of 150 leave gaps of 25 between the buttons.
        GameObject* b = widget(e, buttons[i], canvas, {150, 64}, {0, 0}, {95.0f + 175.0f * i, 60});
        b->addComponent<Image>()->color = {0.12f, 0.45f, 0.85f, 0.9f};
        // Only the middle button, Reset, is not interactable, so the frame has buttons in both
        // states.
        b->addComponent<Button>()->interactable = i != 1;
        label(e, b, buttons[i], 26);
    }
    GameObject* hint = widget(e, "Hint", canvas, {480, 90}, {0.5f, 0}, {0, 170});
    hint->addComponent<Image>()->color = {0, 0, 0, 0.55f};
    label(e, hint, "Drive to the green bay and stop in it, nose first", 24);

    // The minimap: a camera above the bus drawn on its own canvas.
    GameObject* map = e.createObject("MiniMap");
    map->addComponent<Canvas>()->sortingOrder = 1;
    GameObject* mapCam = e.createObject("MapCamera", map);
    mapCam->addComponent<Camera>()->depth = 1;
    // The view goes straight down, where the usual up vector is parallel to it and gives no
    // heading; forward serves as up instead. The camera stands over the bus's lane, 10 units ahead
    // of it.
    mapCam->setPositionAndRotation({-2.5f, 60.0f, 12.0f}, lookRotation(-kUp, kForward));
}

// Holds the engine and the window that draws it. The window is declared last and so destroyed
// first, while the engine still exists. The street is built even when the window could not open,
// so callers must check ok() before drawing.
struct Scene {
    Engine engine;
    std::unique_ptr<render::Window> window;
    explicit Scene(int buildings) {
        // Must be set before the window starts SDL's video, which reads it then; the 1 overrides a
        // value already in the environment.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        render::WindowOptions options;
        // With vsync on, the display's refresh would set the frame time instead of the drawing.
        options.vsync = false;
        window = std::make_unique<render::Window>(options);
        buildStreet(engine, buildings);
    }
};

void BM_StreetFrame(benchmark::State& state) {
    Scene scene(static_cast<int>(state.range(0)));
    if (!scene.window->ok()) {
        state.SkipWithError(("no offscreen GL window: " + scene.window->error()).c_str());
        return;
    }
    auto& w = *scene.window;
    // Warm up: atlases baked, buffers sized.
    for (int i = 0; i < 3; ++i) {
        scene.engine.frame(1.0 / 60.0);
        w.draw(scene.engine);
        w.present();
    }
    if (const char* path = std::getenv("KB_RENDER_SCREENSHOT")) {
        w.draw(scene.engine);
        w.saveScreenshot(path);
    }
    // Drops the counts of the warm-up and screenshot draws; otherwise the per-frame figures below
    // would divide too many calls by the timed frames alone.
    w.resetStats();
    for (auto _ : state) {
        scene.engine.frame(1.0 / 60.0);
        w.draw(scene.engine);
        w.present();
        // Waits for the drawing to end, so its cost falls into the frame that caused it. GL may
        // otherwise return with work still queued.
        w.finish();
    }
    const auto stats = w.stats();
    const auto frames = static_cast<double>(state.iterations());
    state.counters["draw_calls"] = (stats.meshes.drawCalls + stats.ui.drawCalls) / frames;
    state.counters["renderers_drawn"] = stats.meshes.drawn / frames;
    // kIsRate divides the frame count by the elapsed time, which is wall time here because of
    // UseRealTime.
    state.counters["fps"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
}
// 200 buildings is a level's street; 2,000 shows how the cost grows with the city.
BENCHMARK(BM_StreetFrame)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
