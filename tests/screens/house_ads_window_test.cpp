// The house ads in a real window over the real menu: the banner, the interstitial that the loading
// placement shows when Play is pressed, and the free-cash video, which pays only when watched to the
// end. Full-screen ads hold the game while they show. Screenshots land in the build folder. Skips when
// this machine cannot create an offscreen GL context.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "menus/scene_loading.hpp"
#include "platform/ads/house_ads.hpp"
#include "platform/core/date_time.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/media/audio.hpp"
#include "platform/render/ui_layout.hpp"
#include "platform/render/window.hpp"
#include "platform/store/memory_prefs.hpp"
#include "rewards/adds_manager.hpp"
#include "rewards/rate_us.hpp"
#include "scenes/scenes.hpp"
#include "screens/house_ad_screen.hpp"
#include "state/build_config.hpp"
#include "state/game_data.hpp"
#include "state/global_constant.hpp"
#include "support/offscreen_window.hpp"

namespace {

// Drives the real menu and scenes in an offscreen window, clicking buttons by name and then
// checking widgets, pixels, log lines and the cash. SetUp replaces the process-wide state (prefs,
// build config, singletons), installs the ads and steps past the overlay to the menu, so each test
// starts there. Window input only takes effect as frames run, so the helpers step the window and
// engine together. TearDown removes the networks and prefs and reloads the config from its file.
// The step of 1/64 s is exact in binary, so 64 frames add up to exactly one second.
constexpr double kFrame = 1.0 / 64.0;

struct Rgb {
    int r, g, b;
};

class HouseAdsWindow : public ::testing::Test {
  protected:
    // A skip here keeps the test body from running, but TearDown still runs.
    void SetUp() override {
        window = test_support::offscreenWindow();
        if (!window->ok()) GTEST_SKIP() << "no offscreen GL window here: " << window->error();

        kb::installPrefs(store);
        GlobalConstant::resetForTests();
        LoadingGame_Manager::isDisplayed = false;
        AddsManager::instance.reset();
        RateUS_Popup::instance.reset();
        state::BuildConfig config = state::loadBuildConfig(state::buildConfigPath());
        // Every network gets the same short load and the top fill rate, so the tests need neither
        // luck nor a long wait.
        for (auto* n : {&config.houseAds.networkA, &config.houseAds.networkB, &config.houseAds.networkC}) {
            n->loadSeconds = 0.5;
            n->fillRate = 1.0;
        }
        // Short enough to watch to the end: 3 s is 192 frames.
        config.houseAds.rewardedVideoSeconds = 3.0;
        // Ads from the first moment: the pacing has tests of its own.
        config.houseAds.firstFullScreenSeconds = 0.0;
        config.houseAds.fullScreenIntervalSeconds = 0.0;
        state::setBuildConfig(config);
        // installHouseAds is handed only the engine and no settings, so the changed configuration
        // is set before this call.
        ads = content::installHouseAds(engine);
        content::registerScenes(engine);

        engine.loadScene(0);  // the boot scene with the ad manager, then the menu
        frames(64 * 4);
        clickButton("btnOverlayPlay");
        frames(64);
    }
    void TearDown() override {
        kb::ads::installNetworks({});
        kb::installPrefs(nullptr);
        state::setBuildConfig(state::loadBuildConfig(state::buildConfigPath()));
    }

