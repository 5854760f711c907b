// The UI pass alone and the whole frame around it, for the level's HUD and the menu's first screen, in
// an offscreen window at 540x960: draw calls and quads of the UI per frame, and the time of each.
// Run on two cores as a phone would give the game: taskset -c 0,1 build/bench/bench_ui_pass

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "level/small_components.hpp"
#include "menus/scene_loading.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/core/random.hpp"
#include "platform/render/ui_drawer.hpp"
#include "platform/render/ui_layout.hpp"
#include "platform/render/window.hpp"
#include "platform/store/memory_prefs.hpp"
#include "scenes/scenes.hpp"
#include "state/global_constant.hpp"

namespace {

constexpr kb::Vec2 kWindow{540.0f, 960.0f};

struct Scene {
    std::unique_ptr<kb::Engine> engine;
    std::unique_ptr<kb::render::Window> window;
};

// 0: a level on the road with its HUD; 1: the menu's first screen.
bool open(Scene& s, int which) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    kb::log::setSink([](kb::LogLevel, std::string_view) {});
    kb::installPrefs(std::make_shared<kb::MemoryPrefs>());
    GlobalConstant::resetForTests();
    UIFade::fadeIn = false;
    UIFade::fadeOut = false;
    LoadingGame_Manager::isDisplayed = true;  // no welcome overlay over the menu
    kb::Random::seed(3);
    s.engine = std::make_unique<kb::Engine>();
    kb::render::WindowOptions options;
    options.vsync = false;
    options.audio = false;
    s.window = std::make_unique<kb::render::Window>(options);
    if (!s.window->ok()) return false;
    content::registerScenes(*s.engine);
    s.engine->loadScene(which == 0 ? "Day" : "Menu");
    for (int i = 0; i < 420; ++i) s.engine->frame(1.0 / 60.0);
    for (int i = 0; i < 20; ++i) {
        s.window->draw(*s.engine);
        s.window->present();
        s.window->finish();
    }
    return true;
}

void close(Scene& s) {
    s.window.reset();
    s.engine.reset();
    kb::installPrefs(nullptr);
}

void BM_UiPass(benchmark::State& state) {
    Scene s;
    if (!open(s, static_cast<int>(state.range(0)))) {
        state.SkipWithError("no offscreen GL window");
        return;
    }
    kb::render::UiDrawer ui;
    if (!ui.init()) {
        state.SkipWithError("UI shaders refused");
        close(s);
        return;
    }
    const auto nodes = kb::render::layoutCanvases(*s.engine, kWindow);
    for (int i = 0; i < 10; ++i) ui.draw(nodes, kWindow, nullptr);
    s.window->finish();
    ui.resetStats();
    for (auto _ : state) {
        ui.draw(nodes, kWindow, nullptr);
        s.window->finish();
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["ui_draw_calls"] = ui.stats().drawCalls / frames;
    state.counters["ui_quads"] = ui.stats().quads / frames;
    close(s);
}
BENCHMARK(BM_UiPass)->ArgName("menu")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WholeFrame(benchmark::State& state) {
    Scene s;
    if (!open(s, static_cast<int>(state.range(0)))) {
        state.SkipWithError("no offscreen GL window");
        return;
    }
    s.window->resetStats();
    for (auto _ : state) {
        s.engine->frame(1.0 / 60.0);
        s.window->draw(*s.engine);
        s.window->present();
        s.window->finish();
    }
    const auto stats = s.window->stats();
    const double frames = static_cast<double>(state.iterations());
    state.counters["ui_draw_calls"] = stats.ui.drawCalls / frames;
    state.counters["draw_calls"] = (stats.meshes.drawCalls + stats.ui.drawCalls) / frames;
    close(s);
}
// A fixed number of frames, so every run (and a build to compare with) plays the same part of the scene.
BENCHMARK(BM_WholeFrame)
    ->ArgName("menu")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(240)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
