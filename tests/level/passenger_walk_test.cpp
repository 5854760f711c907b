// Passengers in the gameplay scene: spawning into the stop's slots, boarding inside the bus's volume
// and releasing it, and the alighting walk with its fare.

#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <string>

#include "level/small_components.hpp"
#include "platform/core/random.hpp"
#include "platform/media/animation.hpp"
#include "platform/physics/rigidbody.hpp"
#include "state/global_constant.hpp"
#include "support/l2_route.hpp"

namespace {

using l2::RouteTest;

class PassengerTest : public RouteTest {
  protected:
    // A passenger getting off the way the stop sequence lets it off, on a drop path of `points`.
    kb::Ref<kb::GameObject> alight(int points, int animId = 0) {
        TimeBody& tb = TimeBody::Instance.required();
        // The bus's own path, cut short or carried on along the kerb.
        while (static_cast<int>(tb.dropWP.size()) > points) tb.dropWP.pop_back();
        while (static_cast<int>(tb.dropWP.size()) < points) {
            kb::GameObject* extra = engine.createObject("extraDropWP", &bus());
            extra->setPosition(tb.dropWP.back()->position() + kb::Vec3{0.5f, 0.0f, 0.5f});
            tb.dropWP.emplace_back(extra);
        }
        kb::GameObject* p =
            engine.instantiate([](kb::GameObject& root) { content::buildPassenger(root, 0); },
                               tb.dropWP.front()->position(), kb::Quat{1.0f, 0.0f, 0.0f, 0.0f});
        p->setActive(false);
        engine.destroy(p->getComponent<passengerMoveAndSite>());
        p->addComponent<passengerDrop>()->animId = animId;
        p->setActive(true);
        p->getComponent<kb::Animator>()->setBool("walk", true);
        return p;
    }
};

class SpawnTest : public PassengerTest, public ::testing::WithParamInterface<std::uint64_t> {};

TEST_P(SpawnTest, StopOneSpawnsOneToFourIntoItsSlots) {
    kb::Random::seed(GetParam());
    startLevel();
    levelHandler& h = handler();
    ASSERT_EQ(h.pasangerOnStop.size(), 1u);
    const int n = h.pasangerOnStop.front();
    EXPECT_GE(n, 1);
    EXPECT_LE(n, 4);
    ASSERT_EQ(h.temoPassenger.size(), static_cast<std::size_t>(n));
    for (int k = 0; k < n; ++k) {
        kb::GameObject& p = h.temoPassenger[static_cast<std::size_t>(k)].required();
        EXPECT_EQ(p.parent(), nullptr) << "spawned at the top level";
        EXPECT_EQ(p.getComponent<passengerMoveAndSite>()->levelhandler.get(), &h);
        EXPECT_LT(glm::distance(p.position(), h.positions[static_cast<std::size_t>(k)]->position()), 1e-4f);
    }
    EXPECT_EQ(h.insObj.get(), h.temoPassenger.back().get());
}

INSTANTIATE_TEST_SUITE_P(Seeds, SpawnTest, ::testing::Values(1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u));

TEST_F(PassengerTest, WaitingPassengersBoardAndTheLastOneReleasesTheBus) {
    startLevel();
    levelHandler& h = handler();
    const int n = h.pasangerOnStop.front();
    std::vector<kb::Ref<kb::GameObject>> waiting = h.temoPassenger;
    placeBus(1);
    runSeconds(0.2);
    for (const auto& p : waiting) {
        EXPECT_TRUE(p->getComponent<kb::Animator>()->getBool("waving"));
        EXPECT_FALSE(p->getComponent<::lookAt>()->enabled());
        EXPECT_FALSE(p->getComponent<kb::Animator>()->getBool("walk")) << "boarding has not opened";
    }
    ASSERT_TRUE(runUntil([&] { return GlobalConstant::sitInBus; }, 4.0));
    // Walking towards the third and fourth points of the path a passenger keeps its facing.
    std::vector<kb::Quat> facing(waiting.size());
    int keptSteps = 0;
    for (int f = 0; f < 64 * 20 && GlobalConstant::sitInBus; ++f) {
        frame();
        for (std::size_t i = 0; i < waiting.size(); ++i) {
            if (!waiting[i]->activeSelf()) continue;
            const int index = waiting[i]->getComponent<passengerMoveAndSite>()->CurWaypoint;
            if (index < 2) facing[i] = waiting[i]->rotation();
            if (index == 2 || index == 3) {
                EXPECT_LT(kb::angleBetween(waiting[i]->rotation(), facing[i]), 0.01f) << i;
                ++keptSteps;
            }
        }
    }
    ASSERT_FALSE(GlobalConstant::sitInBus);
    EXPECT_GT(keptSteps, 0);
    EXPECT_EQ(GlobalConstant::tempPassangerSit, n);
    ASSERT_EQ(h.passengerSit.size(), static_cast<std::size_t>(n));
    for (const auto& p : waiting) EXPECT_FALSE(p->activeSelf());
    // What is queued now is the next stop's, spawned when its bay appeared during boarding.
    ASSERT_TRUE(bay(2).gameObject().activeSelf());
    ASSERT_EQ(h.pasangerOnStop.size(), 1u);
    // Released: the rewind component runs again and the door closes.
    EXPECT_TRUE(bus().getComponent<TimeBody>()->enabled());
    EXPECT_FALSE(bus().getComponent<kb::Animator>()->getBool("isOpen"));
    EXPECT_TRUE(bay(2).gameObject().activeSelf());
}

class DropPathTest : public PassengerTest, public ::testing::WithParamInterface<int> {};

TEST_P(DropPathTest, FareIsPaidOnceOnReachingTheFourthDropPoint) {
    const int points = GetParam();
    startLevel();
    placeBus(1, -2.0f);  // beside the bay's ground paths, off its marking
    runSeconds(0.5);
    kb::Ref<kb::GameObject> p = alight(points, 1);
    int shown = 0;
    std::string fareText;
    // Facing is kept towards drop points 3 and 4 (indices 2, 3) but not on the ground path.
    kb::Quat facing{1.0f, 0.0f, 0.0f, 0.0f};
    int turnedTowards3Or4 = 0;
    bool turnedOnTheGround = false;
    for (int f = 0; f < 64 * 30 && p; ++f) {
        frame();
        if (auto* d = p ? p->getComponent<passengerDrop>() : nullptr) {
            const bool onDropPath = d->CurWaypoint < static_cast<int>(d->WayPoints.size());
            const float turned = kb::angleBetween(p->rotation(), facing);
            if (onDropPath && d->CurWaypoint < 2) facing = p->rotation();
            if (onDropPath && (d->CurWaypoint == 2 || d->CurWaypoint == 3) && turned > 0.01f)
                ++turnedTowards3Or4;
            if (!onDropPath && turned > 10.0f) turnedOnTheGround = true;
        }
        if (gm().cashGameObjet[1]->activeSelf() && fareText.empty()) {
            fareText = gm().cashText[1]->text;
            ++shown;
        }
    }
    ASSERT_FALSE(p) << "walks the ground path and is removed";
    EXPECT_EQ(turnedTowards3Or4, 0);
    EXPECT_TRUE(turnedOnTheGround);
    runSeconds(5.0);
    if (points < 4) {
        EXPECT_EQ(shown, 0);
        EXPECT_EQ(storedCash(), 2500);
        return;
    }
    ASSERT_EQ(shown, 1);
    const int fare = std::stoi(fareText);
    EXPECT_GE(fare, 200);
    EXPECT_LE(fare, 299);
    EXPECT_EQ(storedCash(), 2500 + fare);
}

INSTANTIATE_TEST_SUITE_P(Points, DropPathTest, ::testing::Values(2, 3, 4, 5));

}  // namespace
