// The settings panel in the real menu scene, and the screen components: drag threshold, aspect,
// never-sleep and the fail panel's message.
#include "menus/settings.hpp"

#include <gtest/gtest.h>

#include <memory>

#include "level/fail_texts.hpp"
#include "menus/scene_loading.hpp"
#include "menus/screen.hpp"
#include "menus/sound_manager.hpp"
#include "platform/audio/mixer_output.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/device/recording_device.hpp"
#include "platform/media/audio.hpp"
#include "platform/media/render_model.hpp"
#include "platform/store/memory_prefs.hpp"
#include "scenes/level_fixture.hpp"
#include "scenes/menu_scene.hpp"
#include "scenes/scenes.hpp"
#include "state/game_data.hpp"
#include "state/global_constant.hpp"
#include "support/click.hpp"
#include "support/signal.hpp"

namespace {

// A power of two, so the step is exact in binary: 64 frames add up to one second with no rounding
// drift.
constexpr double kFrame = 1.0 / 64.0;

// Runs the real menu scene on in-memory preferences and a recording device, both made anew for a
// test along with the engine, so the stored settings begin empty.
class SettingsTest : public ::testing::Test {
  protected:
    // The members are built before this body runs, so the store and device are ready to install.
    // The listener volume is process-wide and may have been left at 0 by a sound-off test, hence
    // the reset to 1.
    SettingsTest() {
        kb::installPrefs(store);
        kb::installDevice(device);
        GlobalConstant::resetForTests();
        LoadingGame_Manager::isDisplayed = true;  // no overlay over the menu
        kb::AudioListener::setVolume(1.0f);
        content::registerScenes(engine);
    }
    // Undoes the process-wide installs while the members are still alive, so that the next test
    // does not inherit this one's volume, device or preferences.
    ~SettingsTest() override {
        kb::AudioListener::setVolume(1.0f);
        kb::installDevice(nullptr);
        kb::installPrefs(nullptr);
    }

    // Must return void because of the ASSERT, which leaves just this helper on failure; the
    // calling test would carry on with a null settings pointer.
    void openMenu() {
        engine.loadScene(content::kMenuScene);
        engine.runFrames(2, kFrame);
        settings = engine.findObjectOfType<ControllSelection>();
        ASSERT_NE(settings, nullptr);
    }
    // The path is relative to the Canvas, and the object found must carry a Button. A wrong path
    // throws with its name, which fails the test more clearly than a null dereference would.
    kb::Button& button(const char* path) {
        kb::GameObject* o = engine.find("Canvas")->find(path);
        if (!o) throw std::runtime_error(std::string("no button ") + path);
        return *o->getComponent<kb::Button>();
    }
    // The click is queued and then handled by the frame that follows, so its effects can be
    // checked as soon as this returns. Tests that call gameSound() or gameMusic() directly skip
    // this route.
    void click(const char* path) {
        support::postClick(engine, button(path));
        engine.frame(kFrame);
    }
    // Tells which state a button shows by the sprite its Image currently holds; the tests compare
    // it with the enabled, disabled, on and off sprites kept by the settings component.
    const kb::SpriteRef& face(const kb::Ref<kb::Button>& b) const {
        return b->gameObject().getComponent<kb::Image>()->sprite;
    }
    const kb::SpriteRef& face(const kb::Ref<kb::GameObject>& o) const {
        return o->getComponent<kb::Image>()->sprite;
    }
    kb::GameObject& music() const { return settings->music.required(); }

