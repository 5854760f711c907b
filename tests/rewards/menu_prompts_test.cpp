// The outbound prompts in the real menu scene: the top bar opens them, the more-games tiles open their
// links, the quit panel shows one cross-promotion entry, and a bad entry file is reported.
#include <filesystem>
#include <fstream>

#include "menus/scene_loading.hpp"
#include "prompt_fixture.hpp"
#include "rewards/more_game.hpp"
#include "scenes/scenes.hpp"
#include "screens/outbound_panels.hpp"
#include "state/global_constant.hpp"
#include "support/click.hpp"

namespace {

// Loads the registered Menu scene into the fixture's engine and works it by object path. A test
// finds a panel below Canvas, posts a click to its button, runs two frames and then reads which
// objects are active or which addresses the recording device took. The picture and link lists are
// static, so a test that fills them must empty them again. The last test needs no engine: it
// writes an entry file, loads it and reads the log.
class MenuPromptsTest : public prompts::PromptTest {
  protected:
    MenuPromptsTest() {
        GlobalConstant::resetForTests();
        LoadingGame_Manager::isDisplayed = true;  // no first-screen overlay
        content::registerScenes(engine);
        engine.loadScene("Menu");
        frames(3);
    }
    kb::GameObject* ui(const char* path) {
        kb::GameObject* o = engine.find("Canvas")->find(path);
        EXPECT_NE(o, nullptr) << path;
        return o;
    }
    void click(const char* path) {
        support::postClick(engine, *ui(path)->getComponent<kb::Button>());
        frames(2);
    }
};

TEST_F(MenuPromptsTest, TheTopBarOpensThePromptsAndTheTilesOpenTheirGames) {
    MoreGame::MoreGameLinks = {"https://a/1", "https://a/2"};
    // Slot 0 is null, like a picture still on its way, while slot 1 holds a sprite. So tile Game0
    // must stay hidden, and clicking Game1 must open the link at index 1, not the first one.
    MoreGame::moreGameImage = {nullptr, kb::makeSprite("two")};
    click("firstMenu/btnMoreGames");
    ASSERT_TRUE(ui("popupMoreGame")->activeSelf());
    EXPECT_FALSE(ui("popupMoreGame/Game0")->activeSelf());  // not arrived
    EXPECT_TRUE(ui("popupMoreGame/Game1")->activeSelf());
    EXPECT_FALSE(ui("popupMoreGame/emptyText")->activeSelf());
    click("popupMoreGame/Game1");
    EXPECT_EQ(device->openedUrls(), std::vector<std::string>{"https://a/2"});
    click("popupMoreGame/btnNo");
    EXPECT_FALSE(ui("popupMoreGame")->activeSelf());

    // Neither panel is closed between the two clicks, so both are expected open together.
    for (const char* open : {"firstMenu/btnPrivacy", "firstMenu/btnFollowUs"}) click(open);
    EXPECT_TRUE(ui("popupPrivcyPolicy")->activeSelf());
    EXPECT_TRUE(ui("popupFacebook")->activeSelf());
    click("popupFacebook/btnNo");
    EXPECT_FALSE(ui("popupFacebook")->activeSelf());
    MoreGame::moreGameImage.clear();
    MoreGame::MoreGameLinks.clear();
}

TEST_F(MenuPromptsTest, TheQuitPanelShowsExactlyOneCrossPromotionEntry) {
    click("firstMenu/MenuButtons/btnQuit");
    kb::GameObject* quit = ui("quitPannel");
    ASSERT_TRUE(quit->activeSelf());
    int shown = 0;
    // Counts the active entries instead of looking for a given one, because which of the four is
    // shown is not fixed.
    for (int i = 0; i < 4; ++i) shown += quit->find("Game" + std::to_string(i))->activeSelf() ? 1 : 0;
    EXPECT_EQ(shown, 1);
}

TEST(CrossPromotionFile, BadEntriesAreLeftOutAndNamed) {
    kb::LogCapture log;
    const auto path = std::filesystem::temp_directory_path() / "kerbside-cross-promotion.json";
    // Entry 0 is valid, entry 1 has a file address instead of a web one, and entry 2 has a number
    // as its title. The errors name the bad ones by position in the array, hence /games/1 and
    // /games/2.
    std::ofstream(path) << R"({"games": [{"title": "A", "text": "a", "link": "https://a"},
        {"title": "B", "text": "b", "link": "file:///etc/passwd"}, {"title": 3, "text": "c", "link": "https://c"}]})";
    const auto games = content::loadCrossPromotion(path.string());
    ASSERT_EQ(games.size(), 1u);
    EXPECT_EQ(games[0].link, "https://a");
    EXPECT_TRUE(log.contains(kb::LogLevel::Error, "/games/1: needs"));
    EXPECT_TRUE(log.contains(kb::LogLevel::Error, "/games/2: needs"));
    std::filesystem::remove(path);
}

}  // namespace
