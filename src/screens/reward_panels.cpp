/*
 * Builds the panels that give cash or ask for a rating, along with the ads manager and a test
 * panel for ads. The build functions each create one piece, bind its widgets to its component and
 * return an object, so they can be used apart from the menu. addRewardPanels queues menuRewards,
 * which calls them during the menu build, swaps the results in for the menu's placeholders and
 * binds the buttons that open them. Widgets are mostly used without a null check, so the names and
 * paths here must match the screen files exactly.
 */
#include "screens/reward_panels.hpp"

#include <string>

#include "menus/back_key.hpp"
#include "menus/main_menu.hpp"
#include "platform/ui/widgets.hpp"
#include "rewards/adds_manager.hpp"
#include "rewards/chest_by_time.hpp"
#include "rewards/free_cash.hpp"
#include "rewards/rate_us.hpp"
#include "screens/menu_build.hpp"
#include "screens/screen_list.hpp"
#include "screens/ui_style.hpp"
#include "state/build_config.hpp"

namespace content {
namespace {

// Scene values of the reward components.
constexpr int kFreeCashReward = 500;
// Given to the chest in bindChest: 500 cash with a wait of two hours.
constexpr int kChestCash = 500;
constexpr double kChestHours = 2.0;

}  // namespace

// Makes the rating prompt's check once per start of the scene that holds it.
class RatePromptCheck final : public kb::Component {
  protected:
    void onStarted() override {
        // The prompt is looked up at start, not stored, and without one there is no check.
        if (RateUS_Popup* prompt = RateUS_Popup::instance.get()) prompt->CheckRateUS();
    }
};

kb::GameObject* addAdsManager(kb::Engine& e) {
    // All identifiers and links come from the build configuration, so changing them needs no edit
    // here. The names differ on the two sides: TarvoID takes networkBGameId and appId takes
    // networkAAppId.
    const state::BuildConfig& config = state::buildConfig();
    kb::GameObject* o = e.createObject("AddsManager");
    auto* m = o->addComponent<AddsManager>();
    m->BannerID = config.bannerId;
    m->InterstitialID = config.interstitialId;
    m->TarvoID = config.networkBGameId;
    m->moreGamesLink = config.moreGamesLink;
    m->facebookLink = config.facebookLink;
    m->PrivacyPolicyLink = config.privacyPolicyLink;
    m->appId = config.networkAAppId;
    return o;
}

kb::GameObject* buildFreeCashPopup(kb::Engine& e, kb::GameObject* canvas) {
    const kb::ui::BuiltScreen screen = kb::ui::buildScreen(e, canvas, screens::freeCash());
    kb::GameObject* popup = screen.top;
    auto* f = popup->addComponent<FreeCash>();
    f->reward = kFreeCashReward;
    // The offer, the reward view and the amount in the component all come from one constant, so
    // the text cannot disagree with what FreeCash is told to give.
    const std::string amount = std::to_string(kFreeCashReward);
    screen.text("popupViewAddsConfirmation/Text")->text = "Watch a short video and get " + amount + " cash.";
    screen.button("popupViewAddsConfirmation/btnViewAdd")
        ->addListener("btnViewAdd", f, &FreeCash::btnViewAdd);
    // Each of the three views has its own btnClosePopup, so the view's name has to be part of the
    // path. All three call the same operation.
    for (const char* part : {"popupViewAddsConfirmation", "popupGetReward", "popupRewardNotAvailble"})
        screen.button(std::string(part) + "/btnClosePopup")
            ->addListener("btnClosePopup", f, &FreeCash::btnClosePopup);
    f->cash = screen.text("popupGetReward/cash");
    f->cash->text = amount;
    f->popupGetReward = screen.find("popupGetReward");
    f->popupRewardNotAvailble = screen.find("popupRewardNotAvailble");
    f->popupViewAddsConfirmation = screen.find("popupViewAddsConfirmation");
    return popup;
}

kb::GameObject* bindChest(kb::GameObject& card) {
    card.setActive(false);  // the chest starts once its views are in place
    auto* c = card.addComponent<ChestByTime>();
    c->rewardCash = kChestCash;
    c->timeInHours = kChestHours;
    // Each path must lead to an object in the card, because the result of find is used at once.
    auto text = [&](const char* path) { return card.find(path)->getComponent<kb::Text>(); };
    c->hours = text("lockedObject/hours");
    c->min = text("lockedObject/min");
    c->sec = text("lockedObject/sec");
    c->chestInfo = text("chestInfo");
    c->cashDisplayerText = text("unlockedObject/cashDisplayerText");
    kb::GameObject* claim = card.find("unlockedObject/GetReward");
    claim->getComponent<kb::Button>()->addListener("GetReward", c, &ChestByTime::GetReward);
    // The claim button's own label doubles as the text for the received cash.
    c->recievedCash = claim->find("Label")->getComponent<kb::Text>();
    kb::GameObject* open = card.find("unlockedObject");
    // The card starts in its locked look, with only the unlocked half hidden here.
    open->setActive(false);
    c->lockedObject = card.find("lockedObject");
    c->unlockedObject = open;
    // Has to stay last: activating the card earlier would let the component start with views still
    // unset.
    card.setActive(true);
    return &card;
}

kb::GameObject* buildRatePrompt(kb::Engine& e) {
    kb::GameObject* root = e.createObject("RateUS_Popup");
    // The prompt has a canvas of its own with a high sorting order, so it does not depend on the
    // menu's canvas.
    root->addComponent<kb::Canvas>()->sortingOrder = 500;
    root->addComponent<kb::RectTransform>()->size = ui::kCanvasSize;
    auto* p = root->addComponent<RateUS_Popup>();
    const kb::ui::BuiltScreen screen = kb::ui::buildScreen(e, root, screens::ratePrompt());
    for (int n = 1; n <= 5; ++n)
        screen.button("Star" + std::to_string(n))->addListener("RateUs", p, [n](RateUS_Popup& r) {
            r.RateUs(n);
        });
    screen.button("btnRateClick")->addListener("btnRateClick", p, &RateUS_Popup::btnRateClick);
    screen.button("btnNoClick")->addListener("btnNoClick", p, &RateUS_Popup::btnNoClick);
    // popUp is the screen inside the root, not the root itself, so hiding the prompt leaves the
    // object with the component active.
    p->popUp = screen.top;
    // The check belongs to the scene, so each entry of the scene counts, not only the first.
    e.createObject("RateUsCheck")->addComponent<RatePromptCheck>();
    return root;
}

kb::GameObject* buildStarPanel(kb::Engine& e, kb::GameObject* canvas) {
    const kb::ui::BuiltScreen screen = kb::ui::buildScreen(e, canvas, screens::rateStars());
    kb::GameObject* panel = screen.top;
    auto* r = panel->addComponent<rateUSButtonClick>();
    r->rateUs = panel;
    for (int n = 1; n <= 5; ++n) {
        const std::string star = "Star" + std::to_string(n);
        // Stars are named from 1 but stored from 0: the "On" part of Star3 is stars[2], while a
        // press on it calls Rateing(3).
        r->stars.emplace_back(screen.find(star + "/On"));
        screen.button(star)->addListener("Rateing", r, [n](rateUSButtonClick& b) { b.Rateing(n); });
    }
    // By default the back button only hides the panel; menuRewards replaces this listener when the
    // panel belongs to the menu.
    screen.button("btnRateUsBack")->addListener("btnRateUsBack", panel, [](kb::GameObject& o) {
        o.setActive(false);
    });
    return panel;
}

kb::GameObject* buildAdsTestPanel(kb::Engine& e, kb::GameObject* canvas) {
    const kb::ui::BuiltScreen screen = kb::ui::buildScreen(e, canvas, screens::adsTest());
    kb::GameObject* panel = screen.top;
    auto* t = panel->addComponent<AdsTest>();
    struct Row {
        const char* op;
        void (AdsTest::*action)();
    };
    // One string serves as both widget name and listener name, so a new row also needs a button of
    // that name in the screen file.
    const Row rows[] = {{"kestoInterStitial", &AdsTest::kestoInterStitial},
                        {"tarvoVideoSkipable", &AdsTest::tarvoVideoSkipable},
                        {"tarvoVideoRewarded", &AdsTest::tarvoVideoRewarded},
                        {"brimoInterstitial", &AdsTest::brimoInterstitial}};
    for (const Row& row : rows) screen.button(row.op)->addListener(row.op, t, row.action);
    screen.button("Close")->addListener("Close", panel, [](kb::GameObject& o) { o.setActive(false); });
    return panel;
}

}  // namespace content

