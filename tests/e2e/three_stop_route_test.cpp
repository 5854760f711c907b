// A whole bus route on the headless engine with real physics: the scripted driver drives the bus (no
// teleporting) into each of three bays in turn, and the test watches what a player would see at every
// frame: the bay's colour, the hold, the frozen bus and its door, passengers getting off one per
// second with their fares, the waiting ones boarding, the release, the next bay, and the end.

#include <gtest/gtest.h>

#include <algorithm>
#include <glm/geometric.hpp>
#include <string>
#include <vector>

#include "menus/sound_manager.hpp"
#include "platform/core/random.hpp"
#include "platform/media/animation.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/store/prefs.hpp"
#include "platform/vehicle/scripted_driver.hpp"
#include "state/global_constant.hpp"
#include "support/l2_route.hpp"

namespace {

using l2::RouteTest;

class ThreeStopRouteTest : public RouteTest, public ::testing::WithParamInterface<std::uint64_t> {
  protected:
    int doorSounds() const {
        int n = 0;
        for (const auto& p : level().sound->btnSoundSource->history()) n += p.clip == "busdoor";
        return n;
    }
    bool frozen() const {
        return !bus().getComponent<TimeBody>()->enabled() &&
               bus().getComponent<kb::Rigidbody>()->isKinematic();
    }
    bool doorOpen() const { return bus().getComponent<kb::Animator>()->getBool("isOpen"); }
    std::vector<kb::Ref<kb::GameObject>> waitingPassengers() const {
        std::vector<kb::Ref<kb::GameObject>> out;
        for (passengerMoveAndSite* p : engine.findObjectsOfType<passengerMoveAndSite>())
            out.emplace_back(&p->gameObject());
        return out;
    }

    // Fare pop-ups that appeared since the last call, as the amounts they show.
    void collectFares(std::vector<int>& fares) {
        GameManager& m = gm();
        shown_.resize(m.cashGameObjet.size(), false);
        for (std::size_t i = 0; i < m.cashGameObjet.size(); ++i) {
            const bool on = m.cashGameObjet[i]->activeSelf();
            if (on && !shown_[i]) fares.push_back(std::stoi(m.cashText[i]->text));
            shown_[i] = on;
        }
    }

