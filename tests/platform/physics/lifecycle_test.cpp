// The world follows the objects' lives: activation, destruction, reparenting, shape changes and scene
// switches, without stale Bullet objects left behind.

#include <gtest/gtest.h>

#include "platform/physics/physics_fixture.hpp"

namespace {

using kb::Vec3;

TEST(PhysicsLifecycle, InactiveBodiesLeaveTheWorldAndReturnWhereTheirObjectIs) {
    kb::Engine engine;
    kbtest::makeGround(engine);
    kb::Rigidbody* ball = kbtest::makeBall(engine, "ball", {0, 0.5f, 0});
    kb::GameObject* hat = engine.createObject("hat", &ball->gameObject());
    hat->setLocalPosition({0, 1, 0});
    hat->addComponent<kb::SphereCollider>(0.3f, Vec3{0.0f}, true);
    auto& world = kb::PhysicsWorld::of(engine);
    engine.runFrames(5, kbtest::kStepFrame);
    EXPECT_EQ(world.bodyCount(), 1);
    // The ground, the ball and the hat, which counts although it is a trigger.
    EXPECT_EQ(world.colliderCount(), 3);

    // Switching off the ball's object takes its child along, so two colliders leave and only the
    // ground's stays.
    ball->gameObject().setActive(false);
    engine.runFrames(5, kbtest::kStepFrame);
    EXPECT_EQ(world.bodyCount(), 0);
    EXPECT_EQ(world.colliderCount(), 1);
    // The ray passes where the ball was and reaches the ground, which has no body. A leftover ball
    // would be hit first and give one.
    EXPECT_FALSE(world.raycast({0, 10, 0}, {0, -1, 0}, 20)->rigidbody);

    // Moved while it is out of the world. On its return the body must start from here and not from
    // where it left.
    ball->gameObject().setPosition({5, 3, 0});
    ball->gameObject().setActive(true);
    engine.runFrames(100, kbtest::kStepFrame);
    EXPECT_NEAR(ball->gameObject().position().x, 5.0f, 1e-3f);
    EXPECT_NEAR(ball->gameObject().position().y, 0.5f, 0.02f);
    // The hat sits above the ball, so a ray that includes triggers meets it first. The hit names
    // the hat's collider but the ball's body, since a child collider belongs to the body above it.
    auto hit = world.raycast({5, 10, 0}, {0, -1, 0}, 20, true);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->gameObject().name(), "hat");
    EXPECT_EQ(hit->rigidbody, ball);
}

TEST(PhysicsLifecycle, ColliderChangesBodyWhenReparentedAndTurnsStaticWhenItsBodyGoes) {
    kb::Engine engine;
    kbtest::makeGround(engine);
    auto* a = kbtest::makeBall(engine, "a", {0, 0.5f, 0});
    auto* b = kbtest::makeBall(engine, "b", {4, 0.5f, 0});
    kb::GameObject* plank = kbtest::makeBox(engine, "plank", {0, 1.25f, 0}, {1, 0.5f, 1});
    auto* plankCollider = plank->getComponent<kb::Collider>();
    plank->setParent(&a->gameObject());
    engine.runFrames(2, kbtest::kStepFrame);
    EXPECT_EQ(plankCollider->attachedRigidbody(), a);

    plank->setParent(&b->gameObject());
    engine.runFrames(2, kbtest::kStepFrame);
    EXPECT_EQ(plankCollider->attachedRigidbody(), b);

    // Without a body it is scenery: something dropped on it rests on it.
    engine.destroy(b);
    engine.runFrames(2, kbtest::kStepFrame);
    EXPECT_EQ(plankCollider->attachedRigidbody(), nullptr);
    const Vec3 top = plank->position() + Vec3{0, 3, 0};
    kb::Rigidbody* drop = kbtest::makeBall(engine, "drop", top, 0.25f);
    engine.runFrames(100, kbtest::kStepFrame);
    // Half the plank's thickness plus the ball's radius, 0.25 + 0.25. Measuring from the plank
    // keeps the check independent of where the earlier steps left it.
    EXPECT_NEAR(drop->gameObject().position().y, plank->position().y + 0.5f, 0.03f);
}

TEST(PhysicsLifecycle, ShapeChangesTakeEffectAtTheNextStep) {
    kb::Engine engine;
    kbtest::makeGround(engine);
    kb::GameObject* step = kbtest::makeBox(engine, "step", {0, 0.25f, 0}, {2, 0.5f, 2});
    kb::Rigidbody* ball = kbtest::makeBall(engine, "ball", {0, 1.0f, 0});
    engine.runFrames(60, kbtest::kStepFrame);
    EXPECT_NEAR(ball->gameObject().position().y, 1.0f, 0.02f);
    // The box stays centred at y = 0.25, so its top sinks from 0.5 to 0.35 and the ball of radius
    // 0.5 must drop to 0.85. A ball left asleep would stay hanging at 1.0.
    step->getComponent<kb::BoxCollider>()->setSize({2, 0.2f, 2});
    engine.runFrames(60, kbtest::kStepFrame);
    EXPECT_NEAR(ball->gameObject().position().y, 0.85f, 0.02f);
    // The scale multiplies the size just set, 0.2 * 3 = 0.6, which raises the top to 0.55. The
    // shape grows into the resting ball, and the solver has to lift it to 1.05.
    step->setLocalScale({1, 3, 1});  // 0.6 m tall now, centred at 0.25
    engine.runFrames(60, kbtest::kStepFrame);
    EXPECT_NEAR(ball->gameObject().position().y, 1.05f, 0.03f);
}

TEST(PhysicsLifecycle, SceneSwitchKeepsOnlySurvivorsBodies) {
    kb::Engine engine;
    kb::Rigidbody* keeper = nullptr;
    engine.scenes().add("one", [&](kb::Engine& e) {
        kbtest::makeGround(e);
        kbtest::makeBall(e, "local", {2, 3, 0});
    });
    engine.scenes().add("two", [](kb::Engine& e) { kbtest::makeGround(e); });
    engine.loadScene("one");
    engine.runFrames(2, kbtest::kStepFrame);
    keeper = kbtest::makeBall(engine, "keeper", {0, 3, 0});
    // The keeper is made outside the scene's builder, and this mark is what carries it through the
    // switch.
    engine.dontDestroyOnLoad(&keeper->gameObject());
    engine.runFrames(2, kbtest::kStepFrame);
    auto& world = kb::PhysicsWorld::of(engine);
    // The scene's own ball and the keeper; the ground has no body.
    EXPECT_EQ(world.bodyCount(), 2);

    engine.loadScene("two");
    engine.runFrames(100, kbtest::kStepFrame);
    EXPECT_EQ(world.bodyCount(), 1);
    // The second scene's ground and the keeper. A third would be a collider left over from the
    // first scene.
    EXPECT_EQ(world.colliderCount(), 2);
    // The keeper lands on a ground built after it was made, so old and new objects meet in one
    // world.
    EXPECT_NEAR(keeper->gameObject().position().y, 0.5f, 0.02f);
}

}  // namespace