namespace content {
namespace {

// Puts a reward panel where the menu had its placeholder, closing with the back key too.
void replacePanel(MenuBuild& b, kb::Ref<kb::GameObject>& field, kb::GameObject* panel) {
    // `field` is a reference to the owner's own Ref, so the assignment below redirects the menu to
    // the new panel. The new panel has already been built by the time the old one is destroyed.
    if (kb::GameObject* old = field.get()) b.engine->destroy(old);
    field = panel;
    b.backKey->addPanel(*panel, [p = kb::Ref<kb::GameObject>(panel)] {
        if (kb::GameObject* o = p.get()) o->setActive(false);
    });
}

void menuRewards(MenuBuild& b) {
    kb::Engine& e = *b.engine;
    kb::GameObject* canvas = b.canvas.get();

    replacePanel(b, b.promptButtons->popupFreeCash, buildFreeCashPopup(e, canvas));
    if (kb::Button* freeCash = firstMenuButton(b, "btnFreeCash", "Free cash"))
        freeCash->addListener("OnClickbtnFreeCash", b.promptButtons.get(),
                              &MainMenuButton::OnClickbtnFreeCash);

    kb::GameObject* stars = buildStarPanel(e, canvas);
    if (kb::Button* later = stars->find("btnRateUsBack")->getComponent<kb::Button>()) {
        // In the menu, leaving the star panel goes through the panel switcher, so the listener
        // that merely hides it is removed first.
        later->removeAllListeners();
        later->addListener("BtnClick", b.menu.get(), [](Main_menu& m) { m.BtnClick("btnRateUsBack"); });
    }
    replacePanel(b, b.menu->rateUSPanel, stars);
    if (kb::Button* rate = firstMenuButton(b, "btnRateUs", "Rate us"))
        rate->addListener("BtnClick", b.menu.get(), [](Main_menu& m) { m.BtnClick("btnRateUs"); });

    // The chest is a card already placed in the first menu's screen; a screen without one simply
    // has no chest.
    if (kb::GameObject* chest = b.firstScreen.find("ChestByTime")) bindChest(*chest);
    buildRatePrompt(e);
    // A function is registered, not a pointer, so each call finds the prompt that exists at that
    // moment, or null if there is none.
    setRatingPromptPanel([]() -> kb::GameObject* {
        RateUS_Popup* prompt = RateUS_Popup::instance.get();
        return prompt ? prompt->popUp.get() : nullptr;
    });

    if (state::isDevelopmentBuild()) {
        kb::GameObject* test = buildAdsTestPanel(e, canvas);
        kb::Button* open = addMenuButton(b, "btnAdsTest", "Ad test");
        // addMenuButton binds the press to BtnClick, which is cleared again because this panel is
        // opened directly and not by the switcher.
        open->removeAllListeners();
        open->addListener("AdsTest", test, [](kb::GameObject& panel) { panel.setActive(true); });
    }
}

}  // namespace

void addRewardPanels(MenuOptions& menu) {
    // Nothing is built yet: the hook runs with the other panels, in the order they were added.
    menu.panels.push_back(menuRewards);
}

}  // namespace content