    std::shared_ptr<kb::MemoryPrefs> store = std::make_shared<kb::MemoryPrefs>();
    std::shared_ptr<kb::RecordingDevice> device = std::make_shared<kb::RecordingDevice>();
    // Declared after the store and the device, so it is destroyed before them.
    kb::Engine engine;
    // Points into the loaded scene and is not owned here. After another loadScene it has to be
    // looked up again, as the sound and music tests do.
    ControllSelection* settings = nullptr;
};

TEST_F(SettingsTest, FreshInstallChoosesTheWheelWithMusicAndSoundOn) {
    openMenu();
    EXPECT_EQ(face(settings->wheel), settings->wheelSpriteEnalbe);
    EXPECT_EQ(face(settings->arrow), settings->arrowSpriteDisable);
    EXPECT_EQ(face(settings->tilt), settings->tiltSpriteDisable);
    EXPECT_EQ(face(settings->musicOnOff), settings->musicOnSprite);
    EXPECT_EQ(face(settings->soundOnOff), settings->soundOnSprite);
    EXPECT_TRUE(music().activeInHierarchy());
    EXPECT_EQ(kb::AudioListener::volume(), 1.0f);
    EXPECT_EQ(music().tag(), "BG");
}

// Goes through the real buttons: the settings panel is opened by a click first, then its three
// control buttons are pressed.
TEST_F(SettingsTest, ControlChoiceIsStoredAndShownOnTheButtons) {
    openMenu();
    click("firstMenu/MenuButtons/btnSetting");
    ASSERT_TRUE(engine.find("settingPannel"));
    const char* names[3] = {"settingPannel/btnWheel", "settingPannel/btnArrow", "settingPannel/btnTilt"};
    // A fresh install already shows the wheel, so starting with 1 makes the first click a real
    // change. Ending on 0 leaves the wheel enabled for the out-of-range check below.
    for (int id : {1, 2, 0}) {
        click(names[id]);
        // The fallback of -1 keeps a missing key from passing as the stored choice 0.
        EXPECT_EQ(store->getInt("ControlType", -1), id);
        EXPECT_EQ(face(settings->wheel),
                  id == 0 ? settings->wheelSpriteEnalbe : settings->wheelSpriteDisable);
        EXPECT_EQ(face(settings->arrow),
                  id == 1 ? settings->arrowSpriteEnalbe : settings->arrowSpriteDisable);
        EXPECT_EQ(face(settings->tilt), id == 2 ? settings->tiltSpriteEnalbe : settings->tiltSpriteDisable);
    }
    // A value outside 0..2 is stored and leaves the buttons as they were.
    settings->SelectControl(7);
    EXPECT_EQ(store->getInt("ControlType", -1), 7);
    EXPECT_EQ(face(settings->wheel), settings->wheelSpriteEnalbe);
}

TEST_F(SettingsTest, SoundOffSilencesEverythingAndStaysSilentInTheLevel) {
    openMenu();
    click("firstMenu/MenuButtons/btnSetting");
    click("settingPannel/soundOnOff");
    EXPECT_EQ(GameData::Instance().GetSound(), 0);
    EXPECT_EQ(kb::AudioListener::volume(), 0.0f);
    EXPECT_EQ(face(settings->soundOnOff), settings->soundOffSprite);
    // The music object plays on, silenced through the master volume like every effect.
    EXPECT_TRUE(music().activeInHierarchy());

    engine.loadScene(content::kGameplayScene);
    // A few frames let the new scene start, so the volume is read after its own start-up has had
    // the chance to change it.
    engine.runFrames(3, kFrame);
    ASSERT_EQ(engine.activeSceneName(), content::kGameplayScene);
    EXPECT_EQ(kb::AudioListener::volume(), 0.0f);
    auto* sound = engine.findObjectOfType<SoundManager>();
    ASSERT_NE(sound, nullptr);
    sound->btnClickSound();
    EXPECT_EQ(sound->btnSoundSource->history().back().clip, "click");  // played, at master volume 0

    // Turning it on again in the next menu brings the volume back.
    engine.loadScene(content::kMenuScene);
    engine.runFrames(2, kFrame);
    // The earlier pointer belonged to the menu that was replaced, so the new scene's component is
    // fetched before use.
    settings = engine.findObjectOfType<ControllSelection>();
    EXPECT_EQ(kb::AudioListener::volume(), 0.0f);
    // The same call switches both ways: the stored value is 0 here, so it becomes 1 and the master
    // volume returns to 1.
    settings->gameSound();
    EXPECT_EQ(kb::AudioListener::volume(), 1.0f);
    EXPECT_EQ(GameData::Instance().GetSound(), 1);
}

// Music is switched by deactivating its object, while sound works through the master volume. That
// is why the volume stays at 1 and a click is still played here.
TEST_F(SettingsTest, MusicOffSwitchesOffOnlyTheMusicObject) {
    openMenu();
    settings->gameMusic();
    EXPECT_EQ(GameData::Instance().GetMusic(), 0);
    EXPECT_FALSE(music().activeSelf());
    EXPECT_EQ(face(settings->musicOnOff), settings->musicOffSprite);
    EXPECT_EQ(kb::AudioListener::volume(), 1.0f);
    auto* sound = engine.findObjectOfType<SoundManager>();
    // Counting the entries before and after proves that this call played something, whatever the
    // source had played earlier.
    const auto before = sound->btnSoundSource->history().size();
    sound->btnClickSound();
    EXPECT_EQ(sound->btnSoundSource->history().size(), before + 1);

    // Stored: the next menu starts with the music off.
    engine.loadScene(content::kMenuScene);
    engine.runFrames(2, kFrame);
    settings = engine.findObjectOfType<ControllSelection>();
    EXPECT_FALSE(music().activeSelf());
    settings->gameMusic();
    EXPECT_TRUE(music().activeInHierarchy());
    EXPECT_EQ(GameData::Instance().GetMusic(), 1);
}

// The pairs fit 0.08 pixels per dpi: 160 gives 12.8 and so 13, and 480 gives 38.4 and so 38. At
// 131.25 the product is 10.5, which goes to the even 10 where rounding halves up would give 11. A
// density of 0 gives 0.
TEST(DragThreshold, FollowsTheScreenDensityRoundingHalvesToEven) {
    kb::Engine engine;
    auto* o = engine.createObject("EventSystem");
    auto* events = o->addComponent<kb::EventSystem>();
    auto* adjust = o->addComponent<uiSCrollerAdjustment>();
    adjust->eventSystem = events;
    const std::pair<float, int> cases[] = {{0.0f, 0},    {160.0f, 13}, {250.0f, 20}, {131.25f, 10},
                                           {320.0f, 26}, {480.0f, 38}, {100.0f, 8}};
    for (const auto& [dpi, threshold] : cases) {
        adjust->UpdatePixelDrag(dpi);
        EXPECT_EQ(events->pixelDragThreshold, threshold) << dpi;
    }
}

TEST(DragThreshold, RunsOnCreationWithTheDeviceDensityAndWarnsWithoutAnEventSystem) {
    auto device = std::make_shared<kb::RecordingDevice>();
    // Set before the component is created, because the component reads the density from the
    // installed device when it starts.
    device->setScreenDpi(250.0f);
    kb::installDevice(device);
    kb::Engine engine;
    auto* o = engine.createObject("EventSystem");
    auto* events = o->addComponent<kb::EventSystem>();
    // While the object is off, the new component does not start, which leaves time to assign its
    // event system. Switching the object on then sets the threshold: 250 dpi gives 20.
    o->setActive(false);
    auto* adjust = o->addComponent<uiSCrollerAdjustment>();
    adjust->eventSystem = events;
    o->setActive(true);
    EXPECT_EQ(events->pixelDragThreshold, 20);

    kb::LogCapture log;
    // This object is active from the start, so the component runs as soon as it is added, with no
    // event system assigned. The log capture has to exist before that.
    engine.createObject("Lonely")->addComponent<uiSCrollerAdjustment>();
    EXPECT_TRUE(
        log.contains(kb::LogLevel::Warning,
                     "Trying to set pixel drag for adapting to screen dpi, but there is no event system "
                     "assigned to the script"));
    // There is no fixture here to do it, so the device is removed by hand before the next test.
    kb::installDevice(nullptr);
}

TEST(ScreenSetUp, KeepsTheScreenAwakeAndTheMainCameraAtNineBySixteen) {
    auto device = std::make_shared<kb::RecordingDevice>();
    kb::installDevice(device);
    kb::Engine engine;
    auto* cam = engine.createObject("Main Camera");
    cam->setTag("MainCamera");
    auto* lens = cam->addComponent<kb::Camera>();
    // Starts away from the target, so that finding 0.5625, which is 9 / 16, proves the component
    // wrote it.
    lens->aspect = 4.0f / 3.0f;
    engine.createObject("Screen")->addComponent<multiRez>();
    EXPECT_TRUE(device->neverSleep());
    engine.frame(kFrame);
    EXPECT_FLOAT_EQ(lens->aspect, 0.5625f);
    kb::installDevice(nullptr);
}

TEST(FailMessage, ShowsTheEntryOfTheLastReasonAndLeavesTheOthers) {
    kb::Engine engine;
    for (int reason : {0, 1, 2}) {
        GlobalConstant::failReason = reason;
        auto* panel = engine.createObject("FailPanel");
        // Kept off while the list is filled, since the component picks its entry when the panel is
        // switched on; entries added afterwards would be missed.
        panel->setActive(false);
        auto* t = panel->addComponent<texts>();
        for (int i = 0; i < 3; ++i) {
            t->txt.emplace_back(engine.createObject("Reason" + std::to_string(i), panel));
            // Begin hidden, so that an entry found active was switched on by the component.
            t->txt.back()->setActive(false);
        }
        panel->setActive(true);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(t->txt[i]->activeSelf(), i == reason) << reason;
    }
    // No entry for the reason: a warning, nothing shown.
    kb::LogCapture log;
    // The list below holds one entry, so index 5 lies outside it and must not be used to read it.
    GlobalConstant::failReason = 5;
    auto* panel = engine.createObject("FailPanel");
    panel->setActive(false);
    auto* t = panel->addComponent<texts>();
    t->txt.emplace_back(engine.createObject("Reason0", panel));
    t->txt.back()->setActive(false);
    panel->setActive(true);
    EXPECT_FALSE(t->txt[0]->activeSelf());
    EXPECT_TRUE(log.contains(kb::LogLevel::Warning, "no message for the reason 5"));
    // The reason is global state and would otherwise stay at 5 for later tests.
    GlobalConstant::resetForTests();
}

}  // namespace

