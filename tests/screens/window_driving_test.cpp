// A player on the window build: the bus is driven with the on-screen wheel (dragged with the mouse)
// and the accelerator (held with a finger), then the settings switch to the arrows and the bus is
// driven again with two fingers. Every input goes through SDL's event queue on the offscreen driver.

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "menus/scene_loading.hpp"
#include "platform/core/engine.hpp"
#include "platform/render/ui_layout.hpp"
#include "platform/render/window.hpp"
#include "platform/store/memory_prefs.hpp"
#include "platform/ui/theme.hpp"
#include "platform/vehicle/on_screen_controls.hpp"
#include "platform/vehicle/vehicle.hpp"
#include "scenes/level_fixture.hpp"
#include "scenes/menu_scene.hpp"
#include "scenes/scenes.hpp"
#include "state/global_constant.hpp"
#include "support/offscreen_window.hpp"

namespace {

constexpr double kFrame = 1.0 / 60.0;

class WindowDriving : public ::testing::Test {
  protected:
    void SetUp() override {
        window = test_support::offscreenWindow();
        if (!window->ok()) GTEST_SKIP() << "no offscreen GL window here: " << window->error();
        kb::installPrefs(store);
        GlobalConstant::resetForTests();
        LoadingGame_Manager::isDisplayed = true;
        content::registerScenes(engine);
    }
    void TearDown() override { kb::installPrefs(nullptr); }

    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            window->pumpEvents(engine);
            engine.frame(kFrame);
            window->draw(engine);
            window->present();
        }
    }
    bool until(const std::function<bool()>& done, double seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) {
            if (done()) return true;
            frames(1);
        }
        return done();
    }

    // Centre of a widget in window pixels, from the same layout the window draws.
    kb::Vec2 centreOf(const std::string& path) {
        kb::GameObject* o = engine.find("Canvas")->find(path);
        if (!o) throw std::runtime_error("no widget " + path);
        const auto nodes = kb::render::layoutCanvases(
            engine, {static_cast<float>(window->width()), static_cast<float>(window->height())});
        const kb::render::UiNode* node = kb::render::nodeOf(nodes, o);
        if (!node) throw std::runtime_error("not laid out: " + path);
        return kb::Vec2{node->toScreen * kb::Vec3{0.0f, 0.0f, 1.0f}};
    }

    static void mouse(Uint32 type, kb::Vec2 at) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = static_cast<int>(at.x);
            e.motion.y = static_cast<int>(at.y);
            e.motion.state = SDL_BUTTON_LMASK;
        } else {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = static_cast<int>(at.x);
            e.button.y = static_cast<int>(at.y);
        }
        SDL_PushEvent(&e);
    }
    void finger(Uint32 type, SDL_FingerID id, kb::Vec2 at) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = at.x / static_cast<float>(window->width());
        e.tfinger.y = at.y / static_cast<float>(window->height());
        SDL_PushEvent(&e);
    }
    void click(const std::string& path) {
        const kb::Vec2 at = centreOf(path);
        mouse(SDL_MOUSEBUTTONDOWN, at);
        mouse(SDL_MOUSEBUTTONUP, at);
        frames(2);
    }

    void startLevel() {
        engine.loadScene(content::kGameplayScene);
        frames(1);
        ASSERT_TRUE(until([&] { return engine.find("MobileControls") != nullptr; }, 20.0));
        frames(30);
    }
    kb::Vehicle& bus() {
        for (kb::GameObject* o : engine.findAllWithTag("Player"))
            if (auto* v = o->getComponent<kb::Vehicle>(); v && v->isActiveAndEnabled()) return *v;
        throw std::runtime_error("no bus");
    }
    // Heading change to the right since `before`, in degrees.
    float turnedRight(kb::Vec3 before) {
        const kb::Vec3 now = bus().gameObject().forward();
        return glm::degrees(
            std::atan2(before.z * now.x - before.x * now.z, before.x * now.x + before.z * now.z));
    }

    std::shared_ptr<kb::MemoryPrefs> store = std::make_shared<kb::MemoryPrefs>();
    std::unique_ptr<kb::render::Window> window;
    kb::Engine engine;
};

