// Scene switches: when they happen, what the old scene still sees, and what survives.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "probe.hpp"

namespace kb::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// 15 625 whole microseconds, so one second is exactly 64 frames.
constexpr double kFrame = 1.0 / 64.0;

// Two scenes of one probe each, "Menu" and "Level".
class Scenes : public ::testing::Test {
  protected:
    // The order of registration gives the scene numbers: Menu is 0 and Level is 1. The functions
    // run again at each load and store the probe of the scene just built.
    Scenes() {
        engine.scenes().add("Menu", [this](Engine& e) {
            menu = probe(e.createObject("Menu"), j);
            // Runs inside the scene function, before any callback of the new scene, so hooks set
            // here catch "created" too.
            if (buildMenu) buildMenu(*menu);
        });
        engine.scenes().add("Level", [this](Engine& e) {
            level = probe(e.createObject("Level"), j);
            if (buildLevel) buildLevel(*level);
        });
    }

    Engine engine;
    Journal j;
    // Both pointers are plain and are not cleared at a switch. Read one only while its scene is
    // the active one.
    Probe* menu = nullptr;
    Probe* level = nullptr;
    // Set these before the frame that does the switch, since that is when the scene functions read
    // them.
    std::function<void(Probe&)> buildMenu, buildLevel;
};

TEST_F(Scenes, SynchronousLoadSwitchesAtTheStartOfTheNextFrame) {
    buildMenu = [this](Probe& m) {
        m.onFrameDo = [this](Probe& self) {
            if (self.frames != 2) return;
            // Only records the request, so this callback and the rest of the frame finish in Menu.
            engine.loadScene("Level");
            self.note("after the call");  // the rest of the frame goes on in the old scene
        };
    };
    LogCapture log;
    engine.loadScene("Menu");
    engine.runFrames(2, kFrame);
    EXPECT_EQ(engine.activeSceneName(), "Menu");
    // The second late call came after the load was requested, which shows that the frame was not
    // cut short.
    EXPECT_EQ(menu->lates, 2);
    EXPECT_EQ(engine.find("Level"), nullptr);
    EXPECT_THAT(j, ElementsAre("Menu.created", "Menu.enabled", "Menu.started", "Menu.after the call"));

    j.clear();
    engine.frame(kFrame);
    // The old scene is gone before the new one is built, and the new one gets its start and first
    // per-frame call in that same frame.
    EXPECT_THAT(
        j, ElementsAre("Menu.disabled", "Menu.destroyed", "Level.created", "Level.enabled", "Level.started"));
    EXPECT_EQ(engine.activeSceneName(), "Level");
    EXPECT_EQ(engine.activeSceneIndex(), 1);
    EXPECT_EQ(level->frames, 1);
    EXPECT_TRUE(log.contains(LogLevel::Info, "Scene 'Level' loaded"));

    engine.loadScene(0);
    engine.frame(kFrame);
    EXPECT_EQ(engine.activeSceneName(), "Menu");
}

TEST_F(Scenes, ASwitchedToSceneCountsItsTimeLikeTheFirstScene) {
    // Waits and delayed calls made while a scene starts count from the last frame before it.
    std::int64_t waitedAt = -1;
    buildLevel = [&](Probe& l) {
        l.journalFrames = true;
        // The pointer is copied into the delayed call, because the self parameter has ended by the
        // time the call runs.
        l.onCreatedDo = [](Probe& self) { self.invoke("info", 0, [p = &self] { p->note("info"); }); };
        l.onEnabledDo = [&](Probe& self) {
            self.startSequence("intro", resumeOnce(waitSeconds(1.0), &waitedAt));
        };
    };
    engine.loadScene("Menu");
    engine.runFrames(10, kFrame);
    engine.loadScene("Level");
    j.clear();
    engine.frame(kFrame);
    // The zero-delay call requested in "created" runs within the switch frame, before the first
    // per-frame call.
    EXPECT_THAT(linesOf(j, "Level"), ElementsAre("Level.created", "Level.enabled", "Level.started",
                                                 "Level.step", "Level.info", "Level.frame", "Level.late"));
    engine.runFrames(100, kFrame);
    // The switch happens in frame 11, but the wait counts from the end of frame 10. One second is
    // 64 frames, so it resumes in frame 74 and not 75.
    EXPECT_EQ(waitedAt, 10 + 64);
}

