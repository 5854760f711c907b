// A layout's street in its two shares: working out the layout (done ahead by a level load's worker
// step) and making its objects (left to the main thread when the layout starts), for the shipped
// layouts 0 and 11 and the built-in street (-1).

#include <benchmark/benchmark.h>

#include <memory>

#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "scenes/scenes.hpp"
#include "world/bus_route.hpp"
#include "world/level_plan.hpp"
#include "world/street.hpp"
#include "world/street_layout.hpp"

namespace {

content::LevelPlan planOf(int layout) {
    kb::log::setSink([](kb::LogLevel, std::string_view) {});
    return layout < 0 ? content::builtInPlan()
                      : content::shippedLevelPlans()[static_cast<std::size_t>(layout)];
}

const content::StreetFit kFit = content::streetFit(content::BusVolumes{});

void BM_LayOutStreet(benchmark::State& state) {
    const content::LevelPlan plan = planOf(static_cast<int>(state.range(0)));
    const auto stops = content::placeStops(plan);
    const content::Environment env;
    std::size_t parts = 0;
    for (auto _ : state) {
        const content::StreetLayout layout = content::layOutStreet(plan, stops, kFit, env);
        parts = layout.parts.size();
        benchmark::DoNotOptimize(parts);
    }
    state.counters["parts"] = static_cast<double>(parts);
}
BENCHMARK(BM_LayOutStreet)->ArgName("layout")->Arg(-1)->Arg(0)->Arg(11)->Unit(benchmark::kMillisecond);

void BM_MakeStreetObjects(benchmark::State& state) {
    const content::LevelPlan plan = planOf(static_cast<int>(state.range(0)));
    const content::StreetLayout layout =
        content::layOutStreet(plan, content::placeStops(plan), kFit, content::Environment{});
    for (auto _ : state) {
        state.PauseTiming();
        auto engine = std::make_unique<kb::Engine>();
        kb::GameObject* origin = engine->createObject("Route");
        state.ResumeTiming();
        benchmark::DoNotOptimize(content::buildStreet(layout, *origin, nullptr));
        state.PauseTiming();
        engine.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MakeStreetObjects)->ArgName("layout")->Arg(-1)->Arg(0)->Arg(11)->Unit(benchmark::kMillisecond);

}  // namespace
