// A long window run of the shipped level at 540x960 in software GL (SDL's offscreen driver): 600
// frames of 1/60 s. Memory must stay flat (within 20 MB of the 60th frame) whether or not each frame
// is waited for, since at most two frames are ever in flight; with every frame waited for, the median
// frame rate is the one a player gets. Meant to run on 2 cores:
//   taskset -c 0,1 build/bench/bench_window_run

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <vector>

#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/core/random.hpp"
#include "platform/render/window.hpp"
#include "platform/store/memory_prefs.hpp"
#include "scenes/level_fixture.hpp"
#include "scenes/scenes.hpp"
#include "state/global_constant.hpp"

namespace {

double residentMegabytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

void BM_WindowRun(benchmark::State& state) {
    const bool waitEachFrame = state.range(0) != 0;
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    for (auto _ : state) {
        kb::installPrefs(std::make_shared<kb::MemoryPrefs>());
        GlobalConstant::resetForTests();
        kb::Random::seed(1);
        auto engine = std::make_unique<kb::Engine>();
        kb::render::WindowOptions options;
        options.vsync = false;
        options.audio = false;
        auto window = std::make_unique<kb::render::Window>(options);
        if (!window->ok()) {
            state.SkipWithError("no offscreen GL window");
            return;
        }
        content::registerScenes(*engine);
        engine->loadScene(content::kGameplayScene);

        std::vector<double> frameSeconds;
        double at60 = 0.0;
        double peak = 0.0;
        for (int i = 1; i <= 600; ++i) {
            const auto t0 = std::chrono::steady_clock::now();
            window->pumpEvents(*engine);
            engine->frame(1.0 / 60.0);
            window->draw(*engine);
            window->present();
            if (waitEachFrame) window->finish();
            frameSeconds.push_back(
                std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
            const double rss = residentMegabytes();
            if (i == 60) at60 = rss;
            if (i >= 60) peak = std::max(peak, rss);
        }
        std::sort(frameSeconds.begin(), frameSeconds.end());
        state.counters["fps_median"] = 1.0 / frameSeconds[frameSeconds.size() / 2];
        state.counters["rss_60_MB"] = at60;
        state.counters["rss_peak_MB"] = peak;
        state.counters["growth_MB"] = peak - at60;
        window.reset();
        engine.reset();
        kb::installPrefs(nullptr);
    }
}
// 0: frames only fenced; 1: each frame waited for.
BENCHMARK(BM_WindowRun)
    ->ArgName("wait")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    kb::log::setSink(nullptr);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
