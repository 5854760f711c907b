// The parking bays on real trigger volumes, with the bus placed into them: the one-second hold, the
// wrong-way hint, a miswired corner, the reset, and stop 1 choosing its layout.

#include <gtest/gtest.h>

#include <cmath>

#include "menus/sound_manager.hpp"
#include "platform/media/animation.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/rigidbody.hpp"
#include "support/l2_route.hpp"

namespace {

using l2::kFrame;
using l2::RouteTest;

class BayTest : public RouteTest {};

TEST_F(BayTest, HoldStartsAgainAfterLeavingTheBay) {
    startLevel();
    ParkingManager& b = bay(1);
    placeBus(1);
    ASSERT_TRUE(runUntil([&] { return green(b); }, 1.0));
    runSeconds(0.5);
    EXPECT_TRUE(green(b));
    placeBusAway();
    frame();
    EXPECT_FALSE(green(b));
    EXPECT_FALSE(b.isFinish);
    runSeconds(0.25);

    placeBus(1);
    ASSERT_TRUE(runUntil([&] { return green(b); }, 1.0));
    const double heldFrom = now();
    // Past the second counted from the first entry, but not from the second one.
    runSeconds(0.5);
    EXPECT_FALSE(b.FinisheD);
    ASSERT_TRUE(runUntil([&] { return b.FinisheD; }, 2.0));
    EXPECT_NEAR(now() - heldFrom, 1.0, kFrame / 2);
    EXPECT_TRUE(b.Score);
}

// Whether the bus's body volume lies within the painted marking of the bay.
bool insideMarking(const ParkingManager& b, const kb::GameObject& bus) {
    const kb::GameObject& marking = b.ParkRenderer->gameObject();
    const kb::Vec3 half = b.ParkRenderer->size * 0.5f;
    const kb::GameObject* body = nullptr;
    for (const kb::GameObject* child : bus.children())
        if (child->compareTag("collider")) body = child;
    const kb::Vec3 size = body->getComponent<kb::BoxCollider>()->size() * 0.5f;
    for (float sx : {-1.0f, 1.0f})
        for (float sz : {-1.0f, 1.0f}) {
            const kb::Vec3 p =
                marking.inverseTransformPoint(body->transformPoint({sx * size.x, 0.0f, sz * size.z}));
            if (std::fabs(p.x) > half.x || std::fabs(p.z) > half.z) return false;
        }
    return true;
}

TEST_F(BayTest, GreenOnlyWhileAllSixFlagsHoldAndOnlyInsideTheMarking) {
    startLevel();
    ParkingManager& b = bay(1);
    // Placements off the centre of the marking: within the tolerances all six hold, beyond them not;
    // turned a little they may or may not, but never with the bus outside the marking.
    enum Six { No, Yes, Either };
    struct Case {
        float along, across, yaw;
        Six six;
    };
    const Case cases[] = {
        {0.0f, 0.0f, 0.0f, Yes},      {0.8f, 0.0f, 0.0f, Yes},     {-0.8f, 0.0f, 0.0f, Yes},
        {0.0f, 0.5f, 0.0f, Yes},      {0.0f, -0.5f, 0.0f, Yes},    {1.3f, 0.0f, 0.0f, No},
        {-1.3f, 0.0f, 0.0f, No},      {0.0f, 0.8f, 0.0f, No},      {0.0f, -0.8f, 0.0f, No},
        {0.0f, 0.0f, 180.0f, No},     {0.0f, 0.0f, 12.0f, No},     {0.0f, 0.0f, 4.0f, Either},
        {-0.9f, -0.1f, 6.5f, Either}, {0.9f, 0.1f, -6.5f, Either}, {0.5f, 0.3f, 3.0f, Either}};
    int inside = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.along << " " << c.across << " " << c.yaw);
        placeBusAway();
        runSeconds(0.1);
        placeBus(1, c.along, c.across, c.yaw);
        runSeconds(0.1);
        if (c.six != Either) {
            EXPECT_EQ(allSix(b), c.six == Yes);
        }
        EXPECT_EQ(green(b), allSix(b));
        EXPECT_EQ(b.isFinish, allSix(b));
        if (allSix(b)) {
            EXPECT_TRUE(insideMarking(b, bus()));
            ++inside;
        }
    }
    EXPECT_GE(inside, 6);
    EXPECT_FALSE(b.FinisheD);
}

TEST_F(BayTest, WrongWayHintOncePerEntry) {
    startLevel();
    ParkingManager& b = bay(1);
    int hints = 0;
    bool shown = false;
    auto watch = [&](double seconds) {
        for (int f = 0; f < static_cast<int>(seconds / kFrame); ++f) {
            frame();
            if (infoPanel().activeSelf() && !shown) ++hints;
            shown = infoPanel().activeSelf();
        }
    };
    placeBus(1, 0.0f, 0.0f, 180.0f);
    watch(7.0);  // the panel shows for five seconds and does not come back while the bus stays
    EXPECT_EQ(hints, 1);
    EXPECT_FALSE(shown);
    EXPECT_FALSE(b.tbackrevers || b.tfrontreverse);
    EXPECT_FALSE(green(b));

    placeBusAway();
    watch(0.5);
    placeBus(1, 0.0f, 0.0f, 180.0f);
    watch(0.5);
    EXPECT_EQ(hints, 2);
    EXPECT_FALSE(b.FinisheD);
}

