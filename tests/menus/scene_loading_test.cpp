// Moving between scenes: the loader's texts and its ad placement, the display-only counter, and the
// first-screen overlay that shows once per run.
#include "menus/scene_loading.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "menus/recording_ads.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/core/random.hpp"
#include "platform/device/recording_device.hpp"
#include "platform/store/memory_prefs.hpp"
#include "scenes/menu_scene.hpp"
#include "scenes/scenes.hpp"
#include "state/global_constant.hpp"
#include "support/click.hpp"

namespace {

// Covers the way from one scene to the next: the Loading panel, the separate loading counter, the
// welcome overlay and the engine's own load steps. Loading waits for its delay, starts an
// asynchronous load held in a, and follows its progress with a bar and a text until the scene
// switches. The SceneLoadWork tests look beneath that, at the order, threads and progress of the
// tasks. Preferences, device and the overlay's flag are process-wide, so tests that depend on them
// set them first. A frame of 1/64 second is exact in binary, so adding frames up brings no
// rounding drift.
constexpr double kFrame = 1.0 / 64.0;

// The progress is multiplied by 100, written as text, cut to four characters and followed by " %".
// So 0.123456 becomes "12.3456", then "12.3 %". The decimal point counts as a character, while
// short values such as "5" are not padded.
TEST(LoaderText, PercentIsCutToFourCharactersThenSpacePercent) {
    struct Case {
        float progress;
        const char* text;
    };
    const Case cases[] = {{0.0f, "0 %"},      {0.05f, "5 %"}, {0.0512f, "5.12 %"}, {0.123456f, "12.3 %"},
                          {0.029f, "2.9 %"},  {0.9f, "90 %"}, {1.0f, "100 %"},     {0.33333f, "33.3 %"},
                          {0.999f, "99.9 %"}, {0.5f, "50 %"}};
    for (const Case& c : cases) EXPECT_EQ(Loading::percentText(c.progress), c.text) << c.progress;
}

// Gives each test an engine standing in an empty "Start" scene, with "Target" to move to and a
// device that records what it is asked to do.
class SceneLoadingTest : public ::testing::Test {
  protected:
    SceneLoadingTest() {
        kb::installPrefs(std::make_shared<kb::MemoryPrefs>());
        kb::installDevice(device);
        GlobalConstant::resetForTests();
        LoadingGame_Manager::isDisplayed = false;
        kb::Random::seed(3);
        // The order of registration gives the scenes their indices: "Start" is 0 and "Target" is
        // 1, which the tests that load by index rely on.
        engine.scenes().add("Start", [](kb::Engine&) {});
        engine.scenes().add("Target", [](kb::Engine&) {});
        engine.loadScene("Start");
        engine.frame(kFrame);
    }
    // The device and the preferences are process-wide, so they are taken out again and do not
    // reach the next test.
    ~SceneLoadingTest() override {
        kb::installDevice(nullptr);
        kb::installPrefs(nullptr);
    }

    // Builds a loader panel with its bar and counter and leaves it inactive, since LoadLevel is
    // what activates it. The objects belong to the current scene, so a test needs a new loader
    // after each scene change.
    Loading* loader() {
        kb::GameObject* o = engine.createObject("Loader");
        auto* l = o->addComponent<Loading>();
        l->loadingBar = engine.createObject("Bar", o)->addComponent<kb::Image>();
        l->LoadingCounter = engine.createObject("Counter", o)->addComponent<kb::Text>();
        o->setActive(false);
        return l;
    }

