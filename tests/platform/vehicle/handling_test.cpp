// How every vehicle of the vehicle file handles when parking: stopping from 15 km/h, coasting, the creep
// of a fresh push, reversing, and how fast the steering answers the keys, the arrows and the wheel.

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

#include "platform/core/assets_dir.hpp"
#include "platform/core/engine.hpp"
#include "platform/physics/collider.hpp"
#include "platform/store/prefs.hpp"
#include "platform/ui/widgets.hpp"
#include "platform/vehicle/on_screen_controls.hpp"
#include "platform/vehicle/touch_input.hpp"
#include "platform/vehicle/vehicle.hpp"
#include "platform/vehicle/vehicle_file.hpp"

namespace {

using kb::Vec3;
using kb::VehicleInput;

constexpr double kFrame = 1.0 / 60.0;

// One vehicle on flat ground with the touch controls wired to it. Each test builds its own, so
// speed and pedals never carry over, but the control type does, because it lives in the
// preferences.
struct Driven {
    kb::Engine engine;
    kb::GameObject* root = nullptr;
    kb::Vehicle* vehicle = nullptr;
    kb::VehicleTouchInput* touch = nullptr;

    explicit Driven(const kb::VehicleTuning& tuning) {
        kb::GameObject* ground = engine.createObject("ground");
        // The box is 1 m thick, so centred at -0.5 its top lies at y = 0, where the vehicle is
        // placed.
        ground->setPosition({0.0f, -0.5f, 0.0f});
        ground->addComponent<kb::BoxCollider>(Vec3{2000.0f, 1.0f, 2000.0f});
        root = engine.instantiate(kb::vehicleTemplate(tuning), Vec3{0.0f}, kb::Quat{1, 0, 0, 0});
        vehicle = root->getComponent<kb::Vehicle>();
        touch = engine.createObject("controls")->addComponent<kb::VehicleTouchInput>();
        touch->vehicles = {vehicle};
        touch->vehicleIndex = [] { return 0; };
        engine.runFor(1.0, kFrame);
    }
    // Scripted up to `kmh`, then handed back to the player's controls.
    void reach(float kmh) {
        // Scripted input stays in force from frame to frame. The loop stops at the first frame at
        // or above `kmh`. After 3000 frames, 50 s, it gives up without failing the test, and the
        // caller's own checks have to notice.
        vehicle->setScriptedInput({.throttle = 1.0f});
        for (int i = 0; i < 3000 && vehicle->speedKmh() < kmh; ++i) engine.frame(kFrame);
        // Left set, the full throttle would go on through the stopping and coasting that the tests
        // measure.
        vehicle->clearScriptedInput();
    }
    // Counts as distance driven only while the vehicle goes straight: it starts at the origin
    // facing +z.
    float z() const { return root->position().z; }
    // Seconds until the front wheels stand at `fraction` of the lock the steering asks for, at most `limit`.
    double secondsTo(float fraction, double limit) {
        double t = 0.0;
        // The lock depends on speed and is read once, before the wait, so this suits a vehicle
        // whose speed hardly changes meanwhile. With a lock of 40 degrees and a fraction of 0.95
        // the loop ends at 37.999 degrees, to either side.
        const float lock = vehicle->maxSteerDegreesAt(vehicle->speed());
        while (t < limit && std::fabs(vehicle->steerDegrees()) < fraction * lock - 1e-3f) {
            engine.frame(kFrame);
            t += kFrame;
        }
        // 0 if the wheels are already there; about `limit` if they never arrive, which is why
        // callers pass a limit well above the time they accept.
        return t;
    }
};

struct Case {
    std::string name;
    kb::VehicleTuning tuning;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

// Runs while gtest registers the tests, before any of them starts, so the file must be readable by
// then. Each vehicle of each mode becomes one case of every Handling test.
std::vector<Case> everyVehicle() {
    const kb::VehicleFile file = kb::readVehicleFile(kb::assetsDir() / "vehicles" / "vehicles.json");
    std::vector<Case> cases;
    for (const auto& mode : file.modes)
        for (const auto& v : mode.vehicles) cases.push_back({v.tuning.name, v.tuning});
    return cases;
}

class Handling : public ::testing::TestWithParam<Case> {
  protected:
    // 0 selects the wheel, where setKeySteer works too. The value is stored outside the engine, so
    // TearDown has to remove it or later tests would start with it, also after a test that changed
    // it to 1.
    void SetUp() override { kb::prefs().setInt(kb::VehicleTouchInput::kControlTypeKey, 0); }
    void TearDown() override { kb::prefs().deleteKey(kb::VehicleTouchInput::kControlTypeKey); }
};

// 15 km/h is 4.17 m/s. Stopping from there in 3 m takes a mean deceleration of 4.17² / 6, about
// 2.9 m/s²; in 0.5 m it would be over 17.
TEST_P(Handling, StopsFromFifteenWithinThreeMetres) {
    Driven d(GetParam().tuning);
    d.reach(15.0f);
    const float from = d.z();
    d.touch->setPedals(0.0f, 1.0f);
    d.engine.runFor(3.0, kFrame);
    EXPECT_LT(std::fabs(d.vehicle->speed()), 0.05f);
    const float distance = d.z() - from;
    EXPECT_GT(distance, 0.5f);  // brakes, not a wall
    EXPECT_LT(distance, 3.0f);
}

TEST_P(Handling, CoastsLikeAHeavyVehicleRatherThanStopping) {
    Driven d(GetParam().tuning);
    d.reach(15.0f);
    const float from = d.z();
    d.engine.runFor(2.0, kFrame);
    // Rolls on and slows: between a gentle 0.25 and a firm 1 m/s² over the two seconds.
    EXPECT_GT(d.vehicle->speedKmh(), 15.0f - 2.0f * 3.6f);
    // In numbers: after two seconds the speed lies between 15 - 7.2 = 7.8 and 15 - 1.8 = 13.2
    // km/h.
    EXPECT_LT(d.vehicle->speedKmh(), 15.0f - 2.0f * 0.25f * 3.6f);
    EXPECT_GT(d.z() - from, 5.0f);
}

TEST_P(Handling, AFreshPushCreepsThenPullsAndReverseIsSlower) {
    const kb::VehicleTuning& t = GetParam().tuning;
    Driven d(t);
    d.touch->setPedals(1.0f, 0.0f);
    // Ends a tenth before the creep time is over, so the creep limit still holds at the check.
    d.engine.runFor(t.creepSeconds * 0.9, kFrame);
    EXPECT_LE(d.vehicle->speedKmh(), t.creepSpeedKmh + 0.5f);
    EXPECT_GT(d.vehicle->speedKmh(), 0.5f);
    d.engine.runFor(4.0, kFrame);
    EXPECT_GT(d.vehicle->speedKmh(), t.creepSpeedKmh + 3.0f);

    d.touch->setPedals(0.0f, 1.0f);
    d.engine.runFor(4.0, kFrame);
    d.touch->setPedals(1.0f, 0.0f);
    d.touch->setReverse(true);
    d.engine.runFor(8.0, kFrame);
    // Speed is negative backwards. With a reverse limit of 10 km/h the result must lie between
    // -10.5 and -9.
    EXPECT_LT(d.vehicle->speedKmh(), -t.reverseTopSpeedKmh + 1.0f);
    EXPECT_GT(d.vehicle->speedKmh(), -t.reverseTopSpeedKmh - 0.5f);
    // Checks the tuning, not the run: a vehicle with a top speed of 60 km/h must reverse below 15.
    EXPECT_LT(t.reverseTopSpeedKmh, 0.25f * t.topSpeedKmh);
}

TEST_P(Handling, HeldBrakeStopsAndHoldsThenReversesAfterAShownWait) {
    const kb::VehicleTuning& t = GetParam().tuning;
    Driven d(t);
    d.reach(10.0f);
    // pressPedals turns a held brake into reverse once the vehicle has stood for a while, so there
    // is no call to setReverse here.
    d.touch->pressPedals(0.0f, 1.0f);
    // Stopped and held: no roll back while the lamp would blink.
    bool stood = false;
    for (int i = 0; i < 180 && !stood; ++i) {
        d.engine.frame(kFrame);
        stood = std::fabs(d.vehicle->speed()) < 0.05f;
    }
    ASSERT_TRUE(stood);
    const float stoppedAt = d.z();
    d.engine.runFor(0.4, kFrame);
    EXPECT_GT(d.touch->pedalWait(), 0.3f);
    EXPECT_FALSE(d.touch->currentInput().reverse);
    EXPECT_NEAR(d.z(), stoppedAt, 0.02f);
    // Held on past the wait, it backs away.
    d.engine.runFor(1.5, kFrame);
    EXPECT_TRUE(d.touch->currentInput().reverse);
    EXPECT_EQ(d.touch->pedalWait(), 0.0f);
    EXPECT_LT(d.z(), stoppedAt - 0.3f);
    // The accelerator stops the backing the same way, and a fresh press goes forward at once.
    d.touch->pressPedals(1.0f, 0.0f);
    d.engine.runFor(0.4, kFrame);
    EXPECT_FALSE(d.touch->currentInput().reverse);
    // While the vehicle backs, the accelerator only brakes: no throttle passes until it is pressed
    // anew.
    EXPECT_EQ(d.touch->currentInput().throttle, 0.0f);
    // Let go first, so that the next press counts as a fresh one.
    d.touch->pressPedals(0.0f, 0.0f);
    d.engine.runFor(0.3, kFrame);
    EXPECT_LT(std::fabs(d.vehicle->speed()), 0.05f);
    d.touch->pressPedals(1.0f, 0.0f);
    d.engine.runFor(0.5, kFrame);
    EXPECT_GT(d.vehicle->speed(), 0.3f);
}

TEST_P(Handling, AHeldPedalCrawlsBeforeItPicksUp) {
    // Held from a standstill: walking pace for the first seconds of a manoeuvre, town pace a few
    // seconds on.
    const kb::VehicleTuning& t = GetParam().tuning;
    Driven d(t);
    d.touch->pressPedals(1.0f, 0.0f);
    // The checks fall 1.5, 3 and 7 s after the press. With a creep speed of 5 km/h the speed must
    // be between 4 and 7, then below 10.
    d.engine.runFor(1.5, kFrame);
    EXPECT_GT(d.vehicle->speedKmh(), 0.8f * t.creepSpeedKmh);
    EXPECT_LT(d.vehicle->speedKmh(), t.creepSpeedKmh + 2.0f);
    d.engine.runFor(1.5, kFrame);
    EXPECT_LT(d.vehicle->speedKmh(), t.creepSpeedKmh + 5.0f);
    d.engine.runFor(4.0, kFrame);
    // A slow vehicle is held to half its top speed: 20 for one that does 40 km/h, 25 for any from
    // 50 up.
    EXPECT_GT(d.vehicle->speedKmh(), std::min(25.0f, 0.5f * t.topSpeedKmh));
}

TEST_P(Handling, SteeringAnswersKeysArrowsAndWheel) {
    const kb::VehicleTuning& t = GetParam().tuning;
    {
        // The wheel: the road wheels follow at once.
        Driven d(t);
        d.touch->setWheel(1.0f);
        EXPECT_LT(d.secondsTo(0.95f, 2.0), 0.15);
        d.touch->setWheel(0.0f);
        d.engine.runFor(0.15, kFrame);
        EXPECT_NEAR(d.vehicle->steerDegrees(), 0.0f, 0.5f);
    }
    for (int control : {0, 1}) {
        // The keys (any control) and the arrows: full lock in about half a second, back when let go.
        SCOPED_TRACE(control == 0 ? "keys" : "arrows");
        kb::prefs().setInt(kb::VehicleTouchInput::kControlTypeKey, control);
        Driven d(t);
        if (control == 0) d.touch->setKeySteer(-1.0f);
        if (control == 1) d.touch->setArrows(true, false);
        d.engine.runFor(0.15, kFrame);
        EXPECT_LT(std::fabs(d.vehicle->steerDegrees()), 0.6f * t.maxSteerDegrees);  // not a jump
        // The 0.15 s already run count as well. A wait that times out gives about 2.15 and fails
        // the upper bound.
        const double full = 0.15 + d.secondsTo(0.98f, 2.0);
        EXPECT_GT(full, 0.35);
        EXPECT_LT(full, 0.65);
        EXPECT_LT(d.vehicle->steerDegrees(), 0.0f);  // left
        d.touch->setKeySteer(0.0f);
        d.touch->setArrows(false, false);
        d.engine.runFor(0.5, kFrame);
        EXPECT_NEAR(d.vehicle->steerDegrees(), 0.0f, 0.5f);
    }
}

INSTANTIATE_TEST_SUITE_P(VehicleFile, Handling, ::testing::ValuesIn(everyVehicle()),
                         [](const ::testing::TestParamInfo<Case>& i) {
                             // gtest allows only letters, digits and underscores in these names,
                             // so "City Bus 2" becomes CityBus2. Names must remain distinct and
                             // not empty once stripped, or registration fails.
                             std::string n;
                             for (char c : i.param.name)
                                 if (std::isalnum(static_cast<unsigned char>(c))) n += c;
                             return n;
                         });

TEST(PressedControls, PedalsAndArrowsShowWhenAFingerOrAKeyPressesThem) {
    kb::prefs().setInt(kb::VehicleTouchInput::kControlTypeKey, 1);
    Driven d(kb::VehicleTuning::bus());
    auto control = [&](const char* name) {
        kb::GameObject* o = d.engine.createObject(name);
        // A known starting shade: with red, green and blue equal, the red channel alone shows the
        // darkening.
        o->addComponent<kb::Image>()->color = kb::Color{0.8f, 0.8f, 0.8f, 0.9f};
        return o->addComponent<kb::HoldButton>();
    };
    auto* pedals = d.engine.createObject("pedals")->addComponent<kb::DrivePedals>();
    pedals->input = d.touch;
    pedals->accelerator = control("gas");
    pedals->brake = control("brake");
    auto* arrows = d.engine.createObject("arrows")->addComponent<kb::SteeringArrows>();
    arrows->input = d.touch;
    arrows->left = control("left");
    arrows->right = control("right");
    auto shade = [](kb::HoldButton* b) { return b->gameObject().getComponent<kb::Image>()->color.r; };
    d.engine.runFrames(2, kFrame);
    EXPECT_FLOAT_EQ(shade(pedals->accelerator.get()), 0.8f);

    pedals->accelerator->pointerDown({});
    arrows->right->pointerDown({});
    d.engine.runFrames(2, kFrame);
    EXPECT_LT(shade(pedals->accelerator.get()), 0.6f);
    EXPECT_LT(shade(arrows->right.get()), 0.6f);
    EXPECT_FLOAT_EQ(shade(pedals->brake.get()), 0.8f);
    EXPECT_GT(d.vehicle->playerInput().throttle, 0.0f);
    pedals->accelerator->pointerUp({});
    arrows->right->pointerUp({});
    d.engine.runFrames(30, kFrame);
    EXPECT_FLOAT_EQ(shade(pedals->accelerator.get()), 0.8f);
    EXPECT_FLOAT_EQ(shade(arrows->right.get()), 0.8f);

    // The keys press them too.
    d.touch->setPedalsPressed(false, true);
    d.touch->setKeySteer(-1.0f);
    d.engine.runFrames(2, kFrame);
    EXPECT_LT(shade(pedals->brake.get()), 0.6f);
    EXPECT_LT(shade(arrows->left.get()), 0.6f);
    // This test has no fixture to remove the setting.
    kb::prefs().deleteKey(kb::VehicleTouchInput::kControlTypeKey);
}

TEST(PressedControls, ControlsTakenAwayWhileHeldLetGoOfTheVehicle) {
    // A turntable hides the driving controls with the gas and the wheel held: the bus must not drive on.
    Driven d(kb::VehicleTuning::bus());
    // Pedals and wheel sit on or under the object of the touch input, so one setActive(false)
    // takes all of them away.
    kb::GameObject& controls = d.touch->gameObject();
    auto* pedals = controls.addComponent<kb::DrivePedals>();
    pedals->input = d.touch;
    kb::GameObject* gas = d.engine.createObject("gas", &controls);
    gas->addComponent<kb::Image>();
    pedals->accelerator = gas->addComponent<kb::HoldButton>();
    auto* wheel = d.engine.createObject("wheel", &controls)->addComponent<kb::SteeringWheel>();
    wheel->input = d.touch;
    pedals->accelerator->pointerDown({});
    wheel->pointerDown({-1, {100.0f, 0.0f}, {0.0f, 0.0f}});
    wheel->pointerDrag({-1, {0.0f, 100.0f}, {0.0f, 0.0f}});  // a quarter turn clockwise
    d.engine.runFor(1.5, kFrame);
    // Without speed and steering here, the zeros checked later would prove nothing.
    ASSERT_GT(d.vehicle->speedKmh(), 2.0f);
    ASSERT_GT(d.vehicle->playerInput().steer, 0.2f);
    controls.setActive(false);
    d.engine.runFor(4.0, kFrame);
    EXPECT_EQ(d.vehicle->playerInput(), VehicleInput{});
    EXPECT_LT(std::fabs(d.vehicle->speed()), 0.05f);
    // Shown again, nothing is held.
    controls.setActive(true);
    // No pointerUp was ever sent, so hiding must itself have dropped the press and the turn.
    d.engine.runFor(0.5, kFrame);
    EXPECT_EQ(d.vehicle->playerInput().throttle, 0.0f);
    EXPECT_EQ(d.vehicle->playerInput().steer, 0.0f);
}

TEST(HandlingFile, BadValuesNameTheFileAndPath) {
    // Errors give line and column counted from 1, starting right after the opening parenthesis.
    // The columns point at the bad value and include the indentation: 8 spaces and 83 more
    // characters put "slow" at 92. Changing the layout of this text changes the expected numbers
    // below.
    const char* text = R"({"modes": [{"name": "Bus", "vehicles": [
        {"name": "A", "style": "bus", "paints": [[1, 1, 1]], "handling": {"creepSpeedKmh": "slow"}},
        {"name": "B", "style": "bus", "paints": [[1, 1, 1]], "handling": {"reverseTopSpeedKmh": 90}},
        {"name": "C", "style": "bus", "paints": [[1, 1, 1]], "handling": 3},
        {"name": "D", "style": "bus", "paints": [[1, 1, 1]], "handling": {"keySteerSeconds": 0.4}}]}]})";
    const kb::VehicleFile f = kb::parseVehicleFile(text, "vehicles.json");
    ASSERT_EQ(f.modes.size(), 1u);
    ASSERT_EQ(f.modes[0].vehicles.size(), 1u);  // only D is usable
    EXPECT_FLOAT_EQ(f.modes[0].vehicles[0].tuning.keySteerSeconds, 0.4f);
    auto has = [&](const std::string& line) {
        for (const auto& e : f.errors)
            if (e.find(line) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(has("vehicles.json:2:92: /modes/0/vehicles/0/handling/creepSpeedKmh: expected a number"));
    EXPECT_TRUE(has(":3:97: /modes/0/vehicles/1/handling/reverseTopSpeedKmh: out of range"));
    EXPECT_TRUE(has(":4:74: /modes/0/vehicles/2/handling: expected an object"));
}

}  // namespace
