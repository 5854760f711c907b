// The vehicle store: what each shown vehicle puts on screen, the card strip's slide, browsing, buying
// at and below the price, the error panel's way back, selecting, and ownership per mode.

#include "menus/menu_fixture.hpp"

namespace {

using progression::MenuTest;
using progression::StorePanel;

// Adds to the shared menu fixture an opened store and a check on which vehicle model is visible.
class StoreTest : public MenuTest {
  protected:
    // The position of a price in the list is the vehicle's index. The store reads the mode and the
    // recorded vehicle when it is switched on, so tests set cash, mode or ownership that matter at
    // opening before calling this.
    StorePanel open(const std::vector<int>& prices) {
        StorePanel p = storePanel(prices);
        frame();
        p.store->gameObject().setActive(true);
        return p;
    }
    // Gives the index of the one active model, -1 when none is active and -2 when several are.
    // With models 0 and 1 both on, the value goes from -1 to 0 to -2, and a further active model
    // leaves it at -2, so a wrong overlap cannot pass for a valid index.
    static int shownModel(const Store& s) {
        int shown = -1;
        for (std::size_t i = 0; i < s.CarsModel.size(); ++i)
            if (s.CarsModel[i]->activeSelf()) shown = shown == -1 ? static_cast<int>(i) : -2;
        return shown;
    }
};

TEST_F(StoreTest, FreshInstallShowsTheFreeFirstVehicleOwned) {
    StorePanel p = open({0, 3000, 6000});
    Store& s = *p.store;
    EXPECT_EQ(s.index, 0);
    EXPECT_EQ(GlobalConstant::CarIndex, 0);
    // The arguments are vehicle and mode. A value of 3 stands for owned and 0 for not owned
    // throughout these tests.
    EXPECT_EQ(GameData::Instance().GetisPurchased(0, 0), 3);
    EXPECT_TRUE(s.selectButton->activeSelf());
    EXPECT_FALSE(s.purchasePanel->activeSelf());
    EXPECT_FALSE(s.previousBtn->interactable);
    EXPECT_TRUE(s.nextBtn->interactable);
    EXPECT_EQ(shownModel(s), 0);
    EXPECT_EQ(s.CarsModel[0]->localPosition(), (kb::Vec3{1.0f, 0.0f, 2.0f}));
    EXPECT_EQ(s.allCarsBtnImage[0]->sprite, hover);
    EXPECT_EQ(s.allCarsBtnImage[0]->gameObject().localScale(), (kb::Vec3{1.4f, 1.4f, 1.0f}));
    EXPECT_EQ(s.allCarsBtnImage[1]->sprite, normal);
    EXPECT_FLOAT_EQ(s.enginSlider->fillAmount, 0.1f);
    EXPECT_FLOAT_EQ(s.breakeSlider->fillAmount, 0.2f);
    EXPECT_FLOAT_EQ(s.accelerationSlider->fillAmount, 0.3f);
    // Opening shows the first vehicle without the click sound that browsing makes.
    EXPECT_EQ(clicks(), 0);
}

TEST_F(StoreTest, AVehicleForSaleShowsItsPricesAndRatings) {
    StorePanel p = open({0, 3000, 6000});
    Store& s = *p.store;
    s.nextCarShow(1);
    EXPECT_EQ(s.index, 1);
    EXPECT_EQ(GlobalConstant::CarIndex, 1);
    EXPECT_TRUE(s.purchasePanel->activeSelf());
    EXPECT_FALSE(s.selectButton->activeSelf());
    EXPECT_EQ(s.totalCashText->text, "3000");
    // The gold price shown is a tenth of the cash price: 3000 in cash gives 300.
    EXPECT_EQ(s.totalGoldText->text, "300");
    EXPECT_FLOAT_EQ(s.enginSlider->fillAmount, 0.2f);
    EXPECT_EQ(shownModel(s), 1);
    EXPECT_EQ(s.allCarsBtnImage[0]->sprite, normal);
    EXPECT_EQ(s.allCarsBtnImage[0]->gameObject().localScale(), (kb::Vec3{1.0f}));
    // The strip's target moves 200 to the left per card, so card 1 lies at -200 and card 2, used
    // in the slide test, at -400.
    EXPECT_EQ(s.end, (kb::Vec3{-200.0f, 0.0f, 0.0f}));
    EXPECT_EQ(clicks(), 1);
    // Browsing never records the mode's vehicle.
    EXPECT_EQ(GameData::Instance().GetSelectedCar(0), 0);
}

// Progress grows by 0.15 a step and stops at 1. Six steps give 0.9, or -360 on the way to -400;
// the seventh would give 1.05 and is held at the target.
TEST_F(StoreTest, TheStripReachesItsCardOnTheSeventhStepAndSlidesDoNotCancel) {
    StorePanel p = open({0, 100, 200});
    Store& s = *p.store;
    kb::GameObject& strip = s.CarSlidPanel.required();
    frames(7);  // the slide to card 0 is where the strip already is
    s.SelectedCar(2);
    // The first step runs at once.
    EXPECT_FLOAT_EQ(strip.localPosition().x, -400.0f * 0.15f);
    frames(5);
    // Five frames after the immediate first step make six steps, so the strip is near -360 and not
    // yet there.
    EXPECT_LT(strip.localPosition().x, -300.0f);
    EXPECT_GT(strip.localPosition().x, -400.0f);
    frame();
    EXPECT_FLOAT_EQ(strip.localPosition().x, -400.0f);
    EXPECT_EQ(s.runningSequences("lerpCourten"), 1);  // it ends at its next wait
    frame();
    EXPECT_EQ(s.runningSequences("lerpCourten"), 0);

    s.SelectedCar(0);
    // The second choice starts its own slide while the first is still running, and both are
    // counted.
    s.SelectedCar(1);
    EXPECT_EQ(s.runningSequences("lerpCourten"), 2);
}

TEST_F(StoreTest, TappingTheLastCardAndTheArrowsAtTheEnds) {
    StorePanel p = open({0, 10, 20, 30});
    Store& s = *p.store;
    s.SelectedCar(3);
    EXPECT_TRUE(s.previousBtn->interactable);
    EXPECT_FALSE(s.nextBtn->interactable);
    s.nextCarShow(1);  // past the end by a direct call: stays on the last
    EXPECT_EQ(s.index, 3);
    s.nextCarShow(-1);
    EXPECT_EQ(s.index, 2);
    EXPECT_TRUE(s.nextBtn->interactable);
    s.nextCarShow(0);  // the current one again, with the click
    EXPECT_EQ(s.index, 2);
    EXPECT_EQ(shownModel(s), 2);
    // The three nextCarShow calls click, including the one stopped at the end and the one that
    // stays put. SelectedCar makes no click.
    EXPECT_EQ(clicks(), 3);
}

// The one vehicle is both first and last, so both end rules apply together.
TEST_F(StoreTest, ASingleVehicleStoreHasNoArrows) {
    StorePanel p = open({0});
    EXPECT_FALSE(p.store->previousBtn->interactable);
    EXPECT_FALSE(p.store->nextBtn->interactable);
}

TEST_F(StoreTest, BuyingAtExactlyThePriceLeavesNothingAndOneLessShowsTheError) {
    struct Case {
        int cash;
        bool bought;
        int after;
    };
    for (const Case& c : {Case{3000, true, 0}, Case{2999, false, 2999}, Case{5000, true, 2000}}) {
        // Wipes the purchase and cash of the previous round; otherwise vehicle 1 would already be
        // owned in the second case.
        store->deleteAll();
        GameData::Instance().setCash(c.cash);
        StorePanel p = open({0, 3000});
        Store& s = *p.store;
        s.SelectedCar(1);
        // Clicks add up over the rounds, so Buy's single click is measured from here.
        const int before = clicks();
        s.Buy();
        EXPECT_EQ(GameData::Instance().getCash(), c.after) << c.cash;
        EXPECT_EQ(GameData::Instance().GetisPurchased(1, 0), c.bought ? 3 : 0) << c.cash;
        EXPECT_EQ(clicks(), before + 1) << c.cash;
        // A purchase leaves the store open, while a refusal closes it and switches on the error
        // panel and the main camera in its place.
        EXPECT_EQ(s.gameObject().activeSelf(), c.bought) << c.cash;
        EXPECT_EQ(s.errorPannel->activeSelf(), !c.bought) << c.cash;
        EXPECT_EQ(s.mainCamera->activeSelf(), !c.bought) << c.cash;
        if (c.bought) {
            EXPECT_TRUE(s.selectButton->activeSelf());
            EXPECT_FALSE(s.purchasePanel->activeSelf());
        }
        // Clears away this round's store, error panel and camera, and runs a frame, before the
        // next round builds its own set.
        engine.destroy(&s.gameObject());
        engine.destroy(s.errorPannel.get());
        engine.destroy(s.mainCamera.get());
        frame();
    }
}

TEST_F(StoreTest, TheErrorPanelLeadsBackToTheVehicleThePlayerTriedToBuy) {
    GameData::Instance().setCash(100);
    StorePanel p = open({0, 3000, 6000});
    Store& s = *p.store;
    s.SelectedCar(2);
    s.Buy();
    ASSERT_TRUE(s.errorPannel->activeSelf());
    s.backFromError();
    EXPECT_FALSE(s.errorPannel->activeSelf());
    EXPECT_FALSE(s.mainCamera->activeSelf());
    EXPECT_TRUE(s.gameObject().activeSelf());
    // The store comes back on the vehicle being looked at, although no vehicle was selected or
    // bought.
    EXPECT_EQ(s.index, 2);
    EXPECT_TRUE(s.purchasePanel->activeSelf());
    EXPECT_EQ(GameData::Instance().getCash(), 100);
}

TEST_F(StoreTest, SelectingRecordsTheModesVehicleAndOpensLevelSelection) {
    // Vehicle 2 is made owned in mode 1, the mode set next, so the select button appears instead
    // of the price.
    GameData::Instance().SetisPurchased(2, 1);
    GameData::Instance().SetMode(1);
    StorePanel p = open({0, 10, 20});
    Store& s = *p.store;
    s.SelectedCar(2);
    EXPECT_TRUE(s.selectButton->activeSelf());
    s.loadLevel();
    EXPECT_EQ(GameData::Instance().GetSelectedCar(1), 2);
    // The choice is recorded for mode 1, so mode 0 keeps its first vehicle.
    EXPECT_EQ(GameData::Instance().GetSelectedCar(0), 0);
    EXPECT_EQ(GlobalConstant::CarIndex, 2);
    EXPECT_TRUE(s.BGCamera->activeSelf());
    EXPECT_TRUE(p.levelPanel->activeSelf());
    EXPECT_FALSE(s.gameObject().activeSelf());
    EXPECT_EQ(clicks(), 1);

    // The next opening starts from the recorded vehicle.
    s.gameObject().setActive(true);
    EXPECT_EQ(s.index, 2);
}

TEST_F(StoreTest, OwnershipIsKeptPerMode) {
    GameData::Instance().setCash(10000);
    StorePanel p = open({0, 100, 200});
    Store& s = *p.store;
    s.SelectedCar(2);
    s.Buy();
    EXPECT_EQ(GameData::Instance().GetisPurchased(2, 0), 3);

    // The mode changes while the store is closed, and switching it on again makes it show
    // ownership for the new mode.
    s.gameObject().setActive(false);
    GameData::Instance().SetMode(1);
    s.gameObject().setActive(true);
    s.SelectedCar(2);
    EXPECT_TRUE(s.purchasePanel->activeSelf());
    EXPECT_EQ(GameData::Instance().GetisPurchased(2, 1), 0);
    EXPECT_EQ(GameData::Instance().GetisPurchased(0, 1), 3);  // vehicle 0 is free in every mode
}

// With two vehicles the valid indexes are 0 and 1, so a recorded 9 falls back to showing 0. The
// stored 9 is left alone, since merely opening the store must not overwrite the player's choice.
TEST_F(StoreTest, ARecordedVehicleTheStoreDoesNotSellShowsTheFirstAndKeepsTheRecord) {
    GameData::Instance().SetSelectedCar(9, 0);
    StorePanel p = open({0, 100});
    EXPECT_EQ(p.store->index, 0);
    EXPECT_EQ(GameData::Instance().GetSelectedCar(0), 9);
}

}  // namespace