    std::shared_ptr<kb::RecordingDevice> device = std::make_shared<kb::RecordingDevice>();
    kb::Engine engine;
};

TEST_F(SceneLoadingTest, LoaderWaitsThenFollowsTheLoadAndSwitches) {
    Loading* l = loader();
    // Leftover values are put in on purpose, so that the checks after LoadLevel prove that
    // activation resets them.
    l->loadingBar->fillAmount = 0.7f;
    l->LoadingCounter->text = "stale";
    l->LoadLevel("Target", 0.5f);
    // Activation resets the display; nothing moves during the delay.
    EXPECT_TRUE(l->gameObject().activeSelf());
    EXPECT_EQ(l->LoadingCounter->text, "0 %");
    EXPECT_EQ(l->loadingBar->fillAmount, 0.0f);
    // At 64 frames a second this stops after 28 or 29 frames, at most about 0.453 seconds, so
    // still inside the delay of 0.5.
    engine.runFor(0.45, kFrame);
    EXPECT_FALSE(l->a);
    EXPECT_EQ(l->LoadingCounter->text, "0 %");

    std::vector<float> fills;
    ASSERT_TRUE(engine.runUntil(
        [&] {
            // The scene name is tested first because the switch removes the objects of "Start",
            // and l must not be touched after that.
            if (engine.activeSceneName() == "Target") return true;
            if (l->a) fills.push_back(l->loadingBar->fillAmount);
            return false;
        },
        5.0, kFrame));
    ASSERT_FALSE(fills.empty());
    for (std::size_t i = 1; i < fills.size(); ++i) EXPECT_GE(fills[i], fills[i - 1]);
    // A running load reports at most 0.9; the rest comes only once the new scene has been built.
    EXPECT_LE(fills.back(), 0.9f);
}

// Each variant must show exactly one ad, and the journal tells whether the load had begun at that
// moment. By index the ad comes while a is still empty; by name a is already set.
TEST_F(SceneLoadingTest, ByIndexAsksForTheAdBeforeTheLoadByNameJustAfter) {
    menus_test::RecordingAds a(engine);
    // The new manager gets a frame to start before the loader asks it for an ad.
    engine.frame(kFrame);
    Loading* l = loader();
    a.setContext([&] { return std::string(l->a ? "load started" : "no load yet"); });
    l->LoadLevel(1, 0.0f);  // "Target"
    engine.runFrames(2, kFrame);
    ASSERT_EQ(a.calls(), std::vector<std::string>{"shown no load yet"});
    ASSERT_TRUE(engine.runUntil([&] { return engine.activeSceneName() == "Target"; }, 2.0, kFrame));

    engine.loadScene("Start");
    engine.frame(kFrame);
    // Emptied so that the second list holds only the ad shown by the load by name.
    a.calls().clear();
    // The first loader went with its scene, so both the loader and the context that points at it
    // have to be replaced.
    Loading* again = loader();
    a.setContext([&] { return std::string(again->a ? "load started" : "no load yet"); });
    again->LoadLevel("Target", 0.0f);
    engine.runFrames(2, kFrame);
    EXPECT_EQ(a.calls(), std::vector<std::string>{"shown load started"});
}

// No ads manager exists here, so the request for an ad has nobody to answer it, and the scene must
// change all the same.
TEST_F(SceneLoadingTest, WithoutAManagerBothVariantsStillLoad) {
    loader()->LoadLevel(1, 0.0f);
    EXPECT_TRUE(engine.runUntil([&] { return engine.activeSceneName() == "Target"; }, 2.0, kFrame));
    engine.loadScene("Start");
    engine.frame(kFrame);
    loader()->LoadLevel("Target", 0.0f);
    EXPECT_TRUE(engine.runUntil([&] { return engine.activeSceneName() == "Target"; }, 2.0, kFrame));
}

TEST_F(SceneLoadingTest, CounterClimbsInStepsOfTwoToExactlyOneHundred) {
    kb::GameObject* o = engine.createObject("Counter");
    // The object is inactive while it is put together, so the counter cannot begin before its text
    // has been assigned.
    o->setActive(false);
    auto* counter = o->addComponent<loading>();
    counter->loadingtext = o->addComponent<kb::Text>();
    counter->loadingtext->text = "as the scene has it";
    o->setActive(true);
    std::vector<std::string> shown{counter->loadingtext->text};
    const double start = engine.time().time();
    // Thirty seconds is ample: 100 in steps of two makes 50 steps, and at no more than 0.2 seconds
    // each they need about 10.
    while (engine.time().time() - start < 30.0) {
        engine.frame(kFrame);
        if (shown.back() != counter->loadingtext->text) shown.push_back(counter->loadingtext->text);
    }
    // Waits of 0.01-0.2 s may share a frame, so some steps can be seen together; never 0, never past 100.
    ASSERT_GE(shown.size(), 2u);
    EXPECT_EQ(shown.back(), "100%");
    EXPECT_EQ(counter->timer, 100);
    int last = 0;
    // Entry 0 is the text from before the count, so checking starts at 1. stoi() reads "12%" as 12
    // and stops at the sign; building the text again from that number proves that nothing else was
    // in it.
    for (std::size_t i = 1; i < shown.size(); ++i) {
        const int value = std::stoi(shown[i]);
        EXPECT_EQ(shown[i], std::to_string(value) + "%");
        EXPECT_GT(value, last);
        EXPECT_EQ(value % 2, 0);
        last = value;
    }
    EXPECT_NE(shown[1], "0%");
}

// With the time scale at 0, 200 frames pass without a single step, and the count goes on once the
// scale is back at 1. A pause of the game therefore holds the counter as well.
TEST_F(SceneLoadingTest, CounterWaitsOnGameTime) {
    kb::GameObject* o = engine.createObject("Counter");
    auto* counter = o->addComponent<loading>();
    counter->loadingtext = o->addComponent<kb::Text>();
    engine.time().setTimeScale(0.0f);
    engine.runFrames(200, kFrame);
    EXPECT_EQ(counter->timer, 0);
    engine.time().setTimeScale(1.0f);
    engine.runFor(1.0, kFrame);
    EXPECT_GT(counter->timer, 0);
}

// The overlay depends on a static flag that is set when it is shown and outlives the scene. Going
// to the boot scene and back enters the menu a second time with the flag still set, so the overlay
// must not be there.
TEST(FirstScreenOverlay, ShowsOnTheFirstEntryOfTheMenuOnly) {
    kb::installPrefs(std::make_shared<kb::MemoryPrefs>());
    GlobalConstant::resetForTests();
    LoadingGame_Manager::isDisplayed = false;
    kb::Engine engine;
    content::registerScenes(engine);
    engine.loadScene(content::kMenuScene);
    engine.runFrames(2, kFrame);
    kb::GameObject* overlay = engine.find("LoadingGame_Manager");
    ASSERT_NE(overlay, nullptr);
    EXPECT_TRUE(LoadingGame_Manager::isDisplayed);

    // The back key closes it, and does nothing else in that frame.
    kb::device().pressBackKey();
    engine.frame(kFrame);
    EXPECT_FALSE(overlay->activeSelf());
    EXPECT_EQ(engine.find("quitPannel"), nullptr);
    engine.frame(kFrame);

    engine.loadScene(content::kBootScene);
    engine.frame(kFrame);
    engine.loadScene(content::kMenuScene);
    engine.runFrames(2, kFrame);
    EXPECT_EQ(engine.find("LoadingGame_Manager"), nullptr);
    EXPECT_NE(engine.find("firstMenu"), nullptr);
    kb::installPrefs(nullptr);
}

}  // namespace

