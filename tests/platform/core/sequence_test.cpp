// Timed sequences and delayed calls: when they resume, who owns them, and what ends them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "probe.hpp"

namespace kb::test {
namespace {

using ::testing::ElementsAre;

constexpr double kFrame = 1.0 / 64.0;  // binary-exact, so a 1 s wait is exactly 64 frames
// Frame numbers are not negative, so a result still at this value means that the sequence never
// resumed.
constexpr std::int64_t kNever = -1;

// Lives inside a coroutine's state and sets the flag when that state is destroyed, which makes the
// release visible to a test. Do not copy one: the copy's end would set the flag too early.
struct Sentinel {
    bool* gone;
    ~Sentinel() { *gone = true; }
};

// The loop has no exit, so the sentinel can only go when the engine destroys the suspended
// coroutine.
Sequence countUntilGone(int* passes, bool* frameGone) {
    Sentinel s{frameGone};
    for (;;) {
        ++*passes;
        co_await nextFrame();
    }
}

// Deactivates the owner's object from inside its own pass, as the stop sequence does with its level.
Sequence deactivateOwnLevel(GameObject* level, Journal* j) {
    j->push_back("first pass");
    co_await nextFrame();
    // The disabled callbacks run inside this call, but the pass itself goes on until the next
    // wait.
    level->setActive(false);
    j->push_back("rest of the pass");
    co_await nextFrame();
    // Must not be reached: the sequence ends at the wait above.
    j->push_back("after the next wait");
}

struct WaitCase {
    const char* name;
    // A function and not a ready-made wait, because the case table is built before any test has an
    // engine. The wait is made only after the leading frames have run.
    std::function<WaitAwaiter()> wait;
    double frameTime;
    float timeScale;
    // Frames run before the sequence starts, so that waits are also tested away from frame 0.
    int framesBeforeStart;
    std::int64_t resumesAt;  // frame number, or kNever within 200 frames
};

class Waits : public ::testing::TestWithParam<WaitCase> {};

TEST_P(Waits, ResumeOnTheFrameWhereTheyAreDue) {
    const WaitCase& c = GetParam();
    Engine engine;
    Journal j;
    Probe* owner = probe(engine.createObject("Owner"), j);
    engine.time().setTimeScale(c.timeScale);
    engine.runFrames(c.framesBeforeStart, c.frameTime);
    std::int64_t resumedAt = kNever;
    owner->startSequence("wait", resumeOnce(c.wait(), &resumedAt));
    // Brings each case to 200 frames in total, whatever its start, so resumesAt is a plain frame
    // number counted from the engine's creation.
    engine.runFrames(200 - c.framesBeforeStart, c.frameTime);
    EXPECT_EQ(resumedAt, c.resumesAt);
}

// A wait ends in the first frame whose clock has reached the due time. FiftyMillis starts after
// frame 3, at 46 875 us, and is due at 96 875 us. Frame 6 is at 93 750 us and too early, frame 7
// is at 109 375 us. At sixty hertz, 60 frames of 16 667 us make 1 000 020 us, just past one
// second.
INSTANTIATE_TEST_SUITE_P(
    Sequences, Waits,
    ::testing::Values(
        WaitCase{"OneSecond", [] { return waitSeconds(1.0); }, kFrame, 1.0f, 0, 64},
        WaitCase{"OneSecondFromFrameFive", [] { return waitSeconds(1.0); }, kFrame, 1.0f, 5, 69},
        // 1/60 s is 16 667 us; float sums of 1/60 would land on frame 61.
        WaitCase{"OneSecondAtSixtyHertz", [] { return waitSeconds(1.0); }, 1.0 / 60.0, 1.0f, 0, 60},
        WaitCase{"FiftyMillis", [] { return waitSeconds(0.05); }, kFrame, 1.0f, 3, 7},
        WaitCase{"ZeroIsALaterFrame", [] { return waitSeconds(0.0); }, kFrame, 1.0f, 2, 3},
        WaitCase{"TinyIsALaterFrame", [] { return waitSeconds(0.001); }, kFrame, 1.0f, 2, 3},
        WaitCase{"HalfSpeedDoublesGameWaits", [] { return waitSeconds(1.0); }, kFrame, 0.5f, 0, 128},
        WaitCase{"PausedGameWaitFreezes", [] { return waitSeconds(0.5); }, kFrame, 0.0f, 0, kNever},
        WaitCase{"PausedZeroWaitStillResumes", [] { return waitSeconds(0.0); }, kFrame, 0.0f, 0, 1},
        WaitCase{"OneFrame", [] { return nextFrame(); }, kFrame, 1.0f, 4, 5},
        WaitCase{"PausedOneFrame", [] { return nextFrame(); }, kFrame, 0.0f, 4, 5},
        WaitCase{"RealSecondsRunWhilePaused", [] { return waitRealSeconds(0.5); }, kFrame, 0.0f, 0, 32},
        WaitCase{"RealSecondsIgnoreScale", [] { return waitRealSeconds(0.5); }, kFrame, 0.5f, 0, 32},
        WaitCase{"FrameTimeIsOneFrame", [] { return waitFrameTime(); }, kFrame, 1.0f, 5, 6},
        WaitCase{"FrameTimeAtHalfSpeed", [] { return waitFrameTime(); }, 1.0 / 32.0, 0.5f, 5, 6}),
    [](const ::testing::TestParamInfo<WaitCase>& p) { return std::string(p.param.name); });

// The wait takes its length from the frame before the start, not from the frames that pass while
// it waits.
TEST(Sequences, FrameTimeWaitLastsTheFrameItStartedIn) {
    Engine engine;
    Journal j;
    Probe* owner = probe(engine.createObject("Owner"), j);
    engine.frame(0.25);  // a long frame: 0.25 s of game time
    std::int64_t resumedAt = kNever;
    owner->startSequence("wait", resumeOnce(waitFrameTime(), &resumedAt));
    engine.runFrames(20, kFrame);
    // Frame 1 lasted 0.25 s, which is 16 of the short frames that follow, so the sequence resumes
    // in frame 17.
    EXPECT_EQ(resumedAt, 1 + 16);
}

TEST(Sequences, TimeScaleChangesTakeEffectFromTheNextFrame) {
    Engine engine;
    Journal j;
    Probe* p = probe(engine.createObject("P"), j);
    float deltaAfterPause = -1.0f;
    float scaleReadBack = -1.0f;
    p->onFrameDo = [&](Probe& self) {
        // Acts in the middle of frame 3, after that frame's delta has been fixed.
        if (self.frames != 3) return;
        engine.time().setTimeScale(0.0f);
        scaleReadBack = engine.time().timeScale();
        // The new scale reads back at once, but this frame keeps its old delta, so components
        // called later in the frame see the same time step.
        deltaAfterPause = engine.time().deltaTime();
    };
    engine.runFrames(3, kFrame);
    EXPECT_EQ(scaleReadBack, 0.0f);
    EXPECT_EQ(deltaAfterPause, static_cast<float>(kFrame));
    engine.frame(kFrame);
    EXPECT_EQ(engine.time().deltaTime(), 0.0f);
    // Three frames of 15 625 us, 46 875 us in all. The fourth added nothing because the pause was
    // in force from its beginning.
    EXPECT_EQ(engine.time().gameClock(), 3 * 15625);
}

TEST(Sequences, FirstPassRunsInsideTheStartCall) {
    Engine engine;
    Journal j;
    Probe* p = probe(engine.createObject("P"), j);
    int passes = 0;
    EXPECT_TRUE(p->startSequence("tick", countPasses(&passes)));
    // The body has already run up to its first wait when startSequence returns, so a caller can
    // rely on that work being done.
    EXPECT_EQ(passes, 1);
    engine.frame(kFrame);
    EXPECT_EQ(passes, 2);
}

TEST(Sequences, StartingNeedsAnActiveObjectButNotAnEnabledComponent) {
    Engine engine;
    Journal j;
    GameObject* hidden = engine.createObject("Hidden");
    Probe* onHidden = probe(hidden, j);
    // The probe was created while its object was active, so it is the inactive object alone that
    // makes the start fail.
    hidden->setActive(false);
    Probe* disabled = probe(engine.createObject("Shown"), j);
    disabled->setEnabled(false);

    LogCapture log;
    int hiddenPasses = 0, disabledPasses = 0;
    // A refused sequence does not even run its first pass, which is why hiddenPasses is still 0 at
    // the end.
    EXPECT_FALSE(onHidden->startSequence("tick", countPasses(&hiddenPasses)));
    EXPECT_TRUE(log.contains(LogLevel::Error,
                             "Sequence 'tick' of test::Probe not started: object 'Hidden' is inactive"));
    EXPECT_TRUE(disabled->startSequence("tick", countPasses(&disabledPasses)));
    engine.runFrames(2, kFrame);
    EXPECT_EQ(hiddenPasses, 0);
    // One pass at the start and one in each of two frames.
    EXPECT_EQ(disabledPasses, 3) << "disabling stops per-frame calls, not sequences";
}

TEST(Sequences, StopByNameEndsEveryRunOfThatNameOnThatComponentOnly) {
    Engine engine;
    Journal j;
    Probe* bay = probe(engine.createObject("Bay"), j);
    Probe* other = probe(engine.createObject("Other"), j);
    int hold1 = 0, hold2 = 0, blink = 0, otherHold = 0;
    bay->startSequence("hold", countPasses(&hold1));
    // Starting a name that is already running adds a second, independent run and does not replace
    // the first.
    bay->startSequence("hold", countPasses(&hold2));
    bay->startSequence("blink", countPasses(&blink));
    other->startSequence("hold", countPasses(&otherHold));
    EXPECT_EQ(bay->runningSequences("hold"), 2);

    bay->stopSequence("hold");
    EXPECT_EQ(bay->runningSequences("hold"), 0);
    engine.frame(kFrame);
    // Both had their first pass inside startSequence and none after the stop, so 2 is one pass
    // each.
    EXPECT_EQ(hold1 + hold2, 2);
    EXPECT_EQ(blink, 2);
    EXPECT_EQ(otherHold, 2);

    bay->stopAllSequences();
    engine.frame(kFrame);
    EXPECT_EQ(blink, 2);
    // The other component's "hold" has run through both stops: one pass at the start and one for
    // each frame.
    EXPECT_EQ(otherHold, 3);
}

TEST(Sequences, BelongToTheComponentTheyWereStartedOn) {
    Engine engine;
    Journal j;
    GameObject* level = engine.createObject("Level");
    Probe* handler = probe(level, j);
    GameObject* bayObject = engine.createObject("Bay");
    probe(bayObject, j);
    int passes = 0;
    // The bay's work, started on the handler: the bay's deactivation does not stop it, the level's does.
    handler->startSequence("dropPassenger", countPasses(&passes));
    bayObject->setActive(false);
    engine.frame(kFrame);
    EXPECT_EQ(passes, 2);

    level->setActive(false);
    // Checked before any frame runs: deactivation removes the sequence inside the setActive call.
    EXPECT_EQ(handler->runningSequences("dropPassenger"), 0);
    level->setActive(true);
    engine.runFrames(2, kFrame);
    EXPECT_EQ(passes, 2) << "reactivation does not bring a stopped sequence back";
}

TEST(Sequences, DeactivationInsideAPassEndsItAtItsNextWait) {
    Engine engine;
    Journal j;
    GameObject* level = engine.createObject("Level");
    Probe* handler = probe(level, j);
    // Drops the created and enabled lines, so the journal begins with the sequence.
    j.clear();
    handler->startSequence("stop", deactivateOwnLevel(level, &j));
    engine.runFrames(3, kFrame);
    // "First pass" comes before "started" because it runs inside startSequence, ahead of the first
    // frame. In frame 1 the sequence resumes and deactivates its owner, so "disabled" lands in the
    // middle of the second pass.
    EXPECT_THAT(j, ElementsAre("first pass", "Level.started", "Level.disabled", "rest of the pass"));
}

TEST(Sequences, DestructionEndsThemAfterTheFrameAndFreesTheirState) {
    Engine engine;
    Journal j;
    Probe* owner = probe(engine.createObject("Owner"), j);
    int passes = 0;
    bool frameGone = false;
    owner->startSequence("tick", countUntilGone(&passes, &frameGone));
    engine.frame(kFrame);
    engine.destroy(&owner->gameObject());
    engine.frame(kFrame);
    // One pass at the start, one in frame 1 and one in frame 2, the frame that ends with the
    // destruction.
    EXPECT_EQ(passes, 3) << "still present until the end of the frame it was destroyed in";
    EXPECT_TRUE(frameGone);
    engine.runFrames(2, kFrame);
    EXPECT_EQ(passes, 3);
}

TEST(Sequences, StoppingFreesTheirState) {
    Engine engine;
    Journal j;
    Probe* owner = probe(engine.createObject("Owner"), j);
    int passes = 0;
    bool frameGone = false;
    owner->startSequence("tick", countUntilGone(&passes, &frameGone));
    // Destroys the suspended coroutine inside the call. No frame has to run before its locals are
    // gone.
    owner->stopSequence("tick");
    EXPECT_TRUE(frameGone);
}

// ---------------------------------------------------------------- delayed calls

TEST(DelayedCalls, RunOnceWhenGameTimeReachesTheirDueTime) {
    Engine engine;
    Journal j;
    Probe* p = probe(engine.createObject("P"), j);
    std::vector<std::int64_t> fired;
    // Both calls share a name but keep their own due times: the one requested second fires first,
    // in frame 32, and this one in frame 64.
    p->invoke("info", 1.0, [&] { fired.push_back(frameNow()); });
    p->invoke("info", 0.5, [&] { fired.push_back(frameNow()); });  // independent of the first
    EXPECT_TRUE(p->isInvoking("info"));
    engine.runFrames(100, kFrame);
    EXPECT_THAT(fired, ElementsAre(32, 64));
    // A call that has run no longer counts as pending under its name.
    EXPECT_FALSE(p->isInvoking("info"));
}

TEST(DelayedCalls, ZeroOrNegativeDelayBeforeTheFirstFrameRunsBeforeTheFirstPerFrameCall) {
    Engine engine;
    Journal j;
    Probe* p = probe(engine.createObject("P"), j);
    p->journalFrames = true;
    j.clear();
    p->invoke("now", 0.0, [&] { j.push_back("now"); });
    // A due time in the past is accepted and does not jump the queue: "now" was requested first
    // and runs first.
    p->invoke("past", -2.0, [&] { j.push_back("past"); });
    engine.frame(kFrame);
    EXPECT_THAT(j, ElementsAre("P.started", "now", "past", "P.frame", "P.late"));
}

TEST(DelayedCalls, CancelByNameOrAll) {
    Engine engine;
    Journal j;
    Probe* p = probe(engine.createObject("P"), j);
    int a = 0, b = 0;
    p->invoke("a", 0.1, [&] { ++a; });
    p->invoke("a", 0.2, [&] { ++a; });
    p->invoke("b", 0.1, [&] { ++b; });
    // Removes both pending calls of that name and leaves "b" alone.
    p->cancelInvoke("a");
    EXPECT_FALSE(p->isInvoking("a"));
    EXPECT_TRUE(p->isInvoking("b"));
    // 20 frames are 0.3125 s, past the longest delay of 0.2 s, so a call that had survived would
    // have shown up.
    engine.runFrames(20, kFrame);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);

