// The house ads in a real window: the interstitial and the rewarded video appear over the menu, hold
// the game while they show, and the video pays only when watched to the end. Screenshots land in the
// build folder. Skips when this machine cannot create an offscreen GL context.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "content/house_ad_screen.hpp"
#include "content/reward_panels.hpp"
#include "content/ui_style.hpp"
#include "platform/ads/house_ads.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/media/render_model.hpp"
#include "platform/render/ui_layout.hpp"
#include "platform/render/window.hpp"
#include "platform/store/memory_prefs.hpp"
#include "rewards/adds_manager.hpp"
#include "rewards/free_cash.hpp"
#include "state/build_config.hpp"
#include "state/game_data.hpp"

namespace {

namespace ui = content::ui;
// A power of two, so a double holds it exactly: 64 steps add up to one second with no rounding
// drift.
constexpr double kFrame = 1.0 / 64.0;

// The menu's balance: it follows every change of the cash.
class CashText final : public kb::Component, public CashDisplay {
  public:
    kb::Ref<kb::Text> text;
    void updateCash() override { text->text = std::to_string(GameData::Instance().getCash()); }

  protected:
    // updateCash writes through `text`, so the label must be assigned before this component is
    // first enabled.
    void onEnabled() override {
        CashDisplay::show(this, aliveToken());
        updateCash();
    }
};

struct Rgb {
    int r, g, b;
};

// Each test has its own engine, window and in-memory store, but the ad networks, prefs, cash
// display and build configuration are shared by the process: SetUp replaces them and TearDown
// resets them.
class HouseAdsWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        // SDL reads the driver names when it starts up, so both must be set before the window is
        // made.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        kb::render::WindowOptions options;
        options.vsync = false;
        options.audio = false;
        window = std::make_unique<kb::render::Window>(options);
        // The skip returns from SetUp at once and the test body does not run, but TearDown still
        // does, so it must not touch the pointers that are assigned further down.
        if (!window->ok()) GTEST_SKIP() << "no offscreen GL window here: " << window->error();

        kb::installPrefs(store);
        state::BuildConfig config = state::loadBuildConfig(state::buildConfigPath());
        // Short, certain loads keep the tests repeatable: 0.5 s is 32 frames of kFrame, well
        // inside the 64 frames run at the end of SetUp.
        for (auto* n : {&config.houseAds.networkA, &config.houseAds.networkB, &config.houseAds.networkC}) {
            n->loadSeconds = 0.5;
            n->fillRate = 1.0;
        }
        config.houseAds.rewardedVideoSeconds = 3.0;
        // Must come before the networks are installed, so that they are set up with the times
        // chosen here.
        state::setBuildConfig(config);
        ads = content::installHouseAds(engine);

        kb::GameObject* cam = engine.createObject("Main Camera");
        cam->setTag("MainCamera");
        cam->addComponent<kb::Camera>();
        manager = content::addAdsManager(engine)->getComponent<AddsManager>();
        canvas = engine.createObject("Canvas");
        canvas->addComponent<kb::Canvas>();
        canvas->addComponent<kb::RectTransform>()->size = ui::kCanvasSize;
        ui::box(engine, "Backdrop", canvas, ui::kCanvasSize * 3.0f, ui::kCard);
        kb::Text* balance = ui::text(engine, "cash_text", canvas, "", {300.0f, 60.0f}, {40.0f, ui::kGold},
                                     ui::kTop, {0.0f, -80.0f});
        kb::GameObject* display = engine.createObject("CashDisplay", canvas);
        // Held inactive while the component is added and given its label; onEnabled then runs on
        // the activation below, with `text` already set.
        display->setActive(false);
        display->addComponent<CashText>()->text = balance;
        display->setActive(true);
        freeCash = content::buildFreeCashPopup(engine, canvas)->getComponent<FreeCash>();
        frames(64);  // every network has filled
    }
    void TearDown() override {
        kb::ads::installNetworks({});
        kb::installPrefs(nullptr);
        CashDisplay::show(nullptr, {});
        // Reading the file again drops the shortened ad times, which would otherwise carry over
        // into later tests.
        state::setBuildConfig(state::loadBuildConfig(state::buildConfigPath()));
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            window->pumpEvents(engine);
            engine.frame(kFrame);
            window->draw(engine);
            window->present();
        }
    }
    // Steps the engine by one frame before drawing, so a caller that counts frames or compares
    // clocks must include it.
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
        // Laid out at the window's own size, so the corners found below are in the coordinates
        // that the pointer calls take.
        const kb::Vec2 size{static_cast<float>(window->width()), static_cast<float>(window->height())};
        for (const kb::render::UiNode& node : kb::render::layoutCanvases(engine, size)) {
            // Objects that share the name but carry no Button are passed over; the first real
            // button wins.
            if (node.object->name() != name || !node.object->getComponent<kb::Button>()) continue;
            const auto c = kb::render::screenCorners(node);
            // Corners 0 and 2 lie diagonally opposite, so their mean is the middle of the button.
            const kb::Vec2 centre = (c[0] + c[2]) * 0.5f;
            window->pointerDown(engine, centre);
            window->pointerUp(engine, centre);
            // One frame runs after the click, so callers can check its effect straight away.
            frames(1);
            return;
        }
        // A missing button fails the test without stopping it, so the checks after the click still
        // run and report.
        ADD_FAILURE() << "no button " << name << " on screen";
    }
    static Rgb pixel(const kb::render::RgbaImage& image, int x, int y) {
        const std::uint8_t* p = image.at(x, y);
        return {p[0], p[1], p[2]};
    }
    std::string cashText() const { return canvas->find("cash_text")->getComponent<kb::Text>()->text; }

    std::shared_ptr<kb::MemoryPrefs> store = std::make_shared<kb::MemoryPrefs>();
    kb::Engine engine;
    std::unique_ptr<kb::render::Window> window;
    std::shared_ptr<kb::ads::HouseAds> ads;
    AddsManager* manager = nullptr;
    kb::GameObject* canvas = nullptr;
    FreeCash* freeCash = nullptr;
    // Built with the fixture, before SetUp, so messages logged while the ads load are there for
    // the tests to look up.
    kb::LogCapture log;
};

