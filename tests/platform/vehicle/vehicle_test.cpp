// The bus on a real world: how it drives, brakes and turns, the scripted driver parking it, the
// touch input's control types, the chase camera, and run-to-run determinism.

#include "platform/vehicle/vehicle.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <ostream>

#include "platform/core/engine.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/physics/raycast_vehicle.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/store/prefs.hpp"
#include "platform/vehicle/chase_camera.hpp"
#include "platform/vehicle/scripted_driver.hpp"
#include "platform/vehicle/touch_input.hpp"

namespace {

using kb::Vec3;
using kb::VehicleInput;

// 1/64 is exact in binary, so frames add up without rounding: 384 of them are exactly 6 s, the
// span over which the rewind test counts steps.
constexpr double kFrame = 1.0 / 64.0;

// A bus driven by script rather than through the controls. Nothing has run when the constructor
// returns, so a test that needs the bus settled runs an empty drive first.
struct BusWorld {
    kb::Engine engine;
    kb::GameObject* bus = nullptr;
    kb::Vehicle* vehicle = nullptr;

    explicit BusWorld(Vec3 at = Vec3{0.0f}, float headingDegrees = 0.0f) {
        kb::GameObject* ground = engine.createObject("ground");
        ground->setTag("ground");
        ground->setPosition({0.0f, -0.5f, 0.0f});
        ground->addComponent<kb::BoxCollider>(Vec3{2000.0f, 1.0f, 2000.0f});
        bus = engine.instantiate(kb::vehicleTemplate(), at, kb::euler(0.0f, headingDegrees, 0.0f));
        vehicle = bus->getComponent<kb::Vehicle>();
    }
    // The input stays set after the call and goes on acting in later frames. Empty braces mean a
    // script with no pedal pressed, which is not the same as giving the bus back to the player.
    void drive(const VehicleInput& in, double seconds) {
        vehicle->setScriptedInput(in);
        engine.runFor(seconds, kFrame);
    }
    // Rounding can leave up().y a hair above 1, where acos gives NaN, hence the clamp.
    float tiltDegrees() const { return glm::degrees(std::acos(std::clamp(bus->up().y, -1.0f, 1.0f))); }
};

TEST(Bus, IsTheTaggedObjectTreeTheGameExpects) {
    BusWorld w;
    EXPECT_EQ(w.bus->tag(), "Player");
    EXPECT_NE(w.bus->getComponent<kb::Rigidbody>(), nullptr);
    for (const char* tag : {"collider", "front", "back"}) {
        kb::GameObject* volume = w.bus->find(tag);
        ASSERT_NE(volume, nullptr) << tag;
        EXPECT_EQ(volume->tag(), tag);
        ASSERT_NE(volume->getComponent<kb::Collider>(), nullptr);
        EXPECT_TRUE(volume->getComponent<kb::Collider>()->isTrigger());
    }
    EXPECT_GT(w.bus->find("front")->localPosition().z, 5.0f);
    EXPECT_LT(w.bus->find("back")->localPosition().z, -5.0f);
}

TEST(Bus, RestsDrivesToTopSpeedAndBrakesFirmly) {
    BusWorld w;
    w.drive({}, 2.0);
    auto* wheels = w.bus->getComponent<kb::RaycastVehicle>();
    EXPECT_EQ(wheels->wheelsOnGround(), 4);
    EXPECT_NEAR(w.bus->position().y, 0.0f, 0.06f);
    EXPECT_LT(glm::length(w.bus->getComponent<kb::Rigidbody>()->velocity()), 0.01f);

    w.drive({.throttle = 1.0f}, 5.0);
    const float afterFive = w.vehicle->speedKmh();
    EXPECT_GT(afterFive, 25.0f);
    w.drive({.throttle = 1.0f}, 25.0);
    EXPECT_GT(w.vehicle->speedKmh(), 57.0f);
    EXPECT_LT(w.vehicle->speedKmh(), 61.0f);
    EXPECT_LT(std::fabs(w.bus->position().x), 0.1f);  // straight on with the wheel centred

    const float brakeAt = w.bus->position().z;
    w.drive({.brake = 1.0f}, 6.0);
    EXPECT_LT(std::fabs(w.vehicle->speed()), 0.05f);
    const float stopping = w.bus->position().z - brakeAt;
    // From about 60 km/h, 16.7 m/s, these bounds stand for a mean deceleration between 4.6 m/s²
    // (30 m) and 9.3 m/s² (15 m).
    EXPECT_GT(stopping, 15.0f);
    EXPECT_LT(stopping, 30.0f);
    EXPECT_LT(w.tiltDegrees(), 2.0f);

    // Left alone it stays put.
    const Vec3 parked = w.bus->position();
    w.drive({}, 3.0);
    EXPECT_LT(glm::length(w.bus->position() - parked), 0.02f);
}

TEST(Bus, SteersRightTowardsPlusXAndStaysUprightAtFullLock) {
    BusWorld w;
    w.drive({.throttle = 1.0f}, 12.0);
    const float speed = w.vehicle->speedKmh();
    EXPECT_GT(speed, 45.0f);
    float worstTilt = 0.0f;
    for (int i = 0; i < 6; ++i) {
        w.drive({.throttle = 1.0f, .steer = 1.0f}, 1.0);
        worstTilt = std::max(worstTilt, w.tiltDegrees());
    }
    EXPECT_GT(w.bus->position().x, 10.0f);
    EXPECT_LT(worstTilt, 8.0f);
    EXPECT_EQ(w.bus->getComponent<kb::RaycastVehicle>()->wheelsOnGround(), 4);
}

TEST(Bus, ReversesSlowlyAndHandbrakeHolds) {
    BusWorld w;
    w.drive({.throttle = 1.0f, .reverse = true}, 10.0);
    EXPECT_LT(w.bus->position().z, -8.0f);
    // The bus comes from the default template, which is expected to share the reverse limit of
    // bus(). Speed is negative going backwards; with a limit of 10 km/h the two checks allow -10.5
    // to -8.5.
    const float top = kb::VehicleTuning::bus().reverseTopSpeedKmh;
    EXPECT_LT(w.vehicle->speedKmh(), -top + 1.5f);
    EXPECT_GT(w.vehicle->speedKmh(), -top - 0.5f);
    w.drive({.handbrake = true}, 4.0);
    EXPECT_LT(std::fabs(w.vehicle->speed()), 0.05f);
}

TEST(Bus, FrozenAsKinematicItIgnoresTheThrottleAndStartsFromRestWhenReleased) {
    BusWorld w;
    w.drive({.throttle = 1.0f}, 3.0);
    auto* body = w.bus->getComponent<kb::Rigidbody>();
    body->setKinematic(true);
    const Vec3 frozen = w.bus->position();
    w.drive({.throttle = 1.0f}, 2.0);
    // Exact equality holds because forces do not move a kinematic body.
    EXPECT_EQ(w.bus->position(), frozen);
    body->setKinematic(false);
    // The speed from before the freeze must not come back, or the bus would roll off on release.
    EXPECT_EQ(body->velocity(), Vec3{0.0f});
    w.drive({}, 1.0);
    EXPECT_LT(glm::length(w.bus->position() - frozen), 0.05f);
}

// Rewind: the pose of every step is recorded, then replayed backwards on the kinematic body, one per
// step; a bay corner the bus stands over keeps hearing it every step while it is frozen.
class Recorder : public kb::Component {
  public:
    // Used as a stack: recording pushes at the end and replay pops from it, so the bus runs its
    // path backwards at the pace it was driven.
    std::vector<std::pair<Vec3, kb::Quat>> poses;
    bool replaying = false;

