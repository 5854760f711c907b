// The advertising manager: start-up, the seven placements' step orders and miss paths, rewarded
// videos for cash, the analytics name checks and the network A event lines.
#include <string>

#include "platform/ads/ads_fixture.hpp"
#include "platform/ads/house_ads.hpp"

namespace {

using adstest::AdsFixture;
using kb::ads::ShowResult;

// The test body makes no start call: the manager has already started when it runs, so the first
// block only reads what start-up left in the recording networks.
TEST_F(AdsFixture, StartUpBringsUpTheNetworksBannerAndOneInterstitialAndSurvivesSceneChanges) {
    EXPECT_TRUE(device->neverSleep());
    EXPECT_EQ(net.a->appId, "app-1");
    EXPECT_EQ(net.b->gameId, "game-1");
    EXPECT_FALSE(net.b->testMode);
    EXPECT_TRUE(net.c->autoCache);
    ASSERT_EQ(net.a->banners.size(), 1u);
    EXPECT_EQ(net.a->banners[0]->unitId, "banner-1");
    EXPECT_EQ(net.a->banners[0]->loads, 1);
    ASSERT_EQ(net.a->interstitials.size(), 1u);
    EXPECT_EQ(net.a->latest()->unitId, "inter-1");
    EXPECT_EQ(net.a->latest()->loads, 1);
    EXPECT_EQ(manager->interstitial.get(), net.a->latest());

    // The second scene holds a single unrelated object and no manager, so the instance check after
    // the load passes only if the first manager outlives its scene. The banner count would rise to
    // two if the scene change ran start-up again.
    engine.scenes().add("Other", [](kb::Engine& e) { e.createObject("Thing"); });
    engine.loadScene("Other");
    engine.runFrames(3);
    EXPECT_EQ(AddsManager::Instance(), manager);
    EXPECT_EQ(net.a->banners.size(), 1u) << "the banner is requested once per run";
}

// No network is made ready here, so Pause works through its whole order and ends in the miss path,
// which replaces network A's interstitial and asks network C to cache.
TEST_F(AdsFixture, PauseWithNothingReadyShowsNothingAndReloads) {
    // Taken before the call because Pause swaps manager->interstitial. The old record is still
    // readable afterwards, as the network keeps both in its list.
    kb::ads::RecordingInterstitial* first = net.a->latest();
    manager->Pause();
    EXPECT_EQ(net.a->shows(), 0);
    EXPECT_TRUE(net.b->shown.empty());
    EXPECT_TRUE(net.c->shown.empty());
    EXPECT_TRUE(first->destroyed);
    ASSERT_EQ(net.a->interstitials.size(), 2u);
    EXPECT_EQ(manager->interstitial.get(), net.a->latest());
    EXPECT_EQ(net.a->latest()->loads, 1);
    EXPECT_FALSE(net.a->latest()->destroyed);
    EXPECT_EQ(net.c->cached, std::vector<std::string>{"Default"});
    EXPECT_EQ(log.count("Interstitial is not ready yet."), 1);
    EXPECT_FALSE(log.contains(kb::LogLevel::Error, ""));
}

TEST_F(AdsFixture, EachPlacementShowsFromTheFirstReadyNetworkInItsOrder) {
    struct Placement {
        const char* name;
        // A member pointer lets one loop body drive every placement, so a new placement needs only
        // a new row.
        void (AddsManager::*op)();
        // One letter per step, asked from left to right. A letter left out is a network the
        // placement must not use: with only A and B ready, MoreGames still has to miss.
        const char* order;
        const char* miss;
    };
    const Placement placements[] = {
        {"LoadingGame", &AddsManager::LoadingGame, "ABC", "Add_Miss_Loading"},
        {"Exit", &AddsManager::Exit, "CBA", "Add_Miss_Exit"},
        {"MoreGames", &AddsManager::MoreGames, "C", "Add_Miss_MoreGame"},
        {"Pause", &AddsManager::Pause, "CBA", "Add_Miss_Pause"},
        {"GameOver", &AddsManager::GameOver, "BAC", "Add_Miss_GameOver"},
        {"GameComplete", &AddsManager::GameComplete, "BAC", "Add_Miss_GameComplete"},
        {"ShowAdds", &AddsManager::ShowAdds, "BAC", "Add_Miss_ShowAdd"},
    };
    for (const Placement& p : placements) {
        // The three low bits of the pattern stand for A, B and C. Pattern 6 is binary 110, so B
        // and C are ready: order "CBA" then expects C, while "BAC" and "ABC" both expect B.
        for (int pattern = 0; pattern < 8; ++pattern) {
            const bool ready[3] = {(pattern & 1) != 0, (pattern & 2) != 0, (pattern & 4) != 0};
            char expected = '-';
            // Works out the answer independently of the manager: the first ready letter wins, and
            // '-' stays when none is ready.
            for (const char* s = p.order; *s; ++s)
                if (ready[*s - 'A']) {
                    expected = *s;
                    break;
                }
            // Readiness is set again for each pattern because a show or a miss leaves network A
            // with a fresh interstitial that has not loaded yet.
            allReady(ready[0], ready[1], ready[2]);
            // The recorders keep adding up over all the patterns, so only the difference from
            // these starting counts tells what the present call did.
            const int aBefore = net.a->shows();
            const std::size_t bBefore = net.b->shown.size(), cBefore = net.c->shown.size();
            // Cleared just before the call, so that the count of "not ready" lines below belongs
            // to this pattern alone.
            log.clear();
            (manager->*p.op)();
            // This chain names only the first network whose count rose and would hide a second
            // show in the same call; the total below catches that.
            const char shown = net.a->shows() > aBefore        ? 'A'
                               : net.b->shown.size() > bBefore ? 'B'
                               : net.c->shown.size() > cBefore ? 'C'
                                                               : '-';
            const int total = (net.a->shows() - aBefore) + static_cast<int>(net.b->shown.size() - bBefore) +
                              static_cast<int>(net.c->shown.size() - cBefore);
            // Puts the placement and the three readiness flags, as 0 or 1, into a failure message,
            // since the loops would otherwise not tell which combination failed.
            SCOPED_TRACE(std::string(p.name) + " ready A=" + std::to_string(ready[0]) +
                         " B=" + std::to_string(ready[1]) + " C=" + std::to_string(ready[2]));
            EXPECT_EQ(shown, expected);
            EXPECT_LE(total, 1);
            EXPECT_EQ(log.count("Interstitial is not ready yet."), expected == '-' ? 1 : 0);
            if (shown == 'B') {
                EXPECT_EQ(net.b->shown.back(), "") << "the default slot, not the rewarded one";
            }
        }
        EXPECT_FALSE(log.contains(kb::LogLevel::Error, p.miss)) << "miss events pass the name checks";
    }
}

// Follows a show on network A: the used interstitial is destroyed after its one show, and a new
// one is put in its place with its load already requested.
TEST_F(AdsFixture, AnAStepShowLeavesAFreshInterstitialLoading) {
    kb::ads::RecordingInterstitial* shown = net.a->latest();
    // Loading this one interstitial is enough, because LoadingGame asks network A before the
    // others.
    shown->loaded = true;
    manager->LoadingGame();
    EXPECT_EQ(shown->shows, 1);
    EXPECT_TRUE(shown->destroyed);
    EXPECT_NE(manager->interstitial.get(), shown);
    EXPECT_EQ(manager->interstitial.get(), net.a->latest());
    // The replacement has been asked to load but is not ready, so network A cannot serve another
    // placement until that load completes.
    EXPECT_FALSE(net.a->latest()->isLoaded());
    EXPECT_EQ(net.a->latest()->loads, 1);
    EXPECT_TRUE(net.c->cached.empty()) << "a shown ad is no miss";
}

// Payment has two stages: ShowRewardedAd starts the video and returns true, and the balance may
// change only once the network delivers its result.
TEST_F(AdsFixture, RewardedVideoGrantsCashOnlyWhenFinished) {
    struct Case {
        const char* kind;
        ShowResult result;
        int added;
        const char* line;
    };
    // Only the first row pays. Skipped and failed videos add nothing, and the last row shows that
    // finishing is not enough when the kind is something other than "cash".
    const Case cases[] = {
        {"cash", ShowResult::Finished, 500, "The ad was successfully shown."},
        {"cash", ShowResult::Skipped, 0, "The ad was skipped before reaching the end."},
        {"cash", ShowResult::Failed, 0, "The ad failed to be shown."},
        {"", ShowResult::Finished, 0, "The ad was successfully shown."},
    };
    net.b->rewardedReady = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + c.line);
        // Read anew in each round, because the 500 paid in the first row stays in the balance for
        // the later ones.
        const int before = GameData::Instance().getCash();
        log.clear();
        ASSERT_TRUE(manager->ShowRewardedAd(c.kind, 500));
        EXPECT_EQ(net.b->shown.back(), "rewardedVideo");
        EXPECT_EQ(GameData::Instance().getCash(), before) << "nothing before the result";
        // Plays the network's part by handing over the result, which is the moment the manager
        // decides on payment and logs the outcome.
        net.b->deliver(c.result);
        EXPECT_EQ(GameData::Instance().getCash(), before + c.added);
        EXPECT_TRUE(log.contains(c.line));
    }
    EXPECT_TRUE(log.contains(kb::LogLevel::Error, "The ad failed to be shown.") || !log.contains("failed"));

    // With no video ready the call must return false and log the reason, so that a caller can tell
    // that no result will follow.
    net.b->rewardedReady = false;
    log.clear();
    EXPECT_FALSE(manager->ShowRewardedAd("cash", 500));
    EXPECT_TRUE(log.contains("rewarded video is not available"));
}

