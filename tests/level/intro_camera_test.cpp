#include <optional>
#include <string>

#include "level/props.hpp"
#include "platform/core/log.hpp"
#include "props_fixture.hpp"

namespace {

// When something first became true, in game seconds after the intro started.
struct Moments {
    std::optional<double> darkened, cameraOff, carCamera, signal, controls, destroyed, skipHidden;
};

// Counts how often its object was switched on.
class EnableCounter : public kb::Component {
  public:
    int count = 0;

  protected:
    void onEnabled() override { ++count; }
};

class IntroCameraTest : public l3::EngineTest {
  protected:
    IntroCameraTest() {
        intro = object("Intro");
        camera = object("Camera", intro.get());
        skipButton = object("Skip", intro.get());
        signal = object("Signal", nullptr, false);
        controls = object("Controls", nullptr, false);
        controlsShown = controls->addComponent<EnableCounter>();
        carCamera = object("CarCamera", nullptr, false);

        auto* c = intro->addComponent<destroyGameObject>();
        c->time = 3.0f;
        c->mobileControls = controls;
        c->signalIndicator = signal;
        c->skipButton = skipButton;
        component = c;

        auto* counter = object("Vehicle")->addComponent<DeactivateVehicleAtDistance>();
        counter->CarCamera = carCamera;
        counter->hitsText = object("HitsText")->addComponent<kb::Text>();
    }

    // Runs until the intro object is gone, pressing skip in the frame at `skipAt` if given.
    Moments run(std::optional<double> skipAt) {
        Moments m;
        frame();  // the intro starts here
        const double start = clock();
        bool pressed = false;
        auto note = [&](std::optional<double>& slot, bool now) {
            if (now && !slot) slot = clock() - start;
        };
        for (int i = 0; i < 2000 && intro; ++i) {
            if (skipAt && !pressed && clock() + l3::kFrame - start >= *skipAt) {
                pressed = true;
                engine.postInput([this] { component->skipCameraMove(); });
            }
            frame();
            note(m.darkened, UIFade::fadeIn && !UIFade::fadeOut);
            note(m.carCamera, carCamera->activeSelf());
            note(m.signal, signal->activeSelf());
            note(m.controls, controls->activeSelf());
            if (!intro) {
                note(m.destroyed, true);
                break;
            }
            note(m.cameraOff, !camera->activeSelf());
            note(m.skipHidden, !skipButton->activeSelf());
        }
        return m;
    }

    kb::Ref<kb::GameObject> intro;
    kb::GameObject* camera;
    kb::GameObject* skipButton;
    kb::GameObject* signal;
    kb::GameObject* controls;
    kb::GameObject* carCamera;
    kb::Ref<destroyGameObject> component;
    EnableCounter* controlsShown;
};

constexpr double kF = l3::kFrame;

struct IntroCase {
    const char* name;
    std::optional<double> skipAt;
    double darkened, handOver, signal, controls;
    bool introHidesSkipButton;
};

class IntroTimings : public IntroCameraTest, public ::testing::WithParamInterface<IntroCase> {};

// The intro is shown for 3 s. A 0.3 s wait lands on the first 1/64 s frame after it: 0.3125 s.
TEST_P(IntroTimings, FadeHandOverSignalAndControls) {
    const IntroCase& c = GetParam();
    const Moments m = run(c.skipAt);
    EXPECT_EQ(m.darkened, c.darkened);
    EXPECT_EQ(m.cameraOff, c.handOver);
    EXPECT_EQ(m.carCamera, c.handOver + kF);  // the counter switches it on in its next frame
    EXPECT_EQ(m.signal, c.signal);
    EXPECT_EQ(m.controls, c.controls);
    EXPECT_EQ(m.destroyed, c.controls);
    EXPECT_EQ(m.skipHidden.has_value(), c.introHidesSkipButton);
    EXPECT_EQ(controlsShown->count, 1);
    EXPECT_FALSE(GlobalConstant::iscamera);
    EXPECT_TRUE(UIFade::fadeOut);
    EXPECT_FALSE(UIFade::fadeIn);
}

INSTANTIATE_TEST_SUITE_P(
    Intro, IntroTimings,
    ::testing::Values(IntroCase{"NoSkip", std::nullopt, 3.0, 4.0, 4.3125, 8.3125, true},
                      IntroCase{"SkipDuringIntro", 1.0, 1.0, 2.0, 2.3125, 6.3125, false},
                      // Both sequences run the hand-over; the intro's finishes first and ends the skip.
                      IntroCase{"SkipAfterTime", 3.5, 3.0, 4.0, 4.3125, 8.3125, true}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(IntroCameraTest, SkipAfterTheHandOverDarkensAgainAndTheIntroStillEnds) {
    kb::LogCapture log;
    frame();
    runSeconds(4.5);  // the intro has switched cameras and waits for the signal
    ASSERT_FALSE(camera->activeSelf());
    ASSERT_TRUE(UIFade::fadeOut);
    engine.postInput([this] { component->skipCameraMove(); });
    frame();
    EXPECT_TRUE(UIFade::fadeIn);
    EXPECT_FALSE(UIFade::fadeOut);
    runSeconds(4.0);
    EXPECT_FALSE(intro);
    EXPECT_TRUE(UIFade::fadeOut);  // the skip's own hand-over cleared the screen again before the end
    EXPECT_EQ(controlsShown->count, 1);
    EXPECT_TRUE(log.lines().empty());
}

}  // namespace
