// The level files' cost. Loading and building: reading every level file and building the level scene
// with the given layout picked, its street included (budget: 20 ms for the largest layout). The frame:
// the level scene with that layout while the autopilot drives it, game logic, engine and physics
// without drawing (budget: 0.5 ms, and within 1.5x of the built-in street that shipped before the
// level files; layout -1 is that street).

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "autopilot/autopilot.hpp"
#include "level/game_manager.hpp"
#include "level/small_components.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/core/random.hpp"
#include "platform/store/memory_prefs.hpp"
#include "scenes/scenes.hpp"
#include "state/global_constant.hpp"

namespace {

constexpr double kFrame = 1.0 / 60.0;

struct Level {
    std::unique_ptr<kb::Engine> engine;
    kb::Ref<content::Autopilot> pilot;
};

// `guidance`: with the player's aids (camera views, sight line, lamps, readouts) as shipped.
Level start(int layout, bool guidance = true) {
    kb::installPrefs(std::make_shared<kb::MemoryPrefs>());
    GlobalConstant::resetForTests();
    UIFade::fadeIn = false;
    UIFade::fadeOut = false;
    kb::Random::seed(7);
    Level l;
    l.engine = std::make_unique<kb::Engine>();
    content::SceneSettings settings;
    settings.layout = layout < 0 ? 0 : layout;
    // The built-in street: a folder without level files.
    if (layout < 0) settings.levelDir = "/nonexistent";
    if (guidance) {
        content::registerScenes(*l.engine, settings);
    } else {
        content::GameplayOptions options = content::levelSceneOptions(
            layout < 0 ? content::levelPlansIn(settings.levelDir) : content::shippedLevelPlans(),
            content::kGameplayScene, false);
        options.afterBuild.push_back([at = settings.layout](content::GameplayBuild& b) {
            b.manager->IsTest = true;
            b.manager->testlevel = at;
        });
        content::registerGameplayScene(*l.engine, std::move(options));
    }
    l.engine->loadScene(content::kGameplayScene);
    l.engine->frame(kFrame);
    return l;
}

void BM_LoadAndBuildLayout(benchmark::State& state) {
    kb::log::setSink([](kb::LogLevel, std::string_view) {});
    for (auto _ : state) {
        Level l = start(static_cast<int>(state.range(0)));
        benchmark::DoNotOptimize(l.engine->objects().size());
        state.PauseTiming();
        l.engine.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadAndBuildLayout)->ArgName("layout")->Arg(-1)->Arg(0)->Arg(11)->Unit(benchmark::kMillisecond);

void BM_FrameOfLayout(benchmark::State& state) {
    kb::log::setSink([](kb::LogLevel, std::string_view) {});
    const int layout = static_cast<int>(state.range(0));
    const bool guidance = state.range(1) != 0;
    Level l = start(layout, guidance);
    l.pilot = content::startAutopilot(*l.engine, nullptr);
    std::size_t objects = 0;
    for (auto _ : state) {
        if (!l.pilot || l.pilot->verdict() != content::Autopilot::Verdict::Running) {
            state.PauseTiming();
            l.engine.reset();
            l = start(layout, guidance);
            l.pilot = content::startAutopilot(*l.engine, nullptr);
            state.ResumeTiming();
        }
        l.engine->frame(kFrame);
        objects = l.engine->objects().size();
    }
    state.counters["objects"] = static_cast<double>(objects);
}
BENCHMARK(BM_FrameOfLayout)
    ->ArgNames({"layout", "guidance"})
    ->Args({-1, 0})
    ->Args({11, 0})
    ->Args({-1, 1})
    ->Args({11, 1})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
