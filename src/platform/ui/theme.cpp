/*
 * Builds the look that screens share by laying a JSON theme over built-in values. themeFrom starts
 * from a copy of the built-in look, lets ThemeReader replace or add entries by name while it
 * collects problems, and returns to the built-in look if there was even one. Styles name their
 * colours and radii in the file but hold the resolved values once read. theme() keeps one result
 * and reads again only when the file's path changes.
 */
#include "platform/ui/theme.hpp"

#include <cctype>

#include "platform/core/assets_dir.hpp"
#include "platform/core/data_file.hpp"
#include "platform/core/log.hpp"
#include "platform/ui/ui_file.hpp"

namespace kb::ui {
namespace {

// Colours go in first, since the styles below look them up with operator[], which would add a new
// entry for a misspelled name instead of failing.
Theme makeBuiltIn() {
    Theme t;
    t.colors = {{"bar", {0.07f, 0.08f, 0.10f, 0.72f}},
                {"backdrop", {0.02f, 0.03f, 0.05f, 0.62f}},
                {"card", {0.13f, 0.14f, 0.17f, 0.97f}},
                {"accent", {1.0f, 0.77f, 0.16f, 1.0f}},
                {"light", {0.90f, 0.91f, 0.93f, 1.0f}},
                {"ink", {0.08f, 0.09f, 0.11f, 1.0f}},
                {"muted", {0.68f, 0.72f, 0.78f, 1.0f}},
                {"gold", {1.0f, 0.83f, 0.25f, 1.0f}},
                {"fare", {0.16f, 0.58f, 0.30f, 0.94f}},
                {"warning", {0.86f, 0.38f, 0.14f, 0.94f}},
                {"failTitle", {1.0f, 0.48f, 0.42f, 1.0f}},
                {"white", colors::white},
                {"black", colors::black},
                {"clear", colors::clear}};
    t.texts = {{"caption", {14.0f, t.colors["muted"]}},
               {"value", {24.0f, colors::white}},
               {"title", {40.0f, colors::white}},
               {"body", {21.0f, colors::white}}};
    t.radii = {{"button", 10.0f}, {"card", 16.0f}};
    ButtonStyle light;
    light.radius = 10.0f;
    // Starts as a copy of light, so it keeps that style's radius of 10, label and disabled colour
    // and changes just the two face colours.
    ButtonStyle accent = light;
    accent.normal = t.colors["accent"];
    accent.pressed = {0.80f, 0.60f, 0.10f, 1.0f};
    t.buttons = {{"light", light}, {"accent", accent}};
    t.icons = {{"pause", "II"},   {"lift", "\u2191"}, {"rewind", "\u25C0\u25C0"}, {"stop", "\u25A0"},
               {"map", "\u25A6"}, {"back", "\u25C0"}, {"next", "\u25B6"}};
    return t;
}

// Gives 0 to 15, or -1 for a character that is no hex digit: 'F' is lowered to 'f' and gives 5 +
// 10 = 15. The cast to unsigned char is needed because tolower is undefined for negative char
// values.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

class ThemeReader {
  public:
    ThemeReader(const data::Document& doc, ThemeRead& out) : r_(doc, out.errors), out_(out) {}

    // Colours and radii must be read before the styles that name them, whatever their order in the
    // file. A bad entry is reported and reading goes on, so one pass gathers the problems of all
    // sections; the theme may be half changed by then.
    void read(const json::Value& doc) {
        r_.knownFields(doc, "", {"colors", "texts", "buttons", "radii", "icons", "minTouch"});
        Theme& t = out_.theme;
        if (const json::Value* colors = r_.object(doc, "", "colors"))
            for (const auto& [name, value] : colors->members()) {
                Color c;
                // Needs a written-out colour, so one entry of /colors cannot name another.
                if (r_.color(value, json::pointer("/colors", name), c)) t.colors[name] = c;
            }
        if (const json::Value* radii = r_.object(doc, "", "radii"))
            for (const auto& [name, value] : radii->members()) {
                float v = 0.0f;
                if (r_.number(*radii, "/radii", name.c_str(), v, 0.0f, 200.0f)) t.radii[name] = v;
            }
        if (const json::Value* texts = r_.object(doc, "", "texts"))
            for (const auto& [name, value] : texts->members()) {
                const std::string path = json::pointer("/texts", name);
                if (!value.isObject()) {
                    r_.error(path, "must be an object, not " + UiFileReader::kind(value));
                    continue;
                }
                r_.knownFields(value, path, {"size", "color"});
                // Begins from the defaults of TextStyle, not from a built-in style of the same
                // name: a "caption" that gives just a color gets size 24, not 14.
                TextStyle s;
                r_.number(value, path, "size", s.fontSize, 4.0f, 200.0f);
                if (const json::Value* c = value.get("color"))
                    colorRef(*c, json::pointer(path, "color"), s.color);
                t.texts[name] = s;
            }
        if (const json::Value* buttons = r_.object(doc, "", "buttons"))
            for (const auto& [name, value] : buttons->members()) {
                const std::string path = json::pointer("/buttons", name);
                if (!value.isObject()) {
                    r_.error(path, "must be an object, not " + UiFileReader::kind(value));
                    continue;
                }
                r_.knownFields(value, path, {"normal", "pressed", "disabled", "label", "size", "radius"});
                ButtonStyle s;
                if (const json::Value* c = value.get("normal"))
                    colorRef(*c, json::pointer(path, "normal"), s.normal);
                if (const json::Value* c = value.get("pressed"))
                    colorRef(*c, json::pointer(path, "pressed"), s.pressed);
                if (const json::Value* c = value.get("disabled"))
                    colorRef(*c, json::pointer(path, "disabled"), s.disabled);
                if (const json::Value* c = value.get("label"))
                    colorRef(*c, json::pointer(path, "label"), s.label);
                r_.number(value, path, "size", s.fontSize, 4.0f, 200.0f);
                std::string radius;
                // The radius must be a name; a number is reported as the wrong kind. Built-in
                // names such as "card" (16) resolve even if the file has no radii.
                if (r_.string(value, path, "radius", radius)) {
                    if (auto it = t.radii.find(radius); it != t.radii.end())
                        s.radius = it->second;
                    else
                        r_.error(json::pointer(path, "radius"), "no radius named '" + radius + "' in /radii");
                }
                t.buttons[name] = s;
            }
        if (const json::Value* icons = r_.object(doc, "", "icons"))
            for (const auto& [name, value] : icons->members()) {
                if (!value.isString() || value.string().empty())
                    r_.error(json::pointer("/icons", name), "must be a string of the glyphs to draw");
                else
                    t.icons[name] = value.string();
            }
        r_.number(doc, "", "minTouch", t.minTouch, 20.0f, 200.0f);
    }

