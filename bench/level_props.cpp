// What a level's props cost without drawing: the shipped layout 11 with its pick-ups and props, and
// with each of them made 16 times over, the copies set off beside the road where the drive never goes
// (spinning pick-ups, cones, parked cars, barriers and stone traps, each with its colliders). The frame
// is game logic, engine and physics while the autopilot drives (16x within 1.15x of 1x); the whole level
// to its verdict with the copies reports the game seconds one real second simulates (at least 1,500).
//   taskset -c 0,1 build/bench/bench_level_props

#include <benchmark/benchmark.h>

#include <memory>

#include "autopilot/autopilot.hpp"
#include "level/game_manager.hpp"
#include "level/small_components.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/core/random.hpp"
#include "platform/store/memory_prefs.hpp"
#include "scenes/level_fixture.hpp"
#include "scenes/scenes.hpp"
#include "state/global_constant.hpp"

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr int kLayout = 11;

bool copied(content::PropType type) {
    using content::PropType;
    return type == PropType::Cone || type == PropType::ParkedCar || type == PropType::Barrier ||
           type == PropType::StoneTrap;
}

// The layout's pick-ups and props `copies - 1` more times, copy k beside the road, alternately left and
// right, further out the higher k.
void multiplyProps(content::LevelPlan& plan, int copies) {
    const auto pickUps = plan.pickUps;
    const auto props = plan.props;
    for (int k = 1; k < copies; ++k) {
        const float side = (k % 2 ? 1.0f : -1.0f) * (30.0f + 6.0f * static_cast<float>((k - 1) / 2));
        for (content::PickUpPlan p : pickUps) {
            p.offset += side;
            plan.pickUps.push_back(p);
        }
        for (content::PropPlan p : props)
            if (copied(p.type)) {
                p.offset += side;
                plan.props.push_back(p);
            }
    }
}

struct Level {
    std::unique_ptr<kb::Engine> engine;
    kb::Ref<content::Autopilot> pilot;
};

Level start(int copies) {
    kb::installPrefs(std::make_shared<kb::MemoryPrefs>());
    GlobalConstant::resetForTests();
    UIFade::fadeIn = false;
    UIFade::fadeOut = false;
    kb::Random::seed(7);
    std::vector<content::LevelPlan> plans = content::shippedLevelPlans();
    multiplyProps(plans.at(kLayout), copies);
    content::GameplayOptions options =
        content::levelSceneOptions(std::move(plans), content::kGameplayScene, true);
    options.afterBuild.push_back(
        [](content::GameplayBuild& b) { b.manager.required().pickedLevel = kLayout; });
    Level l;
    l.engine = std::make_unique<kb::Engine>();
    content::registerGameplayScene(*l.engine, std::move(options));
    l.engine->loadScene(content::kGameplayScene);
    l.engine->frame(kFrame);
    l.pilot = content::startAutopilot(*l.engine, nullptr);
    return l;
}

void BM_FrameWithProps(benchmark::State& state) {
    kb::log::setSink([](kb::LogLevel, std::string_view) {});
    const int copies = static_cast<int>(state.range(0));
    Level l = start(copies);
    std::size_t components = 0;
    for (auto _ : state) {
        if (!l.pilot || l.pilot->verdict() != content::Autopilot::Verdict::Running) {
            state.PauseTiming();
            l.engine.reset();
            l = start(copies);
            state.ResumeTiming();
        }
        l.engine->frame(kFrame);
        components = l.engine->components().size();
    }
    state.counters["components"] = static_cast<double>(components);
    l.engine.reset();
    kb::installPrefs(nullptr);
}
BENCHMARK(BM_FrameWithProps)->ArgName("copies")->Arg(1)->Arg(16)->Unit(benchmark::kMicrosecond);

// The whole level to its verdict, the props copied; fails when the autopilot does not complete it.
void BM_AutopilotWithProps(benchmark::State& state) {
    kb::log::setSink([](kb::LogLevel, std::string_view) {});
    const int copies = static_cast<int>(state.range(0));
    double simulated = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        Level l = start(copies);
        const double begin = l.engine->time().time();
        state.ResumeTiming();
        for (int f = 0; f < static_cast<int>(900.0 / kFrame); ++f) {
            if (!l.pilot || l.pilot->verdict() != content::Autopilot::Verdict::Running) break;
            l.engine->frame(kFrame);
        }
        state.PauseTiming();
        if (!l.pilot || l.pilot->verdict() != content::Autopilot::Verdict::Complete) {
            state.SkipWithError("the autopilot did not complete the level");
            break;
        }
        simulated += l.engine->time().time() - begin;
        l.engine.reset();
        kb::installPrefs(nullptr);
        state.ResumeTiming();
    }
    state.counters["sim_s_per_s"] = benchmark::Counter(simulated, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_AutopilotWithProps)
    ->ArgName("copies")
    ->Arg(1)
    ->Arg(16)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