namespace {

// Runs four tasks, one of which throws, and checks on which thread each runs, what progress is
// seen after each frame, and that the scene is built only after them.
TEST(SceneLoadWork, ProgressFollowsThePreparationAndTheBuildComesAfterIt) {
    kb::installPrefs(std::make_shared<kb::MemoryPrefs>());
    kb::Engine engine;
    // The progress values expected below hold for this setting.
    engine.setAsyncLoadFrames(1);
    const std::thread::id mainThread = std::this_thread::get_id();
    std::vector<std::string> done;
    // Background tasks add to done from another thread, so the list is guarded.
    std::mutex guard;
    bool async = true;
    // Makes a task that records its name and checks its thread. The name and the background flag
    // are captured by value, because the parameters are gone by the time the task runs; async is
    // read by reference, so the test can change the expectation later.
    auto step = [&](const char* name, bool background) {
        return kb::LoadTask{name,
                            [&, name, background] {
                                EXPECT_EQ(std::this_thread::get_id() != mainThread, async && background)
                                    << name;
                                const std::lock_guard lock(guard);
                                done.emplace_back(name);
                            },
                            background};
    };
    engine.scenes().add("Start", [](kb::Engine&) {});
    bool built = false;
    engine.scenes().add(
        "Level",
        [&](kb::Engine&) {
            // Three names, not four: "broken" throws and records nothing, and its failure must not
            // keep the scene from being built.
            EXPECT_EQ(done.size(), 3u);
            built = true;
        },
        [&] {
            return std::vector<kb::LoadTask>{
                step("files", true), step("options", false), step("meshes", true),
                kb::LoadTask{"broken", [] { throw std::runtime_error("bad data"); }}};
        });
    engine.loadScene("Start");
    engine.frame(kFrame);

    kb::LogCapture log;
    auto load = engine.loadSceneAsync("Level");
    ASSERT_TRUE(load);
    std::vector<float> seen;
    while (!built) {
        engine.frame(kFrame);
        // Recorded only while the scene is not built yet, so the final 1.0 is not in the list.
        if (!built) seen.push_back(load->progress());
        ASSERT_LT(seen.size(), 20u);
    }
    // One task a frame: a background one is joined the frame after it started, and the main-thread
    // task after it runs in that same frame.
    EXPECT_EQ(seen, (std::vector<float>{0.0f, 0.45f, 0.45f, 0.9f}));
    EXPECT_EQ(done, (std::vector<std::string>{"files", "options", "meshes"}));
    EXPECT_TRUE(log.contains(kb::LogLevel::Error, "Loading step 'broken' failed: bad data"));
    EXPECT_TRUE(load->isDone());
    EXPECT_EQ(load->progress(), 1.0f);

    // A synchronous load does the same work, all on the main thread, just before the build.
    done.clear();
    // Changed before the load, because from here on even the background tasks must run on the main
    // thread.
    async = false;
    built = false;
    engine.loadScene("Start");
    engine.frame(kFrame);
    engine.loadScene("Level");
    engine.frame(kFrame);
    EXPECT_TRUE(built);
    kb::installPrefs(nullptr);
}

}  // namespace

