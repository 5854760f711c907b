/*
 * Turns a screen's JSON file into a tree of game objects plus the layout tree that places them,
 * and falls back to a plain generated screen when the file is refused. ScreenReader parses and
 * checks the text into NodeDesc values, checkNeeds compares them with what the game binds, and
 * build makes objects and LayoutNodes from them. A container exists only in the layout tree, so
 * names, paths and object parents skip over it. The built top object keeps the ScreenLayout and
 * the templates, which instantiate, screenOf and moveIntoSlot rely on later.
 */
#include "platform/ui/screen_file.hpp"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>

#include "platform/core/assets_dir.hpp"
#include "platform/core/data_file.hpp"
#include "platform/core/log.hpp"
#include "platform/ui/ui_file.hpp"

namespace kb::ui {
namespace {

// Both the reader and build recurse once per level, so this bounds the stack that a file can make
// them use.
constexpr int kMaxNodeDepth = 24;
// Counted over one whole file, templates and root together.
constexpr std::size_t kMaxNodes = 2000;

// None stands for a container, which gets no object. It is also what a refused node keeps, next to
// the error that was recorded for it.
enum class WidgetType { None, Box, Text, Button, Image, Group };

// One node as the file describes it, with the theme's styles already copied in and the file's own
// overrides applied on top. That is why build needs no theme, and why one description can be built
// many times as a template.
struct NodeDesc {
    LayoutNode layout;  // without objects or children
    WidgetType widget = WidgetType::None;
    std::string name;
    bool active = true;
    Color color = colors::white;
    // Tells a colour the file gave from the default white: a button's style colour and a sprite's
    // tint change only when this is set.
    bool hasColor = false;
    std::string sprite;
    std::string text;
    TextStyle textStyle;
    ButtonStyle buttonStyle;
    float radius = -1.0f;  // corner radius; below 0 for the style's (a button's) or none
    float fadeIn = 0.0f;   // seconds it fades in over each time it is shown; 0 for at once
    std::vector<NodeDesc> children;
};

// A name for a point given as fractions of the free space, x to the right and y downwards.
struct Named {
    const char* name;
    Vec2 at;
};
// With y growing downwards, "top" has y 0 and "bottom" y 1. The names are repeated in the message
// of align(), so a new one must be added there too.
constexpr Named kAligns[] = {
    {"centre", {0.5f, 0.5f}},   {"top", {0.5f, 0.0f}},        {"bottom", {0.5f, 1.0f}},
    {"left", {0.0f, 0.5f}},     {"right", {1.0f, 0.5f}},      {"topLeft", {0.0f, 0.0f}},
    {"topRight", {1.0f, 0.0f}}, {"bottomLeft", {0.0f, 1.0f}}, {"bottomRight", {1.0f, 1.0f}}};

// Reads one document into NodeDesc trees. Problems go to the error list and reading carries on, so
// a single pass reports as many as it can. The tree that comes back is fit to build only if the
// list stayed empty.
class ScreenReader {
  public:
    // The reader keeps a pointer into the document and a reference to the theme, so both must
    // outlive it.
    ScreenReader(const data::Document& document, std::vector<std::string>& errors, const Theme& theme)
        : r_(document, errors), theme_(theme), doc_(&document.root()) {}

    // Gives none only when there is no root to read at all. A tree that is returned may still hold
    // refused or half-read nodes, so callers look at the errors as well.
    std::optional<NodeDesc> read() {
        const json::Value* doc = doc_;
        if (!doc->isObject()) {
            r_.error("", "must be an object, not " + UiFileReader::kind(*doc));
            return std::nullopt;
        }
        r_.knownFields(*doc, "", {"root", "templates"});
        // Each template is a tree of its own that starts at depth 0, but its nodes use up the same
        // count as the root's. Unlike the root, a template may have a container at its top.
        if (const json::Value* templates = r_.object(*doc, "", "templates"))
            for (const auto& [name, value] : templates->members())
                templates_.emplace_back(name, node(value, json::pointer("/templates", name), 0));
        const json::Value* root = doc->get("root");
        if (!root) {
            r_.error("", "has no \"root\" widget");
            return std::nullopt;
        }
        NodeDesc out = node(*root, "/root", 0);
        // The ScreenLayout and the templates are attached to the top node's object, and a
        // container has none to attach them to.
        if (out.widget == WidgetType::None)
            r_.error("/root", "the top of a screen must be a widget, not a container");
        return out;
    }

    // Lends the reader to checkNeeds, so that its messages join the same error list.
    UiFileReader& reader() { return r_; }
    // Filled by read(). buildFrom moves the nodes out, which must come after checkNeeds has
    // searched them.
    std::vector<std::pair<std::string, NodeDesc>> templates_;

