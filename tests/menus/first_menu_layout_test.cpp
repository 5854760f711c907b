// The first menu with every panel's buttons in it, at three window shapes: nothing covers anything
// else, everything lies inside the window and no button sits in the house-ad banner's strip.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "content/menu_scene.hpp"
#include "content/scenes.hpp"
#include "content/ui_style.hpp"
#include "menus/scene_loading.hpp"
#include "platform/core/engine.hpp"
#include "platform/render/ui_layout.hpp"
#include "platform/store/memory_prefs.hpp"
#include "state/global_constant.hpp"

namespace {

struct Box {
    std::string name;
    kb::Vec2 min, max;
    bool button = false;
};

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
    const float slack = 0.5f;
    // The banner's canvas scales like the menu's, so its strip is as many window pixels high.
    const float scale =
        std::min(window.x / content::ui::kCanvasSize.x, window.y / content::ui::kCanvasSize.y);
    const float stripTop = window.y - content::ui::kBannerStrip * scale;
    for (const Box& b : boxes) {
        if (b.button) {
            EXPECT_LE(b.max.y, stripTop + slack) << b.name << " in the banner's strip at " << window.x;
        }
    }
    for (const Box& b : boxes) {
        EXPECT_GE(b.min.x, -slack) << b.name;
        EXPECT_GE(b.min.y, -slack) << b.name;
        EXPECT_LE(b.max.x, window.x + slack) << b.name;
        EXPECT_LE(b.max.y, window.y + slack) << b.name;
    }
    for (std::size_t i = 0; i < boxes.size(); ++i)
        for (std::size_t j = i + 1; j < boxes.size(); ++j) {
            const Box& a = boxes[i];
            const Box& b = boxes[j];
            const bool overlap = a.min.x < b.max.x - slack && b.min.x < a.max.x - slack &&
                                 a.min.y < b.max.y - slack && b.min.y < a.max.y - slack;
            EXPECT_FALSE(overlap) << a.name << " covers " << b.name << " at " << window.x << "x" << window.y;
        }
    kb::installPrefs(nullptr);
}

INSTANTIATE_TEST_SUITE_P(WindowShapes, FirstMenuLayout,
                         ::testing::Values(kb::Vec2{540.0f, 960.0f}, kb::Vec2{540.0f, 600.0f},
                                           kb::Vec2{1280.0f, 720.0f}));

}  // namespace
