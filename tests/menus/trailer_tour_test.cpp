// Not a check: a tour of a truck-and-trailer level that saves what a player sees (the goals card, the
// parked trailer with its hint behind the truck, what HITCH says short of it, the truck backed under
// it, the coupled rig on the road and round a bend) as PNGs. Disabled by default; run it with
//   KB_SCREENSHOT_DIR=<folder> test_menus --gtest_also_run_disabled_tests --gtest_filter='*TrailerTour*'

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "autopilot/autopilot.hpp"
#include "level/small_components.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/random.hpp"
#include "platform/render/window.hpp"
#include "platform/store/memory_prefs.hpp"
#include "platform/ui/widgets.hpp"
#include "platform/vehicle/trailer.hpp"
#include "scenes/scenes.hpp"
#include "state/game_data.hpp"
#include "state/global_constant.hpp"
#include "state/run_choice.hpp"
#include "support/offscreen_window.hpp"

namespace {

constexpr double kFrame = 1.0 / 60.0;

TEST(TrailerTour, DISABLED_TourOfATrailerLevel) {
    auto store = std::make_shared<kb::MemoryPrefs>();
    kb::installPrefs(store);
    GlobalConstant::resetForTests();
    kb::Random::seed(5);
    UIFade::fadeIn = false;
    UIFade::fadeOut = false;
    auto window = test_support::offscreenWindow();
    if (!window->ok()) GTEST_SKIP() << "no offscreen GL window here: " << window->error();
    GameData::Instance().SetMode(3);
    kb::Engine engine;
    content::registerScenes(engine);
    engine.loadScene(content::kGameplayScene, RunChoice{3, 0, 1, "gameplay"});  // "Long Bend"
    engine.frame(kFrame);
    test_support::ScreenTour tour{*window, engine};
    const auto shot = [&](const std::string& name) { tour.shot(name); };
    std::string transcript;
    kb::Ref<content::Autopilot> pilot(
        content::startAutopilot(engine, [&](const std::string& e) { transcript += e + "\n"; }));
    ASSERT_TRUE(pilot);
    // The goals card over the intro, then the controls with the hint, the truck in front of its trailer.
    engine.runFor(1.0, kFrame);
    shot("t0_goals");
    for (int f = 0; f < 60 * 30 && transcript.find("backing under") == std::string::npos; ++f)
        engine.frame(kFrame);
    shot("t1_parked_trailer");
    // HITCH pressed short of the trailer: the hint says what is missing.
    if (kb::GameObject* hitch = content::gameplayBuild(engine).canvas->find("MobileControls/AttachTrailer"))
        hitch->getComponent<kb::Button>()->click();
    shot("t1_hitch_advice");
    for (int f = 0; f < 60 * 30 && transcript.find("trailer coupled") == std::string::npos; ++f)
        engine.frame(kFrame);
    shot("t2_coupled");
    engine.runFor(12.0, kFrame);
    shot("t3_on_the_road");
    engine.runFor(14.0, kFrame);
    shot("t4_round_the_bend");
    kb::installPrefs(nullptr);
}

}  // namespace
