// Bodies on real worlds: gravity and the kinematic switch, transforms that drive kinematic bodies,
// collision begin with tags and relative velocity, child colliders, rays, and paused time.

#include <gtest/gtest.h>

#include <ostream>

#include "platform/physics/physics_fixture.hpp"

namespace {

using kb::Vec3;
using kbtest::ContactLog;

TEST(Bodies, GravityMovesDynamicBodiesNotKinematicOnes) {
    kb::Engine engine;
    kb::Rigidbody* dynamic = kbtest::makeBall(engine, "dynamic", {0, 10, 0});
    kb::Rigidbody* kinematic = kbtest::makeBall(engine, "kinematic", {5, 10, 0});
    kinematic->setKinematic(true);

    engine.runFor(1.0, kbtest::kStepFrame);  // 50 steps of free fall
    // The formula gives a fall of 4.905 m. Stepping the speed before the position at 0.02 s makes
    // it about 5.00 m, and the tolerance of 0.15 covers that difference.
    EXPECT_NEAR(dynamic->gameObject().position().y, 10.0f - 0.5f * 9.81f, 0.15f);
    EXPECT_LT(dynamic->velocity().y, -9.0f);
    EXPECT_EQ(kinematic->gameObject().position(), (Vec3{5, 10, 0}));

    // Frozen in mid-air, then released from rest.
    dynamic->setKinematic(true);
    const Vec3 held = dynamic->gameObject().position();
    engine.runFor(0.5, kbtest::kStepFrame);
    EXPECT_EQ(dynamic->gameObject().position(), held);
    dynamic->setKinematic(false);
    // The fall had built up more than 9 m/s before the freeze. None of it may come back on
    // release.
    EXPECT_EQ(dynamic->velocity(), Vec3{0.0f});
    engine.runFrames(1, kbtest::kStepFrame);
    EXPECT_LT(dynamic->gameObject().position().y, held.y);
    // One step of gravity adds about 0.2 m/s (9.81 * 0.02), so the bound leaves room for that but
    // not for the old falling speed.
    EXPECT_GT(dynamic->velocity().y, -0.5f);
}

TEST(Bodies, KinematicBodyFollowsItsTransformAndParentAndPushesDynamicOnes) {
    kb::Engine engine;
    kbtest::makeGround(engine);
    kb::GameObject* table = engine.createObject("turntable");
    kb::GameObject* pusher = kbtest::makeBox(engine, "pusher", {0, 1, -3}, {1, 2, 1});
    auto* pusherBody = pusher->addComponent<kb::Rigidbody>();
    pusherBody->setKinematic(true);
    kb::Rigidbody* ball = kbtest::makeBall(engine, "ball", {0, 0.5f, 0});
    engine.runFrames(10, kbtest::kStepFrame);

    // Moved by code 2 m/s towards the ball: the ball gets shoved along.
    for (int i = 0; i < 100; ++i) {
        // 0.04 m in each 0.02 s step is 2 m/s, and 100 steps carry the pusher from z = -3 to z =
        // 1. Its front face then stands at z = 1.5, so a ball left at the start would have been
        // run over.
        pusher->translate({0, 0, 0.04f});
        engine.frame(kbtest::kStepFrame);
    }
    EXPECT_NEAR(pusher->position().z, 1.0f, 1e-4f);
    // Nobody set this speed; it is worked out from how far the transform moved between steps.
    // Contacts need it to shove the ball rather than merely overlap it.
    EXPECT_NEAR(pusherBody->velocity().z, 2.0f, 0.01f);
    EXPECT_GT(ball->gameObject().position().z, 1.4f);

    // Parented to a turning table, it turns with it and the world sees it where the transform says.
    pusher->setParent(table);
    // 45 turns of 2 degrees make a quarter turn, which swings the pusher from (0, 1, 1) to (1, 1,
    // 0) around the table at the origin. Only the table is moved, so the body must follow its
    // world position, not its local one.
    for (int i = 0; i < 45; ++i) {
        table->rotate({0, 2, 0});
        engine.frame(kbtest::kStepFrame);
    }
    const Vec3 at = pusher->position();
    EXPECT_NEAR(at.x, 1.0f, 1e-3f);
    EXPECT_NEAR(at.z, 0.0f, 1e-3f);
    // The position above comes from the transform. The ray asks the physics world, which keeps its
    // own copy of where the body is.
    auto hit = kb::PhysicsWorld::of(engine).raycast({at.x, 5, at.z}, {0, -1, 0}, 10);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->rigidbody, pusherBody);
}

