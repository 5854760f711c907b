#pragma once
// Containers: rows, columns, stacks and grids that place a screen's widgets from its size, so one
// screen fits a small phone, a tall one, a tablet or a landscape window. Containers are layout only:
// they own no object, so a widget keeps its place in the object tree (its name path, its drawing and
// activation order) wherever a designer moves it. A screen's layout lives on its top object and is
// worked out again whenever the space it gets or the window's scale changes.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/math.hpp"
#include "platform/core/ref.hpp"

namespace kb::ui {

// A size along one axis: canvas units, a percent of the container's inner size, or a weight that
// shares what the fixed sizes leave. Auto fills the cross axis and weighs 1 along the main axis.
struct Extent {
    enum class Kind { Auto, Units, Percent, Weight };
    Kind kind = Kind::Auto;
    float value = 0.0f;

    static Extent units(float v) { return {Kind::Units, v}; }
    static Extent percent(float v) { return {Kind::Percent, v}; }
    static Extent weight(float v) { return {Kind::Weight, v}; }
};

struct Insets {
    float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;
    bool operator==(const Insets&) const = default;
};

// A rectangle in layout space: canvas units, origin at the screen's top left, y down.
struct Rect {
    Vec2 min{0.0f};
    Vec2 size{0.0f};
    Vec2 centre() const { return min + size * 0.5f; }
    Vec2 max() const { return min + size; }
};

struct LayoutNode {
    enum class Kind { Widget, Row, Column, Stack, Grid };
    Kind kind = Kind::Widget;
    Extent width, height;
    // Where a node sits in the room it is given when it is smaller (0..1 each way, y down), and a
    // nudge from there in canvas units (y down).
    Vec2 align{0.5f, 0.5f};
    Vec2 offset{0.0f};
    Insets padding;
    float spacing = 0.0f;
    int columns = 1;         // grids
    float rowHeight = 0.0f;  // grids: 0 shares the height between the rows
    // Keeps the container's content inside the window's safe area (notches, rounded corners).
    bool safeArea = false;
    // A pressable widget is never laid out smaller than the smallest touch target on screen.
    bool touchTarget = false;
    // Containers: the name code fills it by, with copies of the screen's templates.
    std::string slot;
    // Widgets: the object placed, its rectangle set from the layout.
    Ref<GameObject> object;
    std::vector<LayoutNode> children;
};

// What the layout of a screen depends on besides its own tree.
struct LayoutContext {
    Vec2 space{0.0f};         // the room the screen's top node gets, canvas units
    float pixelsPerUnit = 1;  // window pixels per canvas unit
    Insets safeInsets;        // in window pixels
    float minTouchPixels = 44.0f;
    bool operator==(const LayoutContext&) const = default;
};

// Window-pixel insets of the device's safe area (a notch, a home bar), set by the window backend or by
// a check that simulates a phone; every screen keeps its safe-area containers inside them.
Insets safeAreaInsets();
void setSafeAreaInsets(Insets pixels);

// Places every widget of `root` in `space` (the top node's parent room, y down from its top left).
// Each widget object's rectangle becomes its node's size, centred at its node's centre relative to
// the nearest enclosing widget (the top widget relative to `space`'s centre).
void applyLayout(LayoutNode& root, const LayoutContext& context);

// The computed rectangle of every widget node of the last layout, in layout space, by object.
struct PlacedWidget {
    GameObject* object = nullptr;
    Rect rect;
};
std::vector<PlacedWidget> layoutRects(LayoutNode& root, const LayoutContext& context);

// The layout of the screen whose top object carries it. The renderer's walk lays the screen out on
// its first visit and whenever the room or the scale changed since.
class ScreenLayout : public Component {
  public:
    LayoutNode root;
    std::string source;      // the file it came from, for reports
    float minTouch = 44.0f;  // window pixels, from the theme
    // Lays out again if `context` differs from the last one (or the tree changed: markDirty()).
    void ensure(const LayoutContext& context);
    void markDirty() { dirty_ = true; }

  private:
    LayoutContext last_;
    bool dirty_ = true;
};

}  // namespace kb::ui
