// Where widgets land in the window and which button a press reaches: pure geometry, no GL needed.
#include "platform/render/ui_layout.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/core/engine.hpp"
#include "platform/ui/widgets.hpp"

namespace kb::render {
namespace {

class Layout : public ::testing::Test {
  protected:
    Layout() {
        canvas = engine.createObject("Canvas");
        canvas->addComponent<Canvas>();
        canvas->addComponent<RectTransform>()->size = {540.0f, 960.0f};
    }

    GameObject* rect(const char* name, GameObject* parent, Vec2 size, Vec2 anchor = {0.5f, 0.5f},
                     Vec2 position = {0.0f, 0.0f}) {
        GameObject* o = engine.createObject(name, parent);
        auto* r = o->addComponent<RectTransform>();
        r->size = size;
        r->anchor = anchor;
        o->setLocalPosition({position.x, position.y, 0.0f});
        return o;
    }

    GameObject* button(const char* name, GameObject* parent, Vec2 size, Vec2 position) {
        GameObject* o = rect(name, parent, size, {0.5f, 0.5f}, position);
        o->addComponent<Image>();
        o->addComponent<Button>();
        return o;
    }

    const UiNode* node(const std::vector<UiNode>& nodes, const GameObject* o) const {
        auto it = std::find_if(nodes.begin(), nodes.end(), [&](const UiNode& n) { return n.object == o; });
        return it == nodes.end() ? nullptr : &*it;
    }

    Button* pressAt(Vec2 pixel, Vec2 window = {540.0f, 960.0f}) {
        return buttonAt(layoutCanvases(engine, window), pixel);
    }

