// Not a check: a tour of every vehicle of every mode, in the store's showroom and in a level stopped at
// its first stop (door open), saved as PNGs. Disabled by default; run it with
//   KB_SCREENSHOT_DIR=<folder> test_menus --gtest_also_run_disabled_tests --gtest_filter='*VehicleTour*'

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "autopilot/autopilot.hpp"
#include "level/small_components.hpp"
#include "menus/store.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/random.hpp"
#include "platform/media/animation.hpp"
#include "platform/render/window.hpp"
#include "platform/store/memory_prefs.hpp"
#include "scenes/scenes.hpp"
#include "state/game_data.hpp"
#include "state/global_constant.hpp"
#include "state/run_choice.hpp"
#include "support/offscreen_window.hpp"
#include "vehicles/mode_vehicles.hpp"

namespace {

// Simulated time per frame: runFor(3.0, kFrame) steps about 180 frames, however long they take to
// draw.
constexpr double kFrame = 1.0 / 60.0;

// Each vehicle gets two engines, one after the other, that draw into the same window: the first
// for the showroom, the second for the level.
TEST(VehicleTour, DISABLED_TourOfEveryVehicle) {
    auto window = test_support::offscreenWindow();
    if (!window->ok()) GTEST_SKIP() << "no offscreen GL window here: " << window->error();
    for (int mode = 0; mode < 4; ++mode) {
        const int count = static_cast<int>(content::modeVehicles(mode).vehicles.size());
        for (int v = 0; v < count; ++v) {
            // Every vehicle starts from an empty store, reset globals and the same random seed, so
            // its pictures do not depend on the vehicles before it. The store must be in place
            // before the mode and the purchases are written.
            kb::installPrefs(std::make_shared<kb::MemoryPrefs>());
            GlobalConstant::resetForTests();
            kb::Random::seed(5);
            UIFade::fadeIn = false;
            UIFade::fadeOut = false;
            GameData::Instance().SetMode(mode);
            // Starts at 1: the first vehicle of a mode is not marked as bought here.
            for (int i = 1; i < count; ++i) GameData::Instance().SetisPurchased(i, mode);
            // Mode 3, vehicle 1 gives v31_store, v31_level and v31_stop.
            const std::string name = "v" + std::to_string(mode) + std::to_string(v);
            {
                kb::Engine engine;
                content::registerScenes(engine);
                test_support::ScreenTour tour{*window, engine};
                engine.loadScene("Menu");
                engine.runFor(3.0, kFrame);
                kb::GameObject* panel =
                    engine.find("Canvas") ? engine.find("Canvas")->find("StorePanel") : nullptr;
                // Without the panel or its Store the showroom picture is skipped and the tour goes
                // on to the level.
                if (Store* store = panel ? panel->getComponent<Store>() : nullptr) {
                    if (kb::GameObject* first = engine.find("Canvas")->find("firstMenu"))
                        first->setActive(false);
                    panel->setActive(true);
                    engine.runFrames(2);
                    // One step forward per index, which reaches vehicle v from a store that opens
                    // on vehicle 0.
                    for (int i = 0; i < v; ++i) store->nextCarShow(1);
                    engine.runFor(1.5, kFrame);
                    tour.shot(name + "_store");
                }
            }
            {
                kb::Engine engine;
                content::registerScenes(engine);
                test_support::ScreenTour tour{*window, engine};
                GlobalConstant::CarIndex = v;
                engine.loadScene(content::kGameplayScene, RunChoice{mode, v, 0, "gameplay"});
                engine.frame(kFrame);
                kb::Ref<content::Autopilot> pilot(content::startAutopilot(engine, [](const std::string&) {}));
                ASSERT_TRUE(pilot);
                engine.runFor(2.0, kFrame);
                tour.shot(name + "_level");
                // Waits at most 40 simulated seconds, 2400 frames, for the door to open at the
                // first stop. If it does not, the picture is taken anyway, wherever the vehicle
                // is.
                for (int f = 0; f < 60 * 40; ++f) {
                    engine.frame(kFrame);
                    kb::GameObject* p = engine.findWithTag("Player");
                    const kb::Animator* door = p ? p->getComponent<kb::Animator>() : nullptr;
                    if (door && door->getBool("isOpen")) break;
                }
                // Gives the door time to swing before the picture.
                engine.runFor(0.8, kFrame);
                tour.shot(name + "_stop");
            }
        }
    }
    kb::installPrefs(nullptr);
}

}  // namespace
