/*
 * Walks a screen's node tree from the top down, turns size rules into rectangles and writes those
 * of widgets onto their objects. A parent cuts its padded inner area into slots, fit() sizes and
 * aligns each child in its slot, and run() places the child and goes on into its children. The
 * result depends only on the tree and the LayoutContext, which lets ScreenLayout::ensure() skip
 * the walk while neither has changed. Placing and reporting share this one walk, so both give the
 * same rectangles for the same input.
 */
#include "platform/ui/layout.hpp"

#include <algorithm>
#include <cmath>

#include "platform/ui/widgets.hpp"

namespace kb::ui {
namespace {

// In window pixels. The walk does not read this: it takes the insets from its LayoutContext, so a
// new value reaches a screen only through a context that carries it.
Insets gSafeInsets;

// One walk over a tree. It holds the context by reference, so it must not outlive the call that
// made it.
struct Pass {
    const LayoutContext& context;
    std::vector<PlacedWidget>* rects = nullptr;  // collect instead of (as well as) placing
    bool place = true;

    // The touch size in canvas units: 44 pixels at 2 pixels per unit give 22 units. The lower
    // bound keeps a zero scale from dividing by zero.
    float minTouch() const { return context.minTouchPixels / std::max(context.pixelsPerUnit, 1e-3f); }

    // A pressable widget, or a container that holds one directly (a place kept for a button, two
    // buttons shown by turns): never laid out smaller than a touch target.
    static bool pressable(const LayoutNode& node) {
        if (node.touchTarget) return true;
        if (node.kind == LayoutNode::Kind::Widget) return false;
        return std::any_of(node.children.begin(), node.children.end(), [](const LayoutNode& c) {
            return c.kind == LayoutNode::Kind::Widget && c.touchTarget;
        });
    }

    // A size across `reference` units: auto fills it.
    static float resolve(const Extent& e, float reference) {
        switch (e.kind) {
            case Extent::Kind::Units:
                return e.value;
            case Extent::Kind::Percent:
                return reference * e.value / 100.0f;
            case Extent::Kind::Auto:
            case Extent::Kind::Weight:
                return reference;
        }
        return reference;
    }

    // The area left for children. Padding is in canvas units but the safe insets are in pixels,
    // hence the scaling: 60 pixels at 3 per unit add 20 units. Padding larger than the rectangle
    // gives size zero, never a negative one.
    Rect inner(const LayoutNode& node, const Rect& rect) const {
        Insets p = node.padding;
        if (node.safeArea) {
            const float k = 1.0f / std::max(context.pixelsPerUnit, 1e-3f);
            p.left += context.safeInsets.left * k;
            p.top += context.safeInsets.top * k;
            p.right += context.safeInsets.right * k;
            p.bottom += context.safeInsets.bottom * k;
        }
        Rect r;
        r.min = rect.min + Vec2{p.left, p.top};
        r.size = glm::max(rect.size - Vec2{p.left + p.right, p.top + p.bottom}, Vec2{0.0f});
        return r;
    }

    // The node's rectangle inside a slot: its size (auto fills, given main sizes win), aligned.
    Rect fit(const LayoutNode& node, const Rect& slot, Vec2 reference, int mainAxis, float mainSize) const {
        Vec2 size{resolve(node.width, reference.x), resolve(node.height, reference.y)};
        if (node.width.kind == Extent::Kind::Auto || node.width.kind == Extent::Kind::Weight)
            size.x = slot.size.x;
        if (node.height.kind == Extent::Kind::Auto || node.height.kind == Extent::Kind::Weight)
            size.y = slot.size.y;
        // The main size was already shared out by line(), so it replaces the node's own width or
        // height here.
        if (mainAxis >= 0) size[mainAxis] = mainSize;
        if (pressable(node)) size = glm::max(size, Vec2{minTouch()});
        Rect r;
        r.size = size;
        // A child larger than its slot spills over by its alignment: 44 units centred in a slot of
        // 30 start 7 units before it.
        r.min = slot.min + (slot.size - size) * node.align + node.offset;
        return r;
    }

    // parentCentre is the centre of the nearest enclosing widget. Containers pass it on unchanged
    // because they have no object; a widget hands its own centre to its children.
    void run(LayoutNode& node, const Rect& rect, Vec2 parentCentre) {
        Vec2 centre = parentCentre;
        if (node.kind == LayoutNode::Kind::Widget) {
            if (GameObject* o = node.object.get()) {
                if (rects) rects->push_back({o, rect});
                if (place) {
                    RectTransform* t = o->getComponent<RectTransform>();
                    if (!t) t = o->addComponent<RectTransform>();
                    t->size = rect.size;
                    t->anchor = {0.5f, 0.5f};
                    const Vec2 d = rect.centre() - parentCentre;
                    // Layout y runs down and object y runs up, so y changes sign. The object's z
                    // is kept.
                    o->setLocalPosition({d.x, -d.y, o->localPosition().z});
                }
            }
            centre = rect.centre();
        }
        if (node.children.empty()) return;
        const Rect in = inner(node, rect);
        switch (node.kind) {
            case LayoutNode::Kind::Row:
                line(node, in, 0, centre);
                break;
            case LayoutNode::Kind::Column:
                line(node, in, 1, centre);
                break;
            case LayoutNode::Kind::Grid:
                grid(node, in, centre);
                break;
            case LayoutNode::Kind::Widget:
            case LayoutNode::Kind::Stack:
                for (LayoutNode& child : node.children) run(child, fit(child, in, in.size, -1, 0.0f), centre);
                break;
        }
    }

