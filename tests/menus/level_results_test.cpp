// Results kept when a level is completed: the better stars and cash per (level, mode), the next level
// opened in modes 1 to 3, and the complete panel lighting the run's stars and playing the next level.

#include "level/level_results.hpp"

#include "level/vehicle_script.hpp"
#include "state/game_data.hpp"
#include "state/level_results.hpp"
#include "state/run_choice.hpp"
#include "support/l1_level.hpp"

namespace {

TEST(LevelResultRecord, KeepsTheBetterResultAndOpensTheNextLevel) {
    struct Run {
        int level, mode, stars, cash;
        int storedStars, storedCash, progress;
    };
    // One install, runs in order: each row is what the store holds after it.
    const Run runs[] = {
        {0, 1, 1, 300, 1, 300, 1},                           // first win opens level 1
        {0, 1, 0, 500, 1, 500, 1},                           // fewer stars keep the stars, more cash is kept
        {0, 1, 3, 100, 3, 500, 1},                           // replaying a lower level opens nothing new
        {1, 1, 2, 50, 2, 50, 2},   {7, 1, 1, 10, 1, 10, 7},  // the last level (7) opens nothing past it
        {2, 0, 1, 40, 1, 40, 0},                             // the bus mode has no progress
        {2, 3, 1, 40, 1, 40, 3},                             // another mode's own progress
    };
    auto prefs = std::make_shared<kb::MemoryPrefs>();
    kb::installPrefs(prefs);
    for (const Run& r : runs) {
        const state::LevelRecord got = state::recordLevelResult(r.level, r.mode, r.stars, r.cash, 7);
        GameData& data = GameData::Instance();
        EXPECT_EQ(data.getLevelStar(r.level, r.mode), r.storedStars) << r.level << "/" << r.mode;
        EXPECT_EQ(data.getLevlCash(r.level, r.mode), r.storedCash) << r.level << "/" << r.mode;
        EXPECT_EQ(state::modeProgress(r.mode), r.progress) << r.level << "/" << r.mode;
        EXPECT_EQ(got.stars, r.storedStars);
        EXPECT_EQ(got.cash, r.storedCash);
        EXPECT_EQ(got.progress, r.progress);
    }
    EXPECT_EQ(GameData::Instance().GetLevelMonster(), 7);
    EXPECT_EQ(GameData::Instance().GetLevelEuroTruck(), 3);
    EXPECT_EQ(GameData::Instance().GetLevelminiTruck(), 0);
    EXPECT_EQ(prefs->getInt("Stars01"), 3);
    EXPECT_EQ(prefs->getInt("xp01"), 500);
}

class CompletePanelTest : public l1::LevelTest {
  protected:
    // The gameplay fixture with a complete panel carrying the results and its "Next".
    void start(int level) {
        content::GameplayOptions o;
        o.afterBuild.push_back([this](content::GameplayBuild& b) {
            kb::GameObject* panel = b.engine->createObject("CompletePanel", b.canvas.get());
            panel->setActive(false);
            auto* r = panel->addComponent<LevelResults>();
            r->levelCount = 12;
            for (int i = 0; i < 3; ++i) {
                kb::GameObject* s = b.engine->createObject("Star", panel);
                s->setActive(false);
                r->starIcons.emplace_back(s);
            }
            r->summaryText = panel->addComponent<kb::Text>();
            // Only its star count matters here.
            for (const auto& v : b.vehicles) v->addComponent<vehicleScript>()->setEnabled(false);
            results = r;
        });
        o.afterBuild.push_back([level](content::GameplayBuild& b) {
            b.manager->IsTest = true;
            b.manager->testlevel = level;
        });
        startLevel(o);
    }
    kb::Ref<LevelResults> results;
};

TEST_F(CompletePanelTest, ShowingThePanelKeepsTheRunOnceAndLightsItsStars) {
    GameData::Instance().SetMode(2);
    start(4);
    gm().levelCash = 640;
    vehicle(0).getComponent<vehicleScript>()->star = 2;
    vehicle(0).getComponent<vehicleScript>()->starTotal = 3;
    results->gameObject().setActive(true);
    EXPECT_EQ(GameData::Instance().getLevelStar(4, 2), 2);
    EXPECT_EQ(GameData::Instance().getLevlCash(4, 2), 640);
    EXPECT_EQ(GameData::Instance().GetLevelminiTruck(), 5);
    EXPECT_TRUE(results->starIcons[1]->activeSelf());
    EXPECT_FALSE(results->starIcons[2]->activeSelf());
    EXPECT_EQ(results->summaryText->text, "Best: \u2605 2   fares 640");

    results->gameObject().setActive(false);
    gm().levelCash = 9999;
    results->gameObject().setActive(true);
    EXPECT_EQ(GameData::Instance().getLevlCash(4, 2), 640);
}

TEST_F(CompletePanelTest, FaresPaidInTheLevelAreItsEarnedCash) {
    start(0);
    gm().cashAnim(0, 120);
    gm().cashAnim(1, 80);
    EXPECT_EQ(gm().levelCash, 200);
}

TEST_F(CompletePanelTest, NextPlaysTheFollowingLevel) {
    start(3);
    results->gameObject().setActive(true);
    results->playNext();
    frame();
    EXPECT_EQ(engine.activeSceneName(), "gameplay");
    const RunChoice* handed = handedRunChoice(engine);
    ASSERT_NE(handed, nullptr);
    EXPECT_EQ(handed->level, 4);
}

TEST_F(CompletePanelTest, NextAfterTheLastLevelGoesToTheMenu) {
    start(11);
    results->gameObject().setActive(true);
    results->playNext();
    EXPECT_EQ(gm().runningSequences("loadmenu"), 1);
}

}  // namespace
