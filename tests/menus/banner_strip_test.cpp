// The ad banner owns the bottom 64 px of the window for the whole run: no progression panel puts a
// button of its own there, where the banner would hide it.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "menus/scene_loading.hpp"
#include "platform/core/engine.hpp"
#include "platform/render/ui_layout.hpp"
#include "platform/store/memory_prefs.hpp"
#include "scenes/menu_scene.hpp"
#include "scenes/scenes.hpp"
#include "screens/ui_style.hpp"
#include "state/game_data.hpp"
#include "state/global_constant.hpp"

namespace {

// Walks up the parents from the object itself, so the root counts as being under itself. A null
// object gives false.
bool under(const kb::GameObject* o, const kb::GameObject* root) {
    for (; o; o = o->parent())
        if (o == root) return true;
    return false;
}

TEST(BannerStrip, ProgressionPanelButtonsStayAboveTheBanner) {
    kb::installPrefs(std::make_shared<kb::MemoryPrefs>());
    GlobalConstant::resetForTests();
    // The flag is static and outlives this engine, so its old value is kept and put back at the
    // end for later tests.
    const bool welcomed = LoadingGame_Manager::isDisplayed;
    LoadingGame_Manager::isDisplayed = true;  // straight to the first menu
    GameData::Instance().SetisPurchased(1, 0);
    kb::Engine engine;
    content::registerScenes(engine);
    engine.loadScene(content::kMenuScene);
    engine.runFrames(3);
    const kb::Vec2 window{540.0f, 960.0f};
    const float strip = content::ui::kBannerStrip;
    const kb::GameObject* first = engine.find("firstMenu");
    ASSERT_TRUE(first && first->parent());
    // The panels are siblings of firstMenu and are opened one at a time, so a button is measured
    // with its own panel showing and the others tested here closed again.
    for (const std::string name : {"StorePanel", "GaragePanel", "LevelPanel", "BusSelectionPanel"}) {
        kb::GameObject* panel = first->parent()->find(name);
        ASSERT_NE(panel, nullptr) << name;
        panel->setActive(true);
        int buttons = 0;
        for (const auto& n : kb::render::layoutCanvases(engine, window)) {
            if (!under(n.object, panel) || !n.object->getComponent<kb::Button>()) continue;
            ++buttons;
            // Screen y grows downwards: in a 960 px high window with a 64 px strip, no corner may
            // lie below 896, with half a pixel allowed for rounding.
            for (const auto& c : kb::render::screenCorners(n))
                EXPECT_LE(c.y, window.y - strip + 0.5f) << name << "/" << n.object->name();
        }
        // A panel with no buttons in the layout would pass the corner check without testing
        // anything.
        EXPECT_GT(buttons, 0) << name;
        panel->setActive(false);
    }
    LoadingGame_Manager::isDisplayed = welcomed;
    kb::installPrefs(nullptr);
}

}  // namespace
