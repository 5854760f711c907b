// The free-cash popup and the rating prompt with its star panel.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/ads/ads_fixture.hpp"
#include "rewards/free_cash.hpp"
#include "rewards/rate_us.hpp"
#include "state/build_config.hpp"

namespace {

// Checks the two prompts that give something back or ask for something: a video in return for
// cash, and a rating. Components are built by hand on small object trees, and a test calls their
// button methods directly. Results show in which panel is active, in the cash balance, in the
// isRated key and in the addresses the device opened. The star panel's steps are timed in game
// time, so those tests run the engine for exact spans. The build configuration and the prompt's
// static instance outlive a test, so both are reset around it.
class RewardsTest : public adstest::AdsFixture {
  protected:
    RewardsTest() {
        state::BuildConfig config;
        config.packageId = "com.example.bus";
        config.storeAddress = "https://store.example";
        state::setBuildConfig(config);
        RateUS_Popup::instance.reset();
    }
    ~RewardsTest() override {
        state::setBuildConfig(state::loadBuildConfig(state::buildConfigPath()));
        RateUS_Popup::instance.reset();
    }

    // Starts inactive, so that the first activation finds all three panels assigned and can choose
    // which one to show. The new panels are active by default, and opening the popup is what sorts
    // them out.
    FreeCash* makeFreeCash() {
        kb::GameObject* o = engine.createObject("FreeCash");
        o->setActive(false);
        auto* f = o->addComponent<FreeCash>();
        f->reward = 500;
        f->popupGetReward = engine.createObject("GetReward", o);
        f->popupRewardNotAvailble = engine.createObject("NotAvailable", o);
        f->popupViewAddsConfirmation = engine.createObject("Question", o);
        f->cash = engine.createObject("Cash", f->popupGetReward.get())->addComponent<kb::Text>();
        return f;
    }
    // The component sits on an active object and only the child popUp is hidden, so the prompt can
    // run while nothing is on screen.
    RateUS_Popup* makePrompt() {
        kb::GameObject* o = engine.createObject("RateUs");
        auto* p = o->addComponent<RateUS_Popup>();
        p->popUp = engine.createObject("PopUp", o);
        p->popUp->setActive(false);
        return p;
    }
    const std::vector<std::string>& opened() const { return device->openedUrls(); }
    // Made of the configured storeAddress, a fixed path and the packageId, so it must change
    // together with the values set in the constructor.
    static constexpr const char* kStorePage = "https://store.example/store/apps/details?id=com.example.bus";
};

TEST_F(RewardsTest, WatchButtonShowsTheRewardPanelOnlyWhenAVideoStarts) {
    FreeCash* f = makeFreeCash();
    f->gameObject().setActive(true);
    EXPECT_TRUE(f->popupViewAddsConfirmation->activeSelf());
    EXPECT_FALSE(f->popupGetReward->activeSelf());

    // No video is ready yet, so this click leads to the not-available panel.
    f->btnViewAdd();
    EXPECT_TRUE(f->popupRewardNotAvailble->activeSelf());
    EXPECT_FALSE(f->popupGetReward->activeSelf());
    EXPECT_FALSE(f->popupViewAddsConfirmation->activeSelf());

    f->btnClosePopup();
    EXPECT_FALSE(f->gameObject().activeSelf());
    // Reopening must start from the question again and not from the panel that was showing when
    // the popup was closed.
    f->gameObject().setActive(true);
    EXPECT_TRUE(f->popupViewAddsConfirmation->activeSelf());
    EXPECT_FALSE(f->popupRewardNotAvailble->activeSelf());

    net.b->rewardedReady = true;
    const int before = GameData::Instance().getCash();
    f->btnViewAdd();
    EXPECT_TRUE(f->popupGetReward->activeSelf());
    // The amount is already on display here, although the balance changes only once the Finished
    // result is delivered.
    EXPECT_EQ(f->cash->text, "500");
    EXPECT_FALSE(f->popupViewAddsConfirmation->activeSelf());
    EXPECT_EQ(GameData::Instance().getCash(), before) << "paid when the video finishes";
    net.b->deliver(kb::ads::ShowResult::Finished);
    EXPECT_EQ(GameData::Instance().getCash(), before + 500);
}

TEST_F(RewardsTest, PromptShowsOnEveryThirdCheckUntilRated) {
    RateUS_Popup* p = makePrompt();
    p->CheckRateUS();
    p->CheckRateUS();
    EXPECT_FALSE(p->popUp->activeSelf());
    p->CheckRateUS();
    EXPECT_TRUE(p->popUp->activeSelf());
    // The counter goes back to zero when the popup appears, so the next one is again three checks
    // away.
    EXPECT_EQ(p->rateUScount, 0);
    p->btnNoClick();
    EXPECT_FALSE(p->popUp->activeSelf());
    // Declining does not count as rating, so the prompt may come back.
    EXPECT_EQ(store->getInt("isRated"), 0);

    p->RateUs(1);
    EXPECT_TRUE(opened().empty());
    EXPECT_EQ(store->getInt("isRated"), 1);
    // Nine checks would bring up the popup three times if a low rating were not remembered as
    // well.
    for (int i = 0; i < 9; ++i) p->CheckRateUS();
    EXPECT_FALSE(p->popUp->activeSelf());
}

TEST_F(RewardsTest, StarCountsOpenTheStoreFromTheThresholdAndLogTheirEvent) {
    RateUS_Popup* p = makePrompt();
    p->popUp->setActive(true);
    // Four stars close the popup without opening the store, and five open it, so the limit lies
    // between these two values.
    p->RateUs(4);
    EXPECT_TRUE(opened().empty());
    EXPECT_FALSE(p->popUp->activeSelf());
    p->RateUs(5);
    EXPECT_EQ(opened(), std::vector<std::string>{kStorePage});
    EXPECT_FALSE(log.contains(kb::LogLevel::Error, "_Rates")) << "4_Rates and 5_Rates pass the checks";
    p->btnRateClick();
    EXPECT_EQ(opened().size(), 2u);

    // Without a configured store nothing opens.
    state::setBuildConfig({});
    // The count stays at two, because with an empty configuration the click only logs a warning.
    p->btnRateClick();
    EXPECT_EQ(opened().size(), 2u);
    EXPECT_TRUE(log.contains(kb::LogLevel::Warning, "No store address"));
}

TEST_F(RewardsTest, ASecondPromptIsDestroyedAndTheFirstStays) {
    RateUS_Popup* first = makePrompt();
    engine.scenes().add("Again", [](kb::Engine&) {});
    engine.loadScene("Again");
    engine.frame(1.0 / 64.0);
    // Held by reference because this prompt is expected to be destroyed within the next frame. The
    // first one has to survive the scene change for there to be a clash at all.
    kb::Ref<RateUS_Popup> second = makePrompt();
    engine.frame(1.0 / 64.0);
    EXPECT_EQ(RateUS_Popup::instance.get(), first);
    EXPECT_FALSE(second);
    EXPECT_EQ(engine.findObjectsOfType<RateUS_Popup>().size(), 1u);
}

TEST_F(RewardsTest, StarPanelLightsStarsHalfASecondApartOnGameTime) {
    makePrompt();
    kb::GameObject* panel = engine.createObject("StarPanel");
    auto* s = panel->addComponent<rateUSButtonClick>();
    s->rateUs = panel;
    for (int i = 0; i < 5; ++i) {
        kb::GameObject* star = engine.createObject("Star", panel);
        star->setActive(false);
        s->stars.emplace_back(star);
    }
    // Counts the stars that are on. It is called anew for each check, as the number changes with
    // game time.
    auto lit = [&] {
        int n = 0;
        for (auto& star : s->stars) n += star->activeSelf();
        return n;
    };

    // Two stars: the first lights at once, the second after 0.5 s, and the panel closes after 1 s.
    // This rating neither opens the store nor stores isRated.
    s->Rateing(2);
    EXPECT_EQ(lit(), 1);
    engine.runFor(0.5);
    EXPECT_EQ(lit(), 2);
    EXPECT_TRUE(panel->activeSelf());
    // The extra frame carries the clock just past the moment when the step is due, so the result
    // does not hang on rounding.
    engine.runFor(0.5 + 1.0 / 64.0);
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_EQ(lit(), 0) << "closing turns the stars off";
    EXPECT_FALSE(store->hasKey("isRated"));

    panel->setActive(true);
    s->Rateing(3);
    engine.time().setTimeScale(0.0f);
    // Five seconds of frames at time scale zero add no game time, so the second star must not
    // light.
    engine.runFor(5.0);
    EXPECT_EQ(lit(), 1) << "game time stands still";
    engine.time().setTimeScale(1.0f);
    // Three stars light at 0, 0.5 and 1 s, and the store opens half a second after the last. At
    // just over 1 s nothing may be open yet; the next half second opens the page, stores the
    // rating and closes the panel.
    engine.runFor(1.0 + 1.0 / 64.0);
    EXPECT_TRUE(opened().empty());
    engine.runFor(0.5);
    EXPECT_EQ(opened(), std::vector<std::string>{kStorePage});
    EXPECT_EQ(store->getInt("isRated"), 1);
    EXPECT_FALSE(panel->activeSelf());
}

}  // namespace
