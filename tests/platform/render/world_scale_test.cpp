// The world's render scale that follows the frame time: down while frames are slow, back up after a
// while of frames at the full rate, waiting longer after each step up that proved too much.
#include "platform/render/world_scale.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace kb::render {
namespace {

// Feeds `windows` decision windows of frames at `fps`.
void run(WorldScale& s, double fps, int windows) {
    for (int i = 0; i < windows * WorldScale::kWindow; ++i) s.frameTook(1.0 / fps);
}

TEST(WorldScale, AFixedScaleStaysWhateverTheFrameTime) {
    for (const float fixed : {1.0f, 0.75f, 0.5f}) {
        WorldScale s(fixed);
        run(s, 10.0, 20);
        EXPECT_FALSE(s.automatic());
        EXPECT_FLOAT_EQ(s.scale(), fixed);
    }
    // Outside 0.5..1 it is held to the nearest end.
    EXPECT_FLOAT_EQ(WorldScale(0.2f).scale(), 0.5f);
    EXPECT_FLOAT_EQ(WorldScale(3.0f).scale(), 1.0f);
}

TEST(WorldScale, SlowFramesStepDownOnceAWindowToTheLowestAndNoFurther) {
    WorldScale s(0.0f);
    EXPECT_TRUE(s.automatic());
    EXPECT_FLOAT_EQ(s.scale(), 1.0f);
    run(s, 30.0, 1);
    EXPECT_FLOAT_EQ(s.scale(), WorldScale::kSteps[1]);
    run(s, 30.0, 20);
    EXPECT_FLOAT_EQ(s.scale(), WorldScale::kSteps.back());
    // Frames in between (too slow to step up, fast enough to stay) hold the scale.
    WorldScale held(0.0f);
    run(held, 30.0, 2);
    run(held, 54.0, 200);
    EXPECT_FLOAT_EQ(held.scale(), WorldScale::kSteps[2]);
}

TEST(WorldScale, StallsAreNotFramesAndADecisionNeedsAWholeWindow) {
    WorldScale s(0.0f);
    // Slow frames cut short by a stall (a hidden page) count for nothing.
    for (int i = 0; i < WorldScale::kWindow - 1; ++i) s.frameTook(1.0 / 20.0);
    s.frameTook(5.0);
    for (int i = 0; i < WorldScale::kWindow - 1; ++i) s.frameTook(1.0 / 20.0);
    EXPECT_FLOAT_EQ(s.scale(), 1.0f);
    s.frameTook(1.0 / 20.0);
    EXPECT_FLOAT_EQ(s.scale(), WorldScale::kSteps[1]);
}

TEST(WorldScale, StepsUpAfterAWaitThatDoublesWhenAStepUpIsTakenBack) {
    WorldScale s(0.0f);
    run(s, 30.0, 2);  // two steps down
    ASSERT_FLOAT_EQ(s.scale(), WorldScale::kSteps[2]);
    run(s, 60.0, WorldScale::kFirstWait - 1);
    EXPECT_FLOAT_EQ(s.scale(), WorldScale::kSteps[2]);
    run(s, 60.0, 1);
    EXPECT_FLOAT_EQ(s.scale(), WorldScale::kSteps[1]);
    // Too slow at that scale: back down, and the next try waits twice as long.
    run(s, 40.0, 1);
    EXPECT_FLOAT_EQ(s.scale(), WorldScale::kSteps[2]);
    run(s, 60.0, 2 * WorldScale::kFirstWait - 1);
    EXPECT_FLOAT_EQ(s.scale(), WorldScale::kSteps[2]);
    run(s, 60.0, 1);
    EXPECT_FLOAT_EQ(s.scale(), WorldScale::kSteps[1]);
    // A step up that holds for a while is not held against the next one.
    run(s, 60.0, 3);
    run(s, 40.0, 1);
    EXPECT_FLOAT_EQ(s.scale(), WorldScale::kSteps[2]);
    run(s, 60.0, 2 * WorldScale::kFirstWait);
    EXPECT_FLOAT_EQ(s.scale(), WorldScale::kSteps[1]);
    // Each step up taken back at once doubles the wait, up to the longest.
    WorldScale patient(0.0f);
    run(patient, 30.0, 1);
    int expected = WorldScale::kFirstWait;
    for (int tries = 0; tries < 7; ++tries) {
        int waited = 0;
        while (patient.scale() < 1.0f && waited <= WorldScale::kLongestWait) {
            run(patient, 60.0, 1);
            ++waited;
        }
        EXPECT_EQ(waited, expected) << "try " << tries;
        run(patient, 30.0, 1);
        expected = std::min(2 * expected, WorldScale::kLongestWait);
    }
}

}  // namespace
}  // namespace kb::render