  private:
    // Reads one node and, through itself, everything below it. On a refusal it returns what it has
    // so far instead of stopping the whole read, so siblings are still checked.
    NodeDesc node(const json::Value& v, const std::string& path, int depth) {
        NodeDesc n;
        // The message comes once, at node 2001. The count goes on rising past that, so later nodes
        // return at once and in silence.
        if (++count_ > kMaxNodes) {
            if (count_ == kMaxNodes + 1) r_.error(path, "a screen may have at most 2000 nodes");
            return n;
        }
        if (!v.isObject()) {
            r_.error(path, "must be an object, not " + UiFileReader::kind(v));
            return n;
        }
        // The root is depth 0, so a node at depth 24 is still read and one at depth 25 is refused,
        // along with everything below it.
        if (depth > kMaxNodeDepth) {
            r_.error(path, "nested deeper than 24 nodes");
            return n;
        }
        std::string type;
        if (!r_.string(v, path, "type", type)) {
            // Only an absent type is reported here, not one that is present with the wrong kind of
            // value.
            if (!v.get("type")) r_.error(path, "has no \"type\"");
            return n;
        }
        static const std::pair<const char*, LayoutNode::Kind> containers[] = {
            {"row", LayoutNode::Kind::Row},
            {"column", LayoutNode::Kind::Column},
            {"stack", LayoutNode::Kind::Stack},
            {"grid", LayoutNode::Kind::Grid}};
        static const std::pair<const char*, WidgetType> widgets[] = {{"box", WidgetType::Box},
                                                                     {"text", WidgetType::Text},
                                                                     {"button", WidgetType::Button},
                                                                     {"image", WidgetType::Image},
                                                                     {"group", WidgetType::Group}};
        // The two tables share no name, so at most one entry matches. A container match sets the
        // layout's kind and leaves the widget None, which is how the rest of the code tells them
        // apart.
        bool known = false;
        for (const auto& [t, k] : containers)
            if (type == t) n.layout.kind = k, known = true;
        for (const auto& [t, k] : widgets)
            if (type == t) n.widget = k, known = true;
        if (!known) {
            r_.error(
                json::pointer(path, "type"),
                "unknown type '" + type + "' (row, column, stack, grid, box, text, button, image, group)");
            return n;
        }

        // Which fields are allowed depends on the type, so this waits until the type is known. A
        // container has no name and so cannot be bound. "slot", "spacing", "columns" and
        // "rowHeight" belong to containers only.
        if (n.widget == WidgetType::None)
            r_.knownFields(v, path,
                           {"type", "width", "height", "align", "offset", "padding", "spacing", "columns",
                            "rowHeight", "safeArea", "slot", "children"});
        else
            r_.knownFields(v, path,
                           {"type", "name", "active", "width", "height", "align", "offset", "padding",
                            "safeArea", "color", "sprite", "text", "style", "fontSize", "textColor", "icon",
                            "radius", "fadeIn", "children"});
        if (n.widget != WidgetType::None) {
            // A slash separates the parts of a binding path, so a name that contains one could
            // never be found by findDesc.
            if (!r_.string(v, path, "name", n.name) || n.name.empty() ||
                n.name.find('/') != std::string::npos) {
                if (!v.get("name") || (v.get("name")->isString()))
                    r_.error(json::pointer(path, "name"), "a widget needs a name without '/'");
            }
            r_.boolean(v, path, "active", n.active);
        }
        extent(v, path, "width", n.layout.width);
        extent(v, path, "height", n.layout.height);
        align(v, path, n.layout.align);
        if (const json::Value* o = v.get("offset")) pair(*o, json::pointer(path, "offset"), n.layout.offset);
        padding(v, path, n.layout.padding);
        r_.boolean(v, path, "safeArea", n.layout.safeArea);
        r_.string(v, path, "slot", n.layout.slot);
        r_.number(v, path, "spacing", n.layout.spacing, 0.0f, 2000.0f);
        // Read as a float and cut to a whole number: 2.7 gives 2 columns. The lower limit of 1
        // keeps the count from ever being 0.
        float columns = 1.0f;
        if (r_.number(v, path, "columns", columns, 1.0f, 32.0f)) n.layout.columns = static_cast<int>(columns);
        r_.number(v, path, "rowHeight", n.layout.rowHeight, 0.0f, 4000.0f);
        widgetLook(v, path, n);

        if (const json::Value* children = v.get("children")) {
            const std::string cpath = json::pointer(path, "children");
            if (!children->isArray()) {
                r_.error(cpath, "must be an array, not " + UiFileReader::kind(*children));
            } else {
                std::set<std::string> names;
                for (std::size_t i = 0; i < children->items().size(); ++i)
                    n.children.push_back(node(children->items()[i], json::pointer(cpath, i), depth + 1));
                // Sibling names (containers are see-through) must differ, or a binding finds the wrong one.
                std::vector<const NodeDesc*> flat;
                // Runs after the children are read, since it looks through nested containers. A
                // "Play" button beside a row that holds another "Play" counts as a clash, because
                // both answer to the same path.
                collectWidgets(n, flat);
                // Empty names are passed over: they come from widgets whose name was already
                // refused.
                for (const NodeDesc* c : flat)
                    if (!c->name.empty() && !names.insert(c->name).second)
                        r_.error(cpath, "two widgets named '" + c->name + "' side by side");
            }
        }
        return n;
    }

    // Collects the nearest widgets below a node. It goes down through containers and stops at each
    // widget, whose own children form a separate set of names.
    static void collectWidgets(const NodeDesc& n, std::vector<const NodeDesc*>& out) {
        for (const NodeDesc& c : n.children) {
            if (c.widget != WidgetType::None)
                out.push_back(&c);
            else
                collectWidgets(c, out);
        }
    }