  private:
    // A colour written out, or the name of one in /colors.
    void colorRef(const json::Value& v, const std::string& path, Color& out) {
        // A string without '#' is a name; anything else, a non-string included, goes to the
        // reader, which reports what it cannot parse. On failure `out` keeps its default.
        if (v.isString() && !v.string().starts_with("#")) {
            if (auto it = out_.theme.colors.find(v.string()); it != out_.theme.colors.end())
                out = it->second;
            else
                r_.error(path, "no colour named '" + v.string() + "' in /colors");
            return;
        }
        r_.color(v, path, out);
    }

    UiFileReader r_;
    ThemeRead& out_;
};

}  // namespace

// The pointer leads into this theme's own map and lasts no longer than the entry; null means no
// such name.
const Color* Theme::color(const std::string& name) const {
    const auto it = colors.find(name);
    return it == colors.end() ? nullptr : &it->second;
}
const TextStyle* Theme::text(const std::string& name) const {
    const auto it = texts.find(name);
    return it == texts.end() ? nullptr : &it->second;
}
const ButtonStyle* Theme::button(const std::string& name) const {
    const auto it = buttons.find(name);
    return it == buttons.end() ? nullptr : &it->second;
}

const Theme& builtInTheme() {
    static const Theme t = makeBuiltIn();
    return t;
}

bool parseColor(const std::string& text, Color& out) {
    if (text.size() != 7 && text.size() != 9) return false;
    if (text[0] != '#') return false;
    float parts[4] = {0, 0, 0, 1};
    // Each step reads two digits after the '#': sizes 7 and 9 give three and four steps, and with
    // three the alpha stays 1. "#ff8000" becomes 1, 128 / 255 = 0.502, 0 and 1. `out` is written
    // only after every digit has passed.
    for (std::size_t i = 0; i * 2 + 1 < text.size(); ++i) {
        const int hi = hexDigit(text[1 + i * 2]);
        const int lo = hexDigit(text[2 + i * 2]);
        if (hi < 0 || lo < 0) return false;
        parts[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    out = {parts[0], parts[1], parts[2], parts[3]};
    return true;
}

namespace {

ThemeRead themeFrom(const data::ReadResult& r) {
    ThemeRead out;
    out.theme = builtInTheme();
    if (!r.ok()) {
        out.errors.push_back(r.error);
        return out;
    }
    if (!r.document->root().isObject())
        out.errors.push_back(r.document->problem("/", "must be an object"));
    else
        ThemeReader(*r.document, out).read(r.document->root());
    if (!out.errors.empty()) out.theme = builtInTheme();
    return out;
}

}  // namespace

ThemeRead parseTheme(const std::string& file, const std::string& text) {
    return themeFrom(data::parseText(text, file, data::FileKind::Screen));
}

ThemeRead readTheme(const std::string& file) {
    return themeFrom(data::readFile(file, data::FileKind::Screen));
}

const Theme& theme() {
    // Read again only when the assets folder changes (tests point it elsewhere).
    static std::string file;
    static Theme t;
    const std::string now = (assetsDir() / "ui" / "theme.json").string();
    // Edits to a file at the same path are not picked up. A changed path replaces the contents of
    // `t` in place: references to the theme stay good and show the new look, but pointers to its
    // entries must not be kept across the change.
    if (now != file) {
        file = now;
        ThemeRead r = readTheme(file);
        for (const std::string& e : r.errors) log::error(e);
        if (!r.errors.empty()) log::error("The UI theme " + file + " has errors; the built-in look is used");
        t = std::move(r.theme);
    }
    return t;
}

}  // namespace kb::ui
