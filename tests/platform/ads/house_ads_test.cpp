// The desktop house networks without a window: load times and fill rates, "No fill" through network
// A's events, and full-screen ads that hold the game until they close.
#include "platform/ads/house_ads.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.hpp"
#include "platform/device/recording_device.hpp"

namespace {

namespace ads = kb::ads;
// A power of two, so the frame time is exact in binary and 64 frames add up to exactly one second.
// The exact comparison of the video's remaining seconds relies on this.
constexpr double kFrame = 1.0 / 64.0;

// Records what the window would show.
class RecordingScreen final : public ads::HouseAdScreen {
  public:
    void setBannerVisible(bool visible) override { banner = visible; }
    void showPromotion(std::string_view network) override {
        shown.push_back("promotion " + std::string(network));
    }
    void showVideo(bool rewarded, double secondsLeft) override {
        // Called again and again as the countdown runs: only the first call of a showing is
        // listed, while the later ones just update the seconds left. hideFullScreen clears the
        // flag, so the next video is listed anew.
        if (!video) shown.push_back(rewarded ? "rewarded video" : "video");
        video = true;
        left = secondsLeft;
    }
    void hideFullScreen() override {
        video = false;
        shown.push_back("hidden");
    }

    bool banner = false;
    bool video = false;
    double left = 0;
    std::vector<std::string> shown;
};

// Counts frames of game logic.
class FrameCounter final : public kb::Component {
  public:
    int frames = 0;

  protected:
    void onFrame() override { ++frames; }
};

// Hears the application's pause and resume.
class PauseProbe final : public kb::EngineSystem {
  public:
    std::vector<bool> heard;
    void applicationPaused(bool paused) override { heard.push_back(paused); }
};

class HouseAdsTest : public ::testing::Test {
  protected:
    HouseAdsTest() {
        // Each pair is the load time in seconds, then the fill rate: A takes 1 s and B 2 s and
        // both always fill, C takes 0.5 s and fills every other time.
        settings.networkA = {1.0, 1.0};
        settings.networkB = {2.0, 1.0};
        settings.networkC = {0.5, 0.5};
        settings.rewardedVideoSeconds = 3.0;
        // Ads as soon as they load; the pacing has a test of its own.
        settings.firstFullScreenSeconds = 0.0;
        settings.fullScreenIntervalSeconds = 0.0;
        house = std::make_shared<ads::HouseAds>(engine, settings, screen);
        engine.addSystem(house);
        engine.addSystem(probe);
        // These networks belong to this house. A test that changes the settings builds a new
        // house, adds it to the engine and must fetch net again.
        net = house->networks();
        counter = engine.createObject("Counter")->addComponent<FrameCounter>();
    }
    void seconds(double s) { engine.runFor(s, kFrame); }

