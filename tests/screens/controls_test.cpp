// The on-screen controls without a window: the pedal rule, the wheel's turn and return, and the
// pointer router telling a tap from a drag by the event system's threshold.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.hpp"
#include "platform/render/pointer_router.hpp"
#include "platform/store/memory_prefs.hpp"
#include "platform/ui/widgets.hpp"
#include "platform/vehicle/on_screen_controls.hpp"
#include "platform/vehicle/tilt_sensor.hpp"
#include "platform/vehicle/touch_input.hpp"

namespace {

constexpr double kFrame = 1.0 / 64.0;

TEST(Pedals, BrakeBrakesForwardAndReversesFromAStop) {
    struct Case {
        float gas, brake, speed;
        kb::PedalOutput out;
    };
    const Case cases[] = {
        {1, 0, 0, {1, 0, false}}, {1, 0, 5, {1, 0, false}},   {1, 0, -3, {0, 1, false}},
        {0, 1, 5, {0, 1, false}}, {0, 1, 0.2f, {1, 0, true}}, {0, 1, -2, {1, 0, true}},
        {1, 1, 3, {0, 1, false}}, {0, 0, 4, {0, 0, false}},
    };
    for (const Case& c : cases) {
        const kb::PedalOutput out = kb::pedalsFor(c.gas, c.brake, c.speed);
        EXPECT_EQ(out.throttle, c.out.throttle) << c.gas << " " << c.brake << " " << c.speed;
        EXPECT_EQ(out.brake, c.out.brake) << c.gas << " " << c.brake << " " << c.speed;
        EXPECT_EQ(out.reverse, c.out.reverse) << c.gas << " " << c.brake << " " << c.speed;
    }
}

TEST(Pedals, AHeldPedalStopsAndHoldsBeforeDrivingTheOtherWay) {
    // Each row one step of the rule: the pedals, the speed then, the seconds since the last row.
    struct Row {
        float gas, brake, speed, dt;
        kb::PedalOutput out;
        bool waiting;
    };
    const std::vector<std::vector<Row>> sequences = {
        // Braking from 5 m/s: brakes, holds at a standstill, then reverses once held 0.6 s.
        {{0, 1, 5, 0.1f, {0, 1, false}, false},
         {0, 1, 0.1f, 0.3f, {0, 1, false}, true},
         {0, 1, 0, 0.2f, {0, 1, false}, true},
         {0, 1, 0, 0.2f, {1, 0, true}, false},
         {0, 1, -1, 0.1f, {1, 0, true}, false}},
        // Braking, let go, pressed again at a standstill: reverses at once.
        {{0, 1, 4, 0.1f, {0, 1, false}, false},
         {0, 1, 0, 0.1f, {0, 1, false}, true},
         {0, 0, 0, 0.1f, {0, 0, false}, false},
         {0, 1, 0, 0.1f, {1, 0, true}, false}},
        // The accelerator while backing: the mirror image.
        {{1, 0, -2, 0.1f, {0, 1, false}, false},
         {1, 0, 0, 0.5f, {0, 1, false}, true},
         {1, 0, 0, 0.2f, {1, 0, false}, false}},
        // Reversing and pushed forward (a slope): it stops first, then waits again.
        {{0, 1, 0, 0.1f, {1, 0, true}, false},
         {0, 1, 1, 0.1f, {0, 1, false}, false},
         {0, 1, 0, 0.3f, {0, 1, false}, true}},
        // Both pedals brake; letting one go is a fresh press of the other.
        {{1, 1, 3, 0.1f, {0, 1, false}, false}, {0, 1, 0.2f, 0.1f, {1, 0, true}, false}},
    };
    for (std::size_t i = 0; i < sequences.size(); ++i) {
        kb::PedalRule rule;
        for (std::size_t j = 0; j < sequences[i].size(); ++j) {
            const Row& r = sequences[i][j];
            const kb::PedalOutput out = rule.step(r.gas, r.brake, r.speed, r.dt);
            SCOPED_TRACE("sequence " + std::to_string(i) + " row " + std::to_string(j));
            EXPECT_EQ(out.throttle, r.out.throttle);
            EXPECT_EQ(out.brake, r.out.brake);
            EXPECT_EQ(out.reverse, r.out.reverse);
            EXPECT_EQ(rule.waiting() > 0.0f, r.waiting);
        }
    }
}

class ControlsTest : public ::testing::Test {
  protected:
    ControlsTest() {
        kb::installPrefs(std::make_shared<kb::MemoryPrefs>());
        canvas = engine.createObject("Canvas");
        canvas->addComponent<kb::Canvas>();
        canvas->addComponent<kb::RectTransform>()->size = {540.0f, 960.0f};
        input = engine.createObject("Controls")->addComponent<kb::VehicleTouchInput>();
    }
    ~ControlsTest() override { kb::installPrefs(nullptr); }

    kb::GameObject* rect(const char* name, kb::Vec2 size, kb::Vec2 at) {
        kb::GameObject* o = engine.createObject(name, canvas);
        o->addComponent<kb::RectTransform>()->size = size;
        o->addComponent<kb::Image>();
        o->setLocalPosition({at.x, at.y, 0.0f});
        return o;
    }
    kb::PointerEvent at(kb::Vec2 centre, float degrees, float radius = 40.0f) {
        const float a = glm::radians(degrees);
        return {-1, centre + kb::Vec2{radius * std::cos(a), -radius * std::sin(a)}, centre};
    }

