/*
 * Flattens the trees under the enabled canvases into one list of nodes, each with its matrix to
 * window pixels and the opacity and input flags inherited on the way down. A node stands before
 * its descendants, so drawing takes the list forwards, while the hit tests take it backwards and
 * meet the topmost widget first. Nodes hold plain object pointers, so a list is good only while
 * those objects live, and it shows the layout as it was when built.
 */
#include "platform/render/ui_layout.hpp"

#include <algorithm>

#include "platform/core/engine.hpp"
#include "platform/ui/layout.hpp"
#include "platform/ui/pointer.hpp"
#include "platform/ui/widgets.hpp"

namespace kb::render {
namespace {

// A nested canvas is reached by the walk of the one around it, so taking it as a root too would
// list its widgets twice. A canvas above counts even when switched off.
bool underAnotherCanvas(const GameObject& object) {
    for (const GameObject* o = object.parent(); o; o = o->parent())
        if (o->getComponent<Canvas>()) return true;
    return false;
}

// Adds the object's node, then its descendants' nodes. Returning early leaves out the whole
// subtree, not just this object.
void walk(GameObject& object, const UiNode& parent, std::vector<UiNode>& out) {
    if (!object.activeInHierarchy()) return;
    // A nested canvas switched off hides its part of the tree.
    if (const Canvas* c = object.getComponent<Canvas>(); c && !c->enabled()) return;

    // A screen laid out by containers places its widgets before they are read.
    if (ui::ScreenLayout* screen = object.getComponent<ui::ScreenLayout>())
        screen->ensure({parent.size, parent.pixelScale, ui::safeAreaInsets(), screen->minTouch});

    // Starting from the parent's node hands down the matrix, opacity, fade and input flags; the
    // steps below only narrow or extend them.
    UiNode node = parent;
    node.object = &object;
    const RectTransform* rect = object.getComponent<RectTransform>();
    // An object without a rectangle sits at its parent's centre and takes the parent's size, so
    // children anchored inside it still find the parent's edges.
    const Vec2 anchor = rect ? rect->anchor : Vec2{0.5f};
    node.size = rect ? rect->size : parent.size;

    const Vec3 p = object.localPosition();
    const Vec3 s = object.localScale();
    const Quat q = object.localRotation();
    // Anchors run from 0 to 1 across the parent from its bottom left. In a parent 800 wide, anchor
    // x 1 gives 400, and a local position of -20 puts the centre at 380.
    const Vec2 offset = (anchor - 0.5f) * parent.size + Vec2{p.x, p.y};
    // The matrix columns are the rotated, scaled axes with depth dropped, so a turn out of the
    // screen plane shows as a shortened axis.
    const Vec3 ax = q * Vec3{s.x, 0.0f, 0.0f};
    const Vec3 ay = q * Vec3{0.0f, s.y, 0.0f};
    const glm::mat3 local{Vec3{ax.x, ax.y, 0.0f}, Vec3{ay.x, ay.y, 0.0f}, Vec3{offset, 1.0f}};
    node.toScreen = parent.toScreen * local;
    // Measured along the local y axis, so under uneven scaling the height decides.
    node.pixelScale = glm::length(Vec2{node.toScreen[1]});

    // Group opacities multiply: 0.5 inside 0.5 gives 0.25. The flags can only be turned off on the
    // way down; a child group can't restore what one above forbids.
    if (const CanvasGroup* g = object.getComponent<CanvasGroup>(); g && g->enabled()) {
        node.alpha *= std::clamp(g->alpha, 0.0f, 1.0f);
        node.interactable = node.interactable && g->interactable;
        node.blocksRaycasts = node.blocksRaycasts && g->blocksRaycasts;
    }
    if (const FadeIn* f = object.getComponent<FadeIn>(); f && f->enabled()) node.fade *= f->opacity();
    out.push_back(node);
    // Copied: the list cannot change here, but a walk over a copy is what every other pass does.
    const std::vector<GameObject*> children = object.children();
    for (GameObject* child : children) walk(*child, node, out);
}

}  // namespace

std::vector<UiNode> layoutCanvases(const Engine& engine, Vec2 windowSize) {
    // The enabled canvases as they were listed, not searched for: a scene of many objects pays nothing.
    std::vector<Canvas*> roots;
    // The list is not tied to one engine, so canvases of others are filtered out here.
    for (Canvas* c : Canvas::enlisted())
        if (&c->gameObject().engine() == &engine && !underAnotherCanvas(c->gameObject())) roots.push_back(c);
    // By sorting order, and in the order they were made where that is the same.
    std::sort(roots.begin(), roots.end(), [](const Canvas* a, const Canvas* b) {
        // std::sort does not keep equal elements in order, hence the second key.
        return a->sortingOrder != b->sortingOrder ? a->sortingOrder < b->sortingOrder
                                                  : a->enlistOrder() < b->enlistOrder();
    });

    std::vector<UiNode> out;
    for (Canvas* canvas : roots) {
        GameObject& object = canvas->gameObject();
        float scale = 1.0f;
        if (const RectTransform* r = object.getComponent<RectTransform>();
            r && r->size.x > 0 && r->size.y > 0)
            scale = std::min(windowSize.x / r->size.x, windowSize.y / r->size.y);
        // The root stands for the whole window: children anchored to an edge sit on that edge.
        UiNode root;
        // A rectangle of 800 x 600 in a window of 1600 x 900 gets scale 1.5, the smaller of 2 and
        // 1.5, and the root becomes about 1067 x 600 units.
        root.size = windowSize / scale;
        // Moves the origin to the window's centre and flips y: at scale 1.5 in a window 900 high,
        // local y 300 lands on pixel row 0.
        root.toScreen = glm::mat3{Vec3{scale, 0.0f, 0.0f}, Vec3{0.0f, -scale, 0.0f},
                                  Vec3{windowSize.x * 0.5f, windowSize.y * 0.5f, 1.0f}};
        root.pixelScale = scale;
        root.object = &object;
        // The walk starts at the children, so the canvas's own group has to be applied here.
        if (const CanvasGroup* g = object.getComponent<CanvasGroup>(); g && g->enabled()) {
            root.alpha = std::clamp(g->alpha, 0.0f, 1.0f);
            root.interactable = g->interactable;
            root.blocksRaycasts = g->blocksRaycasts;
        }
        out.push_back(root);
        const std::vector<GameObject*> children = object.children();
        for (GameObject* child : children) walk(*child, root, out);
    }
    return out;
}

std::array<Vec2, 4> screenCorners(const UiNode& node) {
    const Vec2 h = node.size * 0.5f;
    auto at = [&](float x, float y) { return Vec2{node.toScreen * Vec3{x, y, 1.0f}}; };
    return {at(-h.x, -h.y), at(h.x, -h.y), at(h.x, h.y), at(-h.x, h.y)};
}

// Takes the pixel back into local units, so rotated widgets are tested by their true shape; edges
// count as inside. A node scaled to nothing has no inverse and contains no pixel.
bool contains(const UiNode& node, Vec2 pixel) {
    const float det = glm::determinant(node.toScreen);
    if (det == 0.0f) return false;
    const Vec3 local = glm::inverse(node.toScreen) * Vec3{pixel, 1.0f};
    const Vec2 h = node.size * 0.5f;
    return local.x >= -h.x && local.x <= h.x && local.y >= -h.y && local.y <= h.y;
}

bool clickable(const Button& button, const UiNode& node) {
    return button.interactable && button.isActiveAndEnabled() && node.interactable;
}

// The pointer leads into `nodes` and is lost when that vector changes.
const UiNode* nodeOf(const std::vector<UiNode>& nodes, const GameObject* object) {
    const auto it =
        std::find_if(nodes.begin(), nodes.end(), [&](const UiNode& n) { return n.object == object; });
    return it == nodes.end() ? nullptr : &*it;
}

PointerTarget pointerTargetAt(const std::vector<UiNode>& nodes, Vec2 pixel) {
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
        const UiNode& node = *it;
        if (!node.blocksRaycasts) continue;
        const Image* image = node.object->getComponent<Image>();
        // The fade is left out, so a panel still fading in already catches the pointer.
        const bool visibleImage = image && image->enabled() && image->color.a * node.alpha > 0.001f;
        const Button* own = node.object->getComponent<Button>();
        const PointerHandler* handler = node.object->getComponent<PointerHandler>();
        if (!visibleImage && !(own && own->enabled()) && !(handler && handler->enabled())) continue;
        if (!contains(node, pixel)) continue;
        // Climbs from the widget hit to the nearest enabled handler or button; on one object the
        // handler is asked first. An owner that takes no input ends the climb with an empty target
        // instead of passing the press further up.
        for (GameObject* o = node.object; o; o = o->parent()) {
            if (auto* h = o->getComponent<PointerHandler>(); h && h->enabled()) {
                const UiNode* owner = nodeOf(nodes, o);
                return owner && owner->interactable ? PointerTarget{nullptr, h} : PointerTarget{};
            }
            if (Button* b = o->getComponent<Button>(); b && b->enabled()) {
                const UiNode* owner = nodeOf(nodes, o);
                return owner && clickable(*b, *owner) ? PointerTarget{b, nullptr} : PointerTarget{};
            }
            // The canvas's own object has been tested by now; nothing outside it can claim the
            // press.
            if (o->getComponent<Canvas>()) break;
        }
        // A visible image with no owner still swallows the press, so a panel covers the buttons
        // beneath it.
        return {};
    }
    return {};
}

// Handlers are ignored here: an object with only a handler does not catch the pointer, so the
// result can differ from pointerTargetAt.
Button* buttonAt(const std::vector<UiNode>& nodes, Vec2 pixel) {
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
        const UiNode& node = *it;
        if (!node.blocksRaycasts) continue;
        const Image* image = node.object->getComponent<Image>();
        const bool visibleImage = image && image->enabled() && image->color.a * node.alpha > 0.001f;
        Button* own = node.object->getComponent<Button>();
        if (!visibleImage && !(own && own->enabled())) continue;
        if (!contains(node, pixel)) continue;
        // The press goes to the nearest button at or above what it hit, as with a label on a button.
        for (GameObject* o = node.object; o; o = o->parent()) {
            if (Button* b = o->getComponent<Button>(); b && b->enabled()) {
                const auto owner =
                    std::find_if(nodes.begin(), nodes.end(), [&](const UiNode& n) { return n.object == o; });
                // A greyed button ends the search too, and a button above it or beneath it does
                // not get the press.
                return owner != nodes.end() && clickable(*b, *owner) ? b : nullptr;
            }
            if (o->getComponent<Canvas>()) break;
        }
        return nullptr;
    }
    return nullptr;
}

}  // namespace kb::render
