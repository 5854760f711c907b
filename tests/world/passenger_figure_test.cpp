// The passengers' walk: legs and arms swing and the body bobs while the passenger's object moves, all
// comes to rest when it stops, a passenger put somewhere is no step, a waiting one waves, and the walk
// never moves the passenger's own object.
#include "world/passenger_figure.hpp"

#include <gtest/gtest.h>

#include "platform/core/engine.hpp"
#include "platform/media/animation.hpp"

namespace content {
namespace {

constexpr double kFrame = 1.0 / 60.0;

float swingDegrees(const kb::Ref<kb::GameObject>& joint) {
    return kb::angleBetween(joint->localRotation(), kb::Quat{1.0f, 0.0f, 0.0f, 0.0f});
}

struct Walker {
    kb::Engine engine;
    kb::GameObject* root = engine.createObject("Passenger");
    kb::Animator* animator = root->addComponent<kb::Animator>();
    WalkCycle* walk =
        addPassengerFigure(*root, 1.8f, {kb::colors::white, kb::colors::black, kb::colors::white});

    // Steps the object along +z at `speed` m/s for `frames` frames; returns the largest leg swing seen
    // and whether the two legs always swung opposite ways.
    std::pair<float, bool> walkFor(int frames, float speed) {
        float most = 0.0f;
        bool opposite = true;
        for (int i = 0; i < frames; ++i) {
            root->setPosition(root->position() + kb::Vec3{0.0f, 0.0f, speed * static_cast<float>(kFrame)});
            engine.runFrames(1, kFrame);
            most = std::max(most, swingDegrees(walk->leftHip));
            opposite =
                opposite && std::abs(swingDegrees(walk->leftHip) - swingDegrees(walk->rightHip)) < 0.01f;
            const kb::Vec3 l = walk->leftHip->localRotation() * kb::Vec3{0.0f, -1.0f, 0.0f};
            const kb::Vec3 r = walk->rightHip->localRotation() * kb::Vec3{0.0f, -1.0f, 0.0f};
            if (most > 5.0f) opposite = opposite && l.z * r.z <= 1e-4f;
        }
        return {most, opposite};
    }
};

TEST(PassengerWalk, SwingsWhileMovingAndComesToRestWhenStopped) {
    Walker w;
    w.engine.runFrames(2, kFrame);
    const kb::Vec3 bodyAtRest = w.walk->body->localPosition();
    const auto [swing, opposite] = w.walkFor(90, 1.5f);
    EXPECT_GT(swing, 20.0f) << "legs swing at a walk";
    EXPECT_TRUE(opposite) << "one leg forward while the other goes back";
    EXPECT_GT(swingDegrees(w.walk->leftShoulder) + swingDegrees(w.walk->rightShoulder), 1.0f);
    float highest = 0.0f;
    for (int i = 0; i < 40; ++i) {
        w.walkFor(1, 1.5f);
        highest = std::max(highest, w.walk->body->localPosition().y - bodyAtRest.y);
    }
    EXPECT_GT(highest, 0.02f) << "the body bobs";
    // The walk poses only the figure: the passenger stands where it was put, facing as it was.
    EXPECT_NEAR(w.root->position().z, 1.5f * 130.0f * static_cast<float>(kFrame), 1e-3f);
    EXPECT_EQ(w.root->rotation(), (kb::Quat{1.0f, 0.0f, 0.0f, 0.0f}));

    w.engine.runFrames(40, kFrame);
    EXPECT_LT(swingDegrees(w.walk->leftHip), 0.01f);
    EXPECT_LT(swingDegrees(w.walk->rightShoulder), 0.01f);
    EXPECT_NEAR(w.walk->body->localPosition().y, bodyAtRest.y, 1e-5f);
    EXPECT_EQ(w.walk->walking(), 0.0f);
}

TEST(PassengerWalk, StandsStillWhenPutSomewhereOrBarelyMoving) {
    Walker w;
    w.engine.runFrames(2, kFrame);
    // Put at the bus door, then further on: no steps taken.
    for (int i = 0; i < 10; ++i) {
        w.root->setPosition(w.root->position() + kb::Vec3{4.0f, 0.0f, 0.0f});
        w.engine.runFrames(1, kFrame);
        EXPECT_EQ(w.walk->walking(), 0.0f);
    }
    // Drifting at a few centimetres a second is standing.
    EXPECT_LT(w.walkFor(60, 0.05f).first, 0.01f);
}

TEST(PassengerWalk, WavesWhileWaitingAndStopsToWalk) {
    Walker w;
    w.animator->setBool("waving", true);
    w.engine.runFrames(60, kFrame);
    EXPECT_GT(swingDegrees(w.walk->rightShoulder), 120.0f) << "the right arm raised";
    EXPECT_LT(swingDegrees(w.walk->leftShoulder), 0.01f);
    w.walkFor(60, 1.5f);
    EXPECT_LT(swingDegrees(w.walk->rightShoulder), 40.0f) << "arms down to walk";
}

}  // namespace
}  // namespace content
