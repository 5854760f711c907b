/*
 * Lays a screen out for a window shape without drawing it and lists its problems as readable
 * lines. checkScreen() builds a described screen in an engine of its own and passes it to
 * checkLaidOut(), which lays out the canvases, keeps the widgets that show something as boxes in
 * window pixels, and tests the boxes first one by one, then in pairs. The boxes point into the
 * list of laid-out nodes, so that list has to live as long as they do.
 */
#include "platform/render/ui_check.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/render/ui_layout.hpp"
#include "platform/ui/pointer.hpp"
#include "platform/ui/widgets.hpp"

namespace kb::render {
namespace {

// Rounding allowance of the comparisons below: an edge 0.4 past the window still passes. Window
// pixels, except in the text check, where it counts in the rectangle's units.
constexpr float kSlack = 0.5f;

// The upright bounds of a widget's four corners, y down; a turned widget is judged by these
// bounds, not by its outline.
struct Box {
    const UiNode* node;
    std::string path;
    Vec2 min, max;
};

// Goes up from the widget and stops after `top`, giving "Panel/Row/Label" for a label under Panel.
// For `top` itself the path is its name alone.
std::string pathFrom(const GameObject& o, const GameObject& top) {
    std::string path = o.name();
    for (const GameObject* p = o.parent(); p && &o != &top && p != top.parent(); p = p->parent())
        path = p->name() + "/" + path;
    return path;
}

// A plain container shows nothing and gets no box, so it can neither overlap nor be off screen.
bool draws(const GameObject& o, float alpha) {
    if (alpha <= 0.01f) return false;
    const auto* image = o.getComponent<Image>();
    const auto* text = o.getComponent<Text>();
    return (image && image->enabled() && image->color.a > 0.01f) ||
           (text && text->enabled() && !text->text.empty());
}

bool inside(const Box& a, const Box& b) {  // a within b
    return a.min.x >= b.min.x - kSlack && a.min.y >= b.min.y - kSlack && a.max.x <= b.max.x + kSlack &&
           a.max.y <= b.max.y + kSlack;
}

// The slack works the other way round than in inside(): boxes that touch, or overlap by less than
// half a pixel, do not cross. With one ending at 100 and the next starting at 99.7, 99.7 is not
// below 99.5.
bool crosses(const Box& a, const Box& b) {
    return a.min.x < b.max.x - kSlack && b.min.x < a.max.x - kSlack && a.min.y < b.max.y - kSlack &&
           b.min.y < a.max.y - kSlack;
}

std::string px(float v) {
    return std::to_string(static_cast<int>(std::lround(v)));
}

}  // namespace

const std::vector<UiShape>& uiShapes() {
    static const std::vector<UiShape> shapes = {
        {"540x960", {540.0f, 960.0f}, {}},
        {"1080x2400", {1080.0f, 2400.0f}, {}},
        {"1536x2048", {1536.0f, 2048.0f}, {}},
        {"1280x720", {1280.0f, 720.0f}, {}},
        {"1080x2400 notch", {1080.0f, 2400.0f}, {0.0f, 130.0f, 0.0f, 70.0f}},
    };
    return shapes;
}

std::vector<std::string> checkLaidOut(const Engine& engine, const GameObject& top, const UiShape& shape,
                                      TextAtlas& atlas, float minTouch) {
    // The insets are shared by the whole program: they are swapped for the shape's only while the
    // layout runs, then put back.
    const ui::Insets saved = ui::safeAreaInsets();
    ui::setSafeAreaInsets(shape.safeInsets);
    const std::vector<UiNode> nodes = layoutCanvases(engine, shape.window);
    ui::setSafeAreaInsets(saved);

    std::vector<std::string> out;
    const std::string at = " at " + shape.name;
    std::vector<Box> boxes;
    for (const UiNode& n : nodes) {
        const GameObject& o = *n.object;
        if (&o != &top && !o.isChildOf(top)) continue;
        if (!o.getComponent<RectTransform>() || !draws(o, n.alpha)) continue;
        const auto c = screenCorners(n);
        Box b{&n, pathFrom(o, top), c[0], c[0]};
        for (const Vec2& v : c) {
            b.min = glm::min(b.min, v);
            b.max = glm::max(b.max, v);
        }
        boxes.push_back(b);
    }
    const Vec2 safeMin{shape.safeInsets.left, shape.safeInsets.top};
    const Vec2 safeMax = shape.window - Vec2{shape.safeInsets.right, shape.safeInsets.bottom};
    for (const Box& b : boxes) {
        if (b.min.x < -kSlack || b.min.y < -kSlack || b.max.x > shape.window.x + kSlack ||
            b.max.y > shape.window.y + kSlack)
            out.push_back(b.path + " is off screen" + at);
        const GameObject& o = *b.node->object;
        const bool pressable = o.getComponent<Button>() || o.getComponent<PointerHandler>();
        if (pressable) {
            const Vec2 size = b.max - b.min;
            // The shorter side decides: for a target of 44, a side of 43.5 passes and 43 is
            // reported.
            if (std::min(size.x, size.y) < minTouch - kSlack)
                out.push_back(b.path + " is " + px(size.x) + "x" + px(size.y) + " px, under the " +
                              px(minTouch) + " px touch target" + at);
            if (b.min.x < safeMin.x - kSlack || b.min.y < safeMin.y - kSlack ||
                b.max.x > safeMax.x + kSlack || b.max.y > safeMax.y + kSlack)
                out.push_back(b.path + " is outside the safe area" + at);
        }
        // The face is picked by the size in window pixels, while the measuring is done in the
        // rectangle's own units. Without a loaded font the texts go unchecked.
        if (const Text* t = o.getComponent<Text>(); t && !t->text.empty() && atlas.loaded()) {
            const RectTransform* r = o.getComponent<RectTransform>();
            if (FontFace* face = atlas.face(t->fontSize * b.node->pixelScale)) {
                int lines = 0;
                const Vec2 need = TextAtlas::measure(*face, t->text, t->fontSize, r->size.x, &lines);
                const float gap = face->lineGap * t->fontSize / static_cast<float>(face->pixelSize);
                // Wrapping already keeps lines inside the width, so only a piece that cannot be
                // broken, such as a long word, is too wide. The gap taken off is the one measure()
                // counts under the last line.
                if (need.x > r->size.x + kSlack || need.y - gap > r->size.y + kSlack)
                    out.push_back(b.path + " \"" + t->text + "\" does not fit its " + px(r->size.x) + "x" +
                                  px(r->size.y) + " box" + at);
            }
        }
    }
    // Null for an object that draws nothing, and for the missing parent of a root.
    auto boxOf = [&](const GameObject* o) -> const Box* {
        for (const Box& b : boxes)
            if (b.node->object == o) return &b;
        return nullptr;
    };
    auto overlap = [](const Box& a, const Box& b) { return crosses(a, b) && !inside(a, b) && !inside(b, a); };
    // Looks among a's ancestors below `top` for one that covers b whole without being b or an
    // ancestor of b. For a button on a lock panel over a card, a is the button, b the card, and
    // the panel is the cover.
    auto onOverlay = [&](const Box& a, const Box& b) {
        for (const GameObject* o = a.node->object->parent(); o && o != &top; o = o->parent())
            if (const Box* cover = boxOf(o);
                cover && o != b.node->object && !b.node->object->isChildOf(*o) && inside(b, *cover))
                return true;
        return false;
    };
    for (std::size_t i = 0; i < boxes.size(); ++i)
        for (std::size_t j = i + 1; j < boxes.size(); ++j) {
            const Box& a = boxes[i];
            const Box& b = boxes[j];
            if (!overlap(a, b)) continue;
            // Said once, of the outermost pair: a label overlaps with its button.
            const Box* pa = boxOf(a.node->object->parent());
            // A parent that draws nothing has no box and cannot speak for its child, so the
            // child's own pair is reported then.
            const Box* pb = boxOf(b.node->object->parent());
            if ((pa && overlap(*pa, b)) || (pb && overlap(a, *pb))) continue;
            // A widget on an overlay that covers the other whole (a lock over a card) is meant to be over it.
            if (onOverlay(a, b) || onOverlay(b, a)) continue;
            out.push_back(a.path + " and " + b.path + " overlap" + at);
        }
    return out;
}

// Each call has a fresh engine, so no other screen gets into the layout. The sample contents go in
// before the check, and the texts are measured with them. The file's errors are returned as they
// are; layout problems get the screen's name in front.
std::vector<std::string> checkScreen(const ui::ScreenDesc& desc, const UiShape& shape, TextAtlas& atlas) {
    Engine engine;
    GameObject* canvas = engine.createObject("Canvas");
    canvas->addComponent<Canvas>();
    canvas->addComponent<RectTransform>()->size = {540.0f, 960.0f};
    LogCapture quiet;
    const ui::BuiltScreen screen = ui::buildScreen(engine, canvas, desc);
    if (!screen.errors.empty()) return screen.errors;
    screen.top->setActive(true);
    if (desc.sample) desc.sample(screen);
    std::vector<std::string> out = checkLaidOut(engine, *screen.top, shape, atlas, ui::theme().minTouch);
    for (std::string& line : out) line = desc.name + ": " + line;
    return out;
}

}  // namespace kb::render
