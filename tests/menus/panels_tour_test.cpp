// Not a check: a tour of the menu's progression panels that saves what a player sees (first menu with
// the mode picker, the store on an owned and a for-sale vehicle, level selection, bus selection, the
// garage with each paint, another mode's store) as PNGs. Disabled by default; run it with
//   KB_SCREENSHOT_DIR=<folder> test_progression --gtest_also_run_disabled_tests --gtest_filter='*Tour*'

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "autopilot/autopilot.hpp"
#include "level/game_manager.hpp"
#include "level/timer.hpp"
#include "level/vehicle_script.hpp"
#include "menus/scene_loading.hpp"
#include "menus/store.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/random.hpp"
#include "platform/render/window.hpp"
#include "platform/store/memory_prefs.hpp"
#include "platform/vehicle/scripted_driver.hpp"
#include "platform/vehicle/vehicle.hpp"
#include "scenes/scenes.hpp"
#include "screens/progression_panels.hpp"
#include "state/game_data.hpp"
#include "state/global_constant.hpp"
#include "state/run_choice.hpp"
#include "support/click.hpp"
#include "support/offscreen_window.hpp"

namespace {

// Drives the menu and two gameplay scenes by script and saves a PNG at chosen moments. The fixture
// prepares an offscreen window, in-memory preferences and an engine; click() presses a button by
// its name and lets a little game time pass, and shot() lets the screen settle before it draws and
// saves. Saved values are written before the scene that shows them is loaded. Each step relies on
// the panel the step before left open, so clicks cannot be reordered freely.
constexpr double kFrame = 1.0 / 60.0;

// Members are destroyed in reverse order, so the window goes before the engine it draws, and the
// engine before the store.
class PanelsTour : public ::testing::Test {
  protected:
    void SetUp() override {
        // SDL reads these variables when it starts its video and audio, so they are set before the
        // window is made. The last argument replaces a value already in the environment.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        kb::installPrefs(store);
        GlobalConstant::resetForTests();
        LoadingGame_Manager::isDisplayed = false;  // each tour starts at the welcome overlay
        kb::Random::seed(3);
        window = test_support::offscreenWindow();
        // Skipping inside SetUp leaves it at once, and the test body does not run, so nothing
        // later has to cope with a window that failed.
        if (!window->ok()) GTEST_SKIP() << "no offscreen GL window here: " << window->error();
        folder = test_support::screenshotFolder();
        content::registerScenes(engine);
    }

    void shot(const std::string& name) {
        // Half a second is 30 frames, which lets a panel opened by the last click take its place
        // before it is drawn.
        engine.runFor(0.5, kFrame);
        window->pumpEvents(engine);
        window->draw(engine);
        EXPECT_TRUE(window->saveScreenshot(folder + "/" + name + ".png")) << name;
    }
    // Returns the first button with that name, or null. It does not test whether the button is
    // active, so a caller that cares has to check that, as the tour does for the rating prompt.
    kb::Button* find(const std::string& name) const {
        for (kb::Button* b : engine.findObjectsOfType<kb::Button>())
            if (b->gameObject().name() == name) return b;
        return nullptr;
    }
    // A missing button fails the test but returns from this helper only, so the tour goes on with
    // its next step.
    void click(const std::string& name) {
        kb::Button* b = find(name);
        ASSERT_NE(b, nullptr) << name;
        support::postClick(engine, *b);
        engine.runFor(0.1, kFrame);
    }

