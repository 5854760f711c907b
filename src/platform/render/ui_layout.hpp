#pragma once
// Where the widgets land on the screen: every enabled canvas laid out in window pixels, in drawing
// order, and the button a pointer at a pixel reaches. Pure geometry, shared by drawing and input.

#include <array>
#include <vector>

#include "platform/core/math.hpp"

namespace kb {
class Engine;
class GameObject;
class Button;
class PointerHandler;
}  // namespace kb

namespace kb::render {

struct UiNode {
    GameObject* object = nullptr;
    // Node-local units (origin at the rectangle's centre, y up) to window pixels (origin top left, y down).
    glm::mat3 toScreen{1.0f};
    Vec2 size{0.0f};             // the rectangle, in local units
    float alpha = 1.0f;          // product of every group opacity down to this node
    float fade = 1.0f;           // how far the panels it is in have faded in (drawing only)
    bool interactable = true;    // no group above forbids interaction
    bool blocksRaycasts = true;  // no group above lets the pointer through
    // Window pixels per local unit, for picking a glyph size.
    float pixelScale = 1.0f;
};

// Canvases are drawn by sorting order (lower first), each as a depth-first walk of its active objects.
// A canvas with a layout rectangle is scaled uniformly so that rectangle fits the window, then stretched
// to the window's shape so edge anchors reach the edges; one without uses window pixels.
std::vector<UiNode> layoutCanvases(const Engine& engine, Vec2 windowSize);

std::array<Vec2, 4> screenCorners(const UiNode& node);  // bottom left, bottom right, top right, top left
bool contains(const UiNode& node, Vec2 pixel);

// What a press at `pixel` reaches: the topmost visible image or button there that lets rays hit, then
// the button on it or above it. Null when that is no button, a greyed one, or nothing is there.
// Texts never catch the pointer, and fully transparent images let it through.
Button* buttonAt(const std::vector<UiNode>& nodes, Vec2 pixel);

// What a press at `pixel` holds: as buttonAt, but a pointer handler (wheel, pedal) at or above the
// widget hit wins over a button further up. At most one of the two is set.
struct PointerTarget {
    Button* button = nullptr;
    PointerHandler* handler = nullptr;
};
PointerTarget pointerTargetAt(const std::vector<UiNode>& nodes, Vec2 pixel);
// The node of an object in the layout, or none.
const UiNode* nodeOf(const std::vector<UiNode>& nodes, const GameObject* object);

// Whether a button takes clicks now: interactable, enabled, active, and no group forbids it.
bool clickable(const Button& button, const UiNode& node);

}  // namespace kb::render
