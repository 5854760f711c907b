// Rewind on a real physics body: bounded recording, one pose back per step while the control is held,
// the kinematic rule, and the freeze while the component is disabled.

#include <cmath>
#include <deque>

#include "platform/physics/collider.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/physics/rigidbody.hpp"
#include "support/l1_level.hpp"

namespace {

using l1::LevelTest;

// Drives the body along a weaving path by setting its velocities every step; it lets go while the
// rewind control is held or the body is frozen.
class WeavingDriver : public kb::Component {
  public:
    kb::Rigidbody* body = nullptr;

  protected:
    void onPhysicsStep() override {
        if (GlobalConstant::isPressed || body->isKinematic()) return;
        const float t = static_cast<float>(engine().time().time());
        body->setVelocity({4.0f * std::sin(0.4f * t), 0.0f, 8.0f});
        body->setAngularVelocity({0.0f, 0.3f * std::cos(0.3f * t), 0.0f});
    }
};

class TimeBodyTest : public LevelTest {
  protected:
    TimeBodyTest() {
        bus = engine.createObject("Bus");
        bus->setTag("Player");
        body = bus->addComponent<kb::Rigidbody>();
        body->setMass(8000.0f);
        body->setUseGravity(false);
        bus->addComponent<kb::BoxCollider>(kb::Vec3{2.5f, 3.0f, 10.0f});
        timeBody = bus->addComponent<TimeBody>();
        bus->addComponent<WeavingDriver>()->body = body;
    }
    std::int64_t steps() const { return engine.time().physicsClock() / engine.time().fixedStep(); }
    // Frames until `n` more physics steps have run.
    void runSteps(std::int64_t n) {
        const auto end = steps() + n;
        while (steps() < end) frame();
    }
    static float distance(kb::Vec3 a, kb::Vec3 b) { return glm::length(a - b); }

