// The level controller on the gameplay fixture: scene start, fares and the count-up, the vehicle
// notice, pause / resume / restart / menu, and the small operations the other level parts call.

#include <gmock/gmock.h>

#include <climits>
#include <set>
#include <string>
#include <vector>

#include "platform/core/log.hpp"
#include "platform/media/animation.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/vehicle/minimap.hpp"
#include "rewards/adds_manager.hpp"
#include "state/game_data.hpp"
#include "support/l1_level.hpp"

namespace {

using l1::LevelTest;
using ::testing::ElementsAreArray;

// Notes the balance text whenever the count-up reads the balance: that sees every value it writes,
// also the 20th step's, which the final sum overwrites within the same frame.
class WatchingPrefs : public kb::MemoryPrefs {
  public:
    std::function<void()> onCashRead;
    std::int32_t getInt(std::string_view key, std::int32_t fallback) const override {
        if (key == "cash" && onCashRead) onCashRead();
        return MemoryPrefs::getInt(key, fallback);
    }
};

class GameManagerTest : public LevelTest {
  protected:
    // Runs frames until no count-up is left, recording each new balance text.
    std::vector<std::string> balanceTexts(int maxFrames = 100) {
        std::vector<std::string> seen{balanceText()};
        for (int i = 0; i < maxFrames && gm().runningSequences("levelCompleteMiniTruck") > 0; ++i) {
            frame();
            if (balanceText() != seen.back()) seen.push_back(balanceText());
        }
        return seen;
    }
    kb::AudioSource& sfx() const { return *level().sound->gameObject().getComponent<kb::AudioSource>(); }
    int played(const std::string& clip) const {
        int n = 0;
        for (const auto& p : sfx().history()) n += p.clip == clip;
        return n;
    }
};

TEST_F(GameManagerTest, FreshInstallStartsTheLevelInPlatformOrder) {
    startLevel();
    GameManager& m = gm();
    EXPECT_EQ(balanceText(), "2500");
    EXPECT_EQ(GameManager::Instance.get(), &m);
    EXPECT_EQ(m.soundManager.get(), level().sound.get());
    EXPECT_TRUE(m.CityEnvironment->activeSelf());
    EXPECT_TRUE(m.levelManager->activeSelf());
    EXPECT_TRUE(level().minimap->canvasEnabled());

    // Only the picked layout and the chosen vehicle are active; the vehicle stands on the spawn.
    for (int i = 0; i < 12; ++i) EXPECT_EQ(level().layouts[i]->activeSelf(), i == m.localLevel) << i;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(vehicle(i).activeSelf(), i == 0) << i;
    const kb::GameObject& spawn = *level().layouts[m.localLevel]->find("Spawn");
    EXPECT_EQ(vehicle(0).position(), spawn.position());
    EXPECT_LT(kb::angleBetween(vehicle(0).rotation(), spawn.rotation()), 1e-3f);

    // First level ever: the tutorial shows once and is remembered.
    EXPECT_TRUE(m.toturialPanel->activeSelf());
    EXPECT_EQ(kb::prefs().getInt("toturial"), 2);
    engine.loadScene(content::kGameplayScene);
    frame();
    EXPECT_FALSE(gm().toturialPanel->activeSelf());
}

TEST_F(GameManagerTest, LayoutIsAlwaysOneOfTheTwelve) {
    startLevel();
    std::set<int> seen;
    for (int run = 0; run < 240; ++run) {
        const int layout = gm().localLevel;
        ASSERT_GE(layout, 0);
        ASSERT_LT(layout, 12);
        EXPECT_TRUE(level().layouts[layout]->activeSelf());
        seen.insert(layout);
        engine.loadScene(content::kGameplayScene);
        frame();
    }
    EXPECT_EQ(seen.size(), 12u);
}

TEST_F(GameManagerTest, TestOverridePicksLayoutAndVehicleAndKeepsTheIndex) {
    content::GameplayOptions options;
    options.afterBuild.push_back([](content::GameplayBuild& b) {
        b.manager->IsTest = true;
        b.manager->testlevel = 7;
        b.manager->testVehicle = 2;
    });
    startLevel(options);
    EXPECT_EQ(gm().localLevel, 7);
    EXPECT_EQ(gm().carIndex, 2);
    EXPECT_EQ(GlobalConstant::CarIndex, 2);
    EXPECT_TRUE(vehicle(2).activeSelf());
    EXPECT_FALSE(vehicle(0).activeSelf());
    EXPECT_EQ(vehicle(2).position(), level().layouts[7]->find("Spawn")->position());
    EXPECT_EQ(level().minimap->followed(), &vehicle(2));
}

TEST_F(GameManagerTest, FareCountsUpInTwentyStepsThenStoresTheSum) {
    auto watching = std::make_shared<WatchingPrefs>();
    kb::installPrefs(watching);
    kb::prefs().setInt("cash", 2900);
    startLevel();
    std::vector<std::string> written{balanceText()};
    watching->onCashRead = [&] {
        if (balanceText() != written.back()) written.push_back(balanceText());
    };
    gm().cashAnim(0, 240);
    EXPECT_EQ(gm().cashText[0]->text, "240");
    EXPECT_TRUE(gm().cashGameObjet[0]->activeSelf());

    std::vector<std::string> expected;
    for (int step = 0; step < 20; ++step) expected.push_back(std::to_string(2900 + 12 * step));
    std::vector<std::string> shown(expected.begin(), expected.end() - 1);  // 3128 never reaches a frame's end
    expected.push_back("3140");
    shown.push_back("3140");
    EXPECT_THAT(balanceTexts(), ElementsAreArray(shown));
    watching->onCashRead = nullptr;
    EXPECT_THAT(written, ElementsAreArray(expected));
    EXPECT_EQ(kb::prefs().getInt("cash"), 3140);
    EXPECT_EQ(played("count"), 20);
    for (const auto& p : sfx().history()) {
        if (p.clip == "count") {
            EXPECT_FLOAT_EQ(p.volumeScale, 0.7f);
        }
    }

    // 3140 > 3000: vehicle 1 is announced, for five seconds.
    EXPECT_TRUE(gm().unlockBusInfo->activeSelf());
    EXPECT_TRUE(gm().isActive);
    EXPECT_EQ(kb::prefs().getInt("Bus1Notification"), 1);
    runSeconds(4.0);
    EXPECT_FALSE(gm().cashGameObjet[0]->activeSelf());  // the pop-up goes after 4 s
    EXPECT_TRUE(gm().unlockBusInfo->activeSelf());
    runSeconds(1.0);
    EXPECT_FALSE(gm().unlockBusInfo->activeSelf());
    EXPECT_FALSE(gm().isActive);
}

TEST_F(GameManagerTest, SmallBalancesShowTheTwoDigitForm) {
    kb::prefs().setInt("cash", 0);
    startLevel();
    gm().cashAnim(0, 100);
    const auto texts = balanceTexts();
    ASSERT_GE(texts.size(), 3u);
    EXPECT_EQ(texts[1], "00");
    EXPECT_EQ(texts[2], "05");
    EXPECT_EQ(texts.back(), "100");
}

struct NoticeCase {
    const char* name;
    int balance;
    int fare;
    int ownedVehicle;     // -1: none owned
    int announcedBefore;  // -1: never announced; else that vehicle's key was set
    int expectVehicle;    // -1: no notice
};

class NoticeTest : public GameManagerTest, public ::testing::WithParamInterface<NoticeCase> {};

TEST_P(NoticeTest, ThresholdsOwnershipAndOncePerInstallation) {
    const NoticeCase& c = GetParam();
    kb::prefs().setInt("cash", c.balance);
    if (c.ownedVehicle >= 0) GameData::Instance().SetisPurchased(c.ownedVehicle, 0);
    if (c.announcedBefore >= 0)
        kb::prefs().setInt("Bus" + std::to_string(c.announcedBefore) + "Notification", 1);
    startLevel();
    gm().cashAnim(0, c.fare);
    balanceTexts();
    EXPECT_EQ(gm().unlockBusInfo->activeSelf(), c.expectVehicle >= 0);
    for (int v = 1; v <= 2; ++v) {
        const bool set = v == c.expectVehicle || v == c.announcedBefore;
        EXPECT_EQ(kb::prefs().getInt("Bus" + std::to_string(v) + "Notification"), set ? 1 : 0) << v;
    }
}

INSTANTIATE_TEST_SUITE_P(Balances, NoticeTest,
                         ::testing::Values(NoticeCase{"Exactly3000", 2760, 240, -1, -1, -1},
                                           NoticeCase{"Just3001", 2761, 240, -1, -1, 1},
                                           NoticeCase{"Exactly5000", 4760, 240, -1, -1, 1},
                                           NoticeCase{"Just5001OnlyVehicle2", 4761, 240, -1, -1, 2},
                                           NoticeCase{"Vehicle1Owned", 2900, 240, 1, -1, -1},
                                           NoticeCase{"Vehicle1OwnedHigh", 4900, 240, 1, -1, 2},
                                           NoticeCase{"Vehicle1AlreadyTold", 2900, 240, -1, 1, -1},
                                           NoticeCase{"Vehicle2AlreadyTold", 5000, 240, -1, 2, -1}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(GameManagerTest, NoticeIsShownOncePerInstallationAndNotRestartedWhileShown) {
    kb::prefs().setInt("cash", 2900);
    startLevel();
    gm().cashAnim(0, 240);  // -> 3140, vehicle 1
    balanceTexts();
    ASSERT_TRUE(gm().unlockBusInfo->activeSelf());
    runSeconds(3.0);
    gm().cashAnim(1, 2000);  // -> 5140, qualifies for vehicle 2 while the notice is still up
    balanceTexts();
    runSeconds(2.0);
    // The first notice's five seconds are not restarted by the second.
    EXPECT_FALSE(gm().unlockBusInfo->activeSelf());
    EXPECT_EQ(kb::prefs().getInt("Bus2Notification"), 1);

    // A later level never shows vehicle 1's notice again.
    kb::prefs().setInt("cash", 2900);
    engine.loadScene(content::kGameplayScene);
    frame();
    gm().cashAnim(0, 240);
    balanceTexts();
    EXPECT_FALSE(gm().unlockBusInfo->activeSelf());
}

TEST_F(GameManagerTest, FareNearTheTopOfTheBalanceStopsAtTheLargestInt) {
    kb::prefs().setInt("cash", INT_MAX - 100);
    startLevel();
    gm().cashAnim(0, 240);
    balanceTexts();
    EXPECT_EQ(kb::prefs().getInt("cash"), INT_MAX);
    EXPECT_EQ(balanceText(), std::to_string(INT_MAX));
}

TEST_F(GameManagerTest, FaresCountingUpTogetherAllReachTheStore) {
    startLevel();
    gm().cashAnim(0, 240);
    frames(5);
    gm().cashAnim(1, 260);
    gm().cashAnim(2, 301);
    balanceTexts();
    EXPECT_EQ(kb::prefs().getInt("cash"), 2500 + 240 + 260 + 301);
    EXPECT_EQ(balanceText(), "3301");
    EXPECT_EQ(played("count"), 60);
}

// A stand-in for the advertising manager that counts its pause placements.
class CountingAds : public AddsManager {
  public:
    int pauses = 0;
    void Pause() override { ++pauses; }
};

TEST_F(GameManagerTest, PauseFreezesGameTimeAndResumeRestoresIt) {
    startLevel();
    gm().cashAnim(0, 240);
    frames(5);

    click("Pause");  // the time scale 0 applies from the next frame
    EXPECT_TRUE(gm().pausePanel->activeSelf());
    EXPECT_FALSE(level().minimap->canvasEnabled());
    EXPECT_EQ(played("click"), 1);
    frame();
    const std::string frozenText = balanceText();
    const auto physicsPaused = engine.time().physicsClock();
    vehicle(0).getComponent<kb::Rigidbody>()->setVelocity({0.0f, 0.0f, 5.0f});
    const kb::Vec3 parked = vehicle(0).position();
    frames(300);
    EXPECT_EQ(vehicle(0).position(), parked);
    EXPECT_EQ(engine.time().timeScale(), 0.0f);
    EXPECT_EQ(balanceText(), frozenText);
    EXPECT_EQ(engine.time().physicsClock(), physicsPaused);
    engine.time().setTargetFrameRate(1);
    frame();
    EXPECT_EQ(engine.time().targetFrameRate(), 60);  // per-frame work goes on
    EXPECT_TRUE(gm().cashGameObjet[0]->activeSelf());
    EXPECT_EQ(gm().runningSequences("levelCompleteMiniTruck"), 1);

    click("Resume");
    EXPECT_FALSE(gm().pausePanel->activeSelf());
    EXPECT_TRUE(level().minimap->canvasEnabled());
    balanceTexts();
    EXPECT_EQ(balanceText(), "2740");
    EXPECT_GT(engine.time().physicsClock(), physicsPaused);
}

TEST_F(GameManagerTest, PauseCallsThePausePlacementOnlyWhenAnAdManagerExists) {
    startLevel();
    kb::LogCapture log;
    click("Pause");  // no manager: skipped quietly
    EXPECT_FALSE(log.contains(kb::LogLevel::Error, ""));
    click("Resume");

    auto* ads = engine.createObject("Ads")->addComponent<CountingAds>();
    click("Pause");
    EXPECT_EQ(ads->pauses, 1);
}

TEST_F(GameManagerTest, RestartFromPauseRunsAFreshSceneAtFullSpeed) {
    startLevel();
    kb::Ref<GameManager> before = &gm();
    gm().cashAnim(0, 240);
    click("Pause");
    frames(3);
    click("Restart");  // loads next frame; the time scale 1 set after the call applies too
    frame();
    EXPECT_FALSE(before);  // the old controller is gone
    ASSERT_NE(GameManager::Instance.get(), nullptr);
    EXPECT_EQ(engine.time().timeScale(), 1.0f);
    EXPECT_FALSE(gm().pausePanel->activeSelf());
    EXPECT_EQ(balanceText(), "2500");  // the old count-up died with its scene
    runSeconds(1.0);
    EXPECT_FALSE(kb::prefs().hasKey("cash"));
    EXPECT_GT(engine.time().deltaTime(), 0.0f);
}

TEST_F(GameManagerTest, MenuAndNextShowLoadingThenLoadTheMenu) {
    startLevel();
    click("Pause");
    click("Menu");
    EXPECT_TRUE(gm().loadingPanel->activeSelf());
    runSeconds(3.9);
    EXPECT_EQ(engine.activeSceneName(), "gameplay");
    EXPECT_TRUE(engine.runUntil([&] { return engine.activeSceneName() == "Menu"; }, 1.0));
    EXPECT_EQ(engine.time().timeScale(), 1.0f);

    // Next leaves the time scale alone: paused, its four seconds never pass.
    engine.loadScene(content::kGameplayScene);
    frame();
    click("Pause");
    click("Next");
    EXPECT_TRUE(gm().loadingPanel->activeSelf());
    runSeconds(10.0);
    EXPECT_EQ(engine.activeSceneName(), "gameplay");
    EXPECT_EQ(engine.time().timeScale(), 0.0f);
}

TEST_F(GameManagerTest, SmallOperations) {
    startLevel();
    GameManager& m = gm();

    // Vehicle reset: one unit up and one along x per call.
    const kb::Vec3 p = vehicle(0).position();
    for (int i = 0; i < 3; ++i) m.restVehicle();
    EXPECT_EQ(vehicle(0).position(), (kb::Vec3{p.x + 3, p.y + 3, p.z}));
    click("Reset");
    EXPECT_FLOAT_EQ(vehicle(0).position().x, p.x + 4);

    // Level fail: reason 2, panel, nothing else; again is the same.
    const auto sounds = sfx().history().size();
    m.levelFail();
    m.levelFail();
    EXPECT_EQ(GlobalConstant::failReason, 2);
    EXPECT_TRUE(m.failPanel->activeSelf());
    EXPECT_EQ(sfx().history().size(), sounds);

    // Rewind control.
    click("RewindDown");
    EXPECT_TRUE(GlobalConstant::isPressed);
    click("RewindUp");
    EXPECT_FALSE(GlobalConstant::isPressed);

    // Minimap switch: one toggle, showing the button that changes something.
    auto shownMapButton = [&] {
        const bool on = level().button("MapOn")->gameObject().activeInHierarchy();
        const bool off = level().button("MapOff")->gameObject().activeInHierarchy();
        return on == off ? std::string("both or neither") : on ? "MapOn" : "MapOff";
    };
    EXPECT_EQ(shownMapButton(), "MapOff");
    click("MapOff");
    EXPECT_FALSE(level().minimap->canvasEnabled());
    EXPECT_EQ(shownMapButton(), "MapOn");
    click("MapOn");
    EXPECT_TRUE(level().minimap->canvasEnabled());
    EXPECT_EQ(shownMapButton(), "MapOff");

    // Frame rate is held at its target.
    engine.time().setTargetFrameRate(30);
    frame();
    EXPECT_EQ(engine.time().targetFrameRate(), 60);

    // Layouts off.
    for (int i = 0; i < 12; ++i) level().layouts[i]->setActive(true);
    m.disableAllLevel(4);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(level().layouts[i]->activeSelf(), i == 4) << i;
    m.disableLevel(4);
    EXPECT_FALSE(level().layouts[4]->activeSelf());
}

TEST_F(GameManagerTest, InfoHidesAfterFiveSecondsPerCall) {
    startLevel();
    gm().info();
    runSeconds(3.0);
    gm().info();  // its own delayed hide; the first one still fires
    runSeconds(2.0);
    EXPECT_FALSE(gm().infoPanel->activeSelf());
    gm().info();
    runSeconds(1.0);
    EXPECT_TRUE(gm().infoPanel->activeSelf());
    runSeconds(2.0);  // the second call's hide
    EXPECT_FALSE(gm().infoPanel->activeSelf());
}

TEST_F(GameManagerTest, ActiveVehicleReleasesTheDoorAndRewind) {
    startLevel();
    auto* timeBody = vehicle(0).getComponent<TimeBody>();
    auto* door = vehicle(0).getComponent<kb::Animator>();
    timeBody->setEnabled(false);
    door->setBool("isOpen", true);
    gm().activeVehicle();
    EXPECT_TRUE(timeBody->enabled());
    EXPECT_FALSE(door->getBool("isOpen"));
    EXPECT_EQ(played("busdoor"), 1);

    // A vehicle without its door animation is a scene error, but it is still released.
    engine.destroy(door);
    frame();
    timeBody->setEnabled(false);
    EXPECT_THROW(gm().activeVehicle(), kb::MissingReference);
    EXPECT_TRUE(timeBody->enabled());
}

TEST_F(GameManagerTest, MissingLayoutIsASceneErrorNotACrash) {
    content::GameplayOptions options;
    options.layoutCount = 3;
    options.afterBuild.push_back([](content::GameplayBuild& b) {
        b.manager->IsTest = true;
        b.manager->testlevel = 9;
    });
    kb::LogCapture log;
    startLevel(options);
    EXPECT_TRUE(log.contains(kb::LogLevel::Error, "levels"));
}

}  // namespace
