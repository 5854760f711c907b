// A level scene in the window at 540x960 in software GL while the autopilot drives it: every frame
// waited for, so the rate is the one a player gets. Meant to run on 2 cores:
//   taskset -c 0,1 build/bench/bench_level_window
// `scene`: 0 Day, 1 Night, 2 Autumn, 3 Snow. `copies`: the level's scenery made that many times over,
// the extra copies far off the road where no camera sees them (what unseen scenery costs).
// KB_LEVEL_SCREENSHOT=folder saves each run's last frame there, to look at.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "autopilot/autopilot.hpp"
#include "level/small_components.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/core/random.hpp"
#include "platform/media/render_model.hpp"
#include "platform/render/window.hpp"
#include "platform/store/memory_prefs.hpp"
#include "scenes/scenes.hpp"
#include "state/global_constant.hpp"

namespace {

const char* kScenes[] = {"Day", "Night", "Autumn", "Snow"};

// Copies every static mesh of the scene (none on the vehicle) `copies - 1` more times, each copy 3 km
// further off along -x, beyond every camera's reach.
void copyScenery(kb::Engine& engine, int copies) {
    if (copies <= 1) return;
    std::vector<kb::MeshRenderer*> sources;
    for (kb::MeshRenderer* r : engine.findObjectsOfType<kb::MeshRenderer>()) {
        const kb::GameObject& o = r->gameObject();
        bool onPlayer = false;
        for (const kb::GameObject* p = &o; p; p = p->parent())
            if (p->compareTag("Player")) onPlayer = true;
        if (!onPlayer) sources.push_back(r);
    }
    for (int k = 1; k < copies; ++k) {
        const kb::Vec3 offset{-3000.0f * static_cast<float>(k), 0.0f, 0.0f};
        for (kb::MeshRenderer* src : sources) {
            const kb::GameObject& from = src->gameObject();
            const kb::Mat4 m = from.localToWorld();
            kb::GameObject* o = engine.createObject(from.name());
            o->setPosition(from.position() + offset);
            o->setRotation(from.rotation());
            o->setLocalScale(
                {glm::length(kb::Vec3{m[0]}), glm::length(kb::Vec3{m[1]}), glm::length(kb::Vec3{m[2]})});
            auto* r = o->addComponent<kb::MeshRenderer>();
            r->shape = src->shape;
            r->size = src->size;
            // Scenery of its own: its colours change only when its own do.
            for (const kb::MaterialRef& material : src->materials)
                r->materials.push_back(material ? std::make_shared<kb::Material>(*material) : nullptr);
            r->mapOnly = src->mapOnly;
        }
    }
}

void BM_LevelWindow(benchmark::State& state) {
    const int scene = static_cast<int>(state.range(0));
    const int layout = static_cast<int>(state.range(1));
    const int copies = static_cast<int>(state.range(2));
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    kb::log::setSink([](kb::LogLevel, std::string_view) {});
    kb::installPrefs(std::make_shared<kb::MemoryPrefs>());
    GlobalConstant::resetForTests();
    UIFade::fadeIn = false;
    UIFade::fadeOut = false;
    kb::Random::seed(3);
    auto engine = std::make_unique<kb::Engine>();
    kb::render::WindowOptions options;
    options.vsync = false;
    options.audio = false;
    auto window = std::make_unique<kb::render::Window>(options);
    if (!window->ok()) {
        state.SkipWithError("no offscreen GL window");
        return;
    }
    content::SceneSettings settings;
    settings.layout = layout;
    content::registerScenes(*engine, settings);
    engine->loadScene(kScenes[scene]);
    engine->frame(1.0 / 60.0);
    content::startAutopilot(*engine, nullptr);
    // Past the intro camera and on the road.
    for (int i = 0; i < 420; ++i) engine->frame(1.0 / 60.0);
    copyScenery(*engine, copies);
    // Long enough for the copies to settle among the kept scenery, as a level's scenery has by then.
    for (int i = 0; i < 90; ++i) {
        engine->frame(1.0 / 60.0);
        window->draw(*engine);
        window->present();
        window->finish();
    }
    window->resetStats();
    for (auto _ : state) {
        engine->frame(1.0 / 60.0);
        window->draw(*engine);
        window->present();
        window->finish();
    }
    const auto stats = window->stats();
    const auto frames = static_cast<double>(state.iterations());
    state.counters["draw_calls"] = (stats.meshes.drawCalls + stats.ui.drawCalls) / frames;
    state.counters["drawn"] = stats.meshes.drawn / frames;
    state.counters["culled"] = stats.meshes.culled / frames;
    state.counters["fps"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
    if (const char* dir = std::getenv("KB_LEVEL_SCREENSHOT")) {
        window->draw(*engine);
        window->saveScreenshot(std::string(dir) + "/" + kScenes[scene] + "_" + std::to_string(layout) + "_" +
                               std::to_string(copies) + ".png");
    }
    window.reset();
    engine.reset();
    kb::installPrefs(nullptr);
}
BENCHMARK(BM_LevelWindow)
    ->ArgNames({"scene", "layout", "copies"})
    ->Args({0, 11, 1})
    ->Args({1, 11, 1})
    ->Args({2, 11, 1})
    ->Args({3, 11, 1})
    ->Args({0, 0, 1})
    ->Args({0, 11, 16})
    ->MinTime(3.0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
