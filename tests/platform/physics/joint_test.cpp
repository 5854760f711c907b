// Couplings on real worlds: the coupling point holds under gravity and when the other body moves and
// turns, coupled bodies never meet and meet again only once apart, and a coupled body can go at any time.

#include "platform/physics/joint.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/physics/physics_fixture.hpp"

namespace {

using kb::Vec3;
using kbtest::ContactLog;

kb::Rigidbody* makeBoxBody(kb::Engine& engine, const std::string& name, Vec3 at, Vec3 size) {
    kb::GameObject* o = kbtest::makeBox(engine, name, at, size);
    return o->addComponent<kb::Rigidbody>();
}

TEST(Joint, HoldsItsPointWhileTheOtherBodyMovesAndTurnsAndLetsGoOnDisconnect) {
    kb::Engine engine;
    kb::Rigidbody* hook = makeBoxBody(engine, "hook", {0, 10, 0}, {1, 1, 1});
    hook->setKinematic(true);
    kb::Rigidbody* load = makeBoxBody(engine, "load", {0, 8, 0}, {1, 2, 4});
    load->setMass(500.0f);
    auto* joint = load->gameObject().addComponent<kb::Joint>();
    joint->connect(*hook, {0, 1.0f, 1.5f}, {0, -0.5f, 0});
    joint->setAngularLimits({-0.3f, 0.0f, -0.1f}, {0.3f, 0.0f, 0.1f});  // yaw locked
    const auto gap = [&] {
        return glm::length(load->gameObject().transformPoint(joint->anchor()) -
                           hook->gameObject().transformPoint(joint->connectedAnchor()));
    };

    engine.runFor(2.0, kbtest::kStepFrame);
    EXPECT_TRUE(joint->holding());
    EXPECT_LT(gap(), 0.02f);

    // Carried along and turned a quarter round: the locked yaw turns the load with it.
    for (int i = 1; i <= 100; ++i) {
        hook->gameObject().setPosition({0.05f * static_cast<float>(i), 10, 0});
        hook->gameObject().setEulerAngles({0, 0.9f * static_cast<float>(i), 0});
        engine.frame(kbtest::kStepFrame);
    }
    engine.runFor(1.0, kbtest::kStepFrame);
    EXPECT_LT(gap(), 0.05f);
    const Vec3 forward = load->gameObject().rotation() * Vec3{0, 0, 1};
    EXPECT_GT(forward.x, 0.95f) << forward.x << " " << forward.z;

    joint->disconnect();
    const float y = load->gameObject().position().y;
    engine.runFor(0.5, kbtest::kStepFrame);
    EXPECT_FALSE(joint->holding());
    EXPECT_LT(load->gameObject().position().y, y - 0.8f);
}

TEST(Joint, CoupledBodiesNeverMeetAndMeetAgainOnlyOnceApart) {
    kb::Engine engine;
    // Two boxes floating free, one reaching half a metre into the other.
    kb::Rigidbody* front = makeBoxBody(engine, "front", {0, 0.5f, 0}, {2, 1, 4});
    kb::Rigidbody* back = makeBoxBody(engine, "back", {0, 0.5f, -3.5f}, {2, 1, 4});
    for (kb::Rigidbody* b : {front, back}) {
        b->setMass(1000.0f);
        b->setUseGravity(false);
    }
    auto* log = back->gameObject().addComponent<ContactLog>();
    auto* joint = back->gameObject().addComponent<kb::Joint>();
    joint->connect(*front, {0, 0, 1.5f}, {0, 0, -2.0f});

    engine.runFor(1.0, kbtest::kStepFrame);
    EXPECT_EQ(log->count("begin front"), 0);
    EXPECT_LT(glm::length(back->velocity()), 0.1f);
    EXPECT_LT(glm::length(front->velocity()), 0.1f);

    // Uncoupled while overlapping: still no meeting, and no push apart.
    joint->disconnect();
    engine.runFor(0.5, kbtest::kStepFrame);
    EXPECT_EQ(log->count("begin front"), 0);
    EXPECT_LT(glm::length(back->velocity()), 0.1f);

    // Once apart they meet like any two bodies.
    back->setPosition({0, 0.5f, -6.0f});
    engine.runFor(0.2, kbtest::kStepFrame);
    back->setVelocity({0, 0, 4.0f});
    engine.runFor(1.5, kbtest::kStepFrame);
    EXPECT_EQ(log->count("begin front"), 1);
}

TEST(Joint, EitherBodyGoingEndsTheCouplingSafely) {
    for (bool destroyOther : {true, false}) {
        kb::Engine engine;
        kb::Rigidbody* hook = makeBoxBody(engine, "hook", {0, 10, 0}, {1, 1, 1});
        hook->setKinematic(true);
        kb::Rigidbody* load = makeBoxBody(engine, "load", {0, 9, 0}, {1, 1, 1});
        auto* joint = load->gameObject().addComponent<kb::Joint>();
        joint->connect(*hook, {0, 0.5f, 0}, {0, -0.5f, 0});
        engine.runFor(0.2, kbtest::kStepFrame);
        ASSERT_TRUE(joint->holding());
        if (destroyOther) {
            engine.destroy(&hook->gameObject());
            engine.runFor(0.5, kbtest::kStepFrame);
            EXPECT_FALSE(joint->holding());
            EXPECT_EQ(joint->connectedBody(), nullptr);
            EXPECT_LT(load->gameObject().position().y, 8.0f);  // falling
        } else {
            load->gameObject().setActive(false);
            engine.runFor(0.2, kbtest::kStepFrame);
            EXPECT_FALSE(joint->holding());
            load->gameObject().setActive(true);
            engine.runFor(0.2, kbtest::kStepFrame);
            EXPECT_TRUE(joint->holding());
            engine.destroy(&load->gameObject());
            engine.runFor(0.2, kbtest::kStepFrame);
        }
    }
}

}  // namespace
