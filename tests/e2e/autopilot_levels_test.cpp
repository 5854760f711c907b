// Every shipped layout in every environment scene, played by the autopilot on the headless engine with
// real physics and triggers: the scripted driver steers through the vehicle's input alone, serves
// every stop and reaches the finish with the layout's targets, inside a watchdog of game time.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "autopilot/autopilot.hpp"
#include "level/small_components.hpp"
#include "platform/core/assets_dir.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/core/random.hpp"
#include "platform/store/memory_prefs.hpp"
#include "platform/store/prefs.hpp"
#include "scenes/scenes.hpp"
#include "state/global_constant.hpp"
#include "world/level_file.hpp"

namespace {

// Checks the shipped level and environment files as data, then plays twelve layouts in four
// scenes, 48 runs in all. A run loads one scene with one layout, attaches the autopilot and steps
// the engine until the verdict leaves Running; the results are then held against the targets in
// that layout's own plan. Preferences, global state and the fade flags outlive an engine, so the
// fixture resets them before each run.
constexpr double kFrame = 1.0 / 60.0;
constexpr int kShippedLayouts = 12;

std::filesystem::path busLevels() {
    return kb::assetsDir() / "levels" / content::modeFolder(0);
}

TEST(ShippedLevels, EveryFileLoadsWithoutAnErrorOrWarning) {
    const content::LevelSet set = content::loadLevelDirectory(busLevels(), true);
    // The count is fatal and tied to kShippedLayouts because the played range below comes from
    // that constant: a thirteenth file would otherwise load here and never be driven.
    ASSERT_EQ(set.files.size(), static_cast<std::size_t>(kShippedLayouts));
    for (const auto& f : set.files) {
        EXPECT_TRUE(f.ok) << (f.errors.empty() ? "" : f.errors.front());
        // A streamed message is evaluated on failure alone, so front() runs here just when the
        // list has an entry.
        EXPECT_TRUE(f.warnings.empty()) << f.warnings.front();
    }
    // No two layouts share a route.
    for (std::size_t i = 0; i < set.plans.size(); ++i)
        for (std::size_t j = i + 1; j < set.plans.size(); ++j) {
            const auto& a = set.plans[i];
            const auto& b = set.plans[j];
            // The sizes are compared first because std::equal with three iterators would read past
            // a shorter b.stops. Road pieces count by number alone, so two plans with equal counts
            // and identical stops are the same route here even if their pieces differ.
            const bool same =
                a.road.pieces.size() == b.road.pieces.size() && a.stops.size() == b.stops.size() &&
                std::equal(a.stops.begin(), a.stops.end(), b.stops.begin(),
                           [](const auto& x, const auto& y) { return x.at == y.at && x.side == y.side; });
            EXPECT_FALSE(same) << a.name << " and " << b.name;
        }
    for (const char* env : {"Day", "Night", "Autumn", "Snow"}) {
        const auto r =
            content::loadEnvironmentFile(kb::assetsDir() / "environments" / (std::string(env) + ".json"));
        EXPECT_TRUE(r.ok) << env << ": " << (r.errors.empty() ? "" : r.errors.front());
        EXPECT_EQ(r.environment.name, env);
    }
}

class AutopilotLevel : public ::testing::TestWithParam<std::tuple<int, const char*>> {
  protected:
    // store is already built at this point although it is declared below, since member
    // initialisers run before the constructor body.
    AutopilotLevel() {
        kb::installPrefs(store);
        GlobalConstant::resetForTests();
        kb::Random::seed(7);
        UIFade::fadeIn = false;
        UIFade::fadeOut = false;
    }
    ~AutopilotLevel() override { kb::installPrefs(nullptr); }

    std::shared_ptr<kb::MemoryPrefs> store = std::make_shared<kb::MemoryPrefs>();
};

TEST_P(AutopilotLevel, IsCompletedWithItsTargets) {
    const auto [layout, scene] = GetParam();
    kb::LogCapture log;
    kb::Engine engine;
    content::SceneSettings settings;
    settings.layout = layout;
    content::registerScenes(engine, settings);
    engine.loadScene(scene);
    engine.frame(kFrame);
    std::vector<std::string> events;
    content::Autopilot* pilot =
        content::startAutopilot(engine, [&](const std::string& e) { events.push_back(e); });
    ASSERT_NE(pilot, nullptr);
    pilot->watchdogSeconds = 600.0;
    kb::Ref<content::Autopilot> ref(pilot);
    // 60 * 700 frames at 1/60 s make 700 s of game time, longer than the 600 s watchdog, so the
    // pilot's own limit comes first and this bound is a backstop.
    for (int f = 0; f < 60 * 700 && ref->verdict() == content::Autopilot::Verdict::Running; ++f)
        engine.frame(kFrame);

    std::string transcript;
    for (const auto& e : events) transcript += e + "\n";
    ASSERT_EQ(ref->verdict(), content::Autopilot::Verdict::Complete) << transcript;
    const content::LevelPlan& plan = content::gameplayBuild(engine).plan(layout);
    EXPECT_EQ(ref->stopsServed(), static_cast<int>(plan.stops.size()));
    EXPECT_GE(ref->score(), plan.scoreTarget);
    EXPECT_GE(ref->stars(), plan.starTarget);
    EXPECT_GT(ref->fares(), 0) << "passengers paid";
    EXPECT_LT(ref->hits(), 15);
    // 2500 is also the fallback for a missing key, so a balance that was never written fails as
    // well; one stored fare of 200 would give 2700 and pass.
    EXPECT_EQ(store->getInt("cash", 2500) > 2500, true) << "the fares reached the balance";
    for (const kb::LogLine& line : log.lines()) EXPECT_NE(line.level, kb::LogLevel::Error) << line.text;
    if (plan.name == "Turntable Square" || plan.name == "Grand Tour") {
        EXPECT_NE(transcript.find("turntable: turned"), std::string::npos) << transcript;
    }
}

INSTANTIATE_TEST_SUITE_P(Shipped, AutopilotLevel,
                         ::testing::Combine(::testing::Range(0, kShippedLayouts),
                                            ::testing::Values("Day", "Night", "Autumn", "Snow")),
                         [](const ::testing::TestParamInfo<std::tuple<int, const char*>>& p) {
                             return "Layout" + std::to_string(std::get<0>(p.param)) + "_" +
                                    std::get<1>(p.param);
                         });

}  // namespace