TEST_F(AdsFixture, RewardedCashSaturatesAtTheLargestBalance) {
    // Leaves room for just 647 more. Adding 5000 would give 2147488000, which is 4353 too many for
    // a 32-bit int, so the balance has to stop at 2147483647 rather than wrap to a negative
    // number.
    GameData::Instance().setCash(2147483000);
    net.b->rewardedReady = true;
    manager->ShowRewardedAd("cash", 5000);
    net.b->deliver(ShowResult::Finished);
    EXPECT_EQ(GameData::Instance().getCash(), 2147483647);
}

// The two name checks are independent: a name can break both rules and then logs two errors, as
// the row with a blank and 31 characters expects.
TEST_F(AdsFixture, LogEventChecksBlanksAndLength) {
    struct Case {
        std::string name;
        bool blank;
        bool length;
    };
    const Case cases[] = {
        {"Add_Miss_GameComplete", false, false},  // 21 characters
        {"4_Rates", false, false},
        {"Add_Miss_12345678901234567890A", false, true},  // 30 characters
        {"Add_Miss_1234567890123456789", false, false},   // 29 characters
        {"Add Miss 1234567890123456789012", true, true},  // a blank and 31 characters
        {"Add Miss", true, false},
    };
    for (const Case& c : cases) {
        log.clear();
        manager->LogEvent(c.name);
        SCOPED_TRACE(c.name);
        // The slash and the n in the expected text are two ordinary characters, not a line break,
        // and have to match the logged message as it stands.
        EXPECT_EQ(
            log.contains(kb::LogLevel::Error, "There is space in information string remove it/n " + c.name),
            c.blank);
        EXPECT_EQ(
            log.contains(kb::LogLevel::Error,
                         "Length of information string is heigh short it down to 29 characters./n " + c.name),
            c.length);
        // Adding the two flags gives 0, 1 or 2 expected lines, so an accepted name must log
        // nothing at all.
        EXPECT_EQ(log.lines().size(), static_cast<std::size_t>(c.blank + c.length));
    }
}

