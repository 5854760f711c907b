// The level scenes built from files on the headless engine: broken files and a missing environment
// still give a level that starts, and a timed stretch starts its countdown at its first gate, puts it
// away at the second, and fails the level when the bus stands still inside it.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "autopilot/autopilot.hpp"
#include "level/game_manager.hpp"
#include "level/small_components.hpp"
#include "level/timer.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/core/random.hpp"
#include "platform/render/ui_layout.hpp"
#include "platform/store/memory_prefs.hpp"
#include "platform/store/prefs.hpp"
#include "platform/store/temp_dir.hpp"
#include "platform/vehicle/scripted_driver.hpp"
#include "platform/vehicle/vehicle.hpp"
#include "scenes/scenes.hpp"
#include "state/global_constant.hpp"

namespace {

// Plays whole levels without a window: a fixture loads a scene with a chosen layout, the autopilot
// drives the bus, and the tests step frames until it gives a verdict. Level files come from a
// temporary directory named by KERBSIDE_ASSETS, or from the shipped set when a test leaves that
// variable alone. The variable has to be set before start(), which registers and loads the scenes.
// Prefs, the random seed, the fade flags and that variable are global to the process, so the
// fixture sets or clears them around each test.
constexpr double kFrame = 1.0 / 60.0;

class LevelScene : public ::testing::Test {
  protected:
    LevelScene() {
        kb::installPrefs(store);
        GlobalConstant::resetForTests();
        // A fixed seed makes random choices in the level repeat from run to run.
        kb::Random::seed(3);
        UIFade::fadeIn = false;
        UIFade::fadeOut = false;
    }
    ~LevelScene() override {
        kb::installPrefs(nullptr);
        // Some tests point the variable at a directory that is gone once they end, so it must not
        // reach the next test.
        unsetenv("KERBSIDE_ASSETS");
    }
    // The layout is handed over at registration, so registerScenes has to come before loadScene.
    // The single frame lets the new scene run once before the test looks at it.
    void start(const char* scene, int layout) {
        content::SceneSettings settings;
        settings.layout = layout;
        content::registerScenes(engine, settings);
        engine.loadScene(scene);
        engine.frame(kFrame);
    }
    // Declared before the engine, so it exists when the constructor installs it and is destroyed
    // after the engine.
    std::shared_ptr<kb::MemoryPrefs> store = std::make_shared<kb::MemoryPrefs>();
    kb::Engine engine;
};

TEST_F(LevelScene, BrokenFilesAndAMissingEnvironmentStillStartTheLevel) {
    kb::test::TempDir assets;
    std::filesystem::create_directories(assets.path / "levels" / "bus");
    std::ofstream(assets.path / "levels" / "bus" / "01_cut_short.json") << R"({"name": "Cut", "road": )";
    // Valid JSON this time, but with an empty stop list where at least two stops are needed.
    std::ofstream(assets.path / "levels" / "bus" / "02_no_stops.json")
        << R"({"name": "x", "road": {"pieces": [{"type": "straight", "length": 100}]}, "stops": [],
              "finish": {"at": 90}, "targets": {"score": 0, "stars": 0}})";
    setenv("KERBSIDE_ASSETS", assets.path.c_str(), 1);
    kb::LogCapture log;
    start("Night", 0);

    const content::GameplayBuild& b = content::gameplayBuild(engine);
    // Two broken files still leave twelve plans, and the first one is the built-in plan.
    ASSERT_EQ(b.plans.size(), 12u);
    EXPECT_EQ(b.plan(0).name, content::builtInPlan().name);
    EXPECT_TRUE(log.contains(kb::LogLevel::Error,
                             "01_cut_short.json:1:25: /road: not valid JSON: unexpected end of the text"));
    EXPECT_TRUE(log.contains(kb::LogLevel::Error, "/stops: expected 2 to 8 entries, found 0"));
    EXPECT_TRUE(log.contains(kb::LogLevel::Error, "Night.json: /: cannot be read"));
    EXPECT_TRUE(log.contains(kb::LogLevel::Error, "Environment 'Night' falls back to the built-in day look"));
    // The fallback changes only the look; the environment keeps the name that was asked for.
    EXPECT_EQ(b.environment.name, "Night");

    // It plays: the built-in street is completed.
    content::Autopilot* pilot = content::startAutopilot(engine, nullptr);
    ASSERT_NE(pilot, nullptr);
    kb::Ref<content::Autopilot> ref(pilot);
    // The limit is 24000 frames, or 400 seconds of game time. A pilot that gets stuck leaves the
    // verdict at Running, and the check after the loop fails instead of the test hanging.
    for (int f = 0; f < 60 * 400 && ref->verdict() == content::Autopilot::Verdict::Running; ++f)
        engine.frame(kFrame);
    EXPECT_EQ(ref->verdict(), content::Autopilot::Verdict::Complete);
}

