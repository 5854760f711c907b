// Not a check: a tour of the looks, saved as PNGs. Each environment from the driving camera and from the
// pavement looking up the street (its sky), a bus at its first stop seen from the side with the door
// open and the passengers walking, every vehicle beside the road, the trailers close up, the monster
// truck's dust off the road and the marks of a hard stop. The HUD is hidden. Disabled by default; run it with
//   KB_SCREENSHOT_DIR=<folder> test_vehicles --gtest_also_run_disabled_tests --gtest_filter='*LookTour*'

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "autopilot/autopilot.hpp"
#include "level/small_components.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/random.hpp"
#include "platform/media/animation.hpp"
#include "platform/media/render_model.hpp"
#include "platform/render/window.hpp"
#include "platform/store/memory_prefs.hpp"
#include "platform/ui/widgets.hpp"
#include "platform/vehicle/vehicle.hpp"
#include "scenes/scenes.hpp"
#include "state/game_data.hpp"
#include "state/global_constant.hpp"
#include "state/run_choice.hpp"
#include "support/offscreen_window.hpp"
#include "vehicles/mode_vehicles.hpp"
#include "world/gameplay_build.hpp"

namespace {

constexpr double kFrame = 1.0 / 60.0;

struct Level {
    kb::Engine engine;
    std::unique_ptr<test_support::ScreenTour> tour;
    kb::Ref<content::Autopilot> pilot;
    kb::GameObject* eye = nullptr;

    Level(kb::render::Window& window, int mode, int vehicle, int level, const std::string& scene) {
        kb::installPrefs(std::make_shared<kb::MemoryPrefs>());
        GlobalConstant::resetForTests();
        kb::Random::seed(5);
        UIFade::fadeIn = false;
        UIFade::fadeOut = false;
        GameData::Instance().SetMode(mode);
        for (int i = 1; i < static_cast<int>(content::modeVehicles(mode).vehicles.size()); ++i)
            GameData::Instance().SetisPurchased(i, mode);
        GlobalConstant::CarIndex = vehicle;
        content::registerScenes(engine);
        // Braces: clang 14 (the browser build's) cannot make an aggregate from parentheses.
        tour = std::make_unique<test_support::ScreenTour>(test_support::ScreenTour{window, engine});
        engine.loadScene(scene, RunChoice{mode, vehicle, level, scene});
        engine.frame(kFrame);
    }
    void drive() {
        pilot = content::startAutopilot(engine, [](const std::string&) {});
        ASSERT_TRUE(pilot);
    }
    kb::GameObject& player() { return *engine.findWithTag("Player"); }
    // Our own camera, `at` in the player's frame looking at `target` in it; the others off.
    void lookFrom(kb::Vec3 at, kb::Vec3 target) {
        if (!eye) {
            for (kb::Camera* c : kb::Camera::enlisted())
                if (&c->gameObject().engine() == &engine && c->enabled()) c->setEnabled(false);
            eye = engine.createObject("TourEye");
            eye->setTag("MainCamera");
            auto* camera = eye->addComponent<kb::Camera>();
            camera->depth = 100;
            camera->farClip = 700.0f;
        }
        const kb::GameObject& p = player();
        eye->setPosition(p.transformPoint(at));
        eye->lookAt(p.transformPoint(target));
    }
    void shot(const std::string& name, bool hud = false) {
        std::vector<kb::GameObject*> hidden;
        if (!hud)
            for (kb::Canvas* c : engine.findObjectsOfType<kb::Canvas>())
                if (c->gameObject().activeSelf()) hidden.push_back(&c->gameObject());
        for (kb::GameObject* o : hidden) o->setActive(false);
        tour->shot(name);
        for (kb::GameObject* o : hidden) o->setActive(true);
    }
    bool doorOpen() {
        const auto* a = player().getComponent<kb::Animator>();
        return a && a->getBool("isOpen");
    }
};

TEST(LookTour, DISABLED_TourOfTheLooks) {
    auto window = test_support::offscreenWindow();
    if (!window->ok()) GTEST_SKIP() << "no offscreen GL window here: " << window->error();
    for (const char* scene : {"Day", "Night", "Autumn", "Snow"}) {
        Level l(*window, 0, 0, 0, scene);
        l.drive();
        l.engine.runFor(9.0, kFrame);
        l.shot(std::string("env_") + scene + "_chase", true);
        l.lookFrom({-2.0f, 1.7f, 12.0f}, {-2.0f, 6.0f, 80.0f});
        l.shot(std::string("env_") + scene + "_street");
        for (int f = 0; f < 60 * 60 && !l.doorOpen(); ++f) l.engine.frame(kFrame);
        l.engine.runFor(1.0, kFrame);
        l.lookFrom({4.2f, 2.2f, 9.5f}, {1.3f, 1.3f, 2.5f});
        l.shot(std::string("env_") + scene + "_door_side");
        l.engine.runFor(1.4, kFrame);
        l.lookFrom({5.0f, 1.5f, 3.5f}, {1.0f, 1.0f, 2.5f});
        l.shot(std::string("env_") + scene + "_passengers");
    }
    // Every vehicle beside the road, from the front corner and the side.
    for (int mode = 0; mode < 4; ++mode) {
        const int count = static_cast<int>(content::modeVehicles(mode).vehicles.size());
        for (int v = 0; v < count; ++v) {
            Level l(*window, mode, v, 0, "gameplay");
            l.engine.runFor(1.0, kFrame);
            const std::string name = "vehicle_" + std::to_string(mode) + std::to_string(v);
            l.lookFrom({-6.0f, 2.5f, 10.0f}, {0.0f, 1.2f, 0.0f});
            l.shot(name + "_front");
            l.lookFrom({-8.0f, 3.0f, -14.0f}, {0.0f, 1.5f, -4.0f});
            l.shot(name + "_back");
        }
    }
    // The monster truck throwing up dust, then stopping hard on the road.
    {
        Level l(*window, 1, 0, 0, "gameplay");
        l.engine.runFor(1.0, kFrame);
        auto* vehicle = l.player().getComponent<kb::Vehicle>();
        // Off the road: on the pavement left of the carriageway.
        l.player().setPosition(l.player().transformPoint({-7.5f, 0.3f, 0.0f}));
        kb::VehicleInput go;
        go.throttle = 1.0f;
        vehicle->setScriptedInput(go);
        l.engine.runFor(2.5, kFrame);
        l.lookFrom({-7.0f, 3.5f, -9.0f}, {0.0f, 1.0f, -2.0f});
        l.shot("effect_dust");
        kb::VehicleInput stop;
        stop.brake = 1.0f;
        vehicle->setScriptedInput(stop);
        l.engine.runFor(1.5, kFrame);
        l.lookFrom({-4.0f, 6.0f, 3.0f}, {0.0f, 0.0f, -8.0f});
        l.shot("effect_brake_marks");
    }
    kb::installPrefs(nullptr);
}

}  // namespace