TEST_F(Scenes, AsynchronousLoadReportsProgressThenDoneAtTheSwitch) {
    std::vector<float> progressSeen;
    // Watches for a load that reports done too early, both in Menu's per-frame calls and while
    // Menu is being taken down.
    bool oldSceneSawDone = false;
    std::shared_ptr<SceneLoad> load;
    buildMenu = [&](Probe& m) {
        m.onFrameDo = [&](Probe&) {
            // Menu's first frame runs before the load has been requested.
            if (!load) return;
            progressSeen.push_back(load->progress());
            oldSceneSawDone = oldSceneSawDone || load->isDone();
        };
        m.onDisabledDo = [&](Probe&) { oldSceneSawDone = oldSceneSawDone || load->isDone(); };
        m.onDestroyedDo = m.onDisabledDo;
    };
    engine.loadScene("Menu");
    engine.frame(kFrame);

    // A survivor waits for the load, as the outbound prompts do.
    GameObject* keeper = engine.createObject("Keeper");
    Probe* k = probe(keeper, j);
    engine.dontDestroyOnLoad(keeper);
    load = engine.loadSceneAsync("Level");
    ASSERT_NE(load, nullptr);
    std::int64_t resumedAt = -1;
    k->startSequence("waitLoad", resumeOnce(waitFor(load), &resumedAt));

    std::int64_t switchedAt = -1;
    // The limit of 20 frames makes a load that never finishes fail at the check below instead of
    // hanging the test.
    for (int i = 0; i < 20 && switchedAt < 0; ++i) {
        engine.frame(kFrame);
        if (engine.activeSceneName() == "Level") switchedAt = frameNow();
    }
    ASSERT_GT(switchedAt, 2) << "the old scene keeps running while the load is in flight";
    // Menu records progress from frame 2 up to the frame before the switch. A switch in frame 5
    // would give frames 2, 3 and 4, three entries.
    EXPECT_EQ(static_cast<std::int64_t>(progressSeen.size()), switchedAt - 2);
    for (std::size_t i = 0; i < progressSeen.size(); ++i) {
        EXPECT_GE(progressSeen[i], 0.0f);
        EXPECT_LE(progressSeen[i], 0.9f);
        if (i > 0) {
            EXPECT_GE(progressSeen[i], progressSeen[i - 1]);
        }
    }
    // Progress stops at 0.9 while the old scene is running, and reads 1 only once the switch is
    // done.
    EXPECT_FLOAT_EQ(progressSeen.back(), 0.9f);
    EXPECT_FALSE(oldSceneSawDone);
    EXPECT_TRUE(load->isDone());
    EXPECT_EQ(load->progress(), 1.0f);
    EXPECT_EQ(resumedAt, switchedAt) << "a wait for the load resumes in the frame it reports done";
}

TEST_F(Scenes, SurvivorsKeepTheirComponentsSequencesAndDelayedCalls) {
    engine.loadScene("Menu");
    engine.frame(kFrame);
    Ref<GameObject> oldObject = &menu->gameObject();

    GameObject* keeper = engine.createObject("Keeper");
    GameObject* keeperChild = engine.createObject("KeeperChild", keeper);
    Probe* k = probe(keeper, j);
    probe(keeperChild, j);
    // Called on the child on purpose: the parent has to survive too, or the child would lose its
    // place in the tree.
    engine.dontDestroyOnLoad(keeperChild);  // marks the whole tree from its root
    int passes = 0;
    bool downloaded = false;
    k->startSequence("tick", countPasses(&passes));
    // 0.25 s is 16 frames. Requested after frame 1, it is due in frame 17, well past the switch in
    // frame 3.
    k->invoke("DownloadImages", 0.25, [&] { downloaded = true; });
    engine.frame(kFrame);

    engine.loadScene("Level");
    j.clear();
    engine.frame(kFrame);
    EXPECT_THAT(linesOf(j, "Keeper"), IsEmpty()) << "a survivor is neither destroyed nor created again";
    EXPECT_THAT(linesOf(j, "KeeperChild"), IsEmpty());
    EXPECT_FALSE(oldObject);
    EXPECT_EQ(engine.find("Keeper"), keeper);
    EXPECT_EQ(keeper->find("KeeperChild"), keeperChild);
    // One pass at the start, one in frame 2 and one in the switch frame, so the switch did not
    // skip or repeat any.
    EXPECT_EQ(passes, 3);
    EXPECT_EQ(k->frames, 2);

    engine.runFrames(16, kFrame);
    EXPECT_TRUE(downloaded);
    // Keeper, KeeperChild and Level. Menu's probe no longer counts.
    EXPECT_EQ(engine.findObjectsOfType<Probe>().size(), 3u) << "lookups cover the survivors too";
}

TEST_F(Scenes, UnknownSceneIsAnErrorAndNothingSwitches) {
    engine.loadScene("Menu");
    engine.frame(kFrame);
    LogCapture log;
    engine.loadScene("Nowhere");
    engine.loadScene(7);
    // The asynchronous form also tells its caller, by returning null. Each of the three requests
    // logs one error, hence the count of 3 below.
    EXPECT_EQ(engine.loadSceneAsync("Nowhere"), nullptr);
    engine.runFrames(2, kFrame);
    EXPECT_EQ(engine.activeSceneName(), "Menu");
    EXPECT_EQ(log.count("cannot be loaded: it is not in the scene list"), 3);
    // One frame before the failed requests and two after them, all in Menu.
    EXPECT_EQ(menu->frames, 3);
}

}  // namespace
}  // namespace kb::test
