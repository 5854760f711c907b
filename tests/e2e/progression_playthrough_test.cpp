// A player's progression from boot on the real SQLite store, headless, with real physics: the menu, the
// monster-truck mode, buying a vehicle, selecting it, picking level 0; the level scene plays level 0
// with that vehicle and the autopilot completes it; back in the menu level 1 is open and level 0 shows
// its stars and fares; then the garage path into "Day". What was kept is read back from the file.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "autopilot/autopilot.hpp"
#include "level/game_manager.hpp"
#include "level/small_components.hpp"
#include "menus/level_selection.hpp"
#include "menus/store.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/random.hpp"
#include "platform/media/audio.hpp"
#include "platform/store/sqlite_prefs.hpp"
#include "platform/store/store_flusher.hpp"
#include "platform/store/temp_dir.hpp"
#include "platform/vehicle/vehicle.hpp"
#include "scenes/scenes.hpp"
#include "state/game_data.hpp"
#include "state/global_constant.hpp"
#include "state/run_choice.hpp"
#include "support/click.hpp"

namespace {

constexpr double kFrame = 1.0 / 64.0;

class ProgressionPlaythrough : public ::testing::Test {
  protected:
    ProgressionPlaythrough() {
        // A returning player with savings, who has seen the tutorial.
        {
            kb::SqlitePrefs seed(file);
            seed.setInt("cash", 5000);
            seed.setInt("toturial", 2);
            seed.flush();
        }
        prefs = std::make_shared<kb::SqlitePrefs>(file);
        kb::installPrefs(prefs);
        GlobalConstant::resetForTests();
        kb::Random::seed(21);
        UIFade::fadeIn = false;
        UIFade::fadeOut = false;
        kb::installStoreFlusher(engine);
        content::registerScenes(engine);
    }
    ~ProgressionPlaythrough() override { kb::installPrefs(nullptr); }

    void frames(int n) { engine.runFrames(n, kFrame); }
    bool runUntil(const std::function<bool()>& done, double seconds) {
        return engine.runUntil(done, seconds, kFrame);
    }
    bool inScene(const char* name) {
        return runUntil([&] { return engine.activeSceneName() == name; }, 12.0);
    }
    kb::Button* find(const std::string& name) const {
        for (kb::Button* b : engine.findObjectsOfType<kb::Button>())
            if (b->gameObject().name() == name) return b;
        return nullptr;
    }
    void click(const std::string& name) {
        kb::Button* b = find(name);
        ASSERT_NE(b, nullptr) << name;
        ASSERT_TRUE(b->interactable) << name;
        support::postClick(engine, *b);
        frames(2);
    }
    levelStars_XP& levelButton(int lvl) const {
        for (levelStars_XP* x : engine.findObjectsOfType<levelStars_XP>())
            if (x->level == lvl) return *x;
        throw kb::MissingReference("level button");
    }
    // Whether any tune of the menu music plays (the scene's sound player hangs them under "BG").
    bool menuMusicPlays() const {
        kb::GameObject* bg = engine.findWithTag("BG");
        if (!bg) return false;
        for (kb::AudioSource* source : engine.findObjectsOfType<kb::AudioSource>())
            for (const kb::GameObject* o = &source->gameObject(); o; o = o->parent())
                if (o == bg && source->isPlaying()) return true;
        return false;
    }
    static int lit(const levelStars_XP& b) {
        int n = 0;
        for (const auto& s : b.star) n += s->activeSelf();
        return n;
    }