TEST_F(WindowDriving, WheelAndPedalsThenArrowsFromTheSettings) {
    startLevel();
    kb::GameObject* wheelObject = engine.find("Canvas")->find("MobileControls/SteeringWheel");
    ASSERT_NE(wheelObject, nullptr);
    EXPECT_TRUE(wheelObject->activeInHierarchy());
    EXPECT_EQ(engine.find("ArrowButtons"), nullptr);
    auto* wheel = wheelObject->getComponent<kb::SteeringWheel>();

    // Hold the accelerator with a finger and turn the wheel a quarter to the right with the mouse.
    const kb::Vec3 heading = bus().gameObject().forward();
    finger(SDL_FINGERDOWN, 1, centreOf("MobileControls/AcceleratorPedal"));
    const kb::Vec2 hub = centreOf("MobileControls/SteeringWheel");
    mouse(SDL_MOUSEBUTTONDOWN, hub + kb::Vec2{0.0f, -45.0f});
    frames(2);
    for (int step = 1; step <= 9; ++step) {
        const float a = glm::radians(90.0f - 10.0f * static_cast<float>(step));
        mouse(SDL_MOUSEMOTION, hub + kb::Vec2{45.0f * std::cos(a), -45.0f * std::sin(a)});
        frames(1);
    }
    EXPECT_NEAR(wheel->rotation(), -90.0f, 4.0f);
    frames(150);
    EXPECT_GT(bus().speed(), 1.5f);  // past the creep, on the gentle pick-up of a held pedal
    EXPECT_GT(bus().steerDegrees(), 0.0f);
    EXPECT_GT(turnedRight(heading), 5.0f);

    // Let go: the wheel springs back and the pedal stops pushing.
    mouse(SDL_MOUSEBUTTONUP, hub + kb::Vec2{45.0f, 0.0f});
    finger(SDL_FINGERUP, 1, centreOf("MobileControls/AcceleratorPedal"));
    frames(30);
    EXPECT_EQ(wheel->rotation(), 0.0f);
    EXPECT_EQ(bus().input().throttle, 0.0f);

    // The settings, in the menu: the arrows.
    engine.loadScene(content::kMenuScene);
    frames(3);
    click("firstMenu/MenuButtons/btnSetting");
    click("settingPannel/btnArrow");
    EXPECT_EQ(store->getInt("ControlType", -1), 1);
    click("settingPannel/btnSettingDone");

    startLevel();
    EXPECT_FALSE(engine.find("Canvas")->find("MobileControls/SteeringWheel")->activeInHierarchy());
    ASSERT_NE(engine.find("ArrowButtons"), nullptr);
    const kb::Vec3 before = bus().gameObject().forward();
    finger(SDL_FINGERDOWN, 7, centreOf("MobileControls/AcceleratorPedal"));
    finger(SDL_FINGERDOWN, 8, centreOf("MobileControls/ArrowButtons/ArrowRight"));
    frames(150);
    EXPECT_GT(bus().speed(), 1.5f);
    EXPECT_GT(turnedRight(before), 5.0f);
    // Two controls held at once both show their style's pressed face; let go, their normal one.
    const auto face = [&](const char* path) {
        return engine.find("Canvas")->find(path)->getComponent<kb::Image>()->color;
    };
    const kb::ui::ButtonStyle& gas = *kb::ui::theme().button("gas");
    const kb::ui::ButtonStyle& pad = *kb::ui::theme().button("pad");
    EXPECT_EQ(face("MobileControls/AcceleratorPedal"), gas.pressed);
    EXPECT_EQ(face("MobileControls/ArrowButtons/ArrowRight"), pad.pressed);
    EXPECT_EQ(face("MobileControls/ArrowButtons/ArrowLeft"), pad.normal);
    finger(SDL_FINGERUP, 8, centreOf("MobileControls/ArrowButtons/ArrowRight"));
    finger(SDL_FINGERUP, 7, centreOf("MobileControls/AcceleratorPedal"));
    frames(2);
    EXPECT_EQ(face("MobileControls/AcceleratorPedal"), gas.normal);
    EXPECT_EQ(face("MobileControls/ArrowButtons/ArrowRight"), pad.normal);

    // Held, the brake pedal stops the bus, then backs it up, and the lamp says so.
    EXPECT_EQ(engine.find("ReverseLamp"), nullptr);
    finger(SDL_FINGERDOWN, 9, centreOf("MobileControls/BrakePedal"));
    EXPECT_TRUE(until([&] { return bus().speed() < -0.5f; }, 15.0));
    frames(2);
    EXPECT_NE(engine.find("ReverseLamp"), nullptr);
    finger(SDL_FINGERUP, 9, centreOf("MobileControls/BrakePedal"));
    frames(3);
}

}  // namespace
