#pragma once
// Checks of laid-out screens at a window shape: widgets off screen or covering each other, touch
// targets under the smallest size a finger hits, and texts that do not fit their rectangles.

#include <string>
#include <vector>

#include "platform/core/math.hpp"
#include "platform/render/text_atlas.hpp"
#include "platform/ui/layout.hpp"
#include "platform/ui/screen_file.hpp"

namespace kb {
class Engine;
class GameObject;
}  // namespace kb

namespace kb::render {

struct UiShape {
    std::string name;  // "1080x2400 notch"
    Vec2 window;
    ui::Insets safeInsets;  // window pixels
};

// A small phone, a tall one, a tablet, a landscape window and a tall phone with a notch and a home bar.
const std::vector<UiShape>& uiShapes();

// Every problem of the widgets under `top` as laid out in `engine`'s canvases at `shape`: each names
// the widget's path. A widget may lie inside another (a label on a button, a button on a card); two
// that only partly cover each other, or one outside the window, are problems, and so are pressable
// widgets outside the safe area or under `minTouch` window pixels either way.
std::vector<std::string> checkLaidOut(const Engine& engine, const GameObject& top, const UiShape& shape,
                                      TextAtlas& atlas, float minTouch = 44.0f);

// Builds `desc`'s screen alone on a canvas at `shape` and checks it: a screen whose file is refused
// reports the file's errors.
std::vector<std::string> checkScreen(const ui::ScreenDesc& desc, const UiShape& shape, TextAtlas& atlas);

}  // namespace kb::render