    // Reads how a widget looks. The order matters: the style is copied first, then the size, text
    // colour and colour of this one widget replace parts of the copy. The theme itself stays
    // untouched.
    void widgetLook(const json::Value& v, const std::string& path, NodeDesc& n) {
        if (n.widget == WidgetType::None) return;
        if (const json::Value* c = v.get("color"))
            n.hasColor = colorRef(*c, json::pointer(path, "color"), n.color);
        r_.string(v, path, "sprite", n.sprite);
        r_.string(v, path, "text", n.text);
        std::string icon;
        if (r_.string(v, path, "icon", icon)) {
            // The icon goes in front of the text, so the text must have been read before: an icon
            // "+" with the text "Add" gives "+ Add", and without a text just "+".
            if (auto it = theme_.icons.find(icon); it != theme_.icons.end())
                n.text = n.text.empty() ? it->second : it->second + " " + n.text;
            else
                r_.error(json::pointer(path, "icon"), "no icon named '" + icon + "' in the theme");
        }
        std::string style;
        const bool hasStyle = r_.string(v, path, "style", style);
        if (n.widget == WidgetType::Button) {
            // A button without a style takes "light", so a theme that lacks it makes such a button
            // an error even though the file names no style.
            const std::string name = hasStyle ? style : "light";
            if (const ButtonStyle* s = theme_.button(name))
                n.buttonStyle = *s;
            else
                r_.error(json::pointer(path, "style"), "no button style named '" + name + "' in the theme");
            n.layout.touchTarget = true;
        } else if (n.widget == WidgetType::Text) {
            const std::string name = hasStyle ? style : "value";
            if (const TextStyle* s = theme_.text(name))
                n.textStyle = *s;
            else
                r_.error(json::pointer(path, "style"), "no text style named '" + name + "' in the theme");
        } else if (hasStyle) {
            r_.error(json::pointer(path, "style"), "only texts and buttons have a style");
        }
        // Both styles are written because build reads only the one that matches the widget's type.
        // The other copy is ignored.
        float size = 0.0f;
        if (r_.number(v, path, "fontSize", size, 4.0f, 200.0f)) {
            n.textStyle.fontSize = size;
            n.buttonStyle.fontSize = size;
        }
        if (const json::Value* c = v.get("textColor")) {
            Color tc;
            if (colorRef(*c, json::pointer(path, "textColor"), tc))
                n.textStyle.color = n.buttonStyle.label = tc;
        }
        // Only the resting colour is replaced. The pressed and disabled colours stay those of the
        // style.
        if (n.hasColor && n.widget == WidgetType::Button) n.buttonStyle.normal = n.color;
        if (const json::Value* r = v.get("radius")) radius(*r, json::pointer(path, "radius"), n);
        r_.number(v, path, "fadeIn", n.fadeIn, 0.0f, 2.0f);
    }

    // A corner radius: a name from the theme's radii or a number of units.
    void radius(const json::Value& v, const std::string& path, NodeDesc& n) {
        // The type is checked before the value, so a text or a group is refused whatever the
        // radius says.
        if (n.widget == WidgetType::Text || n.widget == WidgetType::Group) {
            r_.error(path, "only boxes, images and buttons have rounded corners");
        } else if (v.isString()) {
            if (auto it = theme_.radii.find(v.string()); it != theme_.radii.end())
                n.radius = it->second;
            else
                r_.error(path, "no radius named '" + v.string() + "' in the theme");
        } else if (v.isNumber() && v.number() >= 0.0 && v.number() <= 200.0) {
            n.radius = static_cast<float>(v.number());
        } else {
            r_.error(path, "must be a radius of the theme or a number of units from 0 to 200");
        }
    }

    // A string without a leading '#' is the name of a theme colour, and anything else goes to the
    // reader's own colour parsing. For an unknown name `out` is left as it was.
    bool colorRef(const json::Value& v, const std::string& path, Color& out) {
        if (v.isString() && !v.string().starts_with("#")) {
            if (const Color* c = theme_.color(v.string())) {
                out = *c;
                return true;
            }
            r_.error(path, "no colour named '" + v.string() + "' in the theme");
            return false;
        }
        return r_.color(v, path, out);
    }

    // Reads a width or height in one of four forms. An absent field or a refused value leaves
    // `out` unchanged.
    void extent(const json::Value& parent, const std::string& path, const char* key, Extent& out) {
        const json::Value* v = parent.get(key);
        if (!v) return;
        const std::string p = json::pointer(path, key);
        if (v->isNumber()) {
            if (v->number() < 0.0 || v->number() > 10000.0)
                r_.error(p, "must be between 0 and 10000 units");
            else
                out = Extent::units(static_cast<float>(v->number()));
            return;
        }
        if (v->isString()) {
            const std::string& s = v->string();
            if (s == "auto") {
                out = {};
                return;
            }
            // Two characters at least, so that a bare "%" or "*" is refused rather than read as
            // zero.
            if (s.size() >= 2 && (s.back() == '%' || s.back() == '*')) {
                char* end = nullptr;
                const std::string digits = s.substr(0, s.size() - 1);
                const double x = std::strtod(digits.c_str(), &end);
                // The number must use up all the digits: in "5x%" strtod stops at the 'x', so the
                // end check fails. The limits also turn away infinity and, since it compares false
                // with everything, not-a-number. "50%" gives percent(50) and "2*" gives weight(2).
                if (end && *end == '\0' && x >= 0.0 && x <= (s.back() == '%' ? 1000.0 : 100.0)) {
                    out = s.back() == '%' ? Extent::percent(static_cast<float>(x))
                                          : Extent::weight(static_cast<float>(x));
                    return;
                }
            }
        }
        r_.error(p, "must be units (a number), a percent (\"50%\"), a weight (\"2*\") or \"auto\"");
    }

