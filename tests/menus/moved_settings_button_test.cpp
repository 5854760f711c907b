// A designer moves the settings panel's Tilt button out of the steering row into a row of its own
// beside Done: the panel is laid out anew, and a player tapping the buttons where they now are gets the
// same settings, faces and panels as with the shipped file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "../platform/store/temp_dir.hpp"
#include "menus/scene_loading.hpp"
#include "menus/settings.hpp"
#include "platform/core/assets_dir.hpp"
#include "platform/core/engine.hpp"
#include "platform/render/ui_layout.hpp"
#include "platform/store/memory_prefs.hpp"
#include "scenes/menu_scene.hpp"
#include "scenes/scenes.hpp"
#include "state/global_constant.hpp"
#include "support/click.hpp"
#include "support/screen_file_edit.hpp"

namespace {

constexpr double kFrame = 1.0 / 64.0;
constexpr kb::Vec2 kWindow{1080.0f, 2400.0f};

using test_support::replace;
using test_support::takeOut;

class MovedSettingsButton : public ::testing::Test {
  protected:
    ~MovedSettingsButton() override {
        unsetenv("KERBSIDE_ASSETS");
        kb::installPrefs(nullptr);
    }

    kb::GameObject& widget(const std::string& path) {
        kb::GameObject* o = engine->find("Canvas")->find(path);
        if (!o) throw std::runtime_error("no widget " + path);
        return *o;
    }
    kb::Vec2 centreOf(const std::string& path) {
        const auto nodes = kb::render::layoutCanvases(*engine, kWindow);
        const kb::render::UiNode* n = kb::render::nodeOf(nodes, &widget(path));
        if (!n) throw std::runtime_error("no widget " + path);
        const auto c = kb::render::screenCorners(*n);
        return (c[0] + c[2]) * 0.5f;
    }
    // A tap at the button's place on screen, delivered as the window does.
    void tap(const std::string& path) {
        const auto nodes = kb::render::layoutCanvases(*engine, kWindow);
        kb::Button* b = kb::render::buttonAt(nodes, centreOf(path));
        ASSERT_NE(b, nullptr) << path;
        EXPECT_EQ(&b->gameObject(), &widget(path)) << path;
        support::postClick(*engine, *b);
        engine->frame(kFrame);
    }
    std::string state(const char* path) {
        return widget(std::string("settingPannel/") + path + "/State").getComponent<kb::Text>()->text;
    }
    std::string face(const char* path) {
        const auto& sprite = widget(std::string("settingPannel/") + path).getComponent<kb::Image>()->sprite;
        return sprite ? sprite->name : "none";
    }

    // What a player sees happen on a fresh install: each tap and the state it leaves.
    std::vector<std::string> play() {
        kb::installPrefs(std::make_shared<kb::MemoryPrefs>());
        GlobalConstant::resetForTests();
        LoadingGame_Manager::isDisplayed = true;  // straight to the first menu
        engine = std::make_unique<kb::Engine>();
        content::registerScenes(*engine);
        engine->loadScene(content::kMenuScene);
        engine->runFrames(3, kFrame);
        std::vector<std::string> trace;
        for (const std::string step :
             {"firstMenu/MenuButtons/btnSetting", "settingPannel/btnArrow", "settingPannel/btnTilt",
              "settingPannel/musicOnOff", "settingPannel/soundOnOff", "settingPannel/btnWheel",
              "settingPannel/btnTilt", "settingPannel/btnSettingDone"}) {
            if (step == "settingPannel/btnSettingDone") {
                tiltAt = centreOf("settingPannel/btnTilt");
                doneAt = centreOf(step);
            }
            tap(step);
            trace.push_back(step + ": settings " + std::to_string(widget("settingPannel").activeSelf()) +
                            ", steering " + std::to_string(kb::prefs().getInt("ControlType", -1)) +
                            ", faces " + face("btnWheel") + " " + face("btnArrow") + " " + face("btnTilt") +
                            ", music " + state("musicOnOff") + ", sound " + state("soundOnOff"));
        }
        trace.push_back("menu " + std::to_string(widget("firstMenu").activeInHierarchy()));
        return trace;
    }

    std::unique_ptr<kb::Engine> engine;
    kb::Vec2 tiltAt{0.0f}, doneAt{0.0f};  // where the last play found them, in window pixels
};

TEST_F(MovedSettingsButton, TheTiltButtonInAnotherRowPlaysTheSame) {
    const std::vector<std::string> shipped = play();
    const kb::Vec2 tiltBefore = tiltAt, doneBefore = doneAt;

    kb::test::TempDir assets;
    std::filesystem::copy(kb::assetsDir(), assets.path, std::filesystem::copy_options::recursive);
    const auto file = assets.path / "ui" / "screens" / "settings.json";
    nlohmann::json doc = nlohmann::json::parse(kb::test::readBytes(file));
    nlohmann::json tilt = takeOut(doc["root"], "btnTilt");
    ASSERT_FALSE(tilt.is_null());
    nlohmann::json spare = doc["root"];
    nlohmann::json done = takeOut(spare, "btnSettingDone");
    ASSERT_FALSE(done.is_null());
    tilt["height"] = 90;
    done["width"] = 200;
    const nlohmann::json row = {
        {"type", "row"}, {"height", 90}, {"spacing", 16}, {"width", 400}, {"children", {tilt, done}}};
    ASSERT_TRUE(replace(doc["root"], "btnSettingDone", row));
    kb::test::writeBytes(file, doc.dump(2));
    setenv("KERBSIDE_ASSETS", assets.path.c_str(), 1);

    ASSERT_EQ(shipped.size(), 9u);
    EXPECT_NE(shipped[2].find("steering 2"), std::string::npos) << shipped[2];
    EXPECT_NE(shipped[7].find("settings 0"), std::string::npos) << shipped[7];
    const std::vector<std::string> moved = play();
    EXPECT_EQ(moved, shipped);
    // It did move: Tilt now sits beside Done, on one row, away from where it was.
    EXPECT_NEAR(tiltAt.y, doneAt.y, 0.5f);
    EXPECT_LT(tiltAt.x, doneAt.x);
    EXPECT_GT(glm::distance(tiltAt, tiltBefore), 100.0f);
    EXPECT_GT(glm::distance(doneAt, doneBefore), 50.0f);
}

}  // namespace
