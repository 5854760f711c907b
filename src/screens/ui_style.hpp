#pragma once
// The level UI's look and its building blocks, laid out for a 540 × 960 portrait canvas: positions are
// offsets of a widget's centre from its anchor point (0..1 of the parent, y up), in canvas pixels.

#include <string>

#include "platform/core/engine.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/math.hpp"
#include "platform/ui/widgets.hpp"

namespace content::ui {

inline constexpr kb::Vec2 kCanvasSize{540.0f, 960.0f};
// The house-ad banner keeps the bottom 64 px of the canvas for the whole run, so nothing a player must
// press sits there.
inline constexpr float kBannerStrip = 64.0f;

// Anchors.
inline constexpr kb::Vec2 kCentre{0.5f, 0.5f};
inline constexpr kb::Vec2 kTop{0.5f, 1.0f};
inline constexpr kb::Vec2 kTopLeft{0.0f, 1.0f};
inline constexpr kb::Vec2 kTopRight{1.0f, 1.0f};
inline constexpr kb::Vec2 kBottom{0.5f, 0.0f};
inline constexpr kb::Vec2 kBottomRight{1.0f, 0.0f};

// Colours: dark translucent surfaces with white text; buttons light with dark labels, so they stay
// readable over any street and darken visibly when pressed.
inline constexpr kb::Color kBar{0.07f, 0.08f, 0.10f, 0.72f};
inline constexpr kb::Color kBackdrop{0.02f, 0.03f, 0.05f, 0.62f};
inline constexpr kb::Color kCard{0.13f, 0.14f, 0.17f, 0.97f};
inline constexpr kb::Color kAccent{1.0f, 0.77f, 0.16f, 1.0f};
inline constexpr kb::Color kLight{0.90f, 0.91f, 0.93f, 1.0f};
inline constexpr kb::Color kInk{0.08f, 0.09f, 0.11f, 1.0f};
inline constexpr kb::Color kMuted{0.68f, 0.72f, 0.78f, 1.0f};
inline constexpr kb::Color kGold{1.0f, 0.83f, 0.25f, 1.0f};
inline constexpr kb::Color kFare{0.16f, 0.58f, 0.30f, 0.94f};
inline constexpr kb::Color kWarning{0.86f, 0.38f, 0.14f, 0.94f};
inline constexpr kb::Color kFailTitle{1.0f, 0.48f, 0.42f, 1.0f};

// A laid-out object: a rectangle of `size` whose centre sits `offset` from the anchor point.
kb::GameObject* widget(kb::Engine& e, const std::string& name, kb::GameObject* parent, kb::Vec2 size,
                       kb::Vec2 anchor = kCentre, kb::Vec2 offset = {0.0f, 0.0f});

// A rectangle of colour.
kb::GameObject* box(kb::Engine& e, const std::string& name, kb::GameObject* parent, kb::Vec2 size,
                    kb::Color color, kb::Vec2 anchor = kCentre, kb::Vec2 offset = {0.0f, 0.0f});

struct TextStyle {
    float fontSize = 24.0f;
    kb::Color color = kb::colors::white;
};
inline constexpr TextStyle kCaption{14.0f, kMuted};
inline constexpr TextStyle kValue{24.0f, kb::colors::white};
inline constexpr TextStyle kTitle{40.0f, kb::colors::white};
inline constexpr TextStyle kBody{21.0f, kb::colors::white};

kb::Text* text(kb::Engine& e, const std::string& name, kb::GameObject* parent, const std::string& initial,
               kb::Vec2 size, TextStyle style = kValue, kb::Vec2 anchor = kCentre,
               kb::Vec2 offset = {0.0f, 0.0f});

// A button: a coloured rectangle with a dark label child "Label".
kb::Button* button(kb::Engine& e, const std::string& name, kb::GameObject* parent, const std::string& caption,
                   kb::Vec2 size, kb::Color color = kLight, kb::Vec2 anchor = kCentre,
                   kb::Vec2 offset = {0.0f, 0.0f}, float fontSize = 21.0f);

// A panel the game shows and hides: a translucent backdrop over the whole screen (inactive) with a
// centred card of `cardSize`; its content goes under the returned panel, laid out from its centre.
kb::GameObject* modal(kb::Engine& e, const std::string& name, kb::GameObject* parent, kb::Vec2 cardSize);

// Draws a widget over its siblings: it moves to the end of its parent's children, keeping its layout.
void bringToFront(kb::GameObject& widget);

}  // namespace content::ui
