// The window's first frame of a scene: the switch from the boot scene to the menu, that frame's game
// logic and its first draw, with the window's load work attached to the engine (the texts' glyphs baked
// on workers from the build on) and without it (baked as the first draw meets them).

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/render/window.hpp"
#include "platform/store/memory_prefs.hpp"
#include "platform/store/prefs.hpp"
#include "scenes/scenes.hpp"

namespace {

constexpr double kFrame = 1.0 / 60.0;

std::unique_ptr<kb::render::Window> openWindow() {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    kb::render::WindowOptions options;
    options.vsync = false;
    options.audio = false;
    return std::make_unique<kb::render::Window>(options);
}

void BM_MenuFirstFrame(benchmark::State& state) {
    kb::log::setSink([](kb::LogLevel, std::string_view) {});
    const bool attached = state.range(0) != 0;
    for (auto _ : state) {
        state.PauseTiming();
        kb::installPrefs(std::make_shared<kb::MemoryPrefs>());
        // A window opened before the engine is not attached to it until it pumps events.
        std::unique_ptr<kb::render::Window> window;
        if (!attached) window = openWindow();
        auto engine = std::make_unique<kb::Engine>();
        if (attached) window = openWindow();
        if (!window->ok()) {
            state.SkipWithError(("no offscreen GL window: " + window->error()).c_str());
            return;
        }
        content::registerScenes(*engine);
        engine->loadScene(0);
        for (int i = 0; i < 5; ++i) {
            engine->frame(kFrame);
            window->draw(*engine);
            window->finish();
        }
        engine->loadScene("Menu");
        state.ResumeTiming();
        engine->frame(kFrame);
        window->draw(*engine);
        window->finish();
        state.PauseTiming();
        engine.reset();
        window.reset();
        kb::installPrefs(nullptr);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MenuFirstFrame)
    ->ArgName("attached")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