    kb::Engine engine;
    kb::GameObject* canvas = nullptr;
    kb::VehicleTouchInput* input = nullptr;
};

TEST_F(ControlsTest, WheelFollowsTheDragWithinItsLockAndSpringsBack) {
    auto* wheel = rect("Wheel", {100.0f, 100.0f}, {0.0f, 0.0f})->addComponent<kb::SteeringWheel>();
    wheel->input = input;
    engine.frame(kFrame);
    const kb::Vec2 c{270.0f, 480.0f};
    wheel->pointerDown(at(c, 90.0f));
    // Clockwise round and round: across the circle's left edge without a jump, and held at the lock.
    for (int deg = 80; deg >= -360; deg -= 10) wheel->pointerDrag(at(c, static_cast<float>(deg)));
    EXPECT_FLOAT_EQ(wheel->rotation(), -270.0f);
    engine.frame(kFrame);
    EXPECT_NEAR(input->currentInput().steer, 1.0f, 1e-5f);
    for (int deg = -350; deg <= -180; deg += 10) wheel->pointerDrag(at(c, static_cast<float>(deg)));
    EXPECT_NEAR(wheel->rotation(), -90.0f, 1e-3f);
    engine.frame(kFrame);
    EXPECT_NEAR(input->currentInput().steer, 1.0f / 3.0f, 1e-4f);

    wheel->pointerUp(at(c, -180.0f));
    engine.runFor(0.5, kFrame);
    EXPECT_EQ(wheel->rotation(), 0.0f);
    EXPECT_EQ(input->currentInput().steer, 0.0f);
    // Once centred it writes nothing, so the keys steer.
    input->setWheel(0.5f);
    engine.frame(kFrame);
    EXPECT_EQ(input->currentInput().steer, 0.5f);
}

TEST_F(ControlsTest, HiddenWhileHeldLetsGo) {
    kb::GameObject* pedal = rect("Gas", {80.0f, 100.0f}, {200.0f, -400.0f});
    auto* gas = pedal->addComponent<kb::HoldButton>();
    auto* pedals = canvas->addComponent<kb::DrivePedals>();
    pedals->input = input;
    pedals->accelerator = gas;
    engine.frame(kFrame);
    gas->pointerDown({});
    engine.runFrames(2, kFrame);  // the pedals write, the touch input reads it the frame after
    EXPECT_EQ(input->currentInput().throttle, 1.0f);
    pedal->setActive(false);
    EXPECT_FALSE(gas->held());
    engine.runFrames(2, kFrame);
    EXPECT_EQ(input->currentInput().throttle, 0.0f);
}

TEST_F(ControlsTest, APointerMovedPastTheDragThresholdClicksNothing) {
    auto* events = engine.createObject("EventSystem")->addComponent<kb::EventSystem>();
    events->pixelDragThreshold = 13;
    kb::GameObject* o = rect("Go", {200.0f, 100.0f}, {0.0f, 0.0f});
    int clicks = 0;
    o->addComponent<kb::Button>()->addListener("go", [&] { ++clicks; });
    engine.frame(kFrame);
    kb::render::PointerRouter router;
    const kb::Vec2 window{540.0f, 960.0f};
    const kb::Vec2 centre{270.0f, 480.0f};
    // Within the threshold: a tap.
    router.down(engine, window, 1, centre);
    router.move(engine, window, 1, centre + kb::Vec2{12.0f, 0.0f});
    router.up(engine, window, 1, centre + kb::Vec2{12.0f, 0.0f});
    engine.frame(kFrame);
    EXPECT_EQ(clicks, 1);
    // Past it, even back on the button: a drag.
    router.down(engine, window, 1, centre);
    router.move(engine, window, 1, centre + kb::Vec2{0.0f, 30.0f});
    router.move(engine, window, 1, centre);
    router.up(engine, window, 1, centre);
    engine.frame(kFrame);
    EXPECT_EQ(clicks, 1);
    // Two fingers at once, each its own press.
    router.down(engine, window, 2, centre);
    router.down(engine, window, 3, centre + kb::Vec2{50.0f, 0.0f});
    router.up(engine, window, 3, centre + kb::Vec2{50.0f, 0.0f});
    router.up(engine, window, 2, centre);
    engine.frame(kFrame);
    EXPECT_EQ(clicks, 3);
}

}  // namespace

namespace {

TEST(Tilt, AccelerometerReadsAsSidewaysTiltAndSteersWhenChosen) {
    // Gravity along -x (right edge down) reads as a tilt to the right; flat reads as none.
    EXPECT_NEAR(kb::TiltSensor::fromAcceleration(-9.80665f), 1.0f, 1e-6f);
    EXPECT_NEAR(kb::TiltSensor::fromAcceleration(4.903325f), -0.5f, 1e-6f);
    EXPECT_EQ(kb::TiltSensor::fromAcceleration(0.0f), 0.0f);
    EXPECT_EQ(kb::TiltSensor::fromAcceleration(-30.0f), 1.0f);

    auto store = std::make_shared<kb::MemoryPrefs>();
    kb::installPrefs(store);
    kb::Engine engine;
    auto* input = engine.createObject("Controls")->addComponent<kb::VehicleTouchInput>();
    store->setInt("ControlType", 2);
    kb::TiltSensor::report(true, 0.3f);
    engine.frame(kFrame);
    EXPECT_NEAR(input->currentInput().steer, 0.6f, 1e-6f);  // the default sensitivity doubles it
    // Without a sensor tilt steering has nothing to read.
    kb::TiltSensor::report(false, 0.3f);
    engine.frame(kFrame);
    EXPECT_FALSE(kb::TiltSensor::available());
    EXPECT_EQ(input->currentInput().steer, 0.0f);
    kb::installPrefs(nullptr);
}

}  // namespace
