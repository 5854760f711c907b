// How many seated passengers get off at a stop, and what each pays.

#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "level/passengers.hpp"
#include "level/time_body.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/random.hpp"
#include "platform/media/animation.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/store/memory_prefs.hpp"
#include "state/global_constant.hpp"

namespace {

// A power of two, so frame times add up without rounding error: 64 frames are exactly one second.
constexpr double kFrame = 1.0 / 64.0;

// A level of three stops with `seated` passengers on board and the stop sequence about to serve
// stop `stop`; nothing but what the sequence's alighting part touches.
class SeatedLevel {
  public:
    SeatedLevel(int seated, int stop) {
        kb::GameObject* bus = engine.createObject("Bus");
        bus->addComponent<kb::Rigidbody>()->setKinematic(true);
        auto* timeBody = bus->addComponent<TimeBody>();
        kb::GameObject* door = engine.createObject("Door", bus);
        timeBody->dropWP.emplace_back(door);

        kb::GameObject* level = engine.createObject("Level");
        // The level stays inactive while the handler's lists and index are filled, so whatever it
        // does on activation sees them complete.
        level->setActive(false);
        handler = level->addComponent<levelHandler>();
        handler->totalPark = 3;
        for (int i = 0; i < 3; ++i) {
            kb::GameObject* bay = engine.createObject("Stop" + std::to_string(i + 1), level);
            bay->setActive(false);
            handler->levelParking.emplace_back(bay);
        }
        for (int i = 0; i < seated; ++i) {
            kb::GameObject* p = engine.createObject("Seated" + std::to_string(i));
            p->addComponent<kb::Rigidbody>()->setUseGravity(false);
            p->addComponent<kb::Animator>();
            p->addComponent<passengerMoveAndSite>();
            // Seated passengers start inactive; the last-stop test reads the switch to active as
            // the moment one gets off.
            p->setActive(false);
            handler->passengerSit.emplace_back(p);
            passengers.emplace_back(p);
        }
        // The index counts from zero: stop 2 of 3 is index 1, and stop 3 is index 2, the last one.
        handler->levelparkingIndex = stop - 1;
        level->setActive(true);
        engine.frame(kFrame);  // the bus's rewind component starts and becomes the instance
    }

    // Runs the sequence until the alighting passengers have left the seat list, then stops it there.
    int alighting() {
        // Taken before the start, because the sequence can already run its first steps inside
        // startSequence.
        const std::size_t before = handler->passengerSit.size();
        handler->startSequence("dropPassenger", handler->dropPassenger());
        // With nobody on board the list cannot shrink, so the wait does not depend on it and the
        // result is 0. The wait ends at the first shrink, so the count is right only if the whole
        // group leaves within one frame. A timeout gives -1.
        const bool left = engine.runUntil(
            [&] { return handler->passengerSit.size() < before || before == 0; }, 10.0, kFrame);
        handler->stopSequence("dropPassenger");
        return left ? static_cast<int>(before - handler->passengerSit.size()) : -1;
    }

    // Declared first so that it is destroyed last, after the references below have gone.
    kb::Engine engine;
    levelHandler* handler = nullptr;
    std::vector<kb::Ref<kb::GameObject>> passengers;
};

class AlightingTest : public ::testing::Test {
  protected:
    AlightingTest() {
        kb::installPrefs(std::make_shared<kb::MemoryPrefs>());
        GlobalConstant::resetForTests();
    }
};

TEST_F(AlightingTest, IntermediateStopLetsOffOneToAllButOne) {
    struct Case {
        int seated;
        std::set<int> expected;  // every count seen over the seeds
    };
    // With n seated the range is 1 to n - 1, except that a single passenger still gets off.
    const Case cases[] = {{1, {1}}, {2, {1}}, {3, {1, 2}}, {4, {1, 2, 3}}};
    for (const Case& c : cases) {
        std::set<int> seen;
        for (std::uint64_t seed = 1; seed <= 40; ++seed) {
            kb::Random::seed(seed);
            SeatedLevel level(c.seated, 2);
            seen.insert(level.alighting());
        }
        // Equal sets check both ways: no count outside the range, and every count inside it
        // turning up within 40 seeds.
        EXPECT_EQ(seen, c.expected) << c.seated << " seated";
    }
}

TEST_F(AlightingTest, LastStopLetsEverybodyOffOnePerSecond) {
    kb::Random::seed(3);
    SeatedLevel level(3, 3);
    const double start = level.engine.time().time();
    level.handler->startSequence("dropPassenger", level.handler->dropPassenger());
    std::vector<double> activated;
    for (int f = 0; f < 64 * 4 && activated.size() < 3; ++f) {
        // Passengers are expected in seat order, so the next to watch is the one after those
        // recorded. Looking before the frame runs catches one activated by startSequence itself,
        // hence the exact 0 below.
        const std::size_t next = activated.size();
        if (level.passengers[next] && level.passengers[next]->activeSelf())
            activated.push_back(level.engine.time().time() - start);
        level.engine.frame(kFrame);
    }
    level.handler->stopSequence("dropPassenger");
    ASSERT_EQ(activated.size(), 3u);
    EXPECT_DOUBLE_EQ(activated[0], 0.0);
    EXPECT_NEAR(activated[1], 1.0, kFrame);
    EXPECT_NEAR(activated[2], 2.0, kFrame);
}

TEST_F(AlightingTest, NobodySeatedMeansNobodyGetsOff) {
    kb::Random::seed(1);
    SeatedLevel level(0, 1);
    EXPECT_EQ(level.alighting(), 0);
    EXPECT_EQ(GlobalConstant::tempPassangerSit, 0);
}

TEST(FareTest, VehicleMultiplierInSinglePrecisionRoundsHalvesToEven) {
    struct Case {
        int carIndex;
        int base;
        int fare;
    };
    // At index 5 the factor 1.5 puts 201 at 301.5, which goes up to 302, and 203 at 304.5, which
    // goes down to 304. Indices 8 and -1 leave the base as it is.
    const Case cases[] = {
        {0, 201, 201}, {1, 201, 241}, {2, 250, 300}, {3, 250, 325},  {4, 250, 350}, {5, 201, 302},  // 301.5
        {5, 203, 304},                                                                              // 304.5
        {6, 250, 400}, {7, 299, 508}, {8, 250, 250}, {-1, 250, 250},
    };
    for (const Case& c : cases)
        EXPECT_EQ(passengerDrop::fare(c.base, c.carIndex), c.fare) << c.carIndex << "/" << c.base;
    for (int base = 200; base < 300; ++base) EXPECT_EQ(passengerDrop::fare(base, 0), base);
}

}  // namespace