TEST_F(HouseAdsWindow, InterstitialCoversTheScreenAndHoldsTheGameUntilClosed) {
    EXPECT_TRUE(log.contains("HandleAdLoaded event received"));
    EXPECT_TRUE(log.contains("HandleInterstitialLoaded event received"));
    const kb::render::RgbaImage menu = shot("house_ads_banner.png");
    const Rgb banner = pixel(menu, 270, 955);
    // White and grey have equal channels, so a blue more than 40 above red tells the banner from a
    // neutral background.
    EXPECT_GT(banner.b, banner.r + 40) << "the blue banner along the bottom edge";

    manager->LoadingGame();
    ASSERT_TRUE(ads->showingFullScreen());
    // Both clocks are read before any frame runs with the ad up. The screenshot steps one frame
    // and the loop below thirty, and after those 31 steps both must still be exactly equal.
    const auto clock = engine.time().gameClock();
    const auto real = engine.time().realClock();
    const kb::render::RgbaImage promo = shot("house_ads_interstitial.png");
    frames(30);
    EXPECT_TRUE(engine.suspended());
    EXPECT_EQ(engine.time().gameClock(), clock) << "no game time while the ad shows";
    EXPECT_EQ(engine.time().realClock(), real);
    const Rgb card = pixel(promo, 270, 300);
    EXPECT_GT(card.b, card.r + 40) << "the promotion card fills the middle";

    clickButton("Close");
    EXPECT_FALSE(ads->showingFullScreen());
    EXPECT_FALSE(engine.suspended());
    frames(2);
    EXPECT_GT(engine.time().gameClock(), clock);
}

TEST_F(HouseAdsWindow, RewardedVideoPaysOnlyWhenWatchedToTheEnd) {
    const std::string before = cashText();
    EXPECT_EQ(before, "2500");

    freeCash->gameObject().setActive(true);
    clickButton("btnViewAdd");
    ASSERT_TRUE(ads->showingFullScreen());
    // The reward panel is already active behind the video, so its presence proves no payment; only
    // the balance does.
    EXPECT_TRUE(freeCash->popupGetReward->activeSelf());
    shot("house_ads_rewarded_video.png");
    clickButton("Skip");
    EXPECT_FALSE(ads->showingFullScreen());
    // Leaves time for a wrongly granted reward to reach the label before the balance is compared.
    frames(2);
    EXPECT_EQ(cashText(), "2500") << "a skipped video pays nothing";
    EXPECT_TRUE(log.contains("The ad was skipped before reaching the end."));

    clickButton("btnClosePopup");
    freeCash->gameObject().setActive(true);
    frames(64);  // the next video loads
    clickButton("btnViewAdd");
    ASSERT_TRUE(ads->showingFullScreen());
    // The video lasts 3 s, which is 192 frames at 64 a second; two more let its end and the
    // payment go through.
    frames(64 * 3 + 2);
    EXPECT_FALSE(ads->showingFullScreen());
    // The label and the stored balance are checked apart: 2500 plus the reward of 500 must show on
    // screen as well as in the game data.
    EXPECT_EQ(cashText(), "3000");
    EXPECT_EQ(GameData::Instance().getCash(), 3000);
    shot("house_ads_after_reward.png");
}

}  // namespace