    kb::test::TempDir dir;
    std::filesystem::path file = dir.path / kb::SqlitePrefs::kFileName;
    std::shared_ptr<kb::SqlitePrefs> prefs;
    kb::Engine engine;
};

TEST_F(ProgressionPlaythrough, BuySelectPlayKeepTheResultThenTheGarage) {
    GameData& data = GameData::Instance();
    engine.loadScene(content::kBootScene);
    ASSERT_TRUE(inScene("Menu"));
    frames(2);
    if (find("btnOverlayPlay")) click("btnOverlayPlay");

    // The monster-truck mode, its store: buy the second truck and take it.
    click("Mode1");
    frames(2);
    ASSERT_EQ(data.getMode(), 1);
    click("btnStore");
    click("NextCar");
    click("Buy");
    EXPECT_EQ(data.getCash(), 1000);
    EXPECT_EQ(data.GetisPurchased(1, 1), 3);
    click("Select");
    EXPECT_EQ(data.GetSelectedCar(1), 1);
    EXPECT_TRUE(levelButton(0).gameObject().getComponent<kb::Button>()->interactable);
    EXPECT_FALSE(levelButton(1).gameObject().getComponent<kb::Button>()->interactable);

    EXPECT_TRUE(menuMusicPlays());
    click("Level0");
    // The loading panel shows in silence.
    EXPECT_FALSE(menuMusicPlays());
    ASSERT_TRUE(inScene(content::kGameplayScene));
    frames(2);
    const content::GameplayBuild& level = content::gameplayBuild(engine);
    EXPECT_EQ(level.manager->localLevel, 0);
    // The pick came with the load; the controller's test switch stays off.
    EXPECT_EQ(level.manager->pickedLevel, 0);
    EXPECT_FALSE(level.manager->IsTest);
    EXPECT_EQ(level.plan(0).name, "Mud Flats");
    ASSERT_EQ(GlobalConstant::CarIndex, 1);
    kb::GameObject& truck = level.vehicles.at(1).required();
    EXPECT_TRUE(truck.activeSelf());
    EXPECT_EQ(truck.getComponent<kb::Vehicle>()->tuning().name, "Big Foot");

    kb::Ref<content::Autopilot> pilot(content::startAutopilot(engine, nullptr));
    ASSERT_TRUE(pilot);
    pilot->watchdogSeconds = 600.0;
    for (int f = 0; f < 64 * 650 && pilot->verdict() == content::Autopilot::Verdict::Running; ++f)
        engine.frame(kFrame);
    ASSERT_EQ(pilot->verdict(), content::Autopilot::Verdict::Complete);
    ASSERT_GT(pilot->stars(), 0);
    EXPECT_EQ(data.getLevelStar(0, 1), pilot->stars());
    EXPECT_EQ(data.getLevlCash(0, 1), level.manager->levelCash);
    EXPECT_GT(data.getLevlCash(0, 1), 0);
    EXPECT_EQ(data.GetLevelMonster(), 1);
    const int stars = data.getLevelStar(0, 1);
    const int fares = data.getLevlCash(0, 1);

    // Back to the menu through the pause panel, and on to level selection.
    click("Pause");
    click("Menu");
    ASSERT_TRUE(inScene("Menu"));
    frames(2);
    click("btnStore");
    EXPECT_EQ(engine.findObjectOfType<Store>()->index, 1);
    click("Select");
    const levelStars_XP& first = levelButton(0);
    const levelStars_XP& second = levelButton(1);
    EXPECT_EQ(lit(first), std::min(stars, static_cast<int>(first.star.size())));
    EXPECT_EQ(first.cashText->text, std::to_string(fares));
    EXPECT_TRUE(second.gameObject().getComponent<kb::Button>()->interactable);
    EXPECT_FALSE(second.locker->activeSelf());
    EXPECT_TRUE(second.anim->activeSelf());
    EXPECT_FALSE(levelButton(2).gameObject().getComponent<kb::Button>()->interactable);

    // The garage: the bought truck, its second paint, play into the first environment scene.
    click("LevelsBack");
    click("StoreBack");
    click("btnBusSelection");
    click("Bus1");
    click("Paint1");
    EXPECT_TRUE(menuMusicPlays());
    click("GaragePlay");
    EXPECT_FALSE(menuMusicPlays());
    ASSERT_TRUE(inScene("Day"));
    frames(2);
    const content::GameplayBuild& day = content::gameplayBuild(engine);
    EXPECT_FALSE(day.manager->IsTest);
    EXPECT_TRUE(day.vehicles.at(1)->activeSelf());
    EXPECT_EQ(day.vehicles.at(1)->getComponent<kb::Vehicle>()->tuning().name, "Big Foot");

    // What was kept is in the file.
    prefs->flush();
    kb::SqlitePrefs reread(file);
    EXPECT_EQ(reread.getInt("Stars01"), stars);
    EXPECT_EQ(reread.getInt("xp01"), fares);
    EXPECT_EQ(reread.getInt("monster"), 1);
    EXPECT_EQ(reread.getInt("isPurchased11"), 3);
    EXPECT_EQ(reread.getInt("selected1"), 1);
    EXPECT_EQ(reread.getInt("metrialTexture1"), 1);
    EXPECT_EQ(reread.getInt("SceneNo"), 1);
    EXPECT_EQ(reread.getInt("mode"), 1);
}

}  // namespace
