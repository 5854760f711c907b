// The timed chest: countdown texts on a controlled wall clock, opening, claiming, a restart on the
// real save file, real-time ticks at time scale 0, and bad stored moments.
#include "rewards/chest_by_time.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/store/memory_prefs.hpp"
#include "platform/store/sqlite_prefs.hpp"
#include "platform/store/temp_dir.hpp"
#include "state/build_config.hpp"
#include "state/game_data.hpp"

namespace {

namespace dt = kb::datetime;
// A power of two is exact in binary, so 64 frames add up to one second with no rounding drift.
constexpr double kFrame = 1.0 / 64.0;

// Gives each test a wall clock it moves by hand and a fresh store. The engine is built before the
// prefs are installed, which works because chests are created only later, in the test bodies.
class ChestTest : public ::testing::Test {
  protected:
    ChestTest() {
        // Fixes local time to UTC, so dates written to the log, such as 14:00:00 for noon plus two
        // hours, do not depend on the machine.
        setenv("TZ", "UTC0", 1);
        tzset();
        dt::setUtcClock([this] { return readsAdvance ? now++ : now; });
        kb::installPrefs(store);
    }
    ~ChestTest() override {
        // The clock function holds this fixture's address, so it must be removed before the
        // fixture's members go away.
        dt::setUtcClock(nullptr);
        kb::installPrefs(nullptr);
    }

    // A menu with the chest's two views and its texts; the chest starts with the scene.
    ChestByTime* makeChest(double hours, int cash, bool clearPrefs = false) {
        kb::GameObject* o = engine->createObject("Chest");
        // Kept inactive until every field is set, because activation starts the chest, and its
        // first pass already reads the period and the cash and writes the texts.
        o->setActive(false);
        auto* c = o->addComponent<ChestByTime>();
        c->timeInHours = hours;
        c->rewardCash = cash;
        c->clearPrefs = clearPrefs;
        c->lockedObject = engine->createObject("Locked", o);
        c->unlockedObject = engine->createObject("Unlocked", o);
        for (kb::Ref<kb::Text>* t :
             {&c->cashDisplayerText, &c->hours, &c->min, &c->sec, &c->chestInfo, &c->recievedCash})
            *t = engine->createObject("Text", o)->addComponent<kb::Text>();
        o->setActive(true);
        return c;
    }
    std::string clock(const ChestByTime& c) const {
        return c.hours->text + ":" + c.min->text + ":" + c.sec->text;
    }
    bool open(const ChestByTime& c) const {
        return c.unlockedObject->activeSelf() && !c.lockedObject->activeSelf();
    }
    // Wall clock and engine move together by one frame.
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            // The wall clock moves first, so a tick that runs inside the frame already sees the
            // new time.
            now += dt::kTicksPerSecond / 64;
            engine->frame(kFrame);
        }
    }

    dt::Ticks now = dt::fromCivil(2025, 6, 1, 12, 0, 0);
    // Like a real clock, each reading a tick later than the one before.
    bool readsAdvance = false;
    // Declared before the engine and therefore destroyed after it, so the chest's objects go while
    // the store still exists.
    std::shared_ptr<kb::PrefStore> store = std::make_shared<kb::MemoryPrefs>();
    std::unique_ptr<kb::Engine> engine = std::make_unique<kb::Engine>();
    kb::LogCapture log;
};

TEST_F(ChestTest, FirstRunLocksForTheFullPeriodAndCountsDownWithoutLeadingZeros) {
    readsAdvance = true;
    // The first clock reading returns exactly this value. The stored moment must be this plus two
    // hours, so the lock has to be based on that first reading and not on a later one.
    const dt::Ticks created = now;
    ChestByTime* c = makeChest(2, 500);
    EXPECT_TRUE(store->hasKey("UnlockChestTime"));
    EXPECT_EQ(store->getString("UnlockChestTime"),
              std::to_string(dt::toBinary(created + 2 * dt::kTicksPerHour)));
    EXPECT_TRUE(log.contains("2025-06-01 14:00:00"));
    EXPECT_FALSE(open(*c));
    frames(1);
    EXPECT_EQ(clock(*c), "1:59:59");
    EXPECT_EQ(c->chestInfo->text, "Get 500 cash in 1 : 59 : 59 .");
    // With the frame above, slightly more than 61 seconds have passed. Just under 1:58:59 remains,
    // and dropping the fraction gives 1:58:58.
    frames(64 * 61);  // a minute and a second later
    EXPECT_EQ(clock(*c), "1:58:58");
}

TEST_F(ChestTest, APastMomentOpensAtTheFirstTick) {
    store->setString("UnlockChestTime", std::to_string(dt::toBinary(now - dt::kTicksPerSecond)));
    ChestByTime* c = makeChest(2, 500);
    EXPECT_TRUE(open(*c)) << "the ticker's first pass runs at once";
    EXPECT_EQ(c->chestInfo->text, "Get 500 cash Now.");
    EXPECT_EQ(c->recievedCash->text, "Recieve 500 cash");
    EXPECT_EQ(c->cashDisplayerText->text, "500 $");
    // The ticker ends once the chest is open; nothing is left to count until a claim.
    EXPECT_EQ(c->runningSequences("ticker"), 0);
    frames(200);
    EXPECT_TRUE(open(*c)) << "stays open until claimed";
}

// Opening needs the clock to be strictly past the stored moment. With both equal, zero time is
// left and the chest stays locked until the next tick, one second on.
TEST_F(ChestTest, TheExactMomentIsStillLockedAndOpensOnTheNextTick) {
    store->setString("UnlockChestTime", std::to_string(dt::toBinary(now)));
    ChestByTime* c = makeChest(2, 500);
    EXPECT_FALSE(open(*c));
    EXPECT_EQ(clock(*c), "0:0:0");
    EXPECT_EQ(c->chestInfo->text, "Get 500 cash in 0 : 0 : 0 .");
    frames(64);
    EXPECT_TRUE(open(*c));
}

