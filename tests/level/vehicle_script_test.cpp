/*
 * Drives a physics vehicle into pick-up, finish and fail volumes and checks the score, stars, HUD
 * and end panels that result. A pick-up changes the totals and texts at once, then its icon and
 * the shared effect are switched off by a one-second timer. The finish volume starts another
 * one-second delay, after which the totals are compared with the targets and either the complete
 * or the fail panel opens. The fail volume opens the fail panel directly.
 * GlobalConstant::failReason is shared static state, so tests that check it set it first.
 */
#include "level/vehicle_script.hpp"

#include <string>

#include "props_fixture.hpp"
#include "world/pickups.hpp"

namespace {

using content::PickUp;

class VehicleScriptTest : public l3::PhysicsTest {
  protected:
    // The HUD, fail panel and vehicle have to exist before the script is attached, since all three
    // are handed to it. The targets are 300 points and 1 star, which the HUD shows as "0/300" and
    // "0/1".
    VehicleScriptTest() {
        kb::GameObject* canvas = object("Canvas");
        canvas->addComponent<kb::Canvas>();
        hud = content::buildPickUpHud(engine, *canvas);
        failPanel = object("FailPanel", canvas, false);
        buildVehicle({0.0f, 0.0f, 0.0f});
        script = content::addPickUpHandling(*vehicle, hud, *failPanel, 300, 1);
    }

    kb::GameObject* put(const kb::Engine::Template& tmpl, float z) {
        return engine.instantiate(tmpl, {0.0f, 0.0f, z}, kb::Quat{1.0f, 0.0f, 0.0f, 0.0f});
    }
    // The index matches the numeric value of PickUp, from 0 for the small gem to 4 for the star.
    // Visibility is the Image component's enabled flag, not the active state of its object.
    bool iconShown(int k) const {
        return hud.icons[static_cast<std::size_t>(k)]->getComponent<kb::Image>()->enabled();
    }
    // Drives forward until the volume has been used up.
    double driveInto(kb::GameObject* volume) {
        // A used volume deactivates itself, which is the signal waited for. The returned clock
        // value lets callers measure the one-second delays from the moment of contact.
        EXPECT_TRUE(driveUntil([volume] { return !volume->activeSelf(); }, 10.0f, 10.0)) << volume->name();
        return clock();
    }