// What the player hears, rendered through the game's mixer frame by frame: sound off is silence,
// music off leaves the effects.
TEST_F(SettingsTest, SoundOffIsSilenceAndMusicOffLeavesTheEffects) {
    auto output = std::make_shared<kb::audio::MixerOutput>();
    // The earlier output is kept and put back at the end, because the installed output is shared
    // by the whole process.
    auto previous = kb::installAudioOutput(output);
    // Advances the game and renders the matching stretch of sound, returning all samples joined.
    // The mixer follows the listener after the frame and before rendering, so a volume change made
    // in that frame is already heard in its samples.
    auto hear = [&](double seconds) {
        std::vector<float> out;
        for (double t = 0; t < seconds; t += kFrame) {
            engine.frame(kFrame);
            output->followListener();
            std::vector<float> part(static_cast<std::size_t>(kFrame * kb::audio::kSampleRate));
            output->mixer().render(part.data(), static_cast<int>(part.size()));
            out.insert(out.end(), part.begin(), part.end());
        }
        return out;
    };
    openMenu();
    EXPECT_GT(support::rms(hear(2.0)), 0.005);  // the menu tune
    settings->gameSound();
    // This stretch is rendered and thrown away, so that sound still dying out does not spoil the
    // check for exact silence after it.
    hear(0.3);
    EXPECT_EQ(support::peak(hear(1.0)), 0.0f);
    engine.findObjectOfType<SoundManager>()->btnClickSound();
    EXPECT_EQ(support::peak(hear(0.5)), 0.0f);  // effects too

    // Sound comes back on before music goes off, so the silence checked next is due to the music
    // switch alone and the click after it can be heard.
    settings->gameSound();
    settings->gameMusic();
    hear(0.3);
    EXPECT_EQ(support::peak(hear(1.0)), 0.0f);  // the tune has stopped
    engine.findObjectOfType<SoundManager>()->btnClickSound();
    EXPECT_GT(support::peak(hear(0.2)), 0.05f);  // the click still plays
    kb::installAudioOutput(previous);
}