    ads::HouseAdSettings settings;
    kb::Engine engine;
    std::shared_ptr<RecordingScreen> screen = std::make_shared<RecordingScreen>();
    std::shared_ptr<PauseProbe> probe = std::make_shared<PauseProbe>();
    std::shared_ptr<ads::HouseAds> house;
    ads::Networks net;
    FrameCounter* counter = nullptr;
};

// All loads start together and are checked as they fall due: C after 0.5 s, A's interstitial and
// banner after 1 s, B after 2 s.
TEST_F(HouseAdsTest, LoadsTakeTheirTimeOnRealTimeAndFillAtTheirRate) {
    auto inter = net.a->createInterstitial("i");
    std::vector<std::string> events;
    inter->events.loaded = [&] { events.push_back("loaded"); };
    inter->loadAd({});
    auto banner = net.a->createBanner("b", ads::BannerSize::SmartBanner, ads::AdPosition::Bottom);
    banner->loadAd({});
    net.b->initialize("g", false);
    net.c->setAutoCacheAds(true);

    engine.time().setTimeScale(0.0f);  // a paused level still fills
    // The extra frame takes the clock just past the due time, so the check does not hang on a load
    // that falls due exactly on a frame.
    seconds(0.5 + kFrame);
    EXPECT_FALSE(inter->isLoaded());
    EXPECT_TRUE(net.c->hasInterstitial(ads::kDefaultLocation)) << "rate 0.5: the first load fills";
    seconds(0.5);
    EXPECT_TRUE(inter->isLoaded());
    EXPECT_EQ(events, std::vector<std::string>{"loaded"});
    EXPECT_TRUE(screen->banner);
    EXPECT_FALSE(net.b->isReady());
    seconds(1.0);
    EXPECT_TRUE(net.b->isReady());
    EXPECT_TRUE(net.b->isReady(ads::kRewardedVideo));

    // Network C at rate 0.5: every other load fills. A show starts the next load by itself; a miss
    // asks for one.
    std::vector<bool> fills;
    // C's first load has already filled. Round 0 shows it and the load that follows misses, round
    // 1 asks again and gets a fill, and rounds 2 and 3 repeat this: false, true, false, true.
    for (int i = 0; i < 4; ++i) {
        if (net.c->hasInterstitial(ads::kDefaultLocation)) {
            net.c->showInterstitial(ads::kDefaultLocation);
            house->closePromotion();
        } else {
            net.c->cacheInterstitial(ads::kDefaultLocation);
        }
        seconds(0.5 + kFrame);
        fills.push_back(net.c->hasInterstitial(ads::kDefaultLocation));
    }
    EXPECT_EQ(fills, (std::vector<bool>{false, true, false, true}));
}

TEST_F(HouseAdsTest, AFailedLoadReportsNoFillThroughTheEvents) {
    // Changing the fixture's settings is not enough, as its house was built with the old ones;
    // hence the new house and networks below.
    settings.networkA.fillRate = 0.0;
    house = std::make_shared<ads::HouseAds>(engine, settings, screen);
    engine.addSystem(house);
    net = house->networks();
    auto inter = net.a->createInterstitial("i");
    std::string message;
    inter->events.failedToLoad = [&](const std::string& m) { message = m; };
    inter->loadAd({});
    seconds(1.0 + kFrame);
    EXPECT_EQ(message, "No fill");
    EXPECT_FALSE(inter->isLoaded());
}

TEST_F(HouseAdsTest, AnInterstitialHoldsTheGameUntilClosedAndADestroyedOneReportsNothing) {
    auto inter = net.a->createInterstitial("i");
    int opened = 0, closed = 0;
    inter->events.opening = [&] { ++opened; };
    inter->events.closed = [&] { ++closed; };
    inter->loadAd({});
    seconds(1.0 + kFrame);
    ASSERT_TRUE(inter->isLoaded());

    // The opening event, the engine's suspension and the pause message all come within this call,
    // before another frame runs.
    inter->show();
    EXPECT_EQ(opened, 1);
    EXPECT_FALSE(inter->isLoaded()) << "shown once";
    EXPECT_TRUE(engine.suspended());
    EXPECT_EQ(probe->heard, std::vector<bool>{true});
    // Frames and game clock are noted while suspended and must be exactly the same after five
    // seconds of engine frames.
    const int before = counter->frames;
    const auto clock = engine.time().gameClock();
    seconds(5.0);
    EXPECT_EQ(counter->frames, before) << "no game logic while the ad shows";
    EXPECT_EQ(engine.time().gameClock(), clock);
    EXPECT_EQ(screen->shown, std::vector<std::string>{"promotion A"});

    // Closing also acts at once: the game is released, the resume message sent and the closed
    // event raised without waiting for a frame.
    house->closePromotion();
    EXPECT_FALSE(engine.suspended());
    EXPECT_EQ(probe->heard, (std::vector<bool>{true, false}));
    EXPECT_EQ(closed, 1);
    seconds(kFrame);
    EXPECT_GT(counter->frames, before);

    // The manager destroys a shown ad at once: the panel stays, the ad says nothing more.
    inter->loadAd({});
    seconds(1.0 + kFrame);
    inter->show();
    inter->destroy();
    EXPECT_TRUE(house->showingFullScreen());
    house->closePromotion();
    // Still 1, from the first showing: the destroyed ad did not report this second close.
    EXPECT_EQ(closed, 1);
}

TEST_F(HouseAdsTest, ThePromotionsButtonOpensItsLinkAndLeavesTheGame) {
    auto device = std::make_shared<kb::RecordingDevice>();
    kb::installDevice(device);
    settings.promotionLink = "https://more.example/games";
    house = std::make_shared<ads::HouseAds>(engine, settings, screen);
    engine.addSystem(house);
    net = house->networks();
    auto inter = net.a->createInterstitial("i");
    int left = 0, closed = 0;
    inter->events.leftApplication = [&] { ++left; };
    inter->events.closed = [&] { ++closed; };
    inter->loadAd({});
    seconds(1.0 + kFrame);
    inter->show();
    // Following the link also closes the ad, so the test needs no closePromotion: the game is
    // released and both events arrive.
    house->followPromotion();
    EXPECT_EQ(device->openedUrls(), std::vector<std::string>{"https://more.example/games"});
    EXPECT_EQ(left, 1);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(engine.suspended());
    // The device is installed globally, so it is taken out again before the next test.
    kb::installDevice(nullptr);
}

TEST_F(HouseAdsTest, RewardedVideoCountsDownOnRealTimeAndReportsItsResult) {
    net.b->initialize("g", false);
    seconds(2.0 + kFrame);
    std::vector<ads::ShowResult> results;
    ads::ShowOptions options;
    options.resultCallback = [&](ads::ShowResult r) { results.push_back(r); };
    net.b->show(ads::kRewardedVideo, options);
    EXPECT_TRUE(engine.suspended());
    EXPECT_FALSE(net.b->isReady(ads::kRewardedVideo)) << "the next one loads";
    // The game is suspended, yet the countdown goes on: one second of a 3 s video leaves 2.
    seconds(1.0);
    EXPECT_DOUBLE_EQ(screen->left, 2.0);
    house->skipVideo();
    EXPECT_EQ(results, std::vector<ads::ShowResult>{ads::ShowResult::Skipped});
    EXPECT_FALSE(engine.suspended());

    // Waits B's whole load time after the skip, because time spent under a video brings the next
    // load no nearer, as the last show of this test proves.
    seconds(2.0 + kFrame);
    net.b->show(ads::kRewardedVideo, options);
    // Exactly the length of the video, which then ends by itself with Finished and needs no
    // closing call.
    seconds(3.0);
    EXPECT_EQ(results, (std::vector<ads::ShowResult>{ads::ShowResult::Skipped, ads::ShowResult::Finished}));
    EXPECT_FALSE(house->showingFullScreen());

    // Three seconds have passed since the last show, more than the 2 s a load takes, but they were
    // spent under the video. A show with nothing loaded reports Failed at once and does not
    // suspend the game.
    net.b->show(ads::kRewardedVideo, options);  // still loading
    EXPECT_EQ(results.back(), ads::ShowResult::Failed);
    EXPECT_FALSE(engine.suspended());
}

TEST_F(HouseAdsTest, FullScreenAdsWaitTwoMinutesOfPlayAndComeAtMostEveryTwoMinutes) {
    settings.firstFullScreenSeconds = 120.0;
    settings.fullScreenIntervalSeconds = 120.0;
    // With every load of C filling, a false from it below can only come from the pacing, not from
    // a miss.
    settings.networkC.fillRate = 1.0;
    house = std::make_shared<ads::HouseAds>(engine, settings, screen);
    engine.addSystem(house);
    net = house->networks();
    auto inter = net.a->createInterstitial("i");
    inter->loadAd({});
    net.b->initialize("g", false);
    net.c->setAutoCacheAds(true);
    // The rewarded video is left out of this list because the pacing does not hold it back.
    const auto ready = [&] {
        return std::vector<bool>{inter->isLoaded(), net.b->isReady(), net.b->isReady(""),
                                 net.c->hasInterstitial(ads::kDefaultLocation)};
    };
    const std::vector<bool> none(4, false), all(4, true);

    // Loaded within seconds, yet none is ready in the first two minutes; the rewarded video the
    // player asks for is.
    seconds(119.0);
    EXPECT_EQ(ready(), none);
    EXPECT_TRUE(net.b->isReady(ads::kRewardedVideo));
    // Showing an ad before its time does nothing, even though it has loaded.
    net.b->show();
    inter->show();
    EXPECT_FALSE(house->showingFullScreen());
    seconds(1.0 + kFrame);
    EXPECT_EQ(ready(), all);

    // One shows; the time it holds the game is no play, and the next waits two minutes of play.
    net.c->showInterstitial(ads::kDefaultLocation);
    // Longer than two whole intervals, so if this time counted as play the ads would already be
    // due at the next check.
    seconds(300.0);
    house->closePromotion();
    seconds(119.0);
    EXPECT_EQ(ready(), none);
    seconds(1.0 + kFrame);
    EXPECT_EQ(ready(), all);
    // Two stretches of 120 s and one frame each, about 240.03 s; the 300 s under the ad are not in
    // it.
    EXPECT_NEAR(house->secondsPlayed(), 240.0, 0.1);

    // A rewarded video counts as the last full-screen ad.
    ads::ShowOptions options;
    net.b->show(ads::kRewardedVideo, options);
    seconds(settings.rewardedVideoSeconds + kFrame);
    EXPECT_FALSE(house->showingFullScreen());
    // Only half the interval since the video, so the other ads must still wait.
    seconds(60.0);
    EXPECT_EQ(ready(), none);
}

}  // namespace