TEST_F(ChestTest, ClaimPaysLocksAgainAndARestartOnTheSaveFileShowsTheSameCountdown) {
    kb::test::TempDir dir;
    store = kb::openSqlitePrefs(dir.path);
    kb::installPrefs(store);
    store->setString("UnlockChestTime", std::to_string(dt::toBinary(now - dt::kTicksPerHour)));
    // Thirty hours is longer than a day on purpose: the hours text shows only what is left beyond
    // whole days, so 30:00:00 reads as 6:0:0.
    ChestByTime* c = makeChest(30, 500);
    ASSERT_TRUE(open(*c));
    const int before = GameData::Instance().getCash();
    c->GetReward();
    EXPECT_EQ(GameData::Instance().getCash(), before + 500);
    EXPECT_FALSE(open(*c));
    EXPECT_EQ(clock(*c), "6:0:0") << "the claim's own first tick, at the claim moment";
    frames(64);
    EXPECT_EQ(clock(*c), "5:59:59") << "29:59:59 loses its whole day";
    const std::string stored = store->getString("UnlockChestTime");

    // The process ends and starts again a little later.
    kb::installPrefs(nullptr);
    // The engine goes before the store, and the store is released before the same directory is
    // opened again. The first chest pointer is dead after this.
    engine.reset();
    store.reset();
    now += 10 * dt::kTicksPerSecond;
    store = kb::openSqlitePrefs(dir.path);
    kb::installPrefs(store);
    engine = std::make_unique<kb::Engine>();
    EXPECT_EQ(store->getString("UnlockChestTime"), stored);
    EXPECT_EQ(GameData::Instance().getCash(), before + 500);
    ChestByTime* again = makeChest(30, 500);
    EXPECT_FALSE(open(*again));
    // Ten seconds less than 5:59:59. The new chest resumed from the stored moment rather than
    // starting another period of thirty hours.
    EXPECT_EQ(clock(*again), "5:59:49");
}

TEST_F(ChestTest, TheCountdownRunsOnRealTimeAtTimeScaleZero) {
    ChestByTime* c = makeChest(2, 500);
    // Scale zero stops scaled game time, so a ticker waiting on that would never tick again and
    // the text would stay at its first value.
    engine->time().setTimeScale(0.0f);
    frames(64 * 3);
    EXPECT_EQ(clock(*c), "1:59:57");
}

TEST_F(ChestTest, ShownAgainAfterAnotherPanelItCountsOnAndOpensWhenDue) {
    ChestByTime* c = makeChest(2, 500);
    frames(64 * 2);
    EXPECT_EQ(clock(*c), "1:59:58");
    // The garage hides the first menu and the chest with it; back again ten seconds later.
    c->gameObject().setActive(false);
    frames(64 * 10);
    c->gameObject().setActive(true);
    // Checked before another frame runs: showing the chest recomputes the text from the stored
    // moment, so the ten hidden seconds are counted.
    EXPECT_EQ(clock(*c), "1:59:48");
    frames(64 * 3);
    EXPECT_EQ(clock(*c), "1:59:45");
    // Each showing starts the ticker again, and exactly one may be running; a leftover from before
    // the hiding would make two.
    EXPECT_EQ(c->runningSequences("ticker"), 1);

    // Due while hidden: it opens as soon as it shows, and stays open through another visit.
    c->gameObject().setActive(false);
    // Only the wall clock jumps and no frame runs, so the opening must come from the activation
    // itself. The 7200 seconds exceed the 7185 still left at 1:59:45.
    now += dt::kTicksPerSecond * 7200;
    c->gameObject().setActive(true);
    EXPECT_TRUE(open(*c));
    c->gameObject().setActive(false);
    c->gameObject().setActive(true);
    EXPECT_TRUE(open(*c));
    EXPECT_EQ(c->runningSequences("ticker"), 0);
}

TEST_F(ChestTest, BadStoredMomentStartsANewLockPeriodWithAWarning) {
    // One text that is no number and two numbers that are refused as moments. All take the same
    // path: a warning quoting the value, then a full new period written over it.
    const std::string bad[] = {"tomorrow", "638460918000000000",
                               std::to_string((1LL << 63) | 3155378976000000000LL)};
    for (const std::string& value : bad) {
        store->setString("UnlockChestTime", value);
        log.clear();
        ChestByTime* c = makeChest(2, 500);
        EXPECT_TRUE(log.contains(kb::LogLevel::Warning, "\"" + value + "\"")) << value;
        EXPECT_FALSE(open(*c)) << value;
        EXPECT_EQ(clock(*c), "2:0:0") << value;
        EXPECT_EQ(store->getString("UnlockChestTime"),
                  std::to_string(dt::toBinary(now + 2 * dt::kTicksPerHour)));
        // The old chest is gone before the next value is stored. The engine is stepped directly
        // instead of through frames(), so the wall clock stays where it was.
        engine->destroy(&c->gameObject());
        engine->frame(kFrame);
    }
}

TEST_F(ChestTest, ClearPrefsClearsTheStoreOnlyInADeveloperBuild) {
    store->setInt("cash", 9000);
    makeChest(2, 500, /*clearPrefs=*/true);
    // The expectation follows the build type: the saved cash disappears in a development build and
    // survives in any other.
    EXPECT_EQ(store->hasKey("cash"), !state::isDevelopmentBuild());
    // Present in both builds, so the clearing has to happen before the new unlock moment is
    // written; the other way round it would be wiped as well.
    EXPECT_TRUE(store->hasKey("UnlockChestTime"));
}

}  // namespace