    kb::GameObject* bus = nullptr;
    kb::Rigidbody* body = nullptr;
    TimeBody* timeBody = nullptr;
};

TEST_F(TimeBodyTest, MinuteOfDrivingThenHeldRewindGoesBackTenSecondsAndHolds) {
    std::deque<std::pair<std::int64_t, kb::Vec3>> path;  // pose after each step
    for (int f = 0; f < 60 * 64; ++f) {
        const auto before = steps();
        frame();
        if (steps() != before) path.emplace_back(steps(), bus->position());
        ASSERT_LE(timeBody->pointsInTime.size(), 501u);
    }
    EXPECT_EQ(TimeBody::Instance.get(), timeBody);
    EXPECT_EQ(timeBody->rb.get(), body);
    ASSERT_EQ(timeBody->pointsInTime.size(), 501u);
    const kb::Vec3 oldest = timeBody->pointsInTime.back().position;
    const kb::Vec3 atPress = bus->position();
    const auto pressStep = steps();

    GlobalConstant::isPressed = true;
    runSteps(520);
    EXPECT_TRUE(body->isKinematic());
    EXPECT_LT(distance(bus->position(), oldest), 1e-3f);
    // About ten seconds (500 steps) back along the driven path, far from where the rewind began.
    const auto tenSecondsBack =
        std::find_if(path.begin(), path.end(), [&](const auto& p) { return p.first == pressStep - 501; });
    ASSERT_NE(tenSecondsBack, path.end());
    EXPECT_LT(distance(bus->position(), tenSecondsBack->second), 0.2f);
    EXPECT_GT(distance(bus->position(), atPress), 70.0f);

    // Held on: it stays at the oldest point it can reach.
    const kb::Vec3 reached = bus->position();
    runSteps(150);
    EXPECT_LT(distance(bus->position(), reached), 1e-3f);
}

TEST_F(TimeBodyTest, TwoSecondRewindAfterFiveSecondsReplaysExactlyBackwards) {
    runSeconds(5.0);
    GlobalConstant::isPressed = true;
    frame();  // its steps still record; its per-frame call starts the rewind
    ASSERT_TRUE(timeBody->isRewinding);
    const std::deque<PointInTime> recorded = timeBody->pointsInTime;
    ASSERT_GE(recorded.size(), 250u);

    std::size_t replayed = 0;
    for (int f = 0; f < 128; ++f) {  // two seconds held
        const auto before = steps();
        frame();
        if (steps() == before) continue;
        ++replayed;
        ASSERT_EQ(bus->position(), recorded[replayed - 1].position) << replayed;
        // The transform renormalises what it is given, so the rotation may differ in its last bit.
        ASSERT_LT(kb::angleBetween(bus->rotation(), recorded[replayed - 1].rotation), 1e-3f) << replayed;
    }
    GlobalConstant::isPressed = false;
    const auto before = steps();
    frame();  // this frame's steps still replay; then recording resumes
    replayed += static_cast<std::size_t>(steps() - before);
    EXPECT_FALSE(timeBody->isRewinding);
    EXPECT_NEAR(static_cast<double>(replayed), 100.0, 1.0);

    // The first three seconds are still there, untouched.
    const std::deque<PointInTime> rest(recorded.begin() + static_cast<std::ptrdiff_t>(replayed),
                                       recorded.end());
    ASSERT_EQ(timeBody->pointsInTime.size(), rest.size());
    EXPECT_NEAR(static_cast<double>(rest.size()), 150.0, 2.0);
    for (std::size_t i = 0; i < rest.size(); ++i)
        ASSERT_EQ(timeBody->pointsInTime[i].position, rest[i].position) << i;

    // Physics takes over from the reached pose.
    const kb::Vec3 reached = bus->position();
    runSteps(25);
    EXPECT_FALSE(body->isKinematic());
    EXPECT_GT(distance(bus->position(), reached), 1.0f);
    EXPECT_EQ(timeBody->pointsInTime.size(), rest.size() + 25);
    EXPECT_EQ(timeBody->pointsInTime[24].position, reached);
}

TEST_F(TimeBodyTest, DisabledComponentKeepsAFrozenVehicleFrozen) {
    runSeconds(2.0);
    // What a bay does during a stop.
    timeBody->setEnabled(false);
    body->setKinematic(true);
    const auto kept = timeBody->pointsInTime.size();
    frames(4);
    const kb::Vec3 frozen = bus->position();

    GlobalConstant::isPressed = true;
    runSeconds(2.0);
    EXPECT_EQ(bus->position(), frozen);
    EXPECT_EQ(timeBody->pointsInTime.size(), kept);
    EXPECT_FALSE(timeBody->isRewinding);
    EXPECT_TRUE(body->isKinematic());

    // Released and re-enabled: dynamic from the next frame, recording again.
    GlobalConstant::isPressed = false;
    timeBody->setEnabled(true);
    frame();
    EXPECT_FALSE(body->isKinematic());
    runSteps(10);
    EXPECT_EQ(timeBody->pointsInTime.size(), kept + 10);
    EXPECT_GT(distance(bus->position(), frozen), 0.5f);
}

TEST_F(TimeBodyTest, PausedLevelNeitherRecordsNorRewinds) {
    runSeconds(1.0);
    engine.time().setTimeScale(0.0f);
    frame();
    const auto kept = timeBody->pointsInTime.size();
    const kb::Vec3 at = bus->position();
    frames(100);
    GlobalConstant::isPressed = true;
    frames(100);
    EXPECT_EQ(timeBody->pointsInTime.size(), kept);
    EXPECT_EQ(bus->position(), at);
}

// On the fixture's vehicles: only the active one starts, so it is the one Instance names; the bus
// reset moves the real body.
TEST_F(LevelTest, OnlyTheActiveVehicleBecomesTheRewindInstance) {
    GlobalConstant::CarIndex = 1;
    startLevel();
    frame();
    EXPECT_EQ(TimeBody::Instance.get(), vehicle(1).getComponent<TimeBody>());
    EXPECT_EQ(TimeBody::Instance->wp.size(), 4u);
    EXPECT_GE(TimeBody::Instance->dropWP.size(), 4u);
    runSeconds(1.0);
    const kb::Vec3 p = vehicle(1).position();
    gm().restVehicle();
    frame();
    EXPECT_NEAR(vehicle(1).position().y, p.y + 1.0f, 0.1f);
    EXPECT_NEAR(vehicle(1).position().x, p.x + 1.0f, 0.1f);
}

}  // namespace