TEST_F(AdsFixture, NetworkAEventsEachLogTheirLine) {
    // Both are references to the live event sets, so the calls below reach the handlers the
    // manager attached at start-up. They stay usable because no handler replaces the banner or the
    // interstitial.
    const auto& banner = manager->bannerView->events;
    const auto& inter = manager->interstitial->events;
    banner.loaded();
    banner.failedToLoad("No fill");
    banner.opening();
    banner.closed();
    banner.leftApplication();
    inter.loaded();
    inter.failedToLoad("Timeout");
    inter.opening();
    inter.closed();
    inter.leftApplication();
    const std::vector<std::string> expected = {
        "HandleAdLoaded event received",
        "HandleFailedToReceiveAd event received with message: No fill",
        "HandleAdOpened event received",
        "HandleAdClosed event received",
        "HandleAdLeftApplication event received",
        "HandleInterstitialLoaded event received",
        "HandleInterstitialFailedToLoad event received with message: Timeout",
        "HandleInterstitialOpened event received",
        "HandleInterstitialClosed event received",
        "HandleInterstitialLeftApplication event received",
    };
    // The whole log is compared, in order, so an extra line from a handler fails the test just as
    // a missing one does.
    std::vector<std::string> lines;
    for (const kb::LogLine& l : log.lines()) {
        EXPECT_EQ(l.level, kb::LogLevel::Info);
        lines.push_back(l.text);
    }
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(net.a->interstitials.size(), 1u) << "handlers change nothing";
}