TEST(Bodies, KinematicJumpCarriesNoVelocity) {
    kb::Engine engine;
    kb::GameObject* lift = kbtest::makeBox(engine, "lift", {0, 1, 0}, {1, 1, 1});
    auto* body = lift->addComponent<kb::Rigidbody>();
    body->setKinematic(true);
    engine.runFrames(2, kbtest::kStepFrame);

    lift->translate({0, 0, 0.1f});  // travel: 5 m/s
    engine.frame(kbtest::kStepFrame);
    EXPECT_NEAR(body->velocity().z, 5.0f, 1e-3f);
    // Taken as travel, 30 m in one step would be 1500 m/s, and anything touched would be flung
    // away. A move that large counts as a placement and leaves the speed at zero.
    lift->translate({0, 0, 30.0f});  // a jump (a reset, a spawn)
    engine.frame(kbtest::kStepFrame);
    EXPECT_EQ(body->velocity(), Vec3{0.0f});
    // The body must still arrive: 0.1 + 30 puts its centre at z = 30.1, where the ray comes down.
    auto hit = kb::PhysicsWorld::of(engine).raycast({0, 10, 30.1f}, {0, -1, 0}, 20);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->rigidbody, body);
}

// A held body that moves once and then holds still again: its speed drops back to zero, its bounds
// stay where it went, and a resized collider is found at its new size while it keeps still.
TEST(Bodies, KinematicBodyStopsAndKeepsItsBoundsWhileHeld) {
    kb::Engine engine;
    kb::GameObject* lift = kbtest::makeBox(engine, "lift", {0, 1, 0}, {1, 1, 1});
    auto* body = lift->addComponent<kb::Rigidbody>();
    body->setKinematic(true);
    engine.runFrames(3, kbtest::kStepFrame);

    lift->translate({0, 0, 0.1f});
    engine.frame(kbtest::kStepFrame);
    EXPECT_NEAR(body->velocity().z, 5.0f, 1e-3f);
    engine.runFrames(3, kbtest::kStepFrame);
    EXPECT_EQ(body->velocity(), Vec3{0.0f});
    auto& world = kb::PhysicsWorld::of(engine);
    // The box is 1 m deep and now centred at z = 0.1, so it covers -0.4 to 0.6. A ray at 0.58 hits
    // only the new place and a ray at -0.45 would hit only the old one.
    EXPECT_TRUE(world.raycast({0, 10, 0.58f}, {0, -1, 0}, 20));
    EXPECT_FALSE(world.raycast({0, 10, -0.45f}, {0, -1, 0}, 20));

    // With a depth of 3 the box covers z from -1.4 to 1.6. The ray at 1.4 misses the old size, so
    // it finds the body only if the resize reaches the world without any movement to trigger it.
    lift->getComponent<kb::BoxCollider>()->setSize({3, 1, 3});
    engine.runFrames(2, kbtest::kStepFrame);
    auto hit = world.raycast({0, 10, 1.4f}, {0, -1, 0}, 20);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->rigidbody, body);
}

