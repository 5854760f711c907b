// A designer moves the pause panel's Menu button out of its column into a row beside Restart: the
// panel is laid out anew, and a player tapping the buttons where they now are plays the same game.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "../platform/store/temp_dir.hpp"
#include "platform/core/assets_dir.hpp"
#include "platform/render/ui_layout.hpp"
#include "support/click.hpp"
#include "support/l1_level.hpp"
#include "support/screen_file_edit.hpp"

namespace {

constexpr kb::Vec2 kWindow{1080.0f, 2400.0f};

using test_support::replace;
using test_support::takeOut;

class MovedButton : public l1::LevelTest {
  protected:
    ~MovedButton() override { unsetenv("KERBSIDE_ASSETS"); }

    kb::Vec2 centreOf(const std::string& path) {
        const auto nodes = kb::render::layoutCanvases(engine, kWindow);
        const kb::render::UiNode* n = kb::render::nodeOf(nodes, level().canvas->find(path));
        if (!n) throw kb::MissingReference("widget");
        const auto c = kb::render::screenCorners(*n);
        return (c[0] + c[2]) * 0.5f;
    }
    // A tap at the button's place on screen, delivered as the window does.
    void tap(const std::string& path) {
        const auto nodes = kb::render::layoutCanvases(engine, kWindow);
        kb::Button* b = kb::render::buttonAt(nodes, centreOf(path));
        ASSERT_NE(b, nullptr) << path;
        EXPECT_EQ(&b->gameObject(), level().canvas->find(path)) << path;
        support::postClick(engine, *b);
        frame();
    }
    // What a player sees happen: each tap and the state it leaves.
    std::vector<std::string> play() {
        std::vector<std::string> trace;
        auto note = [&](const std::string& what) {
            trace.push_back(what + ": paused " + std::to_string(gm().pausePanel->activeSelf()) +
                            ", time scale " + std::to_string(engine.time().timeScale()) + ", loading " +
                            std::to_string(gm().loadingPanel->activeSelf()));
        };
        startLevel();
        runSeconds(8.0);  // the intro's fade has gone
        for (const auto& b : level().buttons)
            if (b && b->gameObject().isChildOf(*gm().pausePanel))
                trace.push_back(b->gameObject().name() + " -> " + b->boundOperations().front());
        for (const char* step : {"HUD/Pause", "PausePanel/Resume", "HUD/Pause", "PausePanel/Menu"}) {
            if (step == std::string("PausePanel/Menu")) {
                restartAt = centreOf("PausePanel/Restart");
                menuAt = centreOf(step);
            }
            tap(step);
            note(step);
        }
        runSeconds(5.0);
        trace.push_back("scene " + engine.activeSceneName());
        return trace;
    }
    kb::Vec2 restartAt{0.0f}, menuAt{0.0f};  // where the last play found them, in window pixels
};

TEST_F(MovedButton, TheMenuButtonInAnotherRowPlaysTheSame) {
    const std::vector<std::string> shipped = play();
    const kb::Vec2 restartBefore = restartAt;
    const kb::Vec2 menuBefore = menuAt;

    kb::test::TempDir assets;
    std::filesystem::copy(kb::assetsDir(), assets.path, std::filesystem::copy_options::recursive);
    const auto file = assets.path / "ui" / "screens" / "pause.json";
    nlohmann::json doc = nlohmann::json::parse(kb::test::readBytes(file));
    nlohmann::json menu = takeOut(doc["root"], "Menu");
    ASSERT_FALSE(menu.is_null());
    menu.erase("width");
    nlohmann::json restart = {{"type", "button"}, {"name", "Restart"}, {"text", "Restart"}};
    const nlohmann::json row = {
        {"type", "row"}, {"height", 60}, {"width", 280}, {"spacing", 12}, {"children", {restart, menu}}};
    ASSERT_TRUE(replace(doc["root"], "Restart", row));
    kb::test::writeBytes(file, doc.dump(2));
    setenv("KERBSIDE_ASSETS", assets.path.c_str(), 1);

    ASSERT_EQ(shipped.size(), 8u);
    EXPECT_EQ(shipped[4], "PausePanel/Resume: paused 0, time scale 1.000000, loading 0");
    EXPECT_EQ(shipped.back(), "scene Menu");
    const std::vector<std::string> moved = play();
    EXPECT_EQ(moved, shipped);
    // It did move: Menu now sits beside Restart, on one row.
    EXPECT_GT(glm::distance(restartBefore, menuBefore), 50.0f);
    EXPECT_NEAR(menuAt.y, restartAt.y, 0.5f);
    EXPECT_GT(menuAt.x, restartAt.x);
    EXPECT_GT(glm::distance(menuAt, menuBefore), 50.0f);
}

}  // namespace
