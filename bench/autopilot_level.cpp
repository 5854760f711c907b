// The headless autopilot: the shipped gameplay scene, driven stop after stop by the vehicle package's
// scripted driver until the level is completed. Reports how many seconds of game time one real second
// simulates (the budget is at least 1,000), at the headless game's 60 frames per game second and, to
// show what the per-frame work costs beside the physics steps, at 20.

#include <benchmark/benchmark.h>

#include <memory>

#include "autopilot/autopilot.hpp"
#include "level/game_manager.hpp"
#include "level/parking.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/random.hpp"
#include "platform/store/memory_prefs.hpp"
#include "platform/vehicle/scripted_driver.hpp"
#include "scenes/level_fixture.hpp"
#include "scenes/scenes.hpp"
#include "state/global_constant.hpp"
#include "world/bus_route.hpp"

namespace {

// The autopilot drives the picked layout to its verdict in frames of `dt` seconds; returns the game
// seconds that took, or -1 when the level was not completed.
double driveLevel(kb::Engine& engine, double dt) {
    kb::Ref<content::Autopilot> pilot(content::startAutopilot(engine, nullptr));
    const double start = engine.time().time();
    for (int f = 0; f < static_cast<int>(900.0 / dt); ++f) {
        if (!pilot || pilot->verdict() != content::Autopilot::Verdict::Running) break;
        engine.frame(dt);
    }
    if (!pilot || pilot->verdict() != content::Autopilot::Verdict::Complete) return -1.0;
    return engine.time().time() - start;
}

void BM_AutopilotLevel(benchmark::State& state) {
    const double dt = 1.0 / static_cast<double>(state.range(0));
    double simulated = 0.0;
    std::uint64_t seed = 1;
    std::size_t components = 0;
    for (auto _ : state) {
        state.PauseTiming();
        kb::installPrefs(std::make_shared<kb::MemoryPrefs>());
        GlobalConstant::resetForTests();
        kb::Random::seed(seed++);
        auto engine = std::make_unique<kb::Engine>();
        content::registerScenes(*engine);
        engine->loadScene(content::kGameplayScene);
        engine->frame(dt);
        components = engine->components().size();
        state.ResumeTiming();

        const double seconds = driveLevel(*engine, dt);
        if (seconds < 0.0) {
            state.SkipWithError("the autopilot did not complete the level");
            break;
        }
        simulated += seconds;

        state.PauseTiming();
        engine.reset();
        kb::installPrefs(nullptr);
        state.ResumeTiming();
    }
    // Game seconds per second of run time: the real-time factor.
    state.counters["sim_s_per_s"] = benchmark::Counter(simulated, benchmark::Counter::kIsRate);
    // The scene's size; the phases only visit the components that can get a call, so most of these
    // (on inactive vehicles, bays and passengers to come) cost nothing per frame.
    state.counters["components"] = static_cast<double>(components);
    state.counters["level_s"] = benchmark::Counter(simulated, benchmark::Counter::kAvgIterations);
}
// Frames per game second: 60 as `kerbside --headless` steps, and 20.
BENCHMARK(BM_AutopilotLevel)->ArgName("fps")->Arg(60)->Arg(20)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