    // Takes one of the names or a pair of fractions, so [0.25, 1] means a quarter across and at
    // the bottom.
    void align(const json::Value& parent, const std::string& path, Vec2& out) {
        const json::Value* v = parent.get("align");
        if (!v) return;
        const std::string p = json::pointer(path, "align");
        if (v->isString()) {
            for (const Named& a : kAligns)
                if (v->string() == a.name) {
                    out = a.at;
                    return;
                }
            r_.error(p,
                     "unknown alignment '" + v->string() +
                         "' (centre, top, bottom, left, right, topLeft, topRight, bottomLeft, bottomRight)");
            return;
        }
        Vec2 at{0.5f};
        if (pair(*v, p, at)) {
            if (at.x < 0.0f || at.x > 1.0f || at.y < 0.0f || at.y > 1.0f)
                r_.error(p, "must be within 0..1 each way");
            else
                out = at;
        }
    }

    // Shared by offsets and alignments. `out` is written only when both numbers pass. The limit
    // here is the wide one for offsets, and align() narrows it to 0..1 itself.
    bool pair(const json::Value& v, const std::string& path, Vec2& out) {
        if (!v.isArray() || v.items().size() != 2 || !v.items()[0].isNumber() || !v.items()[1].isNumber()) {
            r_.error(path, "must be two numbers [x, y]");
            return false;
        }
        const double x = v.items()[0].number(), y = v.items()[1].number();
        if (std::abs(x) > 10000.0 || std::abs(y) > 10000.0) {
            r_.error(path, "must be within 10000 units");
            return false;
        }
        out = {static_cast<float>(x), static_cast<float>(y)};
        return true;
    }

    // One number is used for all four sides. An array must give all four, and one bad side refuses
    // the whole of it.
    void padding(const json::Value& parent, const std::string& path, Insets& out) {
        const json::Value* v = parent.get("padding");
        if (!v) return;
        const std::string p = json::pointer(path, "padding");
        auto ok = [](const json::Value& x) {
            return x.isNumber() && x.number() >= 0.0 && x.number() <= 2000.0;
        };
        if (ok(*v)) {
            const float f = static_cast<float>(v->number());
            out = {f, f, f, f};
            return;
        }
        if (v->isArray() && v->items().size() == 4 && ok(v->items()[0]) && ok(v->items()[1]) &&
            ok(v->items()[2]) && ok(v->items()[3])) {
            out = {static_cast<float>(v->items()[0].number()), static_cast<float>(v->items()[1].number()),
                   static_cast<float>(v->items()[2].number()), static_cast<float>(v->items()[3].number())};
            return;
        }
        r_.error(p, "must be a number or [left, top, right, bottom], each 0..2000");
    }

