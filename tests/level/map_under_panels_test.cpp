// The minimap is part of the HUD's picture: a panel's backdrop over the level (pause, fail, complete)
// dims the map as it dims the street, drawn in a real window and read back pixel by pixel.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "guided_level.hpp"
#include "platform/render/screenshot.hpp"
#include "platform/render/ui_layout.hpp"
#include "platform/render/window.hpp"
#include "platform/vehicle/minimap.hpp"
#include "support/offscreen_window.hpp"

namespace {

class MapUnderPanels : public guidance_test::GuidedLevel {
  protected:
    // The mean brightness (0..255) of the map's picture, sampled in its top third, which no panel's
    // card reaches.
    float mapBrightness(kb::render::Window& window) {
        window.pumpEvents(engine);
        window.draw(engine);
        const kb::render::RgbaImage image = window.capture();
        const kb::Vec2 size{static_cast<float>(window.width()), static_cast<float>(window.height())};
        const auto nodes = kb::render::layoutCanvases(engine, size);
        const kb::render::UiNode* frame = kb::render::nodeOf(nodes, level().minimap->frame.get());
        if (!frame || image.empty()) return -1.0f;
        const auto c = kb::render::screenCorners(*frame);
        const kb::Vec2 lo = glm::min(c[0], c[2]) + kb::Vec2{6.0f}, hi = glm::max(c[0], c[2]) - kb::Vec2{6.0f};
        double sum = 0.0;
        int n = 0;
        for (int y = static_cast<int>(lo.y); y < static_cast<int>(lo.y + (hi.y - lo.y) / 3.0f); ++y)
            for (int x = static_cast<int>(lo.x); x < static_cast<int>(hi.x); ++x) {
                const std::uint8_t* p = image.at(x, y);
                sum += (p[0] + p[1] + p[2]) / 3.0;
                ++n;
            }
        return n ? static_cast<float>(sum / n) : -1.0f;
    }
};

TEST_F(MapUnderPanels, EachPanelsBackdropDimsTheMap) {
    auto window = test_support::offscreenWindow(540, 960);
    if (!window->ok()) GTEST_SKIP() << "no offscreen GL window here: " << window->error();
    startShipped();
    ASSERT_TRUE(engine.runUntil([&] { return driving(); }, 15.0, l1::kFrame));
    runSeconds(6.0);
    for (const char* card : {"ToturialPanel", "GoalsCard"})
        if (kb::GameObject* o = level().canvas->find(card)) o->setActive(false);
    const float open = mapBrightness(*window);
    ASSERT_GT(open, 20.0f) << "the map shows";
    for (const char* name : {"PausePanel", "FailPanel", "CompletePanel"}) {
        kb::GameObject& panel = widget(name);
        panel.setActive(true);
        runSeconds(0.2);  // past the panel's fade-in
        const float dimmed = mapBrightness(*window);
        // The backdrop lets about two fifths of what is under it through.
        EXPECT_GE(dimmed, 0.0f) << name;
        EXPECT_LT(dimmed, open * 0.6f) << name << " leaves the map at " << dimmed << " of " << open;
        panel.setActive(false);
        frame();
        EXPECT_NEAR(mapBrightness(*window), open, open * 0.2f) << "after " << name;
    }
}

}  // namespace