    // A row (axis 0) or a column (axis 1): fixed sizes first, then the weights share what is left; with
    // no weights the children sit together in the middle.
    void line(LayoutNode& node, const Rect& in, int axis, Vec2 centre) {
        const std::size_t n = node.children.size();
        // run() returns early for a node without children, so n is at least 1 and n - 1 cannot
        // wrap around.
        const float avail = in.size[axis] - node.spacing * static_cast<float>(n - 1);
        std::vector<float> sizes(n, 0.0f);
        float fixed = 0.0f;
        float weights = 0.0f;
        for (std::size_t i = 0; i < n; ++i) {
            const LayoutNode& c = node.children[i];
            const Extent& e = axis == 0 ? c.width : c.height;
            if (e.kind == Extent::Kind::Units || e.kind == Extent::Kind::Percent) {
                sizes[i] = resolve(e, in.size[axis]);
                // Raised before the weights share the rest, so siblings give up the room instead
                // of being overlapped.
                if (pressable(c)) sizes[i] = std::max(sizes[i], minTouch());
                fixed += sizes[i];
            } else {
                weights += e.kind == Extent::Kind::Weight ? std::max(e.value, 0.0f) : 1.0f;
            }
        }
        // With 300 units, spacing 10 and children of 100 units, weight 1 and weight 3, 280 are
        // available and 180 left: the weights get 45 and 135, and the children start at 0, 110 and
        // 165.
        const float left = std::max(avail - fixed, 0.0f);
        float used = fixed;
        for (std::size_t i = 0; i < n; ++i) {
            const LayoutNode& c = node.children[i];
            const Extent& e = axis == 0 ? c.width : c.height;
            if (e.kind == Extent::Kind::Units || e.kind == Extent::Kind::Percent) continue;
            const float w = e.kind == Extent::Kind::Weight ? std::max(e.value, 0.0f) : 1.0f;
            sizes[i] = weights > 0.0f ? left * w / weights : 0.0f;
            // Raising a weighted child does not shrink the others, so a crowded line can run past
            // its end.
            if (pressable(c)) sizes[i] = std::max(sizes[i], minTouch());
            used += sizes[i];
        }
        float at = in.min[axis] + (weights > 0.0f ? 0.0f : std::max(avail - used, 0.0f) * 0.5f);
        for (std::size_t i = 0; i < n; ++i) {
            Rect slot = in;
            slot.min[axis] = at;
            slot.size[axis] = sizes[i];
            run(node.children[i], fit(node.children[i], slot, in.size, axis, sizes[i]), centre);
            at += sizes[i] + node.spacing;
        }
    }

    // Fills row by row. Five children in two columns need three rows, and index 3 lands in column
    // 1, row 1.
    void grid(LayoutNode& node, const Rect& in, Vec2 centre) {
        const int columns = std::max(node.columns, 1);
        const int n = static_cast<int>(node.children.size());
        const int rows = (n + columns - 1) / columns;
        const Vec2 cell{
            (in.size.x - node.spacing * static_cast<float>(columns - 1)) / static_cast<float>(columns),
            node.rowHeight > 0.0f
                ? node.rowHeight
                : (in.size.y - node.spacing * static_cast<float>(rows - 1)) / static_cast<float>(rows)};
        for (int i = 0; i < n; ++i) {
            Rect slot;
            slot.size = glm::max(cell, Vec2{0.0f});
            slot.min = in.min + Vec2{static_cast<float>(i % columns), static_cast<float>(i / columns)} *
                                    (slot.size + Vec2{node.spacing});
            LayoutNode& child = node.children[static_cast<std::size_t>(i)];
            run(child, fit(child, slot, slot.size, -1, 0.0f), centre);
        }
    }

    void top(LayoutNode& root) {
        const Rect space{{0.0f, 0.0f}, context.space};
        // A top widget of its own size that keeps to the safe area is placed within it (a notice
        // under the notch); one that fills the screen keeps its content within it instead.
        const bool sized = root.width.kind == Extent::Kind::Units || root.height.kind == Extent::Kind::Units;
        if (root.kind == LayoutNode::Kind::Widget && root.safeArea && sized) {
            LayoutNode plain;
            plain.safeArea = true;
            const Rect safe = inner(plain, space);
            // The safe area is already taken off the slot; left on, inner() would take it off the
            // content a second time. The flag is put back for the next layout.
            root.safeArea = false;
            run(root, fit(root, safe, safe.size, -1, 0.0f), space.centre());
            root.safeArea = true;
            return;
        }
        run(root, fit(root, space, context.space, -1, 0.0f), space.centre());
    }
};

}  // namespace

Insets safeAreaInsets() {
    return gSafeInsets;
}

void setSafeAreaInsets(Insets pixels) {
    gSafeInsets = pixels;
}

void applyLayout(LayoutNode& root, const LayoutContext& context) {
    Pass{context}.top(root);
}

// Works the rectangles out afresh without moving or changing an object. Parents come before their
// children, and widgets whose object is gone are left out.
std::vector<PlacedWidget> layoutRects(LayoutNode& root, const LayoutContext& context) {
    std::vector<PlacedWidget> out;
    Pass pass{context, &out, false};
    pass.top(root);
    return out;
}

// The first call lays out because dirty_ starts true. An edit to root goes unnoticed until
// markDirty() is called or the context changes.
void ScreenLayout::ensure(const LayoutContext& context) {
    if (!dirty_ && context == last_) return;
    applyLayout(root, context);
    last_ = context;
    dirty_ = false;
}

}  // namespace kb::ui
