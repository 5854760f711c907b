// Not a check: a tour of the shipped gameplay scene that saves what a player sees at its main moments
// (intro, driving, parked at the first stop, at the second stop, paused, the verdict) as PNGs, for
// looking at the level. Disabled by default; run it with
//   KB_SCREENSHOT_DIR=<folder> test_content --gtest_also_run_disabled_tests --gtest_filter='*Tour*'
// The engine runs headless-style at a fixed frame time; the window only draws the captured frames.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/window.hpp"
#include "shipped_level.hpp"
#include "support/offscreen_window.hpp"
#include "world/road_path.hpp"

namespace {

class ScreenshotTour : public content_test::ShippedLevelTest {
  protected:
    void SetUp() override {
        window = test_support::offscreenWindow();
        if (!window->ok()) GTEST_SKIP() << "no offscreen GL window here: " << window->error();
        folder = test_support::screenshotFolder();
    }

    void shot(const std::string& name) {
        window->pumpEvents(engine);
        window->draw(engine);
        EXPECT_TRUE(window->saveScreenshot(folder + "/" + name + ".png")) << name;
    }

    bool verdictShown() const {
        const kb::GameObject* complete = level().canvas->find("CompletePanel");
        return gm().failPanel->activeSelf() || (complete && complete->activeSelf());
    }

    std::unique_ptr<kb::render::Window> window;
    std::string folder;
};

TEST_F(ScreenshotTour, DISABLED_TourOfTheShippedLevel) {
    startShippedLevel();
    runSeconds(1.2);
    shot("01_intro_start");
    runSeconds(1.6);
    shot("02_intro_glide");
    ASSERT_TRUE(runUntil([&] { return mainCameraLive(); }, 10.0));
    runSeconds(0.5);
    shot("03_handover");

    // The player reads on through the tutorial and drives off.
    click("Continue");
    driveTo(1);
    runSeconds(5.0);
    shot("04_driving");
    ASSERT_TRUE(runUntil([&] { return bay(1).FinisheD; }, 90.0));
    // Boarding opens two seconds after the hold; the bay stays green for one more.
    ASSERT_TRUE(runUntil([&] { return boarding(); }, 10.0));
    shot("05_parked_boarding");

    ASSERT_TRUE(runUntil([&] { return released(); }, 30.0));
    driveTo(2);
    ASSERT_TRUE(runUntil([&] { return bay(2).FinisheD; }, 90.0));
    ASSERT_TRUE(runUntil([&] { return farePopupsShown() > 0; }, 10.0));
    runSeconds(0.6);
    shot("06_fares_at_stop_2");

    click("Pause");
    shot("07_paused");
    click("Resume");

    // The last stop, then on through the finish for the verdict.
    ASSERT_TRUE(runUntil([&] { return released(); }, 30.0));
    driveTo(3);
    ASSERT_TRUE(runUntil([&] { return bay(3).FinisheD; }, 90.0));
    ASSERT_TRUE(runUntil([&] { return released(); }, 30.0));
    // Along the road's own centre line, bends included, to just past the finish.
    const content::RoadPath path(route().plan.road);
    const kb::GameObject& frame = route().route.required();
    std::vector<kb::Vec3> points;
    for (float at = route().stops.back().at + 2.0f; at < route().plan.finishAt + 15.0f; at += 2.0f)
        points.push_back(frame.transformPoint(path.pose(at).position));
    const content::RoadPose end = path.pose(route().plan.finishAt + 15.0f);
    bus().getComponent<kb::ScriptedDriver>()->driveAlong(
        points, kb::ScriptedDriver::headingOf(frame.transformDirection(end.forward())));
    ASSERT_TRUE(runUntil([&] { return verdictShown(); }, 60.0));
    runSeconds(0.5);
    shot("08_level_end");
}

}  // namespace
