// Every level of the monster-truck, mini-truck and trailer modes is completed by the autopilot with
// each of the mode's vehicles, and the bought buses drive the narrow lane and the turntable, with real
// physics and the level's own targets.

#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "autopilot/autopilot.hpp"
#include "level/passengers.hpp"
#include "level/props.hpp"
#include "level/small_components.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/core/random.hpp"
#include "platform/store/memory_prefs.hpp"
#include "platform/vehicle/trailer.hpp"
#include "platform/vehicle/vehicle.hpp"
#include "scenes/scenes.hpp"
#include "state/game_data.hpp"
#include "state/global_constant.hpp"
#include "state/run_choice.hpp"
#include "vehicles/mode_vehicles.hpp"

namespace {

// Plays levels to the end with a chosen mode, level and vehicle, and checks the outcome against
// the level's plan, the saved stars and, in mode 3, the trailer's place behind its truck. The
// choice goes into the game state first and then into the scene load, after which the autopilot is
// attached and the engine stepped until a verdict. One further test skips the driving and triggers
// the coupling by hand, to look at the passengers of the first stop alone. The frame of 1/64 s is
// exact in binary, so 64 frames add up to one second without rounding.
constexpr double kFrame = 1.0 / 64.0;

// The fixture serves parameterised tests and a plain TEST_F, which has no parameter, so GetParam()
// belongs in the TEST_P body and must not move into the constructor.
class ModeLevelByAutopilot : public ::testing::TestWithParam<std::tuple<int, int, int>> {
  protected:
    ModeLevelByAutopilot() {
        kb::installPrefs(store);
        GlobalConstant::resetForTests();
        kb::Random::seed(17);
        UIFade::fadeIn = false;
        UIFade::fadeOut = false;
    }
    ~ModeLevelByAutopilot() override { kb::installPrefs(nullptr); }