    content::PickUpHud hud;
    kb::GameObject* failPanel = nullptr;
    vehicleScript* script = nullptr;
};

struct KindCase {
    PickUp kind;
    int score, stars;
    const char* popUp;
};

class PickUpKinds : public VehicleScriptTest, public ::testing::WithParamInterface<KindCase> {};

// The vehicle is placed onto the pick-up, so its four colliders touch it in the same step: it counts once.
TEST_P(PickUpKinds, ScoreStarsPopUpAndIcon) {
    const KindCase& c = GetParam();
    const int icon = static_cast<int>(c.kind);
    frame();
    EXPECT_EQ(hud.gemsText->text, "0/300");
    EXPECT_EQ(hud.starText->text, "0/1");
    // A marker text reveals whether the pick-up writes the star field: a gem must leave it alone,
    // while a star replaces it with "1/1".
    hud.starText->text = "untouched";

    // Created 30 units ahead of the vehicle, so nothing is collected until place() moves the
    // vehicle onto it.
    kb::GameObject* gem = put(content::pickUpTemplate(c.kind), 30.0f);
    place({0.0f, 0.0f, 30.0f});
    ASSERT_TRUE(runUntil([gem] { return !gem->activeSelf(); }, 1.0));
    EXPECT_EQ(script->gems, c.score);
    EXPECT_EQ(script->star, c.stars);
    EXPECT_EQ(hud.gemsText->text, std::to_string(c.score) + "/300");
    EXPECT_EQ(hud.starText->text, c.stars ? "1/1" : "untouched");
    EXPECT_EQ(hud.popUp->text, c.popUp);
    EXPECT_TRUE(hud.effect->activeSelf());
    for (int k = 0; k < 5; ++k) EXPECT_EQ(iconShown(k), k == icon) << k;
    EXPECT_EQ(soundsPlayed("go"), 1);

    // The pop-up's icon and effect end after a second, but the score has to stay.
    runSeconds(1.0);
    EXPECT_FALSE(iconShown(icon));
    EXPECT_FALSE(hud.effect->activeSelf());
    EXPECT_EQ(script->gems, c.score);
}

// A star is worth 150 points as well as one star, and its pop-up shows the star count instead of
// the points.
INSTANTIATE_TEST_SUITE_P(Kinds, PickUpKinds,
                         ::testing::Values(KindCase{PickUp::SmallGem, 25, 0, "25"},
                                           KindCase{PickUp::MediumGem, 50, 0, "50"},
                                           KindCase{PickUp::LargeGem, 75, 0, "75"},
                                           KindCase{PickUp::ExtraLargeGem, 100, 0, "100"},
                                           KindCase{PickUp::Star, 150, 1, "1+"}));

TEST_F(VehicleScriptTest, ACollectedGemIsIgnoredOnTheSecondPass) {
    kb::GameObject* gem = put(content::pickUpTemplate(PickUp::LargeGem), 20.0f);
    driveInto(gem);
    // Carries on beyond the gem, then returns to the start and drives through the same spot again.
    // The total stays at 75 with one sound, because the used gem is inactive.
    drive(10.0f, 2.0);
    place({0.0f, 0.0f, 0.0f});
    drive(10.0f, 4.0);
    EXPECT_EQ(script->gems, 75);
    EXPECT_EQ(soundsPlayed("go"), 1);
}

TEST_F(VehicleScriptTest, TwoPickUpsWithinASecondShowBothIconsAndTheEffectEndsWithTheFirstTimer) {
    kb::GameObject* small = put(content::pickUpTemplate(PickUp::SmallGem), 20.0f);
    kb::GameObject* star = put(content::pickUpTemplate(PickUp::Star), 25.0f);
    const double first = driveInto(small);
    const double second = driveInto(star);
    // The rest of the test needs overlapping timers, so it stops here if the second pick-up came
    // too late.
    ASSERT_LT(second - first, 1.0);
    EXPECT_TRUE(iconShown(0));
    EXPECT_TRUE(iconShown(4));
    EXPECT_EQ(script->gems, 175);
    EXPECT_EQ(script->star, 1);
    EXPECT_EQ(hud.popUp->text, "1+");

    // Each icon has its own timer, but the effect is shared and the first timer to run out hides
    // it. The star's icon therefore stays for the rest of its own second without the effect.
    runUntil([&] { return clock() >= first + 1.0; }, 2.0);
    EXPECT_FALSE(iconShown(0));
    EXPECT_TRUE(iconShown(4));
    EXPECT_FALSE(hud.effect->activeSelf());
    runUntil([&] { return clock() >= second + 1.0; }, 2.0);
    EXPECT_FALSE(iconShown(4));
}

struct VerdictCase {
    const char* name;
    int gems, star;
    bool complete;
    int failReason;  // 9: left as it was
};

class Verdicts : public VehicleScriptTest, public ::testing::WithParamInterface<VerdictCase> {};

TEST_P(Verdicts, OneSecondAfterTheFinish) {
    const VerdictCase& c = GetParam();
    // 9 is neither of the reasons expected for a failure, so finding it afterwards proves that a
    // completed level wrote no reason.
    GlobalConstant::failReason = 9;
    script->gems = c.gems;
    script->star = c.star;
    kb::GameObject* finish = put(content::finishTemplate(), 20.0f);
    const double reached = driveInto(finish);
    EXPECT_EQ(soundsPlayed("go"), 1);
    EXPECT_TRUE(script->isInvoking("Complete"));

    // Stops when one more frame would reach the full second. Both panels must still be closed
    // here, and the single frame that follows must open the right one.
    runUntil([&] { return clock() + l3::kFrame >= reached + 1.0; }, 2.0);
    EXPECT_FALSE(failPanel->activeSelf());
    EXPECT_FALSE(hud.completePanel->activeSelf());
    frame();
    EXPECT_EQ(hud.completePanel->activeSelf(), c.complete);
    EXPECT_EQ(failPanel->activeSelf(), !c.complete);
    EXPECT_EQ(GlobalConstant::failReason, c.failReason);
}

// Meeting both targets exactly is enough. A missed score gives reason 0, also when the stars are
// missed too, so the score takes precedence; reason 1 needs 300 points with too few stars.
INSTANTIATE_TEST_SUITE_P(Finish, Verdicts,
                         ::testing::Values(VerdictCase{"TargetsMetExactly", 300, 1, true, 9},
                                           VerdictCase{"BothMissed", 0, 0, false, 0},
                                           VerdictCase{"ScoreMissed", 275, 1, false, 0},
                                           VerdictCase{"StarsMissed", 300, 0, false, 1}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(VehicleScriptTest, APickUpBetweenFinishAndVerdictStillCounts) {
    script->scoreTotal = 25;
    script->starTotal = 0;
    kb::GameObject* finish = put(content::finishTemplate(), 20.0f);
    kb::GameObject* gem = put(content::pickUpTemplate(PickUp::SmallGem), 26.0f);
    const double reached = driveInto(finish);
    // The gem lies 6 units past the finish and must be taken before the delay ends. The totals are
    // thus read when the verdict falls: 0 points at the finish would have failed the target of 25.
    EXPECT_LT(driveInto(gem) - reached, 1.0);
    runSeconds(1.0);
    EXPECT_TRUE(hud.completePanel->activeSelf());
    EXPECT_FALSE(failPanel->activeSelf());
}

TEST_F(VehicleScriptTest, TheFailVolumeOpensTheFailPanelAndKeepsTheLastReason) {
    GlobalConstant::failReason = 1;
    kb::GameObject* failed = put(content::failedTemplate(), 20.0f);
    // Waits for the panel instead of using driveInto(), because this volume stays active after
    // contact and that wait would never be met.
    EXPECT_TRUE(driveUntil([&] { return failPanel->activeSelf(); }, 10.0f, 10.0));
    drive(10.0f, 1.0);
    EXPECT_EQ(GlobalConstant::failReason, 1);
    EXPECT_TRUE(failed->activeSelf());
    EXPECT_FALSE(hud.completePanel->activeSelf());
}

}  // namespace