// A held body long at rest is still woken by whatever moves it: its parent, a teleport, being let go.
TEST(Bodies, HeldBodyAtRestFollowsEveryLaterMove) {
    kb::Engine engine;
    kb::GameObject* rig = engine.createObject("rig");
    kb::GameObject* stone = kbtest::makeBox(engine, "stone", {0, 5, 0}, {1, 1, 1});
    stone->setParent(rig);
    auto* body = stone->addComponent<kb::Rigidbody>();
    body->setKinematic(true);
    auto& world = kb::PhysicsWorld::of(engine);
    // True only when the first thing below that z is this very body. The scene has no ground, so a
    // miss means nothing is there.
    auto hitsAt = [&](float z) {
        auto hit = world.raycast({0, 10, z}, {0, -1, 0}, 20);
        return hit && hit->rigidbody == body;
    };
    // Enough still frames for the body to count as resting before the first move, so that each
    // later check begins from rest.
    engine.runFrames(10, kbtest::kStepFrame);

    // The parent carries it 0.1 m in one step, then it rests again.
    rig->translate({0, 0, 0.1f});
    engine.frame(kbtest::kStepFrame);
    EXPECT_NEAR(body->velocity().z, 5.0f, 1e-3f);
    engine.runFrames(10, kbtest::kStepFrame);
    EXPECT_EQ(body->velocity(), Vec3{0.0f});
    EXPECT_TRUE(hitsAt(0.58f));
    EXPECT_FALSE(hitsAt(-0.45f));

    // Put somewhere else from code while at rest.
    body->setPosition({0, 5, 10});
    engine.runFrames(3, kbtest::kStepFrame);
    EXPECT_TRUE(hitsAt(10.0f));
    EXPECT_FALSE(hitsAt(0.1f));
    EXPECT_EQ(body->velocity(), Vec3{0.0f});

    // Let go: it falls.
    body->setKinematic(false);
    // 30 steps are 0.6 s, a fall of about 1.8 m from y = 5. A body still asleep after its release
    // would hang in the air and fail both checks.
    engine.runFrames(30, kbtest::kStepFrame);
    EXPECT_LT(stone->position().y, 4.0f);
    EXPECT_LT(body->velocity().y, -1.0f);
}

// Something falls onto: static scenery, a kinematic platform, a resting dynamic crate.
struct Landing {
    const char* name;
    bool body;
    bool kinematic;
};

// Found by googletest through the parameter's type, so messages show the name instead of the raw
// bytes of the struct.
void PrintTo(const Landing& l, std::ostream* os) {
    *os << l.name;
}

class CollisionBegin : public ::testing::TestWithParam<Landing> {};

TEST_P(CollisionBegin, ReportsTheOtherTagAndRelativeVelocityOnce) {
    const Landing& l = GetParam();
    kb::Engine engine;
    kbtest::makeGround(engine);
    // The pad's top is at y = 1 and the crate's underside starts at 6, which gives a drop of 5 m
    // and sqrt(2 * 9.81 * 5) = 9.9 m/s at the landing.
    kb::GameObject* pad = kbtest::makeBox(engine, "pad", {0, 0.5f, 0}, {4, 1, 4});
    if (l.body) {
        auto* rb = pad->addComponent<kb::Rigidbody>();
        // A hundred times the crate's mass, so the dynamic pad hardly gives way when it is hit.
        rb->setMass(1000);
        rb->setKinematic(l.kinematic);
    }
    auto* padLog = pad->addComponent<ContactLog>();
    kb::GameObject* crate = kbtest::makeBox(engine, "crate", {0, 6.5f, 0}, {1, 1, 1});
    crate->addComponent<kb::Rigidbody>()->setMass(10);
    auto* crateLog = crate->addComponent<ContactLog>();

    engine.runFor(3.0, kbtest::kStepFrame);  // about 1 s of fall, then 2 s resting on the pad

    // Exactly one begin on each side: the two seconds of resting contact must not report it again.
    // These stop the test on failure, so the lookup below always finds its entry and never falls
    // back to the empty one.
    ASSERT_EQ(crateLog->count("begin pad"), 1) << l.name;
    ASSERT_EQ(padLog->count("begin crate"), 1) << l.name;
    auto first = [](const ContactLog* log, const std::string& what) {
        for (const auto& e : log->entries)
            if (e.what == what) return e;
        return ContactLog::Entry{};
    };
    // The speed is that of the other object as seen from the one being told. For the crate that is
    // 0 - (-9.9) = +9.9, and the pad gets the same vector negated.
    const Vec3 rel = first(crateLog, "begin pad").relativeVelocity;
    // Fallen 5 m: about 9.9 m/s downwards; from the crate's side the pad comes up at it.
    EXPECT_NEAR(rel.y, 9.9f, 0.3f) << l.name;
    EXPECT_NEAR(rel.x, 0.0f, 1e-3f);
    EXPECT_EQ(first(padLog, "begin crate").relativeVelocity, -rel) << l.name;
    // Static scenery has no body, so the contact carries null there and a listener has to expect
    // it.
    EXPECT_EQ(first(crateLog, "begin pad").contact.otherBody, l.body ? pad : nullptr) << l.name;
    EXPECT_NEAR(crate->position().y, 1.5f, 0.05f) << l.name;
}

