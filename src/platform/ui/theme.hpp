#pragma once
// The look every screen shares: named colours, text styles, button styles (normal, pressed, disabled),
// corner radii and icons, read from assets/ui/theme.json. A theme file with an error is refused whole
// and the built-in look is used instead, so a broken file never leaves a screen unreadable.

#include <map>
#include <string>
#include <vector>

#include "platform/ui/widgets.hpp"

namespace kb::json {
class Value;
}

namespace kb::ui {

struct TextStyle {
    float fontSize = 24.0f;
    Color color = colors::white;
};

struct ButtonStyle {
    Color normal{0.90f, 0.91f, 0.93f, 1.0f};
    Color pressed{0.70f, 0.71f, 0.73f, 1.0f};
    Color disabled{0.45f, 0.46f, 0.48f, 1.0f};
    Color label{0.08f, 0.09f, 0.11f, 1.0f};
    float fontSize = 21.0f;
    float radius = 0.0f;
};

struct Theme {
    std::map<std::string, Color> colors;
    std::map<std::string, TextStyle> texts;
    std::map<std::string, ButtonStyle> buttons;
    std::map<std::string, float> radii;
    std::map<std::string, std::string> icons;  // name -> the glyphs drawn for it
    float minTouch = 44.0f;                    // window pixels

    const Color* color(const std::string& name) const;
    const TextStyle* text(const std::string& name) const;
    const ButtonStyle* button(const std::string& name) const;
};

// The look the game ships when no theme file can be read.
const Theme& builtInTheme();

struct ThemeRead {
    Theme theme;                      // the built-in look when errors is not empty
    std::vector<std::string> errors;  // each "file: /path: what"
};
ThemeRead readTheme(const std::string& file);
ThemeRead parseTheme(const std::string& file, const std::string& text);

// "#rrggbb" or "#rrggbbaa".
bool parseColor(const std::string& text, Color& out);

// The theme of assets/ui/theme.json, read once; its errors are logged on that first read.
const Theme& theme();

}  // namespace kb::ui