class MiswiredCornerTest : public RouteTest, public ::testing::WithParamInterface<int> {};

TEST_P(MiswiredCornerTest, CornerOutsideOneToFourNeverCompletes) {
    const int tNum = GetParam();
    startLevel({.adjust = [tNum](content::GameplayBuild& built) {
        ParkingManager& first = built.routes.at(0).bays.at(0).required();
        first.gameObject().find("Corner3")->getComponent<ParkingTrigger>()->tNum = tNum;
    }});
    ParkingManager& b = bay(1);
    placeBus(1);
    runSeconds(3.0);
    EXPECT_FALSE(b.t2);
    EXPECT_TRUE(b.t0 && b.t1 && b.t3 && b.tFront && b.tBack);
    EXPECT_FALSE(green(b));
    EXPECT_FALSE(b.FinisheD);
}

INSTANTIATE_TEST_SUITE_P(OutOfRange, MiswiredCornerTest, ::testing::Values(0, 5, -1));

TEST_F(BayTest, SuccessFreezesTheBusAndOpensTheDoor) {
    startLevel();
    ParkingManager& b = bay(1);
    placeBus(1);
    ASSERT_TRUE(runUntil([&] { return b.FinisheD; }, 2.0));
    kb::GameObject& v = bus();
    EXPECT_EQ(b.BusObj.get(), &v);
    EXPECT_FALSE(v.getComponent<TimeBody>()->enabled());
    EXPECT_TRUE(v.getComponent<kb::Animator>()->getBool("isOpen"));
    EXPECT_TRUE(v.getComponent<kb::Rigidbody>()->isKinematic());
    int doors = 0;
    for (const auto& p : level().sound->btnSoundSource->history()) doors += p.clip == "busdoor";
    EXPECT_EQ(doors, 1);
    // Finished: the bay stays green and ignores the bus; a second later the stop sequence begins.
    const double frozenAt = now();
    placeBusAway();
    ASSERT_TRUE(runUntil([&] { return handler().runningSequences("dropPassenger") == 1; }, 2.0));
    EXPECT_NEAR(now() - frozenAt, 1.0, kFrame / 2);
    EXPECT_TRUE(green(b));
    EXPECT_TRUE(b.FinisheD);
}

TEST_F(BayTest, LevelCompleteClearsTheHoldAndKeepsDirectionAndLast) {
    startLevel();
    ParkingManager& b = bay(1);
    b.ParkRenderer->material()->setColor("_EmissionColor", kb::colors::green);
    b.t0 = b.t1 = b.t2 = b.t3 = b.tFront = b.tBack = true;
    b.isFinish = b.FinisheD = b.Score = true;
    b.tbackrevers = b.tfrontreverse = true;
    b.levelComplete();
    EXPECT_FALSE(b.t0 || b.t1 || b.t2 || b.t3 || b.tFront || b.tBack || b.isFinish || b.FinisheD || b.Score);
    EXPECT_TRUE(b.tbackrevers && b.tfrontreverse);
    EXPECT_FALSE(b.isLast);
    EXPECT_EQ(b.ParkRenderer->material()->color(), kb::colors::white);
    EXPECT_EQ(b.ParkRenderer->material()->getColor("_EmissionColor"), kb::colors::green);
    EXPECT_TRUE(route().route->activeInHierarchy());

    // On the last stop it completes the level: the level goes and what it unlocks appears.
    b.isLast = true;
    b.levelComplete();
    EXPECT_TRUE(b.isLast);
    EXPECT_FALSE(route().route->activeInHierarchy());
    EXPECT_TRUE(route().completeSign->activeSelf());
    EXPECT_FALSE(handler().levelComplete);  // cleared again by the handler's disable
}

TEST_F(BayTest, StopOneOfOneOfSeveralVisibleLevelsHidesTheOthers) {
    startLevel();
    // A second layout shown as well; its first bay is now the one enabled last.
    level().layouts.at(1)->setActive(true);
    ASSERT_EQ(ParkingManager::Instance.get(), &bay(1, 1));
    std::vector<kb::Ref<kb::GameObject>> mine = handler(0).temoPassenger;
    std::vector<kb::Ref<kb::GameObject>> theirs = handler(1).temoPassenger;
    ASSERT_FALSE(mine.empty());
    ASSERT_FALSE(theirs.empty());

    placeBus(1);
    ASSERT_TRUE(runUntil([&] { return bay(1).FinisheD; }, 2.0));
    frame();
    EXPECT_TRUE(level().layouts.at(0)->activeSelf());
    for (std::size_t i = 1; i < level().layouts.size(); ++i)
        EXPECT_FALSE(level().layouts[i]->activeSelf()) << i;
    for (const auto& p : theirs) EXPECT_FALSE(p) << "a waiting passenger of the hidden level";
    for (const auto& p : mine) EXPECT_TRUE(p);
    EXPECT_TRUE(handler(1).pasangerOnStop.empty());

    // The stop goes on at this level's bay: once the next bay shows, the served one is reset.
    ASSERT_TRUE(runUntil([&] { return bay(2).gameObject().activeSelf(); }, 5.0));
    EXPECT_FALSE(bay(1).gameObject().activeSelf());
    EXPECT_FALSE(bay(1).FinisheD || bay(1).Score || bay(1).isFinish);
    EXPECT_EQ(bay(1).ParkRenderer->material()->color(), kb::colors::white);
}

}  // namespace
