#pragma once
// Screens described by files: assets/ui/screens/NAME.json holds a tree of widgets (boxes, texts,
// buttons, images, groups) and containers (rows, columns, stacks, grids) that place them. The game's
// code binds behaviour to the widgets by name and never places one itself. A file is validated whole
// before anything is built; one with an error, or one that lacks a widget the code binds, is refused
// and a plain screen of the widgets the code needs is built in its place.
//
// A node is an object with a "type" and, for widgets, a "name":
//   {"type": "column", "spacing": 12, "children": [...]}
//   {"type": "button", "name": "Resume", "text": "Resume", "style": "accent", "height": 60}
// Sizes ("width", "height") are canvas units (540 wide on a phone held upright), "N%" of the
// container, "N*" a weight of what is left, or "auto". "align" places a node in the room it gets
// ("centre", "top", "bottomRight", ... or [x, y] in 0..1, y down), "offset" nudges it ([x, y], y
// down), "padding" is one number or [left, top, right, bottom]. Colours and styles are names from the
// theme (or "#rrggbbaa"). "radius" rounds a box's or a button's corners (a radius of the theme, or
// units; a button has its style's). "fadeIn": seconds fades a widget in each time it is shown (drawing
// only). "active": false starts a widget hidden.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.hpp"
#include "platform/core/game_object.hpp"
#include "platform/ui/layout.hpp"
#include "platform/ui/theme.hpp"
#include "platform/ui/widgets.hpp"

namespace kb::ui {

// A widget the code binds, by its path from the screen's top widget ("" is the top itself), with what
// a plain screen shows for it.
struct WidgetNeed {
    enum class Kind { Any, Text, Button, Image };
    std::string path;
    Kind kind = Kind::Any;
    std::string text;  // a text's or a button's caption on the plain screen
};

// A template the code copies into the screen, with the widgets it binds in each copy (paths from the
// template's widgets, containers being see-through).
struct TemplateNeed {
    std::string name;
    std::vector<WidgetNeed> needs;
};

struct ScreenDesc {
    std::string name;  // the file is assets/ui/screens/<name>.json
    std::string top;   // the top widget's name, which the file must use
    std::vector<WidgetNeed> needs;
    bool hidden = false;  // the plain screen's top starts inactive
    std::string as;       // a layout shared by several panels: the name this one's top gets
    std::vector<TemplateNeed> templates = {};
    // Fills a screen with copies of its templates as the game does, for checks of its layout.
    std::function<void(const struct BuiltScreen&)> sample = {};
};

struct ScreenTemplates;

struct BuiltScreen {
    GameObject* top = nullptr;
    std::vector<std::string> errors;  // why the file was refused; empty when it was used
    bool plain = false;               // built from the needs, not the file

    // Widgets by path from the top ("Resume", "Card/Title"); null when absent.
    GameObject* find(const std::string& path) const;
    Button* button(const std::string& path) const;
    Text* text(const std::string& path) const;

    // Copies the template `name` into the container named `slot` inside the widget `within` (laid out
    // with the screen from then on) and returns the widgets made, in order; their objects hang under
    // the widget nearest the slot. Empty, with an error logged, when there is no such template.
    std::vector<GameObject*> instantiate(const std::string& name, GameObject& within,
                                         const std::string& slot) const;

    std::shared_ptr<const ScreenTemplates> templates;
};

std::string screenFile(const std::string& name);

// The screen built with `top` as its top widget, as buildScreen returned it: for code that binds a
// screen after the code that built it (its templates and slots). Empty when `top` is no such widget.
BuiltScreen screenOf(GameObject& top);

// Moves `widget` (with its children) into the container named `slot` of the screen `into`, where the
// container decides its size and place from then on: a widget one screen shows, taken onto another
// (taken out of its old screen's layout, if it had one). False, with nothing moved, without that slot.
bool moveIntoSlot(GameObject& widget, const BuiltScreen& into, const std::string& slot);

// Builds the screen under `parent` from its file; errors are logged.
BuiltScreen buildScreen(Engine& engine, GameObject* parent, const ScreenDesc& desc,
                        const Theme& theme = ui::theme());
// The same from a document in memory, `file` naming it in reports.
BuiltScreen buildScreenFromText(Engine& engine, GameObject* parent, const ScreenDesc& desc,
                                const std::string& file, const std::string& text,
                                const Theme& theme = ui::theme());
// Only the validation: every problem of the document, as a refused build would log them.
std::vector<std::string> validateScreen(const ScreenDesc& desc, const std::string& file,
                                        const std::string& text, const Theme& theme = ui::theme());

}  // namespace kb::ui