INSTANTIATE_TEST_SUITE_P(Pads, CollisionBegin,
                         ::testing::Values(Landing{"static", false, false}, Landing{"kinematic", true, true},
                                           Landing{"dynamic", true, false}),
                         [](const auto& p) { return std::string(p.param.name); });

// Pushes with the same force in every physics step, which keeps the crate pressed on after it
// reaches the wall. The body pointer must be set before the first step, because it is used without
// a check.
class Pusher : public kb::Component {
  public:
    kb::Rigidbody* body = nullptr;

  protected:
    void onPhysicsStep() override { body->addForce({0, 0, 100}); }
};

TEST(Bodies, BodyPressedAgainstAWallBeginsOnce) {
    kb::Engine engine;
    kbtest::makeGround(engine);
    kbtest::makeBox(engine, "wall", {0, 1, 3}, {6, 2, 1});
    kb::GameObject* crate = kbtest::makeBox(engine, "crate", {0, 0.5f, 0}, {1, 1, 1});
    auto* rb = crate->addComponent<kb::Rigidbody>();
    rb->setMass(20);
    crate->getComponent<kb::Collider>()->setFriction(0.1f);  // slides rather than tips over
    crate->addComponent<Pusher>()->body = rb;
    auto* log = crate->addComponent<ContactLog>();

    // The crate has 2 m to go, which 100 N on 20 kg covers in roughly a second. The rest of the
    // time it leans on the wall, where a contact that flickered would be counted again.
    engine.runFor(4.0, kbtest::kStepFrame);

    // The wall's near face is at z = 2.5 and the crate reaches 0.5 in front of its centre, so it
    // stops at 2.0.
    EXPECT_NEAR(crate->position().z, 2.0f, 0.05f);
    EXPECT_EQ(log->count("begin wall"), 1);
    EXPECT_EQ(log->count("begin ground"), 1);
}

TEST(Bodies, ChildCollidersBelongToTheParentBody) {
    kb::Engine engine;
    kbtest::makeGround(engine);
    kb::GameObject* root = engine.createObject("cart");
    root->setTag("cart");
    root->setPosition({0, 3, 0});
    auto* rb = root->addComponent<kb::Rigidbody>();
    // Keeps the cart upright, so the foot stays straight below the root and the resting height can
    // be worked out.
    rb->setConstraints(kb::FreezeRotation);
    kb::GameObject* foot = engine.createObject("foot", root);
    foot->setTag("foot");
    foot->setLocalPosition({0, -1, 0});
    foot->addComponent<kb::BoxCollider>(Vec3{1, 0.5f, 1});
    auto* rootLog = root->addComponent<ContactLog>();
    auto* footLog = foot->addComponent<ContactLog>();

    engine.runFor(2.0, kbtest::kStepFrame);

    // It rests on the child's box: the root sits 1 m above the foot, whose bottom is on the ground.
    EXPECT_NEAR(root->position().y, 1.25f, 0.03f);
    // One contact is told to both the object that owns the collider and the object that owns the
    // body, once each.
    EXPECT_EQ(footLog->count("begin ground"), 1);
    EXPECT_EQ(rootLog->count("begin ground"), 1);
    EXPECT_EQ(footLog->entries.front().contact.other->name(), "ground");
    EXPECT_EQ(foot->getComponent<kb::Collider>()->attachedRigidbody(), rb);
}