TEST_F(LevelScene, EveryPropTypeIsBuiltAndTheLevelStillPlays) {
    kb::test::TempDir assets;
    std::filesystem::create_directories(assets.path / "levels" / "bus");
    // Beside the road where a bus passing on its lane does not touch them; the fail volume far off it.
    std::ofstream(assets.path / "levels" / "bus" / "01_props.json") << R"({
      "name": "Props", "road": {"pieces": [{"type": "straight", "length": 260}]},
      "stops": [{"at": 40}, {"at": 220}],
      "pickUps": [{"kind": "star", "at": 20}],
      "props": [{"type": "barrier", "at": 70}, {"type": "stoneTrap", "at": 90}, {"type": "cargoLoader", "at": 100, "offset": 9},
                {"type": "trailer", "at": 110, "offset": 10}, {"type": "parkedCar", "at": 120, "offset": 6},
                {"type": "cone", "at": 130, "offset": 5}, {"type": "stopCollider", "at": 140, "offset": 4},
                {"type": "failVolume", "at": 150, "offset": 12}, {"type": "countdown", "at": 160, "length": 30}],
      "finish": {"at": 245}, "targets": {"score": 150, "stars": 1}})";
    setenv("KERBSIDE_ASSETS", assets.path.c_str(), 1);
    kb::LogCapture log;
    start("Day", 0);
    // Makes sure the file was accepted; otherwise the built-in plan would be played and the props
    // never built.
    ASSERT_EQ(content::gameplayBuild(engine).plan(0).name, "Props");
    // Object names differ from the type names in the file, and one prop can make several objects:
    // the countdown has a start and an end.
    for (const char* name : {"Barrier", "StoneTrap", "TruckLoader", "TrailerLevel", "Trailer", "ParkedCar",
                             "Cone", "Bollard", "Failed", "CountdownStart", "CountdownEnd"})
        EXPECT_NE(engine.find(name), nullptr) << name;
    kb::Ref<content::Autopilot> pilot(content::startAutopilot(engine, nullptr));
    for (int f = 0; f < 60 * 400 && pilot->verdict() == content::Autopilot::Verdict::Running; ++f)
        engine.frame(kFrame);
    EXPECT_EQ(pilot->verdict(), content::Autopilot::Verdict::Complete);
    // The directory holds no environment file, so errors about files and the environment are
    // expected. Any other error, from loading to the finish, fails the test.
    for (const kb::LogLine& line : log.lines()) {
        const bool aboutFiles = line.text.find(".json") != std::string::npos ||
                                line.text.find("Environment") != std::string::npos;
        EXPECT_TRUE(aboutFiles || line.level != kb::LogLevel::Error) << line.text;
    }
}

// "Against the Clock", the shipped layout with a timed stretch.
constexpr int kCountdownLayout = 9;

TEST_F(LevelScene, TheCountdownRunsOnlyBetweenItsGates) {
    start("Day", kCountdownLayout);
    ASSERT_EQ(content::gameplayBuild(engine).plan(kCountdownLayout).name, "Against the Clock");
    kb::Ref<content::Autopilot> pilot(content::startAutopilot(engine, nullptr));
    kb::Text* clock = nullptr;
    bool counted = false;
    for (int f = 0; f < 60 * 400 && pilot->verdict() == content::Autopilot::Verdict::Running; ++f) {
        engine.frame(kFrame);
        // The timer is not there from the start, so the search repeats each frame until one turns
        // up. The text it writes to is then remembered for the check at the end.
        if (!clock)
            if (timer* t = engine.findObjectOfType<timer>()) clock = t->timeTxt.get();
        // Once seen, "09" stays noted, because the text has moved on and been cleared by the time
        // the run is over.
        counted = counted || (clock && clock->text == "09");
    }
    EXPECT_EQ(pilot->verdict(), content::Autopilot::Verdict::Complete);
    EXPECT_TRUE(counted) << "the countdown showed its seconds";
    ASSERT_NE(clock, nullptr);
    EXPECT_EQ(clock->text, "") << "put away at the end gate";
}

TEST_F(LevelScene, StandingStillInTheTimedStretchFailsTheLevel) {
    start("Day", kCountdownLayout);
    kb::Ref<content::Autopilot> pilot(content::startAutopilot(engine, nullptr));
    const content::GameplayBuild& b = content::gameplayBuild(engine);
    kb::GameObject& bus = b.vehicles.at(0).required();
    // The timer's appearance marks the moment when the bus has entered the timed stretch.
    ASSERT_TRUE(engine.runUntil([&] { return engine.findObjectOfType<timer>() != nullptr; }, 300.0, kFrame));
    // The driver stops inside the stretch and holds.
    engine.destroy(&pilot->gameObject());
    // The pilot is destroyed first so that it gives no new orders; cancelling the scripted driver
    // then leaves the held brake as the bus's input.
    bus.getComponent<kb::ScriptedDriver>()->cancel();
    kb::VehicleInput hold;
    hold.brake = 1.0f;
    hold.handbrake = true;
    bus.getComponent<kb::Vehicle>()->setScriptedInput(hold);
    // The time-out has its own panel, which says the time ran out.
    kb::GameObject& fail = *b.canvas->find("TimeUpPanel");
    EXPECT_FALSE(fail.activeSelf());
    // Eleven seconds of game time are allowed, so a time-out that comes much later fails as well.
    EXPECT_TRUE(engine.runUntil([&] { return fail.activeSelf(); }, 11.0, kFrame));
    // The ordinary fail panel must stay closed, or two panels would show at once.
    EXPECT_FALSE(b.manager->failPanel->activeSelf());
    EXPECT_FALSE(engine.find("MobileControls")) << "the driving controls are hidden";
    // The last "00" stays with the HUD, under the panel.
    const auto nodes = kb::render::layoutCanvases(engine, {540.0f, 960.0f});
    // Gives a node's place in the layout list, where a later place means drawn on top, or -1 when
    // no node has that name.
    auto order = [&](const char* name) {
        for (std::size_t i = 0; i < nodes.size(); ++i)
            if (nodes[i].object->name() == name) return static_cast<int>(i);
        return -1;
    };
    // Has to come first: a missing text would give -1, which is lower than the panel's place and
    // would pass the comparison below.
    ASSERT_GE(order("TimeText"), 0);
    EXPECT_LT(order("TimeText"), order("TimeUpPanel"));
}

}  // namespace