// Runs the panel in three states: nothing cached, everything ready, and the manager gone. Each
// button addresses one network directly, without falling through to another.
TEST_F(AdsFixture, TestPanelShowsOneNetworkEach) {
    kb::GameObject* panel = engine.createObject("AdsTest");
    auto* test = panel->addComponent<AdsTest>();
    test->kestoInterStitial();
    EXPECT_TRUE(log.contains(kb::LogLevel::Error, "network A interstitial is not cached"));
    test->tarvoVideoSkipable();
    EXPECT_TRUE(log.contains(kb::LogLevel::Error, "network B video is not cached"));
    test->brimoInterstitial();
    EXPECT_TRUE(log.contains(kb::LogLevel::Info, "network C interstitial is not loaded"));

    allReady(true, true, true);
    net.b->rewardedReady = true;
    test->kestoInterStitial();
    test->tarvoVideoSkipable();
    test->tarvoVideoRewarded();
    test->brimoInterstitial();
    EXPECT_EQ(net.a->shows(), 1);
    // One replacement over both rounds: the start-up interstitial and a single successor.
    EXPECT_EQ(net.a->interstitials.size(), 2u);
    EXPECT_EQ(net.b->shown, (std::vector<std::string>{"", "rewardedVideo"}));
    EXPECT_EQ(net.c->shown.size(), 1u);
    EXPECT_EQ(net.c->cached.size(), 1u);
    EXPECT_EQ(AddsManager::_rewardType, "");
    EXPECT_EQ(AddsManager::_reward, 0);

    // One frame runs after the destroy request, so the panel's next lookup comes once the manager
    // is gone. The manager pointer must not be used from here on.
    engine.destroy(&manager->gameObject());
    engine.frame(1.0 / 64.0);
    log.clear();
    test->kestoInterStitial();
    EXPECT_TRUE(log.contains("AddsManager not found."));
}

}  // namespace

namespace {

// The house ads without a window.
class NoScreen final : public kb::ads::HouseAdScreen {
  public:
    // Empty bodies are enough because the test asks HouseAds itself, through showingFullScreen(),
    // whether an ad is up.
    void setBannerVisible(bool) override {}
    void showPromotion(std::string_view) override {}
    void showVideo(bool, double) override {}
    void hideFullScreen() override {}
};

// The placements on the house networks: in the first two minutes of play, and within two minutes of
// the last full-screen ad, they ask as ever and take their miss path.
TEST(PlacementsOnHouseAds, TakeTheirMissPathUntilTheNetworksHaveRoomForAnAd) {
    auto store = std::make_shared<kb::MemoryPrefs>();
    kb::installPrefs(store);
    kb::Engine engine;
    kb::ads::HouseAdSettings settings;  // the built-in pacing: 120 s, then every 120 s
    // Takes chance out of network C's answer, so that pacing alone decides whether Pause, which
    // asks C first, gets an ad.
    settings.networkC.fillRate = 1.0;
    auto house = std::make_shared<kb::ads::HouseAds>(engine, settings, std::make_shared<NoScreen>());
    engine.addSystem(house);
    // Has to come before the manager is created, since the manager requests its banner and
    // interstitial as it starts. The earlier set is kept to be put back at the end.
    const kb::ads::Networks previous = kb::ads::installNetworks(house->networks());
    AddsManager::instance.reset();
    AddsManager* manager = engine.createObject("AddsManager")->addComponent<AddsManager>();
    kb::LogCapture log;
    // Takes a moment in total play time and runs only the part still to go, so calls must use
    // rising values: after 30, asking for 119 runs 89 seconds. A shown ad is closed at once so
    // that it cannot stand in the way of the next call.
    const auto pauseAt = [&](double played) {
        engine.runFor(played - house->secondsPlayed(), 1.0 / 64.0);
        log.clear();
        manager->Pause();
        const bool shown = house->showingFullScreen();
        if (shown) house->closePromotion();
        return shown;
    };

    // The first ad is allowed from 120 seconds, so 30 and 119 miss and 121 shows. The next wait
    // counts from that ad: 200 is only 79 seconds later and misses, 242 is 121 seconds later and
    // shows.
    EXPECT_FALSE(pauseAt(30.0));
    EXPECT_EQ(log.count("Interstitial is not ready yet."), 1);
    EXPECT_FALSE(pauseAt(119.0));
    EXPECT_TRUE(pauseAt(121.0));
    EXPECT_EQ(log.count("Interstitial is not ready yet."), 0);
    EXPECT_FALSE(pauseAt(200.0));
    EXPECT_TRUE(pauseAt(242.0));

    // Networks, manager instance and prefs are shared by the whole process, so they are put back
    // for the tests that follow.
    kb::ads::installNetworks(previous);
    AddsManager::instance.reset();
    kb::installPrefs(nullptr);
}

}  // namespace
