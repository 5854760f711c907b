// Static scenery costs nothing per step: only colliders of bodies are synced every step; scenery is
// synced again when it, or an object above it, moves, is re-parented, switched on or off, or changed.
#include <gtest/gtest.h>

#include <string>

#include "physics_fixture.hpp"

namespace {

using kbtest::ContactLog;
using kbtest::kStepFrame;

struct World {
    kb::Engine engine;
    kb::GameObject* street = nullptr;  // parent of the scenery
    kb::GameObject* post = nullptr;    // one piece of scenery, a trigger the ball can meet
    kb::Rigidbody* ball = nullptr;
    ContactLog* log = nullptr;

    explicit World(int scenery) {
        kbtest::makeGround(engine);
        street = engine.createObject("street");
        for (int i = 0; i < scenery; ++i) {
            kb::GameObject* o = engine.createObject("house" + std::to_string(i), street);
            o->setPosition(
                {50.0f + static_cast<float>(i % 20) * 5.0f, 1.0f, static_cast<float>(i / 20) * 5.0f});
            o->addComponent<kb::BoxCollider>(kb::Vec3{2.0f});
        }
        post = kbtest::makeBox(engine, "post", {-20.0f, 1.0f, 0.0f}, kb::Vec3{1.0f}, true);
        post->setParent(street);
        ball = kbtest::makeBall(engine, "ball", {0.0f, 0.5f, 0.0f});
        log = ball->gameObject().addComponent<ContactLog>();
        engine.runFrames(3, kStepFrame);
    }
    int synced() const { return kb::PhysicsWorld::of(const_cast<kb::Engine&>(engine)).collidersSynced(); }
};

TEST(ScenerySync, AStepSyncsOnlyTheBodiesCollidersWhateverTheScenery) {
    for (int scenery : {10, 400}) {
        SCOPED_TRACE(scenery);
        World w(scenery);
        w.engine.frame(kStepFrame);
        EXPECT_EQ(w.synced(), 1);  // the ball's sphere
    }
}

TEST(ScenerySync, SceneryFollowsWhatMovesItSwitchesItOrChangesIt) {
    World w(20);
    auto meets = [&] {
        w.log->entries.clear();
        w.engine.frame(kStepFrame);
        return w.log->count("stay post") == 1;
    };
    ASSERT_FALSE(meets());

    // Its parent moves it onto the ball: synced once, then left alone again.
    w.street->setPosition({20.0f, 0.0f, 0.0f});
    EXPECT_TRUE(meets());
    EXPECT_GT(w.synced(), 20);
    w.engine.frame(kStepFrame);
    EXPECT_EQ(w.synced(), 1);

    // Switched off and on again.
    w.post->setActive(false);
    EXPECT_FALSE(meets());
    w.post->setActive(true);
    EXPECT_TRUE(meets());
    w.post->getComponent<kb::BoxCollider>()->setEnabled(false);
    EXPECT_FALSE(meets());
    w.post->getComponent<kb::BoxCollider>()->setEnabled(true);
    EXPECT_TRUE(meets());

    // Its shape shrinks away from the ball.
    w.post->getComponent<kb::BoxCollider>()->setCenter({0.0f, 5.0f, 0.0f});
    EXPECT_FALSE(meets());
    w.post->getComponent<kb::BoxCollider>()->setCenter({0.0f, 0.0f, 0.0f});
    EXPECT_TRUE(meets());

    // A new parent that has never been watched moves it away.
    kb::GameObject* lorry = w.engine.createObject("lorry");
    w.post->setParent(lorry);
    EXPECT_TRUE(meets());
    lorry->setPosition({0.0f, 0.0f, 30.0f});
    EXPECT_FALSE(meets());
}

}  // namespace