  protected:
    // Called once per physics step, so recording and replay do not depend on the frame length.
    // When the poses run out the replay does nothing and the body keeps its last pose, the first
    // one recorded.
    void onPhysicsStep() override {
        if (!replaying) {
            poses.emplace_back(gameObject().position(), gameObject().rotation());
        } else if (!poses.empty()) {
            gameObject().setPosition(poses.back().first);
            gameObject().setRotation(poses.back().second);
            poses.pop_back();
        }
    }
};

struct StayCounter : kb::Component {
    int stays = 0;
    // Only the bus volume tagged "collider" counts; the ground and the end volumes are left out.
    void onTriggerStay(const kb::Contact& c) override { stays += c.otherTag == "collider" ? 1 : 0; }
};

TEST(Bus, RewindsAlongItsPathAsAKinematicBody) {
    BusWorld w;
    w.drive({}, 1.0);
    auto* recorder = w.bus->addComponent<Recorder>();
    const Vec3 start = w.bus->position();
    w.drive({.throttle = 1.0f, .steer = 0.4f}, 4.0);
    const std::size_t recorded = recorder->poses.size();
    ASSERT_GT(recorded, 150u);

    auto* body = w.bus->getComponent<kb::Rigidbody>();
    // Kinematic before the replay starts: on a dynamic body gravity, wheels and engine would act
    // against the poses being set.
    body->setKinematic(true);
    recorder->replaying = true;
    kb::GameObject* corner = w.engine.createObject("corner");
    // Beside the start position, so the bus covers it once the replay has brought it back. The box
    // is a trigger and reports the bus without pushing it.
    corner->setPosition(start + Vec3{1.2f, 0.5f, 0.0f});
    corner->addComponent<kb::BoxCollider>(Vec3{0.4f, 1.0f, 0.4f}, Vec3{0.0f}, true);
    auto* stays = corner->addComponent<StayCounter>();
    const auto steps = kb::PhysicsWorld::of(w.engine).stepCount();
    // Six seconds are 300 steps, 50 a second: about 200 replay the four seconds driven and the
    // remaining 100 or so pass at the start pose, where more than 50 stays are asked for.
    w.engine.runFor(6.0, kFrame);
    EXPECT_TRUE(recorder->poses.empty());
    EXPECT_LT(glm::length(w.bus->position() - start), 0.02f);
    // Frozen over the corner since the path ran out: a stay in every step since then.
    EXPECT_GT(stays->stays, 50);
    EXPECT_EQ(kb::PhysicsWorld::of(w.engine).stepCount() - steps, 300);

    recorder->replaying = false;
    body->setKinematic(false);
    w.drive({}, 1.0);
    EXPECT_LT(glm::length(w.bus->position() - start), 0.05f);
}

// Passengers walk by setting their velocity; on a layer that does not meet the bus's body they can
// walk into it, while its "collider" volume still sees them every step.
TEST(Bus, PassengerWalksIntoTheBodyVolumeWhenItsLayerIgnoresTheBody) {
    BusWorld w;
    auto& world = kb::PhysicsWorld::of(w.engine);
    constexpr int kPassengers = 5;
    constexpr int kBusBody = 2;
    world.setLayerCollision(kPassengers, kBusBody, false);
    // Moves the solid body to its own layer. The "collider" volume keeps reporting, which the
    // stays counted below show.
    w.bus->getComponent<kb::Rigidbody>()->setLayer(kBusBody);
    kb::GameObject* person = w.engine.createObject("passenger");
    person->setPosition({4.0f, 0.9f, 0.0f});
    person->addComponent<kb::CapsuleCollider>(0.3f, 1.8f)->setLayer(kPassengers);
    auto* rb = person->addComponent<kb::Rigidbody>();
    rb->setLayer(kPassengers);
    rb->setConstraints(kb::FreezeRotation);
    auto* seen = person->addComponent<StayCounter>();
    w.drive({}, 0.5);
    // At most 3 s; at 1.5 m/s the 3.5 m from x = 4 to 0.5 take about 2.3.
    for (int i = 0; i < 64 * 3 && person->position().x > 0.5f; ++i) {
        Vec3 v = rb->velocity();
        // Only x is replaced, so falling and ground contact still act on y. It is set again each
        // frame, because friction would slow the walker down.
        v.x = -1.5f;
        rb->setVelocity(v);
        w.engine.frame(kFrame);
    }
    EXPECT_LT(person->position().x, 0.6f);           // inside the body's footprint
    EXPECT_NEAR(person->position().y, 0.9f, 0.05f);  // still walking on the ground
    EXPECT_GT(seen->stays, 20);
}

// Targets relative to a bus at rest at the origin facing +z: ahead, to the side, heading.
struct Bay {
    float ahead;
    float side;
    float heading;
};

void PrintTo(const Bay& b, std::ostream* os) {
    *os << b.ahead << " m ahead, " << b.side << " m aside, " << b.heading << " deg";
}

class ScriptedParking : public ::testing::TestWithParam<Bay> {};

TEST_P(ScriptedParking, StopsAtRestOnThePose) {
    const Bay bay = GetParam();
    BusWorld w;
    w.drive({}, 1.0);
    auto* driver = w.bus->addComponent<kb::ScriptedDriver>();
    const Vec3 target{bay.side, 0.0f, bay.ahead};
    driver->driveTo(target, bay.heading);

    // Waits for any end of the drive, at most 90 s, not just for success, so a driver that gives
    // up is reported at once by the next check.
    ASSERT_TRUE(w.engine.runUntil([&] { return driver->state() != kb::ScriptedDriver::State::Driving; }, 90.0,
                                  kFrame));
    ASSERT_TRUE(driver->arrived());
    Vec3 off = w.bus->position() - target;
    // Height is ignored: the target lies at y = 0 while the bus rests where its suspension leaves
    // it.
    off.y = 0.0f;
    EXPECT_LT(glm::length(off), 0.5f);
    const float heading = kb::ScriptedDriver::headingOf(w.bus->forward());
    // A plain difference without wrapping, so a new bay needs a heading well inside the range
    // headingOf returns.
    EXPECT_LT(std::fabs(heading - bay.heading), 5.0f);
    EXPECT_LT(std::fabs(w.vehicle->speed()), 0.05f);

    // It holds the stop until let go; then the player's (empty) input leaves it standing.
    w.engine.runFor(2.0, kFrame);
    off = w.bus->position() - target;
    off.y = 0.0f;
    EXPECT_LT(glm::length(off), 0.5f);
    driver->cancel();
    EXPECT_FALSE(w.vehicle->hasScriptedInput());
}

INSTANTIATE_TEST_SUITE_P(Bays, ScriptedParking,
                         ::testing::Values(Bay{40.0f, 10.0f, 0.0f}, Bay{40.0f, -10.0f, 0.0f},
                                           Bay{35.0f, 20.0f, 45.0f}, Bay{60.0f, 0.0f, 0.0f}));

TEST(ScriptedDriverBay, ParksTheVolumesInsideTheBayMarkers) {
    BusWorld w;
    kb::GameObject* front = w.engine.createObject("front marker");
    // With the bus stopped at z = 40 its front volume lies more than 5 m ahead of that. The marker
    // is 1 m deep around 45.6, so it covers 45.1 to 46.1.
    front->setPosition({10.0f, 0.8f, 40.0f + 5.6f});
    front->addComponent<kb::BoxCollider>(Vec3{3.0f, 1.6f, 1.0f}, Vec3{0.0f}, true);
    struct Seen : kb::Component {
        std::vector<std::string> tags;
        // Keeps the tags from the whole approach, so the check on "back" also catches a bus that
        // drives through the marker and returns.
        void onTriggerEnter(const kb::Contact& c) override { tags.push_back(c.otherTag); }
    };
    auto* seen = front->addComponent<Seen>();
    auto* driver = w.bus->addComponent<kb::ScriptedDriver>();
    driver->driveTo({10.0f, 0.0f, 40.0f}, 0.0f);
    ASSERT_TRUE(w.engine.runUntil([&] { return driver->arrived(); }, 90.0, kFrame));
    EXPECT_NE(std::find(seen->tags.begin(), seen->tags.end(), "front"), seen->tags.end());
    EXPECT_EQ(std::find(seen->tags.begin(), seen->tags.end(), "back"), seen->tags.end());
}

// Two separate worlds fed the same inputs: a bus driven by the scripted driver and passengers walking
// by setting their velocity end in the same bits.
struct Snapshot {
    std::vector<float> values;
};

// Builds everything afresh, so two calls share no engine. The poses are taken after a fixed 20 s,
// whether or not the driver has arrived, so both runs are compared at the same moment.
Snapshot runScenario() {
    BusWorld w;
    std::vector<kb::Rigidbody*> walkers;
    for (int i = 0; i < 6; ++i) {
        kb::GameObject* p = w.engine.createObject("passenger");
        // One metre apart at x = 6 to 11, in the area the bus crosses on its way to (12, 45), so
        // the scenario can include contacts.
        p->setPosition({6.0f + static_cast<float>(i), 1.0f, 20.0f});
        p->addComponent<kb::CapsuleCollider>(0.3f, 1.8f);
        auto* rb = p->addComponent<kb::Rigidbody>();
        rb->setMass(70.0f);
        rb->setConstraints(kb::FreezeRotation);
        walkers.push_back(rb);
    }
    auto* driver = w.bus->addComponent<kb::ScriptedDriver>();
    driver->driveTo({12.0f, 0.0f, 45.0f}, 20.0f);
    for (int frame = 0; frame < 64 * 20; ++frame) {
        for (kb::Rigidbody* rb : walkers) {
            Vec3 v = rb->velocity();
            v.x = -1.5f;
            rb->setVelocity(v);
        }
        w.engine.frame(kFrame);
    }
    Snapshot s;
    auto add = [&](kb::GameObject& o) {
        const Vec3 p = o.position();
        const kb::Quat q = o.rotation();
        // Seven floats per object, position before rotation. The bus goes in first, which makes
        // values[2] its z, used below.
        s.values.insert(s.values.end(), {p.x, p.y, p.z, q.w, q.x, q.y, q.z});
    };
    add(*w.bus);
    for (kb::Rigidbody* rb : walkers) add(rb->gameObject());
    return s;
}

TEST(Determinism, SameInputsGiveBitIdenticalPoses) {
    const Snapshot a = runScenario();
    const Snapshot b = runScenario();
    ASSERT_EQ(a.values.size(), b.values.size());
    // Compares bits, which is stricter than ==: even 0.0 against -0.0 would fail.
    EXPECT_EQ(std::memcmp(a.values.data(), b.values.data(), a.values.size() * sizeof(float)), 0);
    EXPECT_GT(a.values[2], 20.0f);  // the bus did drive
}

// ---------------------------------------------------------------- touch input

struct ControlCase {
    int stored;
    // 3 and -1 name no mode, and the mode in force stays, which here is Arrows.
    kb::ControlMode expected;  // after a frame that started in arrow mode
    bool arrowsShown;
};

void PrintTo(const ControlCase& c, std::ostream* os) {
    *os << "ControlType " << c.stored;
}

class TouchInputControlType : public ::testing::TestWithParam<ControlCase> {};

TEST_P(TouchInputControlType, FollowsTheStoredSettingEveryFrame) {
    const ControlCase c = GetParam();
    BusWorld w;
    kb::GameObject* arrows = w.engine.createObject("arrows");
    auto* input = w.engine.createObject("controls")->addComponent<kb::VehicleTouchInput>();
    input->vehicles = {w.vehicle};
    input->arrowButtons = arrows;
    input->vehicleIndex = [] { return 0; };
    // Wheel, arrows and tilt each get a different value, so the resulting steer tells which source
    // was read: -0.5, 1 or 0.4. The tilt of 0.2 is doubled on the way.
    input->tiltSource = [] { return 0.2f; };
    input->setWheel(-0.5f);
    input->setArrows(false, true);

    kb::prefs().setInt("ControlType", 1);
    // Arrow steering builds up over time, so it gets a whole second to reach 1.
    w.engine.runFrames(64, kFrame);
    ASSERT_EQ(input->mode(), kb::ControlMode::Arrows);
    EXPECT_FLOAT_EQ(input->currentInput().steer, 1.0f);

    kb::prefs().setInt("ControlType", c.stored);
    w.engine.runFrames(1, kFrame);
    EXPECT_EQ(input->mode(), c.expected);
    EXPECT_EQ(arrows->activeSelf(), c.arrowsShown);
    const float steer = input->currentInput().steer;
    switch (c.expected) {
        case kb::ControlMode::Wheel:
            EXPECT_FLOAT_EQ(steer, -0.5f);
            break;
        case kb::ControlMode::Arrows:
            EXPECT_FLOAT_EQ(steer, 1.0f);
            break;
        case kb::ControlMode::Tilt:
            EXPECT_FLOAT_EQ(steer, 0.4f);
            break;
    }
    EXPECT_FLOAT_EQ(w.vehicle->playerInput().steer, steer);
    kb::prefs().deleteKey("ControlType");
}

INSTANTIATE_TEST_SUITE_P(Settings, TouchInputControlType,
                         ::testing::Values(ControlCase{0, kb::ControlMode::Wheel, false},
                                           ControlCase{1, kb::ControlMode::Arrows, true},
                                           ControlCase{2, kb::ControlMode::Tilt, false},
                                           ControlCase{3, kb::ControlMode::Arrows, true},
                                           ControlCase{-1, kb::ControlMode::Arrows, true}));

TEST(TouchInput, DrivesOnlyTheVehicleTheIndexNames) {
    BusWorld w;
    kb::GameObject* other =
        w.engine.instantiate(kb::vehicleTemplate(), Vec3{20.0f, 0.0f, 0.0f}, kb::Quat{1, 0, 0, 0});
    auto* input = w.engine.createObject("controls")->addComponent<kb::VehicleTouchInput>();
    input->vehicles = {w.vehicle, other->getComponent<kb::Vehicle>()};
    int index = 1;
    // Shared by touch inputs that have no index of their own, as here. It refers to the local
    // `index`, so it must be reset before this test returns.
    kb::VehicleTouchInput::defaultVehicleIndex() = [&] { return index; };
    input->setPedals(1.0f, 0.0f);

    w.engine.runFrames(2, kFrame);
    EXPECT_EQ(input->controlled(), other->getComponent<kb::Vehicle>());
    EXPECT_FLOAT_EQ(other->getComponent<kb::Vehicle>()->playerInput().throttle, 1.0f);
    EXPECT_FLOAT_EQ(w.vehicle->playerInput().throttle, 0.0f);
    // On a change the vehicle left behind has to lose its throttle in that same frame, or it would
    // drive on alone.
    index = 0;
    w.engine.runFrames(1, kFrame);
    EXPECT_FLOAT_EQ(w.vehicle->playerInput().throttle, 1.0f);
    EXPECT_FLOAT_EQ(other->getComponent<kb::Vehicle>()->playerInput().throttle, 0.0f);
    kb::VehicleTouchInput::defaultVehicleIndex() = nullptr;
}

TEST(ChaseCamera, TrailsBehindAndLooksAtTheBus) {
    BusWorld w;
    kb::GameObject* rig = kb::createCameraRig(w.engine, w.bus);
    w.drive({.throttle = 1.0f, .steer = 0.3f}, 8.0);
    // Four seconds straight after the bend, time for the camera to swing back behind the bus.
    w.drive({.throttle = 0.5f}, 4.0);
    const Vec3 toBus = w.bus->position() - rig->position();
    EXPECT_GT(rig->position().y, w.bus->position().y + 3.0f);
    // Height is taken out so that only the direction on the ground counts; 0.8 allows about 37
    // degrees off the bus's line. The next check allows about 11 degrees between the view and the
    // bus.
    EXPECT_GT(glm::dot(glm::normalize(Vec3{toBus.x, 0, toBus.z}), w.bus->forward()), 0.8f);
    EXPECT_GT(glm::dot(rig->forward(), glm::normalize(toBus)), 0.98f);
    EXPECT_LT(glm::length(toBus), 25.0f);
}

}  // namespace