    UiFileReader r_;
    const Theme& theme_;
    const json::Value* doc_;
    // Never reset between the templates and the root, which makes the node limit hold for the file
    // as a whole.
    std::size_t count_ = 0;
};

// The widget at `path` below `top` (containers are see-through), or none.
const NodeDesc* findDesc(const NodeDesc& top, const std::string& path) {
    // An empty path means the node itself, which also ends the recursion below.
    if (path.empty()) return &top;
    const std::size_t slash = path.find('/');
    const std::string head = path.substr(0, slash);
    const std::string rest = slash == std::string::npos ? "" : path.substr(slash + 1);
    // Takes the first part of the path and looks for a widget of that name among the children.
    // Containers wait on the stack and are opened later, while widgets of another name are not
    // entered. For "Card/Title" it finds Card, then searches for "Title" only inside Card.
    std::vector<const NodeDesc*> stack{&top};
    while (!stack.empty()) {
        const NodeDesc* n = stack.back();
        stack.pop_back();
        for (const NodeDesc& c : n->children) {
            if (c.widget == WidgetType::None)
                stack.push_back(&c);
            else if (c.name == head)
                return findDesc(c, rest);
        }
    }
    return nullptr;
}

// An Image need accepts a box, an image or a button because build gives each of the three an Image
// component.
bool fits(const WidgetNeed& need, const NodeDesc& n) {
    return need.kind == WidgetNeed::Kind::Any ||
           (need.kind == WidgetNeed::Kind::Text && n.widget == WidgetType::Text) ||
           (need.kind == WidgetNeed::Kind::Button && n.widget == WidgetType::Button) ||
           (need.kind == WidgetNeed::Kind::Image &&
            (n.widget == WidgetType::Box || n.widget == WidgetType::Image || n.widget == WidgetType::Button));
}

// Each need is checked on its own, so one missing widget does not hide the others from the
// messages.
void checkNeedsUnder(const NodeDesc& root, const std::vector<WidgetNeed>& needs, const std::string& path,
                     UiFileReader& r) {
    for (const WidgetNeed& need : needs) {
        const NodeDesc* n = findDesc(root, need.path);
        if (!n)
            r.error(path, "has no widget '" + need.path + "', which the game binds");
        else if (!fits(need, *n))
            r.error(path, "the widget '" + need.path + "' is of the wrong type for what the game binds");
    }
}

// Compares a clean tree with what the game binds: the name of the top, the widgets under it, then
// each template the game copies.
void checkNeeds(const NodeDesc& top, const ScreenDesc& desc, UiFileReader& r,
                const std::vector<std::pair<std::string, NodeDesc>>& templates) {
    if (top.name != desc.top)
        r.error("/root/name", "the screen's top widget must be named '" + desc.top + "'");
    checkNeedsUnder(top, desc.needs, "/root", r);
    for (const TemplateNeed& t : desc.templates) {
        const auto it = std::find_if(templates.begin(), templates.end(),
                                     [&](const auto& p) { return p.first == t.name; });
        if (it == templates.end()) {
            r.error("/templates", "has no template '" + t.name + "', which the game copies");
            continue;
        }
        // A need's path for a template begins with the name of the template's own top widget,
        // while findDesc searches only below the node it is given. This holder puts the template
        // one level down so that its top can be found.
        NodeDesc holder;
        holder.children.push_back(it->second);
        checkNeedsUnder(holder, t.needs, json::pointer("/templates", t.name), r);
    }
}

// Makes the objects for one description and fills `out` with the matching layout node. A container
// makes no object, so its children are parented to the nearest widget above, while the layout tree
// keeps the container between them.
void build(Engine& e, GameObject* parent, const NodeDesc& desc, LayoutNode& out) {
    out = desc.layout;
    out.children.clear();
    GameObject* under = parent;
    if (desc.widget != WidgetType::None) {
        GameObject* o = e.createObject(desc.name, parent);
        o->addComponent<RectTransform>();
        out.object = o;
        under = o;
        switch (desc.widget) {
            case WidgetType::Box:
            case WidgetType::Image: {
                auto* image = o->addComponent<Image>();
                if (!desc.sprite.empty()) {
                    // With a sprite the colour is handed to makeSprite and the image stays white,
                    // so the tint is given in one place only.
                    image->sprite = makeSprite(desc.sprite, desc.hasColor ? desc.color : colors::white);
                    image->color = colors::white;
                } else {
                    image->color = desc.color;
                }
                // No radius is stored as -1, which becomes square corners here.
                image->cornerRadius = std::max(desc.radius, 0.0f);
                break;
            }
            case WidgetType::Text: {
                auto* t = o->addComponent<Text>();
                t->text = desc.text;
                t->fontSize = desc.textStyle.fontSize;
                t->color = desc.textStyle.color;
                break;
            }
            case WidgetType::Button: {
                auto* image = o->addComponent<Image>();
                image->color = desc.buttonStyle.normal;
                // Below 0 means the file gave none and the style's radius holds. An explicit 0 is
                // kept and gives a button square corners.
                image->cornerRadius = desc.radius >= 0.0f ? desc.radius : desc.buttonStyle.radius;
                if (!desc.sprite.empty()) image->sprite = makeSprite(desc.sprite, desc.buttonStyle.normal);
                // A caption becomes the "Label" filling the button, unless the file lays out its own.
                bool ownLabel = false;
                // Only direct children count. A "Label" inside a row of the button does not keep
                // the caption from being made.
                for (const NodeDesc& c : desc.children) ownLabel = ownLabel || c.name == "Label";
                if (!desc.text.empty() && !ownLabel) {
                    GameObject* label = e.createObject("Label", o);
                    label->addComponent<RectTransform>();
                    auto* t = label->addComponent<Text>();
                    t->text = desc.text;
                    t->fontSize = desc.buttonStyle.fontSize;
                    t->color = desc.buttonStyle.label;
                    LayoutNode labelNode;
                    labelNode.object = label;
                    // Goes in before the children from the file, so the caption comes first in the
                    // button's layout node.
                    out.children.push_back(std::move(labelNode));
                }
                o->addComponent<Button>()->stateColors = Button::StateColors{
                    desc.buttonStyle.normal, desc.buttonStyle.pressed, desc.buttonStyle.disabled};
                break;
            }
            case WidgetType::Group:
            case WidgetType::None:
                break;
        }
        if (desc.fadeIn > 0.0f) o->addComponent<FadeIn>()->seconds = desc.fadeIn;
    }
    for (const NodeDesc& c : desc.children) {
        // The child is built in place inside the vector. The reference stays good during the call
        // because this vector grows again only after it returns.
        out.children.emplace_back();
        build(e, under, c, out.children.back());
    }
    // Hidden after its children exist, so none of them starts enabled.
    if (desc.widget != WidgetType::None && !desc.active) under->setActive(false);
}

// A need deeper down hangs under the widget named by its first part, or a group of that name.
void addNested(NodeDesc& root, const WidgetNeed& need) {
    // Walks the path part by part and adds what is missing. For a Text need "Card/Title" a missing
    // Card becomes a group, and Title becomes a text inside it.
    NodeDesc* at = &root;
    std::string rest = need.path;
    while (!rest.empty()) {
        const std::size_t slash = rest.find('/');
        const std::string head = rest.substr(0, slash);
        rest = slash == std::string::npos ? "" : rest.substr(slash + 1);
        NodeDesc* next = nullptr;
        // Looks at the direct children and one container deep. That is enough for the plain trees,
        // where the only container below a widget is the column under the top.
        for (NodeDesc& c : at->children) {
            if (c.widget == WidgetType::None)
                for (NodeDesc& cc : c.children)
                    if (cc.name == head) next = &cc;
            if (c.name == head) next = &c;
        }
        if (!next) {
            NodeDesc g;
            // Only the last part of the path takes the need's own type. The parts before it, and a
            // last part of kind Any, become groups.
            g.widget = rest.empty() && need.kind == WidgetNeed::Kind::Text     ? WidgetType::Text
                       : rest.empty() && need.kind == WidgetNeed::Kind::Button ? WidgetType::Button
                       : rest.empty() && need.kind == WidgetNeed::Kind::Image  ? WidgetType::Box
                                                                               : WidgetType::Group;
            g.name = head;
            g.text = rest.empty() ? need.text : "";
            if (g.widget == WidgetType::Button) g.layout.touchTarget = true;
            at->children.push_back(std::move(g));
            // Taken after the push, since growing the vector may move the children and leave older
            // pointers to them stale.
            next = &at->children.back();
        }
        at = next;
    }
}

// A plain copy of a template: its widgets one over another.
NodeDesc plainTemplate(const TemplateNeed& t) {
    // The root stays a container, so a copy has no object of its own around its widgets, and
    // instantiate returns each of the top ones.
    NodeDesc root;
    root.layout.kind = LayoutNode::Kind::Stack;
    for (const WidgetNeed& need : t.needs) addNested(root, need);
    return root;
}

// A plain screen: the top as a dark backdrop and every widget the code needs in one column.
NodeDesc plainDesc(const ScreenDesc& desc, const Theme& theme) {
    // Made from the needs alone, so what the game binds still exists when the file cannot be used.
    // Theme entries are optional here, each with a fallback, because this path must not fail.
    NodeDesc top;
    top.widget = WidgetType::Box;
    top.name = desc.top;
    top.active = !desc.hidden;
    top.hasColor = true;
    top.color = theme.color("backdrop") ? *theme.color("backdrop") : Color{0.0f, 0.0f, 0.0f, 0.8f};
    // A screen up from the start (a HUD) stays see-through, so what lies under it shows and takes presses.
    if (!desc.hidden) top.color = Color{0.0f, 0.0f, 0.0f, 0.0f};
    NodeDesc column;
    column.layout.kind = LayoutNode::Kind::Column;
    column.layout.padding = {24.0f, 24.0f, 24.0f, 24.0f};
    column.layout.spacing = 8.0f;
    column.layout.safeArea = true;
    for (const WidgetNeed& need : desc.needs) {
        // An empty path is the top itself, which already exists. Paths with a slash wait until the
        // column is in place.
        if (need.path.empty() || need.path.find('/') != std::string::npos) continue;
        NodeDesc w;
        w.name = need.path;
        w.text = need.text;
        w.layout.height = Extent::units(need.kind == WidgetNeed::Kind::Button ? 56.0f : 40.0f);
        switch (need.kind) {
            case WidgetNeed::Kind::Button:
                w.widget = WidgetType::Button;
                w.buttonStyle = theme.button("light") ? *theme.button("light") : ButtonStyle{};
                w.layout.width = Extent::units(300.0f);
                w.layout.touchTarget = true;
                break;
            case WidgetNeed::Kind::Text:
                w.widget = WidgetType::Text;
                w.textStyle = theme.text("body") ? *theme.text("body") : TextStyle{};
                break;
            case WidgetNeed::Kind::Image:
                w.widget = WidgetType::Box;
                w.hasColor = true;
                w.color = theme.color("card") ? *theme.color("card") : colors::black;
                w.layout.width = Extent::units(300.0f);
                break;
            case WidgetNeed::Kind::Any:
                w.widget = WidgetType::Group;
                // Any says nothing about the look, so the widget is an empty group that takes up
                // just one unit of height in the column.
                w.layout.height = Extent::units(1.0f);
                break;
        }
        column.children.push_back(std::move(w));
    }
    top.children.push_back(std::move(column));
    // Runs after the column has joined the top, so that a nested need can find its parent there.
    // With needs "Card" and "Card/Title", Title lands in the Card of the column; without a need
    // for "Card" itself, a new group goes straight under the top.
    for (const WidgetNeed& need : desc.needs)
        if (need.path.find('/') != std::string::npos) addNested(top, need);
    return top;
}

}  // namespace

// The templates of one screen, ready to be built again and again. Shared by the BuiltScreen and
// the component on its top object, so they last as long as either. The engine is only pointed to
// and must outlive them.
struct ScreenTemplates {
    Engine* engine = nullptr;
    std::map<std::string, NodeDesc> nodes;
};

namespace {

// Kept on a built screen's top object: what screenOf gives back.
class ScreenSource final : public Component {
  public:
    std::shared_ptr<const ScreenTemplates> templates;
    bool plain = false;
};

}  // namespace

// Null when no screen was built or nothing has that path. An empty path gives the top.
GameObject* BuiltScreen::find(const std::string& path) const {
    if (!top) return nullptr;
    return path.empty() ? top : top->find(path);
}

// Null both when the widget is missing and when it has no Button, so the result must be tested
// before use.
Button* BuiltScreen::button(const std::string& path) const {
    GameObject* o = find(path);
    return o ? o->getComponent<Button>() : nullptr;
}

Text* BuiltScreen::text(const std::string& path) const {
    GameObject* o = find(path);
    return o ? o->getComponent<Text>() : nullptr;
}

// A name such as "pause" becomes ui/screens/pause.json in the assets directory.
std::string screenFile(const std::string& name) {
    return (assetsDir() / "ui" / "screens" / (name + ".json")).string();
}

namespace {

// The screen's tree from a read file, or the plain one when the file or its tree is refused.
BuiltScreen buildFrom(Engine& engine, GameObject* parent, const ScreenDesc& desc, const data::ReadResult& r,
                      const std::string& file, const Theme& theme) {
    BuiltScreen out;
    std::optional<NodeDesc> top;
    auto templates = std::make_shared<ScreenTemplates>();
    templates->engine = &engine;
    if (!r.ok()) {
        out.errors.push_back(r.error);
    } else {
        ScreenReader reader(*r.document, out.errors, theme);
        top = reader.read();
        // Needs are checked only on a tree read without errors. In a damaged one, widgets missing
        // because of an earlier error would be reported a second time as unbound.
        if (top && out.errors.empty()) checkNeeds(*top, desc, reader.reader(), reader.templates_);
        for (auto& [name, node] : reader.templates_) templates->nodes[name] = std::move(node);
    }
    // One error anywhere, even in a template, turns down the whole file. The screen and its
    // templates then all come from the plain versions, never a mix of the two.
    if (!top || !out.errors.empty()) {
        for (const std::string& e : out.errors) log::error(e);
        log::error("The screen file " + file + " cannot be used; a plain screen is shown");
        top = plainDesc(desc, theme);
        out.plain = true;
        templates->nodes.clear();
        for (const TemplateNeed& t : desc.templates) templates->nodes[t.name] = plainTemplate(t);
    }
    LayoutNode root;
    build(engine, parent, *top, root);
    // Read before the tree is moved into the layout below. It is set because the top is a widget
    // on both ways here: the reader refuses a container, and the plain top is a box.
    out.top = root.object.get();
    // The new name is given only after the build, so the file is still checked against desc.top.
    if (!desc.as.empty()) out.top->setName(desc.as);
    auto* layout = out.top->addComponent<ScreenLayout>();
    layout->root = std::move(root);
    layout->source = file;
    layout->minTouch = theme.minTouch;
    // Lets screenOf rebuild a handle later from nothing but the top object.
    auto* source = out.top->addComponent<ScreenSource>();
    source->templates = templates;
    source->plain = out.plain;
    out.templates = std::move(templates);
    return out;
}

// Finds the layout node that places an object, by identity and not by name, searching depth first.
LayoutNode* nodeOf(LayoutNode& node, const GameObject* object) {
    if (node.kind == LayoutNode::Kind::Widget && node.object.get() == object) return &node;
    for (LayoutNode& c : node.children)
        if (LayoutNode* found = nodeOf(c, object)) return found;
    return nullptr;
}

// The container named `slot` below `node`, and the widget object nearest above it.
LayoutNode* slotOf(LayoutNode& node, const std::string& slot, GameObject*& owner) {
    // On entry `owner` is the widget object nearest above `node`. Each branch works on its own
    // copy, written back only when the slot is found there, so a failed search leaves it alone.
    // For a row with the slot inside a widget Panel, the owner becomes Panel's object.
    for (LayoutNode& c : node.children) {
        if (c.kind != LayoutNode::Kind::Widget && c.slot == slot) return &c;
        GameObject* inner = c.kind == LayoutNode::Kind::Widget ? c.object.get() : owner;
        if (LayoutNode* found = slotOf(c, slot, inner)) {
            owner = inner;
            return found;
        }
    }
    return nullptr;
}

// Takes the node placing `object` out of the tree below `node`.
std::optional<LayoutNode> takeNode(LayoutNode& node, const GameObject* object) {
    // Returns right after the erase, so the iterator it made invalid is not used again. The node
    // passed in is never taken itself, which means a screen's top cannot be pulled out of its own
    // layout.
    for (auto it = node.children.begin(); it != node.children.end(); ++it) {
        if (it->kind == LayoutNode::Kind::Widget && it->object.get() == object) {
            LayoutNode taken = std::move(*it);
            node.children.erase(it);
            return taken;
        }
        if (std::optional<LayoutNode> deeper = takeNode(*it, object)) return deeper;
    }
    return std::nullopt;
}

// Stops at the first widget on each branch, so a template that is a row of three buttons gives
// three objects. Nodes whose object is gone are passed over.
void topWidgets(const LayoutNode& node, std::vector<GameObject*>& out) {
    if (node.kind == LayoutNode::Kind::Widget) {
        if (GameObject* o = node.object.get()) out.push_back(o);
        return;
    }
    for (const LayoutNode& c : node.children) topWidgets(c, out);
}

}  // namespace

// Runs the same checks as buildFrom without making any objects. An empty result means the text
// would be used as it is and not replaced by the plain screen.
std::vector<std::string> validateScreen(const ScreenDesc& desc, const std::string& file,
                                        const std::string& text, const Theme& theme) {
    std::vector<std::string> errors;
    const data::ReadResult r = data::parseText(text, file, data::FileKind::Screen);
    if (!r.ok()) return {r.error};
    ScreenReader reader(*r.document, errors, theme);
    if (std::optional<NodeDesc> top = reader.read(); top && errors.empty())
        checkNeeds(*top, desc, reader.reader(), reader.templates_);
    return errors;
}

// Here `file` is not opened. It names the source in messages and in the layout.
BuiltScreen buildScreenFromText(Engine& engine, GameObject* parent, const ScreenDesc& desc,
                                const std::string& file, const std::string& text, const Theme& theme) {
    return buildFrom(engine, parent, desc, data::parseText(text, file, data::FileKind::Screen), file, theme);
}

BuiltScreen buildScreen(Engine& engine, GameObject* parent, const ScreenDesc& desc, const Theme& theme) {
    const std::string file = screenFile(desc.name);
    return buildFrom(engine, parent, desc, data::readFile(file, data::FileKind::Screen), file, theme);
}

// Builds one more copy of a template below `within` and returns its top widgets. The result is
// empty when the template is unknown or `within` is not part of this screen's layout.
std::vector<GameObject*> BuiltScreen::instantiate(const std::string& name, GameObject& within,
                                                  const std::string& slot) const {
    ScreenLayout* layout = top ? top->getComponent<ScreenLayout>() : nullptr;
    const auto it = templates ? templates->nodes.find(name) : decltype(templates->nodes.end()){};
    // Without templates the iterator belongs to no map, so the test for them must come before the
    // comparison with end().
    if (!layout || !templates || it == templates->nodes.end()) {
        log::error("The screen " + (layout ? layout->source : std::string("?")) + " has no template '" +
                   name + "'");
        return {};
    }
    LayoutNode* at = nodeOf(layout->root, &within);
    // An object this screen's layout does not place gives an empty result without a message.
    if (!at) return {};
    GameObject* owner = &within;
    LayoutNode* target = slotOf(*at, slot, owner);
    // A plain screen has no slots: the copies go straight into the widget.
    if (!target) {
        target = at;
        owner = &within;
    }
    LayoutNode made;
    // Built apart from the screen's tree and moved in once complete. The objects hang under the
    // slot's owner while the layout node goes into the slot, so the two trees stay in step.
    build(*templates->engine, owner, it->second, made);
    std::vector<GameObject*> out;
    topWidgets(made, out);
    // Moved only after topWidgets has read it. The copy is a single child of the slot, even when
    // the template's container holds several widgets.
    target->children.push_back(std::move(made));
    layout->markDirty();
    return out;
}

}  // namespace kb::ui

