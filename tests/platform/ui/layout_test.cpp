// Containers place widgets from the room they get: rows and columns share it by fixed sizes, percents
// and weights, grids by cells, and the safe area and the smallest touch target are kept.
#include "platform/ui/layout.hpp"

#include <gtest/gtest.h>

#include "platform/core/engine.hpp"
#include "platform/ui/widgets.hpp"

namespace {

using kb::ui::Extent;
using kb::ui::LayoutNode;

LayoutNode widgetNode(kb::Engine& e, const char* name, Extent w = {}, Extent h = {}) {
    LayoutNode n;
    n.object = e.createObject(name);
    n.width = w;
    n.height = h;
    return n;
}

kb::ui::Rect rectOf(const std::vector<kb::ui::PlacedWidget>& placed, const char* name) {
    for (const auto& p : placed)
        if (p.object->name() == name) return p.rect;
    ADD_FAILURE() << name << " not placed";
    return {};
}

TEST(Layout, ARowSharesItsWidthByUnitsPercentsAndWeights) {
    kb::Engine e;
    LayoutNode row;
    row.kind = LayoutNode::Kind::Row;
    row.width = Extent::units(420);
    row.height = Extent::units(50);
    row.padding = {10, 5, 10, 5};
    row.spacing = 10;
    row.children.push_back(widgetNode(e, "Fixed", Extent::units(100)));
    row.children.push_back(widgetNode(e, "Quarter", Extent::percent(25), Extent::units(20)));
    row.children.push_back(widgetNode(e, "One", Extent::weight(1)));
    row.children.push_back(widgetNode(e, "Two", Extent::weight(2)));
    const auto placed = kb::ui::layoutRects(row, {{420, 100}, 1.0f, {}, 44.0f});
    // Inner 400 wide from x 10; 30 of spacing; 100 + 100 fixed; 170 left for 1:2.
    EXPECT_FLOAT_EQ(rectOf(placed, "Fixed").min.x, 10);
    EXPECT_FLOAT_EQ(rectOf(placed, "Quarter").min.x, 120);
    EXPECT_FLOAT_EQ(rectOf(placed, "Quarter").size.x, 100);
    // Smaller on the cross axis: centred in the row's inner height (40 tall, from y 30).
    EXPECT_FLOAT_EQ(rectOf(placed, "Quarter").min.y, 25 + 5 + 10);
    EXPECT_NEAR(rectOf(placed, "One").size.x, 170.0f / 3, 1e-3);
    EXPECT_NEAR(rectOf(placed, "Two").min.x, 230 + 10 + 170.0f / 3, 1e-3);
    EXPECT_NEAR(rectOf(placed, "Two").max().x, 410, 1e-3);
}

TEST(Layout, AColumnWithoutWeightsKeepsItsChildrenTogetherInTheMiddleAndPlacesTheirObjects) {
    kb::Engine e;
    LayoutNode top = widgetNode(e, "Panel");
    LayoutNode column;
    column.kind = LayoutNode::Kind::Column;
    column.spacing = 20;
    for (const char* name : {"A", "B"}) {
        column.children.push_back(widgetNode(e, name, Extent::units(200), Extent::units(40)));
        column.children.back().object->setParent(top.object.get());
    }
    top.children.push_back(column);
    kb::ui::applyLayout(top, {{540, 960}, 1.0f, {}, 44.0f});
    const auto* a = top.object->find("A")->getComponent<kb::RectTransform>();
    EXPECT_EQ(a->size, kb::Vec2(200, 40));
    // 100 tall in all, centred: A's centre 30 above the panel's, B's 30 below (local y is up).
    EXPECT_FLOAT_EQ(top.object->find("A")->localPosition().y, 30);
    EXPECT_FLOAT_EQ(top.object->find("B")->localPosition().y, -30);
}

TEST(Layout, GridsSafeAreasAndTouchTargets) {
    kb::Engine e;
    LayoutNode top;
    top.kind = LayoutNode::Kind::Stack;
    top.safeArea = true;
    LayoutNode grid;
    grid.kind = LayoutNode::Kind::Grid;
    grid.columns = 2;
    grid.rowHeight = 50;
    grid.spacing = 10;
    grid.height = Extent::units(170);
    grid.align = {0.5f, 0.0f};
    for (const char* name : {"G0", "G1", "G2"}) grid.children.push_back(widgetNode(e, name));
    top.children.push_back(grid);
    LayoutNode small = widgetNode(e, "Small", Extent::units(20), Extent::units(20));
    small.touchTarget = true;
    small.align = {1.0f, 1.0f};
    top.children.push_back(small);

    kb::ui::LayoutContext context{{500, 900}, 2.0f, {0, 80, 0, 40}, 44.0f};
    const auto placed = kb::ui::layoutRects(top, context);
    // The notch (80 px at scale 2) pushes the grid 40 units down; cells 245 wide.
    EXPECT_EQ(rectOf(placed, "G0").min, kb::Vec2(0, 40));
    EXPECT_EQ(rectOf(placed, "G2").min, kb::Vec2(0, 100));
    EXPECT_FLOAT_EQ(rectOf(placed, "G1").min.x, 255);
    EXPECT_FLOAT_EQ(rectOf(placed, "G1").size.x, 245);
    // 20 units are 40 px: grown to 22 units (44 px), above the 20-unit home bar.
    EXPECT_EQ(rectOf(placed, "Small").size, kb::Vec2(22, 22));
    EXPECT_EQ(rectOf(placed, "Small").max(), kb::Vec2(500, 880));
}

}  // namespace
