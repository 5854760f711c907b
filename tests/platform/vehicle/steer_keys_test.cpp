// How the steering keys and arrows feel: a tap of any length steers the same amount at once, a hold
// reaches full lock in the vehicle's key time, and letting go brings the steering back at its return rate.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/core/engine.hpp"
#include "platform/physics/collider.hpp"
#include "platform/store/prefs.hpp"
#include "platform/vehicle/touch_input.hpp"
#include "platform/vehicle/vehicle.hpp"

namespace {

const kb::SteerKeyFeel kFeel{
    .tapSteer = 0.4f, .tapSeconds = 0.2f, .fullSeconds = 0.5f, .returnSeconds = 0.3f};

// Presses `direction` for `pressSeconds` (at least one frame) at `fps`, then lets go; the whole trace.
struct Trace {
    std::vector<float> values;
    double dt;
    // Seconds from the press until the value first reaches `v` (in the press's direction); -1 never.
    double firstAt(float v) const {
        for (std::size_t i = 0; i < values.size(); ++i)
            if (std::fabs(values[i]) >= v - 1e-4f) return static_cast<double>(i + 1) * dt;
        return -1.0;
    }
    // Steering times seconds: what turns the vehicle.
    double area() const {
        double a = 0.0;
        for (float v : values) a += std::fabs(v) * dt;
        return a;
    }
};

Trace press(float direction, double pressSeconds, double fps, double totalSeconds = 1.5) {
    kb::SteerKeyRamp ramp;
    Trace t{{}, 1.0 / fps};
    const int pressFrames = std::max(1, static_cast<int>(std::lround(pressSeconds * fps)));
    const int frames = static_cast<int>(std::lround(totalSeconds * fps));
    for (int i = 0; i < frames; ++i)
        t.values.push_back(ramp.step(i < pressFrames ? direction : 0.0f, static_cast<float>(t.dt), kFeel));
    return t;
}

TEST(SteerKeys, ATapOfAnyLengthSteersTheSameAmountAtOnceAtAnyFrameRate) {
    struct Case {
        double pressSeconds;
        double fps;
    };
    // One frame (a tap the window saw only as pressed-and-released), up to just under the tap time.
    const std::vector<Case> cases = {{0.0, 60}, {0.0, 30}, {0.0, 144}, {0.05, 60}, {0.1, 60}, {0.19, 144}};
    // The tap holds 0.4 for 0.2 s, then comes back over 0.4 x 0.3 s.
    const double expected = 0.4 * 0.2 + 0.5 * 0.4 * (0.4 * 0.3);
    for (const Case& c : cases) {
        SCOPED_TRACE("press " + std::to_string(c.pressSeconds) + " s at " + std::to_string(c.fps) + " fps");
        for (float direction : {-1.0f, 1.0f}) {
            const Trace t = press(direction, c.pressSeconds, c.fps);
            EXPECT_FLOAT_EQ(t.values.front(), 0.4f * direction);  // answers in the first frame
            for (float v : t.values) EXPECT_LE(std::fabs(v), 0.4f + 1e-5f);
            EXPECT_NEAR(t.area(), expected, 1.5 / c.fps);
            EXPECT_EQ(t.values.back(), 0.0f);
            EXPECT_LT(t.firstAt(0.4f), 1.0 / c.fps + 1e-9);
        }
    }
}

TEST(SteerKeys, AHoldReachesFullLockInTheKeyTimeAndLettingGoReturnsAtTheReturnRate) {
    struct Case {
        double holdSeconds;
        float peak;          // highest steering reached
        double backSeconds;  // from letting go to centre
    };
    const std::vector<Case> cases = {
        {0.3, 0.4f + 0.6f * 0.1f / 0.3f, (0.4 + 0.6 * 0.1 / 0.3) * 0.3},  // a third of the swing
        {0.5, 1.0f, 0.3},                                                 // just full lock
        {1.0, 1.0f, 0.3},                                                 // held on: stays at lock
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("hold " + std::to_string(c.holdSeconds) + " s");
        const Trace t = press(1.0f, c.holdSeconds, 240.0);
        float peak = 0.0f;
        for (float v : t.values) peak = std::max(peak, v);
        EXPECT_NEAR(peak, c.peak, 0.01f);
        if (c.peak >= 1.0f) {
            EXPECT_NEAR(t.firstAt(1.0f), 0.5, 0.01);
        }
        // Centre again `backSeconds` after letting go, and not before.
        double centred = -1.0;
        for (std::size_t i = static_cast<std::size_t>(c.holdSeconds * 240.0); i < t.values.size(); ++i) {
            if (t.values[i] == 0.0f) {
                centred = static_cast<double>(i + 1) / 240.0 - c.holdSeconds;
                break;
            }
        }
        EXPECT_NEAR(centred, c.backSeconds, 0.01);
    }
}

TEST(SteerKeys, TheOtherKeyAnswersAtOnceAndAStickAsksOnlyWhatItSays) {
    kb::SteerKeyRamp ramp;
    for (int i = 0; i < 60; ++i) ramp.step(-1.0f, 1.0f / 60.0f, kFeel);
    EXPECT_FLOAT_EQ(ramp.value(), -1.0f);
    EXPECT_FLOAT_EQ(ramp.step(1.0f, 1.0f / 60.0f, kFeel), 0.4f);  // from full left straight to a tap right

    kb::SteerKeyRamp stick;
    EXPECT_FLOAT_EQ(stick.step(0.25f, 1.0f / 60.0f, kFeel), 0.25f);
    for (int i = 0; i < 60; ++i) stick.step(0.25f, 1.0f / 60.0f, kFeel);
    EXPECT_FLOAT_EQ(stick.value(), 0.25f);
    for (int i = 0; i < 60; ++i) stick.step(0.7f, 1.0f / 60.0f, kFeel);
    EXPECT_FLOAT_EQ(stick.value(), 0.7f);
}

// On a real bus at walking pace, through the keys and the arrow buttons: every tap turns it by the
// same, clearly visible, small amount, whether it lasted one frame or a tenth of a second.
TEST(SteerKeys, EachTapTurnsABusAtWalkingPaceByTheSameVisibleAmount) {
    for (int control : {0, 1}) {
        SCOPED_TRACE(control == 0 ? "keys" : "arrows");
        kb::prefs().setInt(kb::VehicleTouchInput::kControlTypeKey, control);
        kb::Engine engine;
        kb::GameObject* ground = engine.createObject("ground");
        ground->setPosition({0.0f, -0.5f, 0.0f});
        ground->addComponent<kb::BoxCollider>(kb::Vec3{2000.0f, 1.0f, 2000.0f});
        kb::GameObject* bus = engine.instantiate(kb::vehicleTemplate(kb::VehicleTuning::bus()),
                                                 kb::Vec3{0.0f}, kb::Quat{1, 0, 0, 0});
        auto* vehicle = bus->getComponent<kb::Vehicle>();
        auto* touch = engine.createObject("controls")->addComponent<kb::VehicleTouchInput>();
        touch->vehicles = {vehicle};
        touch->vehicleIndex = [] { return 0; };
        engine.runFor(1.0, 1.0 / 60.0);
        vehicle->setScriptedInput({.throttle = 0.3f});
        for (int i = 0; i < 3000 && vehicle->speedKmh() < 5.0f; ++i) engine.frame(1.0 / 60.0);
        vehicle->clearScriptedInput();
        touch->setPedals(0.12f, 0.0f);  // about walking pace
        auto heading = [&] {
            const kb::Vec3 f = bus->rotation() * kb::Vec3{0.0f, 0.0f, 1.0f};
            return std::atan2(f.x, f.z) * 57.29578f;
        };
        // The turn a tap gives, in degrees per 2 m rolled while it acts (the pace drifts a little).
        auto tap = [&](int frames) {
            const float before = heading();
            const kb::Vec3 from = bus->position();
            for (int i = 0; i < frames; ++i) {
                if (control == 0) touch->setKeySteer(1.0f);
                if (control == 1) touch->setArrows(false, true);
                engine.frame(1.0 / 60.0);
            }
            touch->setKeySteer(0.0f);
            touch->setArrows(false, false);
            engine.runFor(0.6, 1.0 / 60.0);
            const float turned = heading() - before;
            engine.runFor(0.4, 1.0 / 60.0);
            return turned / glm::length(bus->position() - from) * 2.0f;
        };
        const float oneFrame = tap(1);
        const float tenth = tap(6);
        SCOPED_TRACE("speed " + std::to_string(vehicle->speedKmh()) + " km/h");
        // A tap turns the bus by a visible half a degree or more (a bus turns slowly at walking pace).
        EXPECT_GT(std::fabs(oneFrame), 0.4f);
        EXPECT_LT(std::fabs(oneFrame), 3.0f);
        EXPECT_NEAR(tenth, oneFrame, 0.1f * std::fabs(oneFrame));
        kb::prefs().deleteKey(kb::VehicleTouchInput::kControlTypeKey);
    }
}

}  // namespace