    p->invoke("a", 0.1, [&] { ++a; });
    p->invoke("b", 0.1, [&] { ++b; });
    p->cancelInvoke();
    engine.runFrames(20, kFrame);
    // Still the single "b" from the first half, as the cancel without a name removed both new
    // calls.
    EXPECT_EQ(a + b, 1);
}

TEST(DelayedCalls, FreezeWhilePausedAndRunOnWhileDisabledOrInactive) {
    Engine engine;
    Journal j;
    GameObject* o = engine.createObject("O");
    Probe* p = probe(o, j);
    int paused = 0, disabled = 0, inactive = 0;
    engine.time().setTimeScale(0.0f);
    p->invoke("paused", 0.25, [&] { ++paused; });
    // A full second of real time, four times the delay, but the game clock does not move at scale
    // 0.
    engine.runFrames(64, kFrame);
    EXPECT_EQ(paused, 0);
    engine.time().setTimeScale(1.0f);
    // 16 frames of 15 625 us are exactly 0.25 s, so the whole delay was still left when the pause
    // ended.
    engine.runFrames(16, kFrame);
    EXPECT_EQ(paused, 1);

    p->invoke("disabled", 0.1, [&] { ++disabled; });
    p->setEnabled(false);
    engine.runFrames(10, kFrame);
    // Enabled again first, so that the next part tests an inactive object and nothing else.
    p->setEnabled(true);
    p->invoke("inactive", 0.1, [&] { ++inactive; });
    o->setActive(false);
    engine.runFrames(10, kFrame);
    EXPECT_EQ(disabled, 1);
    // Differs from sequences, which end when their object is deactivated: a delayed call only
    // needs its owner to exist.
    EXPECT_EQ(inactive, 1);
}

TEST(DelayedCalls, DieWithTheirOwner) {
    Engine engine;
    Journal j;
    Probe* p = probe(engine.createObject("P"), j);
    int fired = 0;
    p->invoke("later", 0.1, [&] { ++fired; });
    engine.destroy(&p->gameObject());
    // The call would be due in frame 7, since 0.1 s is 6.4 frames, but its owner is gone at the
    // end of frame 1.
    engine.runFrames(20, kFrame);
    EXPECT_EQ(fired, 0);
}

}  // namespace
}  // namespace kb::test