    // Events are pumped before the engine steps, so input waiting in the window can act in that
    // same frame.
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            window->pumpEvents(engine);
            engine.frame(kFrame);
            window->draw(engine);
            window->present();
        }
    }
    // Taking a picture also runs one engine frame, so a shot moves the game on by 1/64 s unless an
    // ad holds it.
    kb::render::RgbaImage shot(const std::string& name) {
        window->pumpEvents(engine);
        engine.frame(kFrame);
        window->draw(engine);
        const auto path = std::filesystem::path(KB_TEST_BINARY_DIR) / name;
        EXPECT_TRUE(window->saveScreenshot(path.string()));
        return window->capture();
    }
    // A mouse press and release on the centre of the named button, as a player clicks it.
    void clickButton(const std::string& name) {
        // The layout is computed at the window's own size, so node corners come out in the pixels
        // the pointer calls take.
        const kb::Vec2 size{static_cast<float>(window->width()), static_cast<float>(window->height())};
        for (const kb::render::UiNode& node : kb::render::layoutCanvases(engine, size)) {
            // A node that has the name but no Button is passed over; the first one with both gets
            // the click.
            if (node.object->name() != name || !node.object->getComponent<kb::Button>()) continue;
            const auto c = kb::render::screenCorners(node);
            // Corners 0 and 2 lie opposite each other, so their mean is the centre: (100, 200) and
            // (300, 260) give (200, 230).
            const kb::Vec2 centre = (c[0] + c[2]) * 0.5f;
            window->pointerDown(engine, centre);
            window->pointerUp(engine, centre);
            frames(2);
            return;
        }
        // Not fatal: the test carries on, and its later checks show what the absent button led to.
        ADD_FAILURE() << "no button " << name << " on screen";
    }
    static Rgb pixel(const kb::render::RgbaImage& image, int x, int y) {
        const std::uint8_t* p = image.at(x, y);
        return {p[0], p[1], p[2]};
    }
    // A missing label gives "(none)", which fails the comparison with a readable message instead
    // of crashing.
    std::string cashText() const {
        kb::GameObject* o = engine.find("Canvas")->find("firstMenu/cash_text");
        return o ? o->getComponent<kb::Text>()->text : "(none)";
    }
    // True only if the widget and all its parents are active; a missing widget counts as not
    // shown.
    bool shown(const char* path) const {
        kb::GameObject* o = engine.find("Canvas")->find(path);
        return o && o->activeInHierarchy();
    }

    std::shared_ptr<kb::MemoryPrefs> store = std::make_shared<kb::MemoryPrefs>();
    kb::Engine engine;
    std::unique_ptr<kb::render::Window> window;
    std::shared_ptr<kb::ads::HouseAds> ads;
    // Built with the fixture, before SetUp runs, so it also holds the ad-loading lines logged on
    // the way to the menu.
    kb::LogCapture log;
};

TEST_F(HouseAdsWindow, PlayShowsTheInterstitialWhichHoldsTheGameUntilClosed) {
    EXPECT_TRUE(log.contains("HandleAdLoaded event received"));
    EXPECT_TRUE(log.contains("HandleInterstitialLoaded event received"));
    const kb::render::RgbaImage menu = shot("house_ads_menu.png");
    const Rgb banner = pixel(menu, 270, 955);
    // A margin between channels rather than an exact colour: red 30 needs blue 71 or more.
    EXPECT_GT(banner.b, banner.r + 40) << "the blue banner along the bottom edge";

    clickButton("btnPlay");
    // Steps one frame at a time for at most 320 frames (5 s) and stops as soon as the ad is up.
    for (int i = 0; i < 64 * 5 && !ads->showingFullScreen(); ++i) frames(1);
    ASSERT_TRUE(ads->showingFullScreen()) << "the loading placement's network A step";
    EXPECT_TRUE(shown("LoadingPanel"));
    EXPECT_TRUE(kb::AudioListener::musicDucked()) << "the music steps back under the ad";
    // Read before the shot and the ten seconds of frames below; the clock must still hold exactly
    // this value after them.
    const auto clock = engine.time().gameClock();
    const kb::render::RgbaImage promo = shot("house_ads_interstitial.png");
    frames(64 * 10);
    EXPECT_TRUE(engine.suspended());
    EXPECT_EQ(engine.time().gameClock(), clock) << "no game time while the ad shows";
    EXPECT_EQ(engine.activeSceneName(), "Menu") << "the level's load waits too";
    const Rgb card = pixel(promo, 270, 300);
    EXPECT_GT(card.b, card.r + 40) << "the promotion card fills the middle";

    clickButton("Close");
    EXPECT_FALSE(ads->showingFullScreen());
    EXPECT_FALSE(engine.suspended());
    EXPECT_FALSE(kb::AudioListener::musicDucked());
    // From here the engine runs without the window until the level has loaded, for 10 s at most.
    EXPECT_TRUE(engine.runUntil([&] { return engine.activeSceneName() == "gameplay"; }, 10.0, kFrame));
    engine.runFor(8.0, kFrame);  // past the intro
    shot("house_ads_level.png");
}

