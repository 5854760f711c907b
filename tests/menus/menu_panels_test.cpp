// The progression panels in the shipped menu: the mode picker rebuilds the menu for the new mode,
// the first menu's buttons open the panels, the vehicle a player only browsed is never the one they
// drive, and the back key closes the panels.

#include <gtest/gtest.h>

#include "menus/back_key.hpp"
#include "menus/garage.hpp"
#include "menus/level_selection.hpp"
#include "menus/store.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/random.hpp"
#include "platform/store/memory_prefs.hpp"
#include "platform/ui/theme.hpp"
#include "scenes/scenes.hpp"
#include "state/game_data.hpp"
#include "state/global_constant.hpp"
#include "state/run_choice.hpp"
#include "state/vehicle_choice.hpp"
#include "support/click.hpp"

namespace {

constexpr double kFrame = 1.0 / 64.0;

TEST(PlayableVehicle, OnlyOwnedVehiclesOfTheModeArePlayed) {
    kb::installPrefs(std::make_shared<kb::MemoryPrefs>());
    GameData& data = GameData::Instance();
    data.SetisPurchased(2, 1);
    data.SetSelectedCar(2, 1);
    data.SetSelectedCar(1, 0);  // recorded but not owned in mode 0
    struct Case {
        int index, mode, count, played;
    };
    const Case cases[] = {
        {0, 0, 3, 0}, {2, 1, 3, 2},  {1, 1, 3, 2},  // not owned: the recorded one
        {2, 0, 3, 0},                               // owned in another mode only
        {5, 1, 3, 2}, {-1, 1, 3, 2},                // not in the list
        {2, 1, 2, 0},                               // the recorded one is not in the list either
    };
    for (const Case& c : cases)
        EXPECT_EQ(state::playableVehicle(c.index, c.mode, c.count), c.played) << c.index << "/" << c.mode;
}

class MenuPanelsTest : public ::testing::Test {
  protected:
    MenuPanelsTest() {
        kb::installPrefs(store);
        GlobalConstant::resetForTests();
        kb::Random::seed(9);
        content::registerScenes(engine);
        engine.loadScene("Menu");
        frames(2);
    }
    void frames(int n) { engine.runFrames(n, kFrame); }
    kb::Button& button(const std::string& name) const {
        for (kb::Button* b : engine.findObjectsOfType<kb::Button>())
            if (b->gameObject().name() == name) return *b;
        throw kb::MissingReference(name.c_str());
    }
    void click(const std::string& name) {
        support::postClick(engine, button(name));
        frames(2);
    }
    Store& shop() const { return *engine.findObjectOfType<Store>(); }
    bool shown(const char* name) const {
        kb::GameObject* o = engine.find(name);
        return o && o->activeInHierarchy();
    }

    std::shared_ptr<kb::MemoryPrefs> store = std::make_shared<kb::MemoryPrefs>();
    kb::Engine engine;
};

TEST_F(MenuPanelsTest, TheModePickerRebuildsTheMenuForTheMode) {
    click("btnStore");
    EXPECT_EQ(shop().vehicleCount(), 3);
    click("StoreBack");
    click("Mode3");
    frames(2);
    EXPECT_EQ(GameData::Instance().getMode(), 3);
    click("btnStore");
    EXPECT_EQ(shop().vehicleCount(), 2);
    EXPECT_EQ(GameData::Instance().GetisPurchased(0, 3), 3);
}

TEST_F(MenuPanelsTest, ABrowsedVehicleIsNotDrivenAfterLeavingTheStore) {
    click("btnStore");
    click("NextCar");
    EXPECT_EQ(GlobalConstant::CarIndex, 1);
    click("StoreBack");
    EXPECT_EQ(GlobalConstant::CarIndex, 0);
    EXPECT_TRUE(shown("firstMenu"));
    EXPECT_FALSE(shown("StorePanel"));
}

TEST_F(MenuPanelsTest, TheBackKeyClosesTheStoreAndLevelSelection) {
    click("btnStore");
    click("Select");
    ASSERT_TRUE(shown("LevelPanel"));
    MenuBackKey& back = *engine.findObjectOfType<MenuBackKey>();
    EXPECT_TRUE(back.back());
    frames(1);
    EXPECT_TRUE(shown("StorePanel"));
    EXPECT_TRUE(back.back());
    frames(1);
    EXPECT_TRUE(shown("firstMenu"));
}

TEST_F(MenuPanelsTest, ThePaintShopShowsTheVehicleChosenLast) {
    GameData::Instance().SetisPurchased(2, 0);
    click("btnBusSelection");
    click("Bus2");
    click("GarageBack");
    click("btnGarageBus");
    EXPECT_TRUE(shown("GaragePanel"));
    EXPECT_TRUE(shown("GarageModel2"));
    EXPECT_FALSE(shown("GarageModel0"));
    click("Paint1");
    EXPECT_EQ(GameData::Instance().getMetrialID(2), 1);
}

}  // namespace

namespace {

// Bus selection on a fresh install: the first vehicle open, the others locked with their names on the
// lock (not only on the greyed face under it), every card's face taking its states from the theme.
TEST_F(MenuPanelsTest, LockedVehiclesKeepTheirNamesAndTheCardsTheThemesStates) {
    click("btnBusSelection");
    ASSERT_TRUE(shown("BusSelectionPanel"));
    const kb::ui::ButtonStyle& accent = *kb::ui::theme().button("accent");
    const char* names[] = {"City Bus", "Express Bus", "Coach"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        kb::Button& card = button("Bus" + std::to_string(i));
        EXPECT_EQ(card.interactable, i == 0);
        kb::GameObject* lock = card.gameObject().find("Lock");
        ASSERT_NE(lock, nullptr);
        EXPECT_EQ(lock->activeSelf(), i != 0);
        EXPECT_EQ(lock->find("Name")->getComponent<kb::Text>()->text, names[i]);
        EXPECT_EQ(card.gameObject().find("Name")->getComponent<kb::Text>()->text, names[i]);
        ASSERT_TRUE(card.stateColors);
        EXPECT_EQ(card.stateColors->pressed, accent.pressed);
        EXPECT_EQ(card.stateColors->disabled, accent.disabled);
        // The face keeps the theme's colour under its picture, so the drawer uses the themed states.
        EXPECT_EQ(card.gameObject().getComponent<kb::Image>()->color, accent.normal);
    }
    // A locked card answers a tap with the info panel.
    support::postClick(engine, *button("Bus1").gameObject().find("Lock")->getComponent<kb::Button>());
    frames(2);
    EXPECT_TRUE(shown("InfoPanel"));
}

}  // namespace
