// The keyboard as driving input: which keys mean what, and how the pedals pick brake or reverse.
#include <gtest/gtest.h>

#include "platform/core/engine.hpp"
#include "platform/input/keyboard_driving.hpp"
#include "platform/vehicle/touch_input.hpp"

namespace kb::render {
namespace {

KeyboardState keys(std::initializer_list<bool KeyboardState::*> held) {
    KeyboardState k;
    for (auto field : held) k.*field = true;
    return k;
}

TEST(GamepadInput, SticksPastTheDeadZoneMixWithTheKeyboard) {
    EXPECT_EQ(axisValue(0), 0.0f);
    EXPECT_EQ(axisValue(7000), 0.0f);  // a stick at rest drifts a little
    EXPECT_EQ(axisValue(32767), 1.0f);
    EXPECT_EQ(axisValue(-32768), -1.0f);
    EXPECT_GT(axisValue(20000), 0.0f);
    EXPECT_LT(axisValue(20000), 1.0f);

    GamepadState pad;
    pad.connected = true;
    pad.steer = -0.4f;
    pad.throttle = 0.6f;
    pad.rewind = true;
    const InputSnapshot padOnly = snapshotOf(KeyboardState{}, pad);
    EXPECT_EQ(padOnly.steer, -0.4f);
    EXPECT_EQ(padOnly.throttle, 0.6f);
    EXPECT_TRUE(padOnly.rewind);
    // A held key says more than a half-pressed trigger; a disconnected pad says nothing.
    const InputSnapshot mixed = snapshotOf(keys({&KeyboardState::up, &KeyboardState::d}), pad);
    EXPECT_EQ(mixed.throttle, 1.0f);
    EXPECT_EQ(mixed.steer, 1.0f);
    pad.connected = false;
    EXPECT_EQ(snapshotOf(KeyboardState{}, pad).throttle, 0.0f);
}

TEST(KeyboardInput, ArrowsAndWasdMapToTheSameAxes) {
    struct Case {
        KeyboardState keys;
        float throttle, brake, steer;
        bool handbrake, rewind;
    };
    const Case cases[] = {
        {keys({}), 0, 0, 0, false, false},
        {keys({&KeyboardState::up}), 1, 0, 0, false, false},
        {keys({&KeyboardState::w}), 1, 0, 0, false, false},
        {keys({&KeyboardState::down}), 0, 1, 0, false, false},
        {keys({&KeyboardState::s}), 0, 1, 0, false, false},
        {keys({&KeyboardState::left}), 0, 0, -1, false, false},
        {keys({&KeyboardState::d}), 0, 0, 1, false, false},
        {keys({&KeyboardState::left, &KeyboardState::right}), 0, 0, 0, false, false},  // cancel out
        {keys({&KeyboardState::a, &KeyboardState::up, &KeyboardState::space}), 1, 0, -1, true, false},
        {keys({&KeyboardState::r}), 0, 0, 0, false, true},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const InputSnapshot in = snapshotOf(cases[i].keys);
        EXPECT_EQ(in.throttle, cases[i].throttle) << "case " << i;
        EXPECT_EQ(in.brake, cases[i].brake) << "case " << i;
        EXPECT_EQ(in.steer, cases[i].steer) << "case " << i;
        EXPECT_EQ(in.handbrake, cases[i].handbrake) << "case " << i;
        EXPECT_EQ(in.rewind, cases[i].rewind) << "case " << i;
    }
}

TEST(KeyboardInput, DownBrakesWhileRollingAndReversesFromAStop) {
    struct Case {
        KeyboardState keys;
        float speed;
        VehicleInput expected;
    };
    const auto up = keys({&KeyboardState::up});
    const auto down = keys({&KeyboardState::down});
    const Case cases[] = {
        {up, 0.0f, {1, 0, 0, false, false}},
        {up, 10.0f, {1, 0, 0, false, false}},
        {up, -3.0f, {0, 1, 0, false, false}},  // rolling backwards: up brakes first
        {down, 10.0f, {0, 1, 0, false, false}},
        {down, 0.2f, {1, 0, 0, false, true}},  // stopped: reverse gear and throttle
        {down, -3.0f, {1, 0, 0, false, true}},
        {keys({&KeyboardState::up, &KeyboardState::down}), 5.0f, {0, 1, 0, false, false}},
        {keys({&KeyboardState::right, &KeyboardState::space}), 5.0f, {0, 0, 1, true, false}},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(drivingInput(snapshotOf(cases[i].keys), cases[i].speed), cases[i].expected) << "case " << i;
}

TEST(KeyboardInput, KeysDriveTheTouchControlsOnlyWhileHeld) {
    Engine engine;
    auto* touch = engine.createObject("Controls")->addComponent<VehicleTouchInput>();
    KeyboardDriving driving;
    auto frameWith = [&](KeyboardState k) {
        driving.apply(engine, snapshotOf(k));
        engine.frame(1.0 / 60.0);
        return touch->currentInput();
    };
    EXPECT_EQ(frameWith(keys({&KeyboardState::up, &KeyboardState::left})).throttle, 1.0f);
    EXPECT_LT(touch->currentInput().steer, 0.0f);
    EXPECT_FLOAT_EQ(touch->currentInput().steer, -0.4f);  // a tap's worth at once, then the swing
    EXPECT_TRUE(touch->acceleratorPressed());
    for (int i = 0; i < 30; ++i) frameWith(keys({&KeyboardState::up, &KeyboardState::left}));
    EXPECT_EQ(touch->currentInput().steer, -1.0f);
    // Letting go releases the pedals once, and the steering comes back...
    const VehicleInput released = frameWith({});
    EXPECT_EQ(released.throttle, 0.0f);
    EXPECT_EQ(released.brake, 0.0f);
    EXPECT_FALSE(touch->acceleratorPressed());
    for (int i = 0; i < 20; ++i) frameWith({});
    EXPECT_EQ(touch->currentInput(), VehicleInput{});
    // ...and then the on-screen pedals are the player's again.
    touch->setPedals(0.5f, 0.0f);
    EXPECT_EQ(frameWith({}).throttle, 0.5f);
    EXPECT_EQ(frameWith({}).throttle, 0.5f);
}

TEST(KeyboardInput, ATapShorterThanAFrameStillSteers) {
    Engine engine;
    auto* touch = engine.createObject("Controls")->addComponent<VehicleTouchInput>();
    KeyboardDriving driving;
    // Pressed and let go again between two looks at the keyboard: held says nothing, pressed says left.
    KeyboardState pressed;
    pressed.left = true;
    const KeyboardState seen = heldOrPressed({}, pressed);
    EXPECT_EQ(snapshotOf(seen).steer, -1.0f);
    EXPECT_EQ(snapshotOf(heldOrPressed({}, {})).steer, 0.0f);
    driving.apply(engine, snapshotOf(seen));
    engine.frame(1.0 / 60.0);
    EXPECT_FLOAT_EQ(touch->currentInput().steer, -0.4f);
    // The tap's steering stays for its time although the key is up.
    for (int i = 0; i < 6; ++i) {
        driving.apply(engine, snapshotOf({}));
        engine.frame(1.0 / 60.0);
    }
    EXPECT_FLOAT_EQ(touch->currentInput().steer, -0.4f);
    for (int i = 0; i < 20; ++i) {
        driving.apply(engine, snapshotOf({}));
        engine.frame(1.0 / 60.0);
    }
    EXPECT_EQ(touch->currentInput().steer, 0.0f);
}

}  // namespace
}  // namespace kb::render
