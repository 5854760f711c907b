// Level selection: the first page from the mode's progress, paging at both ends, the level buttons'
// locks, marker, stars, cash and published targets, and picking a level.

#include "menus/menu_fixture.hpp"
#include "platform/store/prefs.hpp"
#include "state/run_choice.hpp"

namespace {

using progression::LevelPanel;
using progression::MenuTest;

// Each test builds its own panel, and the helpers read the result back from the objects
// themselves, so they check what a player would see and not only the controller's counters.
class LevelSelectionTest : public MenuTest {
  protected:
    // Builds the panel, shows it and runs its first frame.
    LevelPanel open(int pages) {
        // Mode, progress and stored results must be set before this call, because tests check the
        // page and buttons right after the frame that shows the panel.
        LevelPanel p = levelPanel(pages);
        frame();
        p.root->setActive(true);
        frame();
        return p;
    }
    // Both signs must agree: the lock is shown and the button takes no clicks. Either one alone
    // counts as not locked.
    static bool locked(const levelStars_XP& b) {
        return b.locker->activeSelf() && !b.gameObject().getComponent<kb::Button>()->interactable;
    }
    static int lit(const levelStars_XP& b) {
        int n = 0;
        for (const auto& s : b.star) n += s->activeSelf();
        return n;
    }
    static int shownPage(const LevelPanel& p) {
        // -1 means no page is active and -2 means more than one is, so a result of 0 or higher
        // proves that exactly one page shows. With pages 0 and 1 both active, the value goes from
        // -1 to 0 to -2, and a third active page leaves it at -2.
        int shown = -1;
        for (std::size_t i = 0; i < p.controller->levelGroup.size(); ++i)
            if (p.controller->levelGroup[i]->activeSelf()) shown = shown == -1 ? static_cast<int>(i) : -2;
        return shown;
    }
};

TEST_F(LevelSelectionTest, FreshInstallShowsTheFirstPageAsAuthored) {
    LevelPanel p = open(3);
    EXPECT_EQ(p.controller->levelGroupId, 0);
    EXPECT_EQ(shownPage(p), 0);
    EXPECT_FALSE(p.controller->previousBtn->interactable);
    EXPECT_TRUE(p.controller->nextBtn->interactable);
    // With nothing stored, even level 0 stays as the fixture built it: locked, no marker, no stars
    // and the placeholder cash text.
    for (int lvl = 0; lvl < 4; ++lvl) {
        const levelStars_XP& b = *p.buttons[static_cast<std::size_t>(lvl)];
        EXPECT_TRUE(locked(b)) << lvl;
        EXPECT_FALSE(b.anim->activeSelf()) << lvl;
        EXPECT_EQ(lit(b), 0) << lvl;
        EXPECT_EQ(b.cashText->text, "---") << lvl;
    }
}

TEST_F(LevelSelectionTest, ProgressOpensLevelsUpToItAndMarksIt) {
    GameData::Instance().SetMode(1);
    GameData::Instance().SetLevelMonster(5);
    LevelPanel p = open(3);
    // A page holds four levels, so progress 5 lies on page 1 (5 / 4 = 1 in whole numbers), which
    // has levels 4 to 7.
    EXPECT_EQ(p.controller->levelGroupId, 1);
    EXPECT_EQ(shownPage(p), 1);
    EXPECT_TRUE(p.controller->previousBtn->interactable);
    // Page 0 refreshes when it is shown.
    p.controller->showPreviousLevelGroup();
    frame();
    for (int lvl = 0; lvl < 8; ++lvl) {
        const levelStars_XP& b = *p.buttons[static_cast<std::size_t>(lvl)];
        // Levels 0 to 5 are open, 6 and 7 stay locked, and the marker sits on level 5 alone.
        EXPECT_EQ(locked(b), lvl > 5) << lvl;
        EXPECT_EQ(b.anim->activeSelf(), lvl == 5) << lvl;
    }
}

TEST_F(LevelSelectionTest, FirstPageFollowsEachModesOwnProgress) {
    struct Case {
        int mode;
        int progress;
        int page;
        bool nextOpen;
    };
    // Seven pages hold levels 0 to 27. Progress 15 is the last level of page 3 and 16 the first of
    // page 4, while 27 is on page 6, the last one, so Next is closed. Progress 28 would need a
    // page 7, and the panel falls back to page 0.
    const Case cases[] = {
        {1, 15, 3, true}, {2, 16, 4, true}, {3, 27, 6, false},
        {3, 3, 0, true},  {1, 28, 0, true},  // outside the pages
        {2, -1, 0, true}, {0, 20, 0, true},  // the bus mode has no progress: its key is another mode's
    };
    for (const Case& c : cases) {
        store->deleteAll();
        GameData& data = GameData::Instance();
        data.SetMode(c.mode);
        // In mode 0 the 20 is written to the key that mode 1 reads, where it would open page 5.
        // Landing on page 0 shows that mode 0 does not use it.
        data.SetLevelMonster(c.mode == 0 || c.mode == 1 ? c.progress : 0);
        data.SetLevelminiTruck(c.mode == 2 ? c.progress : 0);
        data.SetLevelEuroTruck(c.mode == 3 ? c.progress : 0);
        LevelPanel p = open(7);
        EXPECT_EQ(p.controller->levelGroupId, c.page) << c.mode << "/" << c.progress;
        EXPECT_EQ(shownPage(p), c.page) << c.mode << "/" << c.progress;
        EXPECT_EQ(p.controller->nextBtn->interactable, c.nextOpen) << c.mode << "/" << c.progress;
        EXPECT_EQ(p.controller->previousBtn->interactable, c.page != 0) << c.mode << "/" << c.progress;
        // Removes this case's panel before the next case builds its own in the same engine.
        engine.destroy(p.root);
        frame();
    }
}

TEST_F(LevelSelectionTest, PagingStopsAtBothEndsAndClicks) {
    LevelPanel p = open(3);
    LevelSelectionController& c = *p.controller;
    c.showNextLevelGroup();
    EXPECT_EQ(shownPage(p), 1);
    EXPECT_TRUE(c.previousBtn->interactable);
    EXPECT_TRUE(c.nextBtn->interactable);
    c.showNextLevelGroup();
    EXPECT_EQ(shownPage(p), 2);
    EXPECT_FALSE(c.nextBtn->interactable);
    c.showNextLevelGroup();  // past the end: nothing
    EXPECT_EQ(c.levelGroupId, 2);
    c.showPreviousLevelGroup();
    c.showPreviousLevelGroup();
    EXPECT_EQ(shownPage(p), 0);
    EXPECT_FALSE(c.previousBtn->interactable);
    EXPECT_TRUE(c.nextBtn->interactable);
    c.showPreviousLevelGroup();
    EXPECT_EQ(c.levelGroupId, 0);
    // Six calls were made but two of them hit an end, so only the four that changed the page
    // clicked.
    EXPECT_EQ(clicks(), 4);

    // Reopening keeps the page last shown.
    c.showNextLevelGroup();
    // Nothing is stored, so choosing the page from progress again would give page 0. Page 1 has to
    // come from the controller's own state.
    p.root->setActive(false);
    p.root->setActive(true);
    frame();
    EXPECT_EQ(shownPage(p), 1);
}

TEST_F(LevelSelectionTest, ButtonsShowEarnedStarsAndCashAndPublishTargetsOnEveryShow) {
    GameData::Instance().SetMode(2);
    // The keys end in the level and then the mode, so Stars12 is level 1 in mode 2 and Stars00
    // belongs to mode 0.
    store->setInt("Stars02", 2);
    store->setInt("Stars12", 7);  // more than the button has: all lit
    store->setInt("xp02", 480);
    store->setInt("Stars00", 3);  // another mode's
    LevelPanel p = open(2);
    EXPECT_EQ(lit(*p.buttons[0]), 2);
    EXPECT_EQ(lit(*p.buttons[1]), 3);
    EXPECT_EQ(lit(*p.buttons[2]), 0);
    EXPECT_EQ(p.buttons[0]->cashText->text, "480");
    EXPECT_EQ(p.buttons[1]->cashText->text, "---");  // 0 earned keeps the authored text
    // The fixture leaves the button's mode unset, so this 2 was filled in from the chosen mode.
    EXPECT_EQ(p.buttons[3]->mode, 2);

    GameData& data = GameData::Instance();
    for (int lvl = 0; lvl < 4; ++lvl) {
        // These are the Score and stars the fixture gave each button: level 2 publishes 102 cash
        // and 3 stars, level 3 publishes 103 and 1.
        EXPECT_EQ(data.getTargetLevlCash(lvl, 2), 100 + lvl);
        EXPECT_EQ(data.getTargetLevlStar(lvl, 2), 1 + lvl % 3);
    }
    EXPECT_FALSE(store->hasKey("targetCash42"));  // page 1 not shown yet
    // With the key gone, the old value cannot satisfy the check below. No frame runs after the
    // panel is shown again, so the target has to be written during activation itself.
    store->deleteKey("targetCash02");
    p.root->setActive(false);
    p.root->setActive(true);
    EXPECT_EQ(data.getTargetLevlCash(0, 2), 100);
}

TEST_F(LevelSelectionTest, PickingALevelShowsLoadingStopsMusicAndLoadsGameplayLater) {
    bool loaded = false;
    // Stays empty if the scene finds no run choice, which keeps a lost pick apart from level 0.
    std::optional<int> handedLevel;
    engine.scenes().add("gameplay", [&](kb::Engine& e) {
        loaded = true;
        if (const RunChoice* c = handedRunChoice(e)) handedLevel = c->level;
    });
    // Nothing hands this source to the panel, which has to find it in the scene.
    kb::GameObject* bg = engine.createObject("MenuMusic");
    bg->setTag("BG");
    auto* music = bg->addComponent<kb::AudioSource>();
    LevelPanel p = open(2);

    p.controller->selectlevel(6);
    EXPECT_TRUE(p.loading->activeSelf());
    EXPECT_FALSE(music->enabled());
    EXPECT_EQ(clicks(), 1);
    // The two runs bracket the delay: no load after 5.4 seconds, loaded by 5.6.
    engine.runFor(5.4, progression::kFrame);
    EXPECT_FALSE(loaded);
    engine.runFor(0.2, progression::kFrame);
    EXPECT_TRUE(loaded);
    EXPECT_EQ(engine.activeSceneName(), "gameplay");
    EXPECT_EQ(handedLevel, 6);  // the pick travels with the load, not in a static
}

TEST_F(LevelSelectionTest, PickingWithoutMenuMusicStillLoads) {
    bool loaded = false;
    engine.scenes().add("gameplay", [&loaded](kb::Engine&) { loaded = true; });
    // No object tagged BG exists here, so the pick has to cope with finding no music.
    LevelPanel p = open(1);
    p.controller->selectlevel(0);
    engine.runFor(6.0, progression::kFrame);
    EXPECT_TRUE(loaded);
}

TEST_F(LevelSelectionTest, ModeEnablerSwitchesItsEnvironmentOnWhenCreated) {
    kb::GameObject* env = engine.createObject("ModeScenery");
    env->setActive(false);
    kb::GameObject* holder = engine.createObject("Holder");
    // The holder is inactive while the component is added, so Environment can be assigned before
    // activation makes the component use it.
    holder->setActive(false);
    holder->addComponent<modeEnabler>()->Environment = env;
    EXPECT_FALSE(env->activeSelf());
    holder->setActive(true);
    EXPECT_TRUE(env->activeSelf());
}

}  // namespace