  private:
    std::vector<bool> shown_;
};

TEST_P(ThreeStopRouteTest, TheDriverServesEveryStopAndTheLevelEnds) {
    kb::Random::seed(GetParam());
    Start start;
    start.layout = 1;  // a layout turned 30 degrees, away from the origin
    startLevel(start);
    auto* driver = bus().addComponent<kb::ScriptedDriver>();
    std::vector<int> fares;
    const int stops = static_cast<int>(route().bays.size());
    ASSERT_EQ(stops, 3);

    for (int stop = 1; stop <= stops; ++stop) {
        SCOPED_TRACE("stop " + std::to_string(stop));
        ParkingManager& b = bay(stop);
        ASSERT_TRUE(b.gameObject().activeInHierarchy());
        ASSERT_FALSE(green(b));
        const std::vector<kb::Ref<kb::GameObject>> waiting = waitingPassengers();
        if (stop < stops) {
            ASSERT_EQ(static_cast<int>(waiting.size()), handler().pasangerOnStop.back());
        } else {
            EXPECT_TRUE(waiting.empty()) << "nobody waits at the last stop";
        }
        const std::size_t seatedBefore = handler().passengerSit.size();
        const int doorsBefore = doorSounds();

        // Drive in. The bay is green in exactly the frames where all six flags hold, and the hold
        // succeeds one second after the unbroken run of such frames began.
        const kb::GameObject& at = b.gameObject();
        driver->driveTo(at.position(), kb::ScriptedDriver::headingOf(at.forward()));
        double heldSince = -1.0;
        int mismatches = 0;
        for (int f = 0; f < 64 * 90 && !b.FinisheD; ++f) {
            frame();
            if (b.FinisheD) break;
            mismatches += green(b) != allSix(b);
            heldSince = allSix(b) ? (heldSince < 0.0 ? now() : heldSince) : -1.0;
        }
        ASSERT_TRUE(b.FinisheD) << "driver state " << static_cast<int>(driver->state());
        EXPECT_EQ(mismatches, 0);
        ASSERT_GE(heldSince, 0.0);
        EXPECT_NEAR(now() - heldSince, 1.0, 1e-6);
        EXPECT_TRUE(green(b));
        EXPECT_NE(driver->state(), kb::ScriptedDriver::State::Failed);

        // Frozen with the door open.
        EXPECT_TRUE(frozen());
        EXPECT_TRUE(doorOpen());
        EXPECT_EQ(doorSounds(), doorsBefore + 1);
        const kb::Vec3 parkedAt = bus().position();

        // The stop: alighting one per second, boarding, release, the next bay.
        std::vector<double> alightedAt;
        std::vector<kb::Ref<kb::GameObject>> alighting;
        double moved = 0.0;
        for (int f = 0; f < 64 * 60; ++f) {
            frame();
            collectFares(fares);
            for (passengerDrop* d : engine.findObjectsOfType<passengerDrop>()) {
                const bool known = std::any_of(alighting.begin(), alighting.end(),
                                               [&](const auto& r) { return r.get() == &d->gameObject(); });
                if (!known) {
                    alighting.emplace_back(&d->gameObject());
                    alightedAt.push_back(now());
                }
            }
            if (frozen())
                moved = std::max(moved, static_cast<double>(glm::distance(bus().position(), parkedAt)));
            const bool released = bus().getComponent<TimeBody>()->enabled();
            const bool nextShown = stop == stops || bay(stop + 1).gameObject().activeInHierarchy();
            if (released && nextShown) break;
        }
        ASSERT_TRUE(bus().getComponent<TimeBody>()->enabled()) << "the bus was never released";
        EXPECT_FALSE(doorOpen());
        EXPECT_EQ(doorSounds(), doorsBefore + 2);
        EXPECT_LT(moved, 1e-4) << "the frozen bus moved";

        const std::size_t off = alightedAt.size();
        if (stop == 1) {
            EXPECT_EQ(off, 0u);
        } else if (stop < stops) {
            EXPECT_GE(off, 1u);
            if (seatedBefore >= 2) {
                EXPECT_LE(off, seatedBefore - 1);
            }
        } else {
            EXPECT_EQ(off, seatedBefore);
        }
        for (std::size_t j = 1; j < off; ++j) EXPECT_NEAR(alightedAt[j] - alightedAt[j - 1], 1.0, 1e-6) << j;

        if (stop < stops) {
            for (const auto& p : waiting) {
                ASSERT_TRUE(p) << "a waiting passenger was removed";
                EXPECT_FALSE(p->activeSelf()) << "a waiting passenger did not board";
            }
            EXPECT_EQ(handler().passengerSit.size(), seatedBefore - off + waiting.size());
            EXPECT_FALSE(b.gameObject().activeSelf());
            EXPECT_TRUE(bay(stop + 1).gameObject().activeInHierarchy());
            EXPECT_FALSE(GlobalConstant::sitInBus);
        } else {
            EXPECT_TRUE(handler().passengerSit.empty());
            EXPECT_FALSE(level().layouts.at(1)->activeSelf()) << "the level is disabled";
            EXPECT_TRUE(route().completeSign->activeSelf()) << "levelToActivate is shown";
            EXPECT_EQ(handler().levelparkingIndex, 0);
        }
    }

    // Every fare of the route reaches the stored balance, and the alighted passengers walk off.
    for (int f = 0; f < 64 * 30 && !engine.findObjectsOfType<passengerDrop>().empty(); ++f) {
        frame();
        collectFares(fares);
    }
    EXPECT_TRUE(engine.findObjectsOfType<passengerDrop>().empty());
    runSeconds(5.0);
    ASSERT_FALSE(fares.empty());
    int total = 0;
    for (int fare : fares) {
        EXPECT_GE(fare, 200);
        EXPECT_LE(fare, 299);
        total += fare;
    }
    EXPECT_EQ(storedCash(), 2500 + total);
    EXPECT_EQ(gm().cashRewardText->text, std::to_string(2500 + total));
}

// Seeds chosen for their crowds: one passenger per stop (a single seated one always gets off); four
// and four (three of four get off at stop 2); four then three (six get off at the last stop).
INSTANTIATE_TEST_SUITE_P(Seeds, ThreeStopRouteTest, ::testing::Values(5u, 6u, 13u));

}  // namespace