TEST(Bodies, RaysSkipTriggersUnlessAsked) {
    kb::Engine engine;
    kbtest::makeGround(engine);
    // The last argument makes the box a trigger. It spans y = 1 to 3, so the downward ray meets it
    // before the ground whose top is at 0.
    kbtest::makeBox(engine, "zone", {0, 2, 0}, {2, 2, 2}, true);
    auto& world = kb::PhysicsWorld::of(engine);

    auto solid = world.raycast({0, 10, 0}, {0, -1, 0}, 20);
    ASSERT_TRUE(solid);
    EXPECT_EQ(solid->collider->gameObject().name(), "ground");
    EXPECT_NEAR(solid->distance, 10.0f, 1e-3f);
    EXPECT_NEAR(solid->normal.y, 1.0f, 1e-4f);

    auto any = world.raycast({0, 10, 0}, {0, -1, 0}, 20, /*hitTriggers*/ true);
    ASSERT_TRUE(any);
    EXPECT_EQ(any->collider->gameObject().name(), "zone");
    // Pointing up there is nothing to meet, and the result is empty.
    EXPECT_FALSE(world.raycast({0, 10, 0}, {0, 1, 0}, 20));
}

TEST(Bodies, TriangleMeshScenery) {
    kb::Engine engine;
    kb::GameObject* ground = engine.createObject("mesh ground");
    ground->setPosition({0, 1, 0});
    // Two triangles form a square of 40 m, both wound so that their normals point up. The vertices
    // are local, so the object's height of 1 puts the surface at y = 1, which gives the ball's
    // rest at 1.5 and the ray's distance of 9.
    ground->addComponent<kb::MeshCollider>(
        std::vector<Vec3>{{-20, 0, -20}, {20, 0, -20}, {20, 0, 20}, {-20, 0, 20}},
        std::vector<std::uint32_t>{0, 2, 1, 0, 3, 2});
    kb::Rigidbody* ball = kbtest::makeBall(engine, "ball", {0, 4, 0});
    engine.runFor(2.0, kbtest::kStepFrame);
    EXPECT_NEAR(ball->gameObject().position().y, 1.5f, 0.02f);
    // The two triangles share the diagonal x = z. This ray and the ball both come down on it, so a
    // gap along the seam would show.
    auto hit = kb::PhysicsWorld::of(engine).raycast({5, 10, 5}, {0, -1, 0}, 20);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->gameObject().name(), "mesh ground");
    EXPECT_NEAR(hit->distance, 9.0f, 1e-3f);
}

TEST(Bodies, TimeScaleZeroRunsNoPhysicsStep) {
    kb::Engine engine;
    kb::Rigidbody* ball = kbtest::makeBall(engine, "ball", {0, 10, 0});
    auto* counter = ball->gameObject().addComponent<kbtest::StepCounter>();
    engine.runFrames(10, kbtest::kStepFrame);
    auto& world = kb::PhysicsWorld::of(engine);
    // Two counts are taken because they can differ: the steps the world ran, and the step calls a
    // component received.
    const auto steps = world.stepCount();
    const int calls = counter->steps;
    const Vec3 at = ball->gameObject().position();

    engine.time().setTimeScale(0.0f);
    engine.runFrames(100, kbtest::kStepFrame);
    EXPECT_EQ(world.stepCount(), steps);
    EXPECT_EQ(counter->steps, calls);
    EXPECT_EQ(ball->gameObject().position(), at);

    engine.time().setTimeScale(1.0f);
    engine.runFrames(10, kbtest::kStepFrame);
    // Exactly ten more, one per frame. The hundred paused frames must not be saved up and caught
    // up on once time runs again.
    EXPECT_EQ(world.stepCount(), steps + 10);
    EXPECT_LT(ball->gameObject().position().y, at.y);
}

TEST(Bodies, LayersThatDoNotMeetPassThrough) {
    kb::Engine engine;
    kbtest::makeGround(engine);
    auto& world = kb::PhysicsWorld::of(engine);
    // Switches off only the pair 0 and 3. The ball keeps its default layer and lands as usual,
    // which shows that the ground itself is still solid.
    world.setLayerCollision(0, 3, false);
    kb::Rigidbody* ghost = kbtest::makeBall(engine, "ghost", {0, 2, 0});
    ghost->setLayer(3);
    kb::Rigidbody* ball = kbtest::makeBall(engine, "ball", {3, 2, 0});
    engine.runFor(1.0, kbtest::kStepFrame);
    // One second of free fall takes the ghost from y = 2 to about -2.9, well past the ground's
    // top.
    EXPECT_LT(ghost->gameObject().position().y, -1.0f);
    EXPECT_NEAR(ball->gameObject().position().y, 0.5f, 0.02f);
}

}  // namespace
