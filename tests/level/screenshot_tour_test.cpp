// Not a check: what the guidance looks like to a player, saved as PNGs. Disabled by default; run it with
//   KB_SCREENSHOT_DIR=<folder> test_level_guidance --gtest_also_run_disabled_tests --gtest_filter='*Tour*'
// The engine steps a fixed frame time; the window only draws the captured frames.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>

#include "guided_level.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/render/window.hpp"
#include "platform/vehicle/camera_modes.hpp"
#include "platform/vehicle/vehicle.hpp"
#include "state/global_constant.hpp"
#include "state/run_choice.hpp"
#include "support/offscreen_window.hpp"

namespace {

class GuidanceTour : public guidance_test::GuidedLevel {
  protected:
    void open(int width, int height) {
        window = test_support::offscreenWindow(width, height);
        if (!window->ok()) GTEST_SKIP() << "no offscreen GL window here: " << window->error();
        folder = test_support::screenshotFolder();
    }
    void shot(const std::string& name) {
        window->pumpEvents(engine);
        window->draw(engine);
        EXPECT_TRUE(window->saveScreenshot(folder + "/" + name + ".png")) << name;
    }
    int corners(const ParkingManager& b) const { return b.t0 + b.t1 + b.t2 + b.t3; }

    std::unique_ptr<kb::render::Window> window;
    std::string folder;
};

TEST_F(GuidanceTour, DISABLED_TourOfTheGuidance) {
    open(540, 960);
    startShipped();
    runSeconds(1.5);
    shot("g1_goals_card");
    ASSERT_TRUE(engine.runUntil([&] { return driving(); }, 15.0, l1::kFrame));
    runSeconds(7.0);
    // Turned away from the first stop: the arrow shows the way and the distance.
    kb::GameObject& b = bus();
    b.setRotation(b.rotation() * kb::euler({0.0f, 150.0f, 0.0f}));
    runSeconds(2.0);
    shot("g2_arrow_to_offscreen_bay");
    b.setRotation(b.rotation() * kb::euler({0.0f, -150.0f, 0.0f}));
    runSeconds(1.0);

    // The overhead view while the bus enters the bay: the corners it reaches light one by one.
    click("CameraView");
    driveTo(1);
    ASSERT_TRUE(engine.runUntil([&] { return corners(bay(1)) == 2; }, 90.0, l1::kFrame));
    shot("g3_overhead_two_corners_lit");
    ASSERT_TRUE(engine.runUntil([&] { return bay(1).isFinish; }, 30.0, l1::kFrame));
    runSeconds(0.5);
    shot("g4_overhead_hold_ring");
    click("CameraView");
    runSeconds(1.0);
    shot("g5_bumper_view");
    click("CameraView");

    GlobalConstant::hits = 15;
    gm().levelFail();
    runSeconds(0.2);
    shot("g6_fail_panel");
    // The longest reason, which takes two lines.
    panel("FailPanel").setActive(false);
    panel("FailPanel").find("Reason2")->setActive(false);
    GlobalConstant::failReason = 0;
    panel("FailPanel").setActive(true);
    runSeconds(0.2);
    shot("g6_fail_panel_score");
    panel("FailPanel").setActive(false);
    panel("CompletePanel").setActive(true);
    runSeconds(0.2);
    shot("g7_complete_panel");
}

// The level's screens one after another: the start card, the HUD while driving, and the fail, time-up
// and complete panels over it (KB_SCREENSHOT_SHAPE shoots them at another window shape).
TEST_F(GuidanceTour, DISABLED_TourOfTheLevelPanels) {
    open(540, 960);
    const std::string shape = std::to_string(window->width()) + "x" + std::to_string(window->height());
    startShipped();
    runSeconds(1.5);
    shot("p1_start_card_" + shape);
    ASSERT_TRUE(engine.runUntil([&] { return driving(); }, 15.0, l1::kFrame));
    runSeconds(8.0);
    shot("p2_hud_" + shape);
    // A notice comes up where the bus is: it stands clear of it.
    panel("InfoPanel").setActive(true);
    shot("p2_notice_first_frame_" + shape);
    runSeconds(0.1);
    shot("p2_notice_" + shape);
    panel("InfoPanel").setActive(false);
    GlobalConstant::hits = 15;
    gm().levelFail();
    runSeconds(0.2);
    shot("p3_fail_" + shape);
    panel("FailPanel").setActive(false);
    panel("TimeUpPanel").setActive(true);
    runSeconds(0.2);
    shot("p4_time_up_" + shape);
    panel("TimeUpPanel").setActive(false);
    panel("CompletePanel").setActive(true);
    runSeconds(0.2);
    shot("p5_complete_" + shape);
}

// Creeping up to the first bay 2 m to its side: the path the wheels take now, ahead and backing up, in the
// chase view and from overhead.
TEST_F(GuidanceTour, DISABLED_TourOfThePathGuide) {
    open(540, 960);
    engine.scenes().add("Menu", [](kb::Engine& e) { e.createObject("MenuRoot"); });
    content::registerGameplayScene(engine, content::shippedGameplayOptions(true));
    engine.loadScene(content::kGameplayScene, RunChoice{0, 0, 0, content::kGameplayScene});
    frame();
    ASSERT_EQ(layout(), 0);
    ASSERT_TRUE(engine.runUntil([&] { return driving(); }, 15.0, l1::kFrame));
    const kb::GameObject& marking = bay(1).ParkRenderer->gameObject();
    auto* body = bus().getComponent<kb::Rigidbody>();
    auto* vehicle = bus().getComponent<kb::Vehicle>();
    body->setKinematic(true);
    const float y = bus().position().y;
    const struct {
        const char* name;
        float across, steer;
        bool reverse;
    } poses[] = {{"straight", -2.0f, 0.0f, false},
                 {"full_right", -2.0f, 1.0f, false},
                 {"a_third_right", -2.0f, 0.33f, false},
                 {"backing_left", -2.0f, -0.6f, true},
                 {"lined_up", 0.0f, 0.0f, false}};
    for (const char* view : {"chase", "overhead"}) {
        for (const auto& p : poses) {
            kb::Vec3 at = marking.transformPoint({p.across, 0.0f, -16.0f});
            at.y = y;
            body->setPosition(at);
            body->setRotation(marking.rotation());
            kb::VehicleInput in;
            in.steer = p.steer;
            in.reverse = p.reverse;
            vehicle->setScriptedInput(in);
            runSeconds(1.0);
            shot(std::string("pg_") + view + "_" + p.name);
        }
        click("CameraView");
    }
}

class HudShapeTour : public GuidanceTour, public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(HudShapeTour, DISABLED_TheHudAtAnotherWindowShape) {
    const auto [w, h] = GetParam();
    open(w, h);
    startShipped();
    ASSERT_TRUE(engine.runUntil([&] { return driving(); }, 15.0, l1::kFrame));
    runSeconds(8.0);
    shot("h_" + std::to_string(w) + "x" + std::to_string(h));
}

INSTANTIATE_TEST_SUITE_P(Shapes, HudShapeTour, ::testing::Values(std::pair{540, 600}, std::pair{1280, 720}));

}  // namespace