namespace kb::ui {

// Gives back the handle of a screen from its top object, or an empty one if the object was not
// built here. The errors of the build are not kept and come back empty.
BuiltScreen screenOf(GameObject& top) {
    BuiltScreen out;
    const ScreenSource* source = top.getComponent<ScreenSource>();
    if (!source || !top.getComponent<ScreenLayout>()) return out;
    out.top = &top;
    out.plain = source->plain;
    out.templates = source->templates;
    return out;
}

bool moveIntoSlot(GameObject& widget, const BuiltScreen& into, const std::string& slot) {
    ScreenLayout* layout = into.top ? into.top->getComponent<ScreenLayout>() : nullptr;
    if (!layout) return false;
    GameObject* owner = into.top;
    // The slot is looked up before anything is changed, so when it is missing the widget stays
    // where it was.
    LayoutNode* target = slotOf(layout->root, slot, owner);
    if (!target) {
        log::error("The screen " + layout->source + " has no place '" + slot + "' for " + widget.name());
        return false;
    }
    // Out of the layout of the screen it was on, so that one no longer places it.
    std::optional<LayoutNode> node;
    // Goes up through every parent until some layout gives up the node, because the nearest
    // ScreenLayout need not be the one that places this widget.
    for (GameObject* o = widget.parent(); o && !node; o = o->parent())
        if (ScreenLayout* old = o->getComponent<ScreenLayout>()) {
            node = takeNode(old->root, &widget);
            if (node) old->markDirty();
        }
    if (!node) {
        // A widget the code made: a button stays a touch target, its label fills it.
        node.emplace();
        node->object = &widget;
        // The file reader sets this for its buttons. A button made in code has no description, so
        // it is recognised by its component.
        node->touchTarget = widget.getComponent<Button>() != nullptr;
        for (GameObject* c : widget.children())
            if (c->name() == "Label" && c->getComponent<RectTransform>()) {
                LayoutNode label;
                label.object = c;
                node->children.push_back(std::move(label));
            }
    }
    // The place decides its size.
    node->width = {};
    node->height = {};
    // Values from the old place would shift the widget in the new one. The rest of the node, such
    // as its children and padding, moves along unchanged.
    node->align = {0.5f, 0.5f};
    node->offset = Vec2{0.0f};
    // The object goes under the slot's owner and the node into the slot, the same pairing that
    // build sets up.
    widget.setParent(owner, false);
    target->children.push_back(std::move(*node));
    layout->markDirty();
    return true;
}

}  // namespace kb::ui
