/*
 * Runs the countdown frame by frame against a text, a hidden time-out panel and a visible controls
 * object, and checks what the player sees at each stage. The count starts at 10 and shows whole
 * seconds rounded down. When it shows "00" the panel opens, the controls hide and the timer
 * component goes away, all within one frame. The tests also cover a frame that jumps past zero and
 * a stopped time scale.
 */
#include "level/timer.hpp"

#include <string>
#include <vector>

#include "props_fixture.hpp"

namespace {

class TimerTest : public l3::EngineTest {
  protected:
    TimerTest() {
        panel = object("TimeOutPanel", nullptr, false);
        controls = object("Controls");
        text = object("TimeText")->addComponent<kb::Text>();
        timerObject = object("Timer");
        countdown = timerObject->addComponent<timer>();
        countdown->time = 3.0f;  // a scene value: ignored, the count always starts at 10
        countdown->timeTxt = text;
        countdown->failedPanel = panel;
        countdown->controllPanel = controls;
    }

    kb::GameObject* panel;
    kb::GameObject* controls;
    kb::Text* text;
    kb::GameObject* timerObject;
    // A Ref turns false once the timer is gone, so the tests can use it both as a loop condition
    // and as proof of expiry.
    kb::Ref<timer> countdown;
};

TEST_F(TimerTest, CountsWholeSecondsDownAndExpiresInTheFrameThatShowsZero) {
    std::vector<std::string> shown;
    int frames = 0;
    // The frame cap ends the loop even if the timer never expires.
    while (countdown && frames < 2000) {
        frame();
        ++frames;
        if (shown.empty() || shown.back() != text->text) shown.push_back(text->text);
        if (countdown) {
            EXPECT_FALSE(panel->activeSelf()) << "frame " << frames;
        }
    }
    // "10" never appears, because the first frame already takes off 1/64 s and 9.98 is shown as
    // "09". After 576 frames exactly 1.0 is left, still "01"; frame 577 brings "00".
    EXPECT_EQ(shown, (std::vector<std::string>{"09", "08", "07", "06", "05", "04", "03", "02", "01", "00"}));
    // 10 - 577/64 is the first value below one second.
    EXPECT_EQ(frames, 577);
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_FALSE(controls->activeSelf());
}

TEST_F(TimerTest, OneLongFrameAcrossZeroStillEndsTheCountdown) {
    // Without the higher limit the engine could shorten the 3 s frame below, and the count would
    // not cross zero in one step.
    engine.time().setMaximumDeltaTime(10.0);  // a test clock: let one frame carry seconds
    engine.runFor(8.5, l3::kFrame);
    ASSERT_EQ(text->text, "01");
    ASSERT_FALSE(panel->activeSelf());
    frame(3.0);  // 1.5 s left -> -1.5
    EXPECT_EQ(text->text, "00");
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_FALSE(controls->activeSelf());
    EXPECT_FALSE(countdown);
}

TEST_F(TimerTest, StandsStillWhileTheTimeScaleIsZero) {
    runSeconds(2.0);
    const float left = countdown->time;
    const std::string shownText = text->text;
    engine.time().setTimeScale(0.0f);
    runSeconds(30.0);
    EXPECT_EQ(countdown->time, left);
    EXPECT_EQ(text->text, shownText);
    EXPECT_FALSE(panel->activeSelf());
    engine.time().setTimeScale(1.0f);
    // With the 2 s run earlier this makes 10 s of counted time, more than the roughly 9.02 s
    // needed to expire.
    runSeconds(8.0);
    EXPECT_FALSE(countdown);
    EXPECT_TRUE(panel->activeSelf());
}

}  // namespace
