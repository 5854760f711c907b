// Game time, real time, time scale and the fixed physics step.
#include <gtest/gtest.h>

#include "platform/core/engine.hpp"
#include "probe.hpp"

namespace kb::test {
namespace {

// Checks how frame lengths become game time, real time and physics steps of 20 000 us. The tests
// drive an engine by hand with chosen frame times, then compare clocks and the call counts kept by
// a component on an object. A table covers steady running at several scales; single tests cover a
// stall, a pause and the time seen from within a step. This frame is exactly 15 625 us and exact
// in binary, so 64 of them make one second without rounding.
constexpr double kFrame = 1.0 / 64.0;

struct StepCase {
    const char* name;
    double frameTime;
    float timeScale;
    int frames;
    int steps;
};

class PhysicsSteps : public ::testing::TestWithParam<StepCase> {};

TEST_P(PhysicsSteps, FollowTheGameClockInWholeSteps) {
    const StepCase& c = GetParam();
    Engine engine;
    Journal j;
    Probe* p = probe(engine.createObject("Body"), j);
    engine.time().setTimeScale(c.timeScale);
    engine.runFrames(c.frames, c.frameTime);
    EXPECT_EQ(p->steps, c.steps);
    EXPECT_EQ(p->frames, c.frames) << "per-frame calls run whatever the time scale";
}

// The expected steps are game time over 20 000 us: 64 frames of 15 625 us at half speed give 500
// 000 us, so 25 steps. The sixty hertz row needs the fraction of each frame kept: 60 * 16 666 us
// is only 999 960 us, which would give 49 steps.
INSTANTIATE_TEST_SUITE_P(Time, PhysicsSteps,
                         ::testing::Values(StepCase{"OneSecond", kFrame, 1.0f, 64, 50},
                                           StepCase{"OneSecondAtSixtyHertz", 1.0 / 60.0, 1.0f, 60, 50},
                                           StepCase{"HalfSpeed", kFrame, 0.5f, 64, 25},
                                           StepCase{"PausedRunsNone", kFrame, 0.0f, 64, 0},
                                           // 0.125 s frames need 6 or 7 steps each: 0.5 s = 25 steps.
                                           StepCase{"SeveralPerFrame", 0.125, 1.0f, 4, 25}),
                         [](const ::testing::TestParamInfo<StepCase>& p) {
                             // The name becomes part of the test's name, so it must be unique and
                             // hold only letters, digits or underscores.
                             return std::string(p.param.name);
                         });

TEST(Time, ALongFrameAddsAtMostTheMaximumStep) {
    Engine engine;
    Journal j;
    Probe* p = probe(engine.createObject("Body"), j);
    engine.frame(1.0);  // a one-second stall
    EXPECT_EQ(p->steps, 16) << "bounded catch-up: 1/3 s of game time, 16 whole steps";
    // 333 333 / 20 000 is 16.67, so 16 steps run and 13 333 us are left over.
    EXPECT_EQ(engine.time().gameClock(), 333333);
    EXPECT_FLOAT_EQ(engine.time().deltaTime(), 0.333333f);
    // The limit applies to game time only; real time takes the full second.
    EXPECT_DOUBLE_EQ(engine.time().realtimeSinceStartup(), 1.0);

    engine.frame(1.0);
    engine.frame(1.0);
    // The leftovers carry across frames: 999 999 / 20 000 gives 49 whole steps, where dropping
    // them would give 3 * 16 = 48.
    EXPECT_EQ(p->steps, 49);  // 0.999999 s of game time
    EXPECT_EQ(engine.time().realClock(), 3000000);
}

TEST(Time, PauseFreezesGameTimeAndPhysicsButNotFramesClicksOrRealTime) {
    Engine engine;
    Journal j;
    Probe* p = probe(engine.createObject("Level"), j);
    engine.runFrames(32, kFrame);
    ASSERT_EQ(p->steps, 25);

    engine.time().setTimeScale(0.0f);
    int clicks = 0;
    // Posted while the scale is zero, so the click count below shows that input is still delivered
    // during a pause.
    engine.postInput([&] { ++clicks; });
    engine.runFrames(32, kFrame);
    EXPECT_EQ(p->steps, 25);
    EXPECT_EQ(engine.time().gameClock(), 500000);
    EXPECT_EQ(engine.time().realClock(), 1000000);
    EXPECT_EQ(engine.time().deltaTime(), 0.0f);
    EXPECT_FLOAT_EQ(engine.time().unscaledDeltaTime(), static_cast<float>(kFrame));
    EXPECT_EQ(p->frames, 64);
    EXPECT_EQ(p->lates, 64);
    EXPECT_EQ(clicks, 1);

    engine.time().setTimeScale(1.0f);
    engine.runFrames(32, kFrame);
    // The game clock goes on from 500 000 us, so 32 more frames add 25 steps to the earlier 25.
    EXPECT_EQ(p->steps, 50) << "no steps are made up for the paused time";
}

TEST(Time, InsideAStepTimeReadsTheStep) {
    Engine engine;
    // Each step overwrites both fields, so after the run they hold what the last step saw.
    struct Stepper : Component {
        float delta = 0;
        double clock = 0;
        void onPhysicsStep() override {
            delta = engine().time().deltaTime();
            clock = engine().time().time();
        }
    };
    auto* s = engine.createObject("S")->addComponent<Stepper>();
    engine.runFrames(3, kFrame);  // 46 875 us of game time: steps at 20 000 and 40 000
    EXPECT_FLOAT_EQ(s->delta, 0.02f);
    // The step reads its own time, 0.04 s, and not the frame's 0.046875 s; once the frame is over,
    // deltaTime is the frame's length again.
    EXPECT_DOUBLE_EQ(s->clock, 0.04);
    EXPECT_FLOAT_EQ(engine.time().deltaTime(), static_cast<float>(kFrame));
}

}  // namespace
}  // namespace kb::test
