/*
 * Builds canvas widgets in layers: widget makes the object and its rectangle, box and text each
 * add a component on top, and button and modal combine those. Colours and sizes come from the
 * caller or the style constants, while the corner radii of buttons and cards are looked up in the
 * theme by name.
 */
#include "screens/ui_style.hpp"

#include "platform/ui/theme.hpp"

namespace content::ui {

kb::GameObject* widget(kb::Engine& e, const std::string& name, kb::GameObject* parent, kb::Vec2 size,
                       kb::Vec2 anchor, kb::Vec2 offset) {
    kb::GameObject* o = e.createObject(name, parent);
    auto* rect = o->addComponent<kb::RectTransform>();
    rect->size = size;
    rect->anchor = anchor;
    o->setLocalPosition({offset.x, offset.y, 0.0f});
    return o;
}

kb::GameObject* box(kb::Engine& e, const std::string& name, kb::GameObject* parent, kb::Vec2 size,
                    kb::Color color, kb::Vec2 anchor, kb::Vec2 offset) {
    kb::GameObject* o = widget(e, name, parent, size, anchor, offset);
    o->addComponent<kb::Image>()->color = color;
    return o;
}

kb::Text* text(kb::Engine& e, const std::string& name, kb::GameObject* parent, const std::string& initial,
               kb::Vec2 size, TextStyle style, kb::Vec2 anchor, kb::Vec2 offset) {
    auto* t = widget(e, name, parent, size, anchor, offset)->addComponent<kb::Text>();
    t->text = initial;
    t->fontSize = style.fontSize;
    t->color = style.color;
    return t;
}

kb::Button* button(kb::Engine& e, const std::string& name, kb::GameObject* parent, const std::string& caption,
                   kb::Vec2 size, kb::Color color, kb::Vec2 anchor, kb::Vec2 offset, float fontSize) {
    kb::GameObject* o = box(e, name, parent, size, color, anchor, offset);
    // With no "button" radius in the theme, the image keeps the corner radius it was created with.
    if (auto it = kb::ui::theme().radii.find("button"); it != kb::ui::theme().radii.end())
        o->getComponent<kb::Image>()->cornerRadius = it->second;
    text(e, "Label", o, caption, size, {fontSize, kInk});
    return o->addComponent<kb::Button>();
}

// The backdrop measures 1620 × 2880. The panel is returned hidden, so the caller has to activate
// it; the card is its child and appears with it.
kb::GameObject* modal(kb::Engine& e, const std::string& name, kb::GameObject* parent, kb::Vec2 cardSize) {
    // Larger than any window shape the canvas is stretched to, so the backdrop always covers it.
    kb::GameObject* o = box(e, name, parent, kCanvasSize * 3.0f, kBackdrop);
    kb::GameObject* card = box(e, "Card", o, cardSize, kCard);
    if (auto it = kb::ui::theme().radii.find("card"); it != kb::ui::theme().radii.end())
        card->getComponent<kb::Image>()->cornerRadius = it->second;
    o->setActive(false);
    return o;
}

void bringToFront(kb::GameObject& widget) {
    kb::GameObject* parent = widget.parent();
    // A widget without a parent has no siblings to pass. Otherwise, detaching first makes the
    // second setParent a new attach, which places the widget last.
    if (!parent) return;
    widget.setParent(nullptr, false);
    widget.setParent(parent, false);
}

}  // namespace content::ui