TEST_F(HouseAdsWindow, FreeCashVideoPaysOnlyWhenWatchedToTheEnd) {
    EXPECT_EQ(cashText(), "2500");
    clickButton("btnFreeCash");
    ASSERT_TRUE(shown("popupFreeCash/popupViewAddsConfirmation"));
    shot("house_ads_free_cash.png");
    clickButton("btnViewAdd");
    ASSERT_TRUE(ads->showingFullScreen());
    // The reward popup is already open under the ad, so seeing it proves no payment; the cash text
    // does.
    EXPECT_TRUE(shown("popupFreeCash/popupGetReward"));
    shot("house_ads_rewarded_video.png");
    clickButton("Skip");
    EXPECT_FALSE(ads->showingFullScreen());
    EXPECT_EQ(cashText(), "2500") << "a skipped video pays nothing";
    EXPECT_TRUE(log.contains("The ad was skipped before reaching the end."));
    shot("house_ads_reward_on_its_way.png");

    clickButton("btnClosePopup");
    EXPECT_FALSE(shown("popupFreeCash"));
    // One second covers the 0.5 s load set in SetUp.
    frames(64);  // the next video loads
    clickButton("btnFreeCash");
    clickButton("btnViewAdd");
    ASSERT_TRUE(ads->showingFullScreen());
    // 194 frames, just over the 192 the video lasts.
    frames(64 * 3 + 2);
    EXPECT_FALSE(ads->showingFullScreen());
    // 2500 + 500, checked on the label and in the game data, so neither can change without the
    // other.
    EXPECT_EQ(cashText(), "3000");
    EXPECT_EQ(GameData::Instance().getCash(), 3000);
}

TEST_F(HouseAdsWindow, ChestStarPanelAndRatingPromptOnTheMenu) {
    const kb::render::RgbaImage first = shot("rewards_first_menu.png");
    kb::GameObject* chest = engine.find("Canvas")->find("firstMenu/ChestByTime");
    ASSERT_NE(chest, nullptr);
    // rfind with position 0 tests for a prefix; the seconds are left out because they count down
    // while frames run.
    EXPECT_EQ(chest->find("chestInfo")->getComponent<kb::Text>()->text.rfind("Get 500 cash in 1 : 59 : ", 0),
              0u);

    clickButton("btnRateUs");
    ASSERT_TRUE(shown("rateUSPanel"));
    clickButton("Star2");
    frames(32);
    shot("rewards_star_panel.png");
    frames(64);
    // No close button was clicked: the panel goes away by itself within about 1.5 s of the star.
    EXPECT_FALSE(shown("rateUSPanel"));

    RateUS_Popup* prompt = RateUS_Popup::instance.get();
    ASSERT_NE(prompt, nullptr);
    clickButton("btnRateUs");  // the star panel again, then the prompt through the rate button
    clickButton("btnRateUsBack");
    // Opened directly, so this part does not depend on when the game itself would show the prompt.
    prompt->popUp->setActive(true);
    shot("rewards_rating_prompt.png");
    clickButton("btnNoClick");
    EXPECT_FALSE(prompt->popUp->activeSelf());

    // Back in the menu after the unlock moment: the open chest pays through its button.
    store->setString("UnlockChestTime", std::to_string(kb::datetime::toBinary(kb::datetime::localNow() - 1)));
    engine.loadScene("Menu");
    frames(8);
    // The same pointer after the reload shows that the menu did not put a second prompt in its
    // place.
    EXPECT_EQ(RateUS_Popup::instance.get(), prompt) << "one prompt for the run";
    shot("rewards_open_chest.png");
    clickButton("GetReward");
    EXPECT_EQ(cashText(), "3000");
    // Paying out locks the chest again.
    EXPECT_TRUE(shown("firstMenu/ChestByTime/lockedObject"));
}

}  // namespace