    std::shared_ptr<kb::MemoryPrefs> store = std::make_shared<kb::MemoryPrefs>();
};

TEST_P(ModeLevelByAutopilot, IsCompletedWithItsTargets) {
    const auto [mode, level, vehicle] = GetParam();
    // Mode and vehicle are set here and repeated in the RunChoice below; keep the two in
    // agreement. CarIndex has to be assigned after the fixture's resetForTests().
    GameData::Instance().SetMode(mode);
    GameData::Instance().SetisPurchased(vehicle, mode);
    GlobalConstant::CarIndex = vehicle;
    kb::LogCapture log;
    kb::Engine engine;
    content::registerScenes(engine);
    engine.loadScene(content::kGameplayScene, RunChoice{mode, vehicle, level, "gameplay"});
    engine.frame(kFrame);
    std::string transcript;
    kb::Ref<content::Autopilot> pilot(
        content::startAutopilot(engine, [&](const std::string& e) { transcript += e + "\n"; }));
    ASSERT_TRUE(pilot);
    const auto parked = engine.findObjectsOfType<kb::Trailer>();
    // Taken before the autopilot has driven, as the base for the distance check at the end. Modes
    // without a trailer get a zero vector, which is not read outside the mode 3 branch.
    const kb::Vec3 trailerStart = parked.empty() ? kb::Vec3{0.0f} : parked.front()->gameObject().position();
    pilot->watchdogSeconds = 600.0;
    // 64 * 650 frames are 650 s of game time, 50 s more than the watchdog allows the pilot.
    for (int f = 0; f < 64 * 650 && pilot->verdict() == content::Autopilot::Verdict::Running; ++f)
        engine.frame(kFrame);
    ASSERT_EQ(pilot->verdict(), content::Autopilot::Verdict::Complete) << transcript;
    const content::LevelPlan& plan = content::gameplayBuild(engine).plan(level);
    EXPECT_EQ(pilot->stopsServed(), static_cast<int>(plan.stops.size()));
    EXPECT_GE(pilot->score(), plan.scoreTarget);
    EXPECT_GE(pilot->stars(), plan.starTarget);
    EXPECT_EQ(GameData::Instance().getLevelStar(level, mode), pilot->stars());
    if (mode == 3) {
        // The truck backed under its trailer, coupled it with HITCH and pulled it the whole way.
        EXPECT_NE(transcript.find("trailer coupled"), std::string::npos) << transcript;
        const auto trailers = engine.findObjectsOfType<kb::Trailer>();
        ASSERT_EQ(trailers.size(), 1u);
        const kb::Vehicle* truck = trailers.front()->coupledTo();
        ASSERT_NE(truck, nullptr);
        // fifthWheel is an offset in the truck's own space, so it is carried into world space
        // before it is compared with the kingpin. A trailer that names this truck as its partner
        // but hangs away from it fails here.
        EXPECT_LT(glm::length(trailers.front()->kingpinPosition() -
                              truck->gameObject().transformPoint(truck->tuning().fifthWheel)),
                  0.15f);
        // This is the straight line from start to finish, not the path driven, so a route that
        // loops back close to its start would fall short of 150.
        EXPECT_GT(glm::length(trailers.front()->gameObject().position() - trailerStart), 150.0f);
    }
    for (const kb::LogLine& line : log.lines()) EXPECT_NE(line.level, kb::LogLevel::Error) << line.text;
}

TEST_F(ModeLevelByAutopilot, ATrailerLevelsFirstPassengersWaitOnceTheTrailerIsCoupled) {
    // The first bay shows as the layout starts and hides again until the trailer is coupled; its
    // passengers must come once, or the second stop waits for the first stop's count for ever.
    GameData::Instance().SetMode(3);
    kb::Engine engine;
    content::registerScenes(engine);
    engine.loadScene(content::kGameplayScene, RunChoice{3, 0, 0, "gameplay"});
    engine.runFor(1.0, kFrame);
    auto waiting = [&] { return engine.findObjectsOfType<passengerMoveAndSite>().size(); };
    const levelHandler* handler = nullptr;
    // More than one handler may be found, so the enabled one in an active object is picked; if
    // several qualify, the last wins.
    for (const levelHandler* h : engine.findObjectsOfType<levelHandler>())
        if (h->isActiveAndEnabled()) handler = h;
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ(waiting(), 0u);
    EXPECT_TRUE(handler->pasangerOnStop.empty());
    ASSERT_TRUE(euroTruckLevel::Instance);
    euroTruckLevel::Instance->TrailerAttachecd();
    engine.runFor(0.5, kFrame);
    // One entry per stop that has called its passengers: a bay that did so both at the start and
    // after coupling would leave two. The entry holds the number called, which must equal the
    // passengers present in the scene.
    ASSERT_EQ(handler->pasangerOnStop.size(), 1u);
    EXPECT_EQ(waiting(), static_cast<std::size_t>(handler->pasangerOnStop.front()));
}

// Gives names such as Mode0_Level6_Vehicle2, built from letters, digits and underscores because
// the test framework accepts no others.
std::string caseName(const ::testing::TestParamInfo<std::tuple<int, int, int>>& p) {
    return "Mode" + std::to_string(std::get<0>(p.param)) + "_Level" + std::to_string(std::get<1>(p.param)) +
           "_Vehicle" + std::to_string(std::get<2>(p.param));
}

INSTANTIATE_TEST_SUITE_P(BoughtBuses, ModeLevelByAutopilot,
                         ::testing::Combine(::testing::Values(0), ::testing::Values(0, 6, 7),
                                            ::testing::Values(1, 2)),
                         caseName);
// Range leaves out its end, so levels 0 to 3 are played: 3 modes, 4 levels and 2 vehicles give 24
// runs, beside the 6 above.
INSTANTIATE_TEST_SUITE_P(Modes, ModeLevelByAutopilot,
                         ::testing::Combine(::testing::Values(1, 2, 3), ::testing::Range(0, 4),
                                            ::testing::Values(0, 1)),
                         caseName);

}  // namespace
