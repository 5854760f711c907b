// The first menu with every panel's buttons in it, at three window shapes: nothing covers anything
// else, everything lies inside the window and no button sits in the house-ad banner's strip.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "menus/scene_loading.hpp"
#include "platform/core/engine.hpp"
#include "platform/render/ui_layout.hpp"
#include "platform/store/memory_prefs.hpp"
#include "scenes/menu_scene.hpp"
#include "scenes/scenes.hpp"
#include "screens/ui_style.hpp"
#include "state/global_constant.hpp"
#include "support/layout_checks.hpp"

namespace {

using Box = test_support::LayoutBox;

class FirstMenuLayout : public ::testing::TestWithParam<kb::Vec2> {};

TEST_P(FirstMenuLayout, NothingOverlapsAndAllIsOnScreen) {
    kb::installPrefs(std::make_shared<kb::MemoryPrefs>());
    GlobalConstant::resetForTests();
    LoadingGame_Manager::isDisplayed = true;
    kb::Engine engine;
    content::registerScenes(engine);
    engine.loadScene(content::kMenuScene);
    engine.runFrames(3);
    const kb::Vec2 window = GetParam();
    const kb::GameObject* first = engine.find("firstMenu");
    ASSERT_NE(first, nullptr);
    std::vector<Box> boxes;
    for (const auto& n : kb::render::layoutCanvases(engine, window)) {
        const kb::GameObject* o = n.object;
        // The first menu's own widgets, one level down; its bars lie behind them on purpose.
        const bool inRow = o->parent() && o->parent()->name() == "MenuButtons";
        if (o->parent() != first && !inRow) continue;
        if (o->name() == "TopBar" || o->name() == "BottomShade" || o->name() == "MenuButtons") continue;
        const auto c = kb::render::screenCorners(n);
        Box b{o->name(), c[0], c[0], o->getComponent<kb::Button>() != nullptr};
        for (const auto& v : c) {
            b.min = glm::min(b.min, v);
            b.max = glm::max(b.max, v);
        }
        boxes.push_back(b);
    }
    ASSERT_GE(boxes.size(), 6u);
    // The banner's canvas scales like the menu's, so its strip is as many window pixels high.
    const float scale =
        std::min(window.x / content::ui::kCanvasSize.x, window.y / content::ui::kCanvasSize.y);
    const float stripTop = window.y - content::ui::kBannerStrip * scale;
    for (const Box& b : boxes) {
        if (b.button) {
            EXPECT_LE(b.max.y, stripTop + test_support::kLayoutSlack)
                << b.name << " in the banner's strip at " << window.x;
        }
    }
    test_support::expectOnScreen(boxes, window);
    test_support::expectApart(boxes, window);
    kb::installPrefs(nullptr);
}

INSTANTIATE_TEST_SUITE_P(WindowShapes, FirstMenuLayout,
                         ::testing::Values(kb::Vec2{540.0f, 960.0f}, kb::Vec2{540.0f, 600.0f},
                                           kb::Vec2{1280.0f, 720.0f}));

}  // namespace
