// Coupling in the truck-with-trailer mode as a player does it: backing under the trailer at walking
// pace and on past the kingpin touches its front without a hit, while ramming it still counts; and a
// HITCH press that couples nothing says on the trailer hint what is missing.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "level/path_guide.hpp"
#include "level/props.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/random.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/store/memory_prefs.hpp"
#include "platform/ui/widgets.hpp"
#include "platform/vehicle/trailer.hpp"
#include "platform/vehicle/vehicle.hpp"
#include "scenes/scenes.hpp"
#include "state/game_data.hpp"
#include "state/global_constant.hpp"
#include "state/run_choice.hpp"
#include "vehicles/trailer_rig.hpp"

namespace {

constexpr double kFrame = 1.0 / 64.0;

class TrailerCoupling : public ::testing::Test {
  protected:
    TrailerCoupling() {
        kb::installPrefs(store);
        GlobalConstant::resetForTests();
        kb::Random::seed(5);
        content::registerScenes(engine);
        GameData::Instance().SetMode(3);
        // "Depot Road": the trailer stands behind the start.
        engine.loadScene(content::kGameplayScene, RunChoice{3, 0, 0, "gameplay"});
        engine.runFor(8.0, kFrame);
        trailer = engine.findObjectsOfType<kb::Trailer>().front();
        truck = &content::gameplayBuild(engine)
                     .vehicles.at(static_cast<std::size_t>(GlobalConstant::CarIndex))
                     .required();
        vehicle = truck->getComponent<kb::Vehicle>();
    }
    // Backs straight at `pace` m/s for `seconds`, then brakes to a stand.
    void backUp(float pace, double seconds) {
        for (int f = 0; f < static_cast<int>(seconds * 64.0); ++f) {
            vehicle->setScriptedInput(
                {.throttle = std::fabs(vehicle->speed()) < pace ? 0.35f : 0.0f, .reverse = true});
            engine.frame(kFrame);
        }
        vehicle->setScriptedInput({.brake = 1.0f});
        engine.runFor(1.0, kFrame);
        vehicle->setScriptedInput({});
    }
    kb::Text& hint() const {
        return *euroTruckLevel::Instance->arrow->find("Text")->getComponent<kb::Text>();
    }
    kb::Button& hitch() const {
        kb::GameObject* controls = content::gameplayBuild(engine).canvas->find("MobileControls");
        controls->setActive(true);
        return *controls->find("AttachTrailer")->getComponent<kb::Button>();
    }

    std::shared_ptr<kb::MemoryPrefs> store = std::make_shared<kb::MemoryPrefs>();
    kb::Engine engine;
    kb::Trailer* trailer = nullptr;
    kb::GameObject* truck = nullptr;
    kb::Vehicle* vehicle = nullptr;
};

TEST_F(TrailerCoupling, BackingUnderAndOnToItsFrontAtWalkingPaceCountsNoHit) {
    const std::string usual = hint().text;
    // Short of the kingpin, HITCH says to back up closer, and how far.
    EXPECT_TRUE(hitch().click());
    EXPECT_EQ(hint().text.rfind("Back up closer: 3.", 0), 0u) << hint().text;
    EXPECT_EQ(trailer->coupledTo(), nullptr);

    // The hint goes back to its own words after a moment.
    engine.runFor(3.5, kFrame);
    EXPECT_EQ(hint().text, usual);

    // Backed on past the kingpin until the cab stands against the trailer, and held there: no hit,
    // and the fifth wheel is under the kingpin.
    backUp(1.2f, 14.0);
    EXPECT_EQ(GlobalConstant::hits, 0);
    EXPECT_TRUE(hitch().click());
    EXPECT_EQ(trailer->coupledTo(), vehicle);
    EXPECT_TRUE(hitch().click());  // parked again, for the words below
    ASSERT_EQ(trailer->coupledTo(), nullptr);

    // Past the kingpin, or turned against the trailer.
    kb::Rigidbody& body = *truck->getComponent<kb::Rigidbody>();
    const kb::Quat straight = truck->rotation();
    body.setPosition(trailer->kingpinPosition() -
                     straight * (vehicle->tuning().fifthWheel + kb::Vec3{0, 0, 1.5f}));
    EXPECT_EQ(content::HitchButton::advice(engine, *vehicle), "Too far under: pull forward a little");
    body.setPosition(trailer->kingpinPosition() - straight * vehicle->tuning().fifthWheel);
    body.setRotation(straight * kb::euler(0.0f, 45.0f, 0.0f));
    EXPECT_EQ(content::HitchButton::advice(engine, *vehicle), "Line up with the trailer, then back under it");
    body.setRotation(straight);
    EXPECT_EQ(content::HitchButton::advice(engine, *vehicle), "");
}

TEST_F(TrailerCoupling, ThePathGuideLeavesBackingWithATrailerToTheTrailer) {
    PathGuide* guide = engine.findObjectOfType<PathGuide>();
    ASSERT_NE(guide, nullptr);
    guide->reach = 1e4f;  // the bay is far from the trailer's stand
    backUp(1.2f, 14.0);
    auto pedal = [&](bool reverse) {
        vehicle->setScriptedInput({.throttle = 0.2f, .reverse = reverse});
        engine.frame(kFrame);
        vehicle->setScriptedInput({.brake = 1.0f});
        return guide->showing();
    };
    // The level's first bay opens once the trailer is on.
    EXPECT_TRUE(hitch().click());
    ASSERT_EQ(trailer->coupledTo(), vehicle);
    EXPECT_FALSE(pedal(true));
    EXPECT_TRUE(pedal(false));  // pulling away with it: the tractor's nose still shows the way
    engine.runFor(1.0, kFrame);
    EXPECT_TRUE(hitch().click());
    ASSERT_EQ(trailer->coupledTo(), nullptr);
    EXPECT_TRUE(pedal(true));  // without it, backing shows the tractor's own tail
}

TEST_F(TrailerCoupling, RammingTheParkedTrailerStillCounts) {
    // A run-up of a dozen metres, then full throttle in reverse (a little over walking pace).
    truck->getComponent<kb::Rigidbody>()->setPosition(truck->position() + truck->forward() * 12.0f);
    engine.runFrames(2, kFrame);
    float fastest = 0.0f;
    for (int f = 0; f < 64 * 15 && GlobalConstant::hits == 0; ++f) {
        vehicle->setScriptedInput({.throttle = 1.0f, .reverse = true});
        fastest = std::max(fastest, std::fabs(vehicle->speed()));
        engine.frame(kFrame);
    }
    EXPECT_GT(fastest, content::kCouplingPace);
    EXPECT_GE(GlobalConstant::hits, 1);
}

}  // namespace