namespace {

// Platform work added to every load, as the window adds its meshes and textures.
struct StepPreparer final : kb::LoadPreparer {
    // Borrowed from the test, which must set it before a load asks for tasks and keep the list
    // alive until they have run.
    std::vector<std::string>* ran = nullptr;
    // The task takes a copy of the pointer, so it can run without reaching back into the preparer.
    std::vector<kb::LoadTask> loadTasks(int) override {
        return {kb::LoadTask{"window work", [r = ran] { r->emplace_back("window work"); }}};
    }
};

// The same scene is loaded in both ways, and the names in ran show which steps were carried out
// and in what order.
TEST(SceneLoadWork, PreparersAddTheirStepsAndASynchronousLoadLeavesOutWhatOnlyPaysAhead) {
    kb::installPrefs(std::make_shared<kb::MemoryPrefs>());
    kb::Engine engine;
    engine.setAsyncLoadFrames(1);
    std::vector<std::string> ran;
    auto preparer = std::make_shared<StepPreparer>();
    preparer->ran = &ran;
    // The engine does not keep the preparer alive. The test's own pointer does, which is why
    // resetting it at the end is enough to remove its step from later loads.
    engine.addLoadPreparer(preparer);
    engine.scenes().add("Start", [](kb::Engine&) {});
    engine.scenes().add(
        "Level", [](kb::Engine&) {},
        [&] {
            kb::LoadTask ahead{"ahead", [&] { ran.emplace_back("ahead"); }};
            // A step marked this way only gets work done early, so a synchronous load skips it and
            // an asynchronous one runs it.
            ahead.onlyAhead = true;
            return std::vector<kb::LoadTask>{{"needed", [&] { ran.emplace_back("needed"); }}, ahead};
        });

    auto load = engine.loadSceneAsync("Level");
    ASSERT_TRUE(load);
    // The scene's own steps come first, in the order given, and those of the preparers follow.
    EXPECT_EQ(load->taskNames(), (std::vector<std::string>{"needed", "ahead", "window work"}));
    ASSERT_TRUE(engine.runUntil([&] { return engine.activeSceneName() == "Level"; }, 1.0, kFrame));
    EXPECT_EQ(ran, (std::vector<std::string>{"needed", "ahead", "window work"}));

    engine.loadScene("Start");
    engine.frame(kFrame);
    ran.clear();
    engine.loadScene("Level");
    engine.frame(kFrame);
    EXPECT_EQ(ran, (std::vector<std::string>{"needed", "window work"}));

    // A preparer that has gone adds nothing.
    preparer.reset();
    EXPECT_EQ(engine.loadSceneAsync("Start")->taskNames(), std::vector<std::string>{});
    kb::installPrefs(nullptr);
}

// Follows a press on the overlay's privacy link to the device: the manager holds the address, the
// recording device notes it instead of opening it, and the overlay closes in the same frame.
TEST(FirstScreenOverlay, LinkButtonsOpenThroughTheDeviceAndCloseIt) {
    kb::installPrefs(std::make_shared<kb::MemoryPrefs>());
    auto device = std::make_shared<kb::RecordingDevice>();
    kb::installDevice(device);
    GlobalConstant::resetForTests();
    LoadingGame_Manager::isDisplayed = false;
    kb::Engine engine;
    content::registerScenes(engine);
    {
        // The inner block ends the recording networks while the engine still exists, and before
        // device and preferences are taken out.
        menus_test::RecordingAds ads(engine);
        // The manager is created before the menu is loaded, so it has to be kept across that load
        // to answer the press.
        engine.dontDestroyOnLoad(&ads.manager->gameObject());
        engine.loadScene(content::kMenuScene);
        engine.runFrames(2, kFrame);
        kb::GameObject* overlay = engine.find("LoadingGame_Manager");
        ASSERT_NE(overlay, nullptr);
        kb::GameObject* link = overlay->find("Link Privacy policy");
        ASSERT_NE(link, nullptr);
        support::postClick(engine, *link->getComponent<kb::Button>());
        engine.frame(kFrame);
        EXPECT_EQ(device->openedUrls(), std::vector<std::string>{"https://example.com/privacy"});
        EXPECT_FALSE(overlay->activeSelf());
    }
    kb::installDevice(nullptr);
    kb::installPrefs(nullptr);
}

}  // namespace