    std::shared_ptr<kb::MemoryPrefs> store = std::make_shared<kb::MemoryPrefs>();
    kb::Engine engine;
    std::unique_ptr<kb::render::Window> window;
    std::string folder;
};

TEST_F(PanelsTour, DISABLED_TourOfTheProgressionPanels) {
    // Vehicle 1 of mode 0 is made owned for the store part: NextCar twice goes from vehicle 0 to
    // 2, which is for sale, and PreviousCar comes back to 1, which Select can then accept.
    GameData::Instance().SetisPurchased(1, 0);
    store->setInt("Stars00", 1);
    store->setInt("xp00", 640);
    engine.loadScene("Menu");
    engine.runFor(0.2, kFrame);
    click("btnOverlayPlay");
    shot("p01_first_menu");
    click("btnStore");
    shot("p02_store_owned");
    click("NextCar");
    click("NextCar");
    shot("p03_store_for_sale");
    click("Buy");
    shot("p04_store_not_enough_cash");
    click("ErrorBack");
    click("PreviousCar");
    click("Select");
    shot("p05_level_selection");
    click("NextPage");
    shot("p06_level_selection_page2");
    click("LevelsBack");
    click("StoreBack");
    click("btnBusSelection");
    shot("p07_bus_selection");
    click("Bus1");
    shot("p08_garage_paint1");
    click("Paint1");
    shot("p09_garage_paint2");
    click("GarageBack");
    click("btnFreeCash");
    shot("p10_free_cash");
    click("btnClosePopup");
    // The mode number is used twice in the file name, so mode 2 is saved as "p12_store_mode2".
    for (int m = 1; m <= 3; ++m) {
        click("Mode" + std::to_string(m));
        engine.runFor(0.2, kFrame);
        // A player answers the rating prompt first when it comes up on the menu.
        if (kb::Button* later = find("btnNoClick"); later && later->gameObject().activeInHierarchy())
            click("btnNoClick");
        click("btnStore");
        shot("p1" + std::to_string(m) + "_store_mode" + std::to_string(m));
        click("StoreBack");
    }
    // Progress is raised before the level selection is opened again, so that the last picture
    // shows it with more levels reached.
    GameData::Instance().SetLevelMonster(5);
    click("Mode1");
    click("btnStore");
    click("Select");
    shot("p20_levels_mode1_progress5");
}

TEST_F(PanelsTour, DISABLED_TourOfTheCompletePanel) {
    store->setInt("xp00", 900);
    engine.loadScene("gameplay");
    engine.runFor(14.0, kFrame);
    const content::GameplayBuild& b = content::gameplayBuild(engine);
    // Cash and stars are filled in before the panel is activated, so that they are there when it
    // comes up.
    b.manager->levelCash = 480;
    // Each vehicle that has a vehicleScript gets the stars, which saves finding out which one is
    // being played.
    for (const auto& v : b.vehicles)
        if (auto* script = v->getComponent<vehicleScript>()) script->star = 2;
    b.canvas->find("CompletePanel")->setActive(true);
    shot("p30_level_complete");
}

// Lets the autopilot drive level 9 up to its timed stretch, then halts the bus there until the
// time runs out.
TEST_F(PanelsTour, DISABLED_TourOfTheCountdownRunningOut) {
    engine.loadScene(content::kGameplayScene, RunChoice{0, 0, 9, "gameplay"});  // "Against the Clock"
    engine.frame(kFrame);
    kb::Ref<content::Autopilot> pilot(content::startAutopilot(engine, nullptr));
    // The appearance of a timer object marks the start of the timed stretch. The limit of 300
    // seconds is game time, run in frames of 1/60 second.
    ASSERT_TRUE(engine.runUntil([&] { return engine.findObjectOfType<timer>() != nullptr; }, 300.0, kFrame));
    // The driver stops inside the timed stretch: the fail panel opens over the last "00".
    engine.destroy(&pilot->gameObject());
    const content::GameplayBuild& b = content::gameplayBuild(engine);
    kb::GameObject& bus = b.vehicles.at(0).required();
    bus.getComponent<kb::ScriptedDriver>()->cancel();
    // With the scripted drive cancelled the bus could still roll on, so full brake and handbrake
    // hold it.
    bus.getComponent<kb::Vehicle>()->setScriptedInput({.brake = 1.0f, .handbrake = true});
    ASSERT_TRUE(engine.runUntil([&] { return b.manager->failPanel->activeSelf(); }, 12.0, kFrame));
    shot("p40_countdown_failed");
}

}  // namespace