    Engine engine;
    GameObject* canvas = nullptr;
};

TEST_F(Layout, AnchorsAndPositionsPlaceRectanglesInWindowPixels) {
    struct Case {
        Vec2 window;
        Vec2 anchor;
        Vec2 position;
        Vec2 topLeft;  // expected, window pixels
        Vec2 bottomRight;
    };
    const Case cases[] = {
        {{540, 960}, {0.5f, 0.5f}, {0, 0}, {170, 430}, {370, 530}},
        {{540, 960}, {0.0f, 1.0f}, {100, -50}, {0, 0}, {200, 100}},      // from the top left corner
        {{540, 960}, {1.0f, 0.0f}, {-100, 50}, {340, 860}, {540, 960}},  // from the bottom right corner
        {{1080, 1920}, {0.0f, 1.0f}, {100, -50}, {0, 0}, {400, 200}},    // twice the pixels: twice the size
        // A wider window keeps the scale and stretches the canvas, so the right edge stays the edge.
        {{1080, 960}, {1.0f, 0.5f}, {-100, 0}, {880, 430}, {1080, 530}},
    };
    for (const Case& c : cases) {
        GameObject* o = rect("Box", canvas, {200, 100}, c.anchor, c.position);
        const auto nodes = layoutCanvases(engine, c.window);
        const UiNode* n = node(nodes, o);
        ASSERT_NE(n, nullptr);
        const auto corners = screenCorners(*n);
        EXPECT_NEAR(corners[3].x, c.topLeft.x, 0.01f)
            << c.window.x << " anchor " << c.anchor.x << "," << c.anchor.y;
        EXPECT_NEAR(corners[3].y, c.topLeft.y, 0.01f)
            << c.window.x << " anchor " << c.anchor.x << "," << c.anchor.y;
        EXPECT_NEAR(corners[1].x, c.bottomRight.x, 0.01f) << c.window.x;
        EXPECT_NEAR(corners[1].y, c.bottomRight.y, 0.01f) << c.window.x;
        engine.destroy(o);
        engine.frame(1.0 / 60.0);
    }
}

TEST_F(Layout, ChildrenFollowTheirParentsPositionAndScale) {
    GameObject* panel = rect("Panel", canvas, {200, 200}, {0.5f, 0.5f}, {100, 0});
    panel->setLocalScale({2.0f, 2.0f, 1.0f});
    GameObject* corner = rect("Corner", panel, {20, 20}, {1.0f, 1.0f}, {-10, -10});
    const auto nodes = layoutCanvases(engine, {540, 960});
    const auto c = screenCorners(*node(nodes, corner));
    // The panel spans x 170..570 and y 280..680 on screen; its top right child, doubled, fills 40 px in.
    EXPECT_NEAR(c[3].x, 530.0f, 0.01f);
    EXPECT_NEAR(c[3].y, 280.0f, 0.01f);
    EXPECT_NEAR(c[1].x, 570.0f, 0.01f);
    EXPECT_NEAR(c[1].y, 320.0f, 0.01f);
    EXPECT_FLOAT_EQ(node(nodes, corner)->pixelScale, 2.0f);
}

TEST_F(Layout, GroupsMultiplyDownTheTreeAndHiddenPartsAreLeftOut) {
    GameObject* outer = rect("Outer", canvas, {300, 300});
    outer->addComponent<CanvasGroup>()->alpha = 0.5f;
    GameObject* inner = rect("Inner", outer, {100, 100});
    auto* innerGroup = inner->addComponent<CanvasGroup>();
    innerGroup->alpha = 0.4f;
    innerGroup->interactable = false;
    GameObject* leaf = rect("Leaf", inner, {10, 10});
    GameObject* hidden = rect("Hidden", canvas, {10, 10});
    hidden->setActive(false);

    auto nodes = layoutCanvases(engine, {540, 960});
    EXPECT_FLOAT_EQ(node(nodes, leaf)->alpha, 0.2f);
    EXPECT_TRUE(node(nodes, outer)->interactable);
    EXPECT_FALSE(node(nodes, leaf)->interactable);
    EXPECT_EQ(node(nodes, hidden), nullptr);
    // Opacity outside 0..1 is held to it.
    innerGroup->alpha = 3.0f;
    nodes = layoutCanvases(engine, {540, 960});
    EXPECT_FLOAT_EQ(node(nodes, leaf)->alpha, 0.5f);

    // A switched-off canvas lays out nothing; of two canvases the higher order comes later.
    GameObject* top = engine.createObject("Top");
    top->addComponent<Canvas>()->sortingOrder = 5;
    canvas->getComponent<Canvas>()->sortingOrder = 7;
    nodes = layoutCanvases(engine, {540, 960});
    EXPECT_LT(node(nodes, top) - nodes.data(), node(nodes, leaf) - nodes.data());
    canvas->getComponent<Canvas>()->setEnabled(false);
    nodes = layoutCanvases(engine, {540, 960});
    EXPECT_EQ(node(nodes, leaf), nullptr);
    EXPECT_NE(node(nodes, top), nullptr);
}

TEST_F(Layout, PressReachesTheTopmostButtonUnlessSomethingCoversIt) {
    GameObject* play = button("Play", canvas, {200, 100}, {0, 0});
    GameObject* label = rect("Label", play, {200, 100});
    label->addComponent<Text>()->text = "Play";
    const Vec2 centre{270, 480};

    EXPECT_EQ(pressAt(centre), play->getComponent<Button>());
    EXPECT_EQ(pressAt({100, 480}), nullptr);  // beside it

    // A label's own image hands the press up to its button.
    label->addComponent<Image>();
    EXPECT_EQ(pressAt(centre), play->getComponent<Button>());

    // A panel drawn over it takes the press; once faded out it lets it through, as does a group
    // that does not block rays.
    GameObject* panel = rect("Panel", canvas, {540, 960});
    auto* shade = panel->addComponent<Image>();
    shade->color = {0, 0, 0, 0.6f};
    EXPECT_EQ(pressAt(centre), nullptr);
    shade->color.a = 0.0f;
    EXPECT_EQ(pressAt(centre), play->getComponent<Button>());
    shade->color.a = 0.6f;
    panel->addComponent<CanvasGroup>()->blocksRaycasts = false;
    EXPECT_EQ(pressAt(centre), play->getComponent<Button>());
    engine.destroy(panel);
    engine.frame(1.0 / 60.0);

    // The one on top of two overlapping buttons wins.
    GameObject* over = button("Over", canvas, {100, 100}, {50, 0});
    EXPECT_EQ(pressAt({320, 480}), over->getComponent<Button>());
    EXPECT_EQ(pressAt({200, 480}), play->getComponent<Button>());

    // A greyed button on top takes the press and does nothing with it.
    over->getComponent<Button>()->interactable = false;
    EXPECT_EQ(pressAt({320, 480}), nullptr);
    over->getComponent<Button>()->interactable = true;
    over->addComponent<CanvasGroup>()->interactable = false;
    EXPECT_EQ(pressAt({320, 480}), nullptr);
}

TEST_F(Layout, RotatedRectanglesAreHitWhereTheyAreDrawn) {
    GameObject* bar = button("Bar", canvas, {300, 20}, {0, 0});
    bar->setLocalEulerAngles({0, 0, 90});
    EXPECT_EQ(pressAt({270, 360}), bar->getComponent<Button>());
    EXPECT_EQ(pressAt({390, 480}), nullptr);
}

}  // namespace
}  // namespace kb::render
