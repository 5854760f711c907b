#pragma once
// The widget model: texts, images, buttons, groups and canvases. No drawing here; the window backend
// reads these components to draw them.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/enlisted.hpp"
#include "platform/core/math.hpp"

namespace kb {

using Color = Vec4;
namespace colors {
inline constexpr Color white{1, 1, 1, 1};
inline constexpr Color black{0, 0, 0, 1};
inline constexpr Color red{1, 0, 0, 1};
inline constexpr Color green{0, 1, 0, 1};
inline constexpr Color clear{0, 0, 0, 0};
}  // namespace colors

// A picture that images show. The renderer looks it up by name (a generated or loaded texture);
// the colour is what it draws when it has no texture of that name.
struct Sprite {
    std::string name;
    Color tint = colors::white;
};
using SpriteRef = std::shared_ptr<const Sprite>;
inline SpriteRef makeSprite(std::string name, Color tint = colors::white) {
    return std::make_shared<const Sprite>(Sprite{std::move(name), tint});
}

// What a click calls. A binding made by bind() reaches its component through a weak handle only: once
// the component is destroyed a press logs one scene error naming the binding and calls nothing. Any
// other callable must reach no component, or only through Refs of its own.
struct Binding {
    Binding() = default;
    template <class F>
    requires std::is_invocable_v<F&> Binding(F action)
        : call(std::move(action)) {}  // NOLINT(google-explicit-constructor)

    std::function<void()> call;
    AliveToken target;
    bool bound = false;  // has a target, which may since have gone
};

// `action` is called with the target (a member function pointer or a callable taking T&); it must
// not capture a component itself.
template <class T, class F>
Binding bind(T* target, F action) {
    Ref<T> ref(target);
    Binding b;
    b.target = ref.token();
    b.bound = true;
    b.call = [ref, action = std::move(action)] { std::invoke(action, ref.required()); };
    return b;
}

// A layout rectangle: its size in canvas pixels and its anchor (0..1 of the parent). Position and
// scale are the object's local transform.
class RectTransform : public Component {
  public:
    Vec2 size{100.0f, 30.0f};
    Vec2 anchor{0.5f, 0.5f};
};

class Text : public Component {
  public:
    std::string text;
    Color color = colors::white;
    float fontSize = 24.0f;
};

class Image : public Component {
  public:
    SpriteRef sprite;
    Color color = colors::white;
    // 0..1 of the image shown, for bars and radial timers.
    float fillAmount = 1.0f;
    // Rounds the corners of a box without a picture, in the widget's units.
    float cornerRadius = 0.0f;
};

class Button : public Component {
  public:
    bool interactable = true;
    // The face's colours by state, from the theme. Drawn while the face shows its normal colour and
    // no picture; otherwise a pressed or greyed face is a darker tint of what it shows.
    struct StateColors {
        Color normal, pressed, disabled;
    };
    std::optional<StateColors> stateColors;

    // Binds a named operation to the click, as a scene author does:
    //   button->addListener("gamePause", manager, &GameManager::gamePause);
    //   button->addListener("MiniMapEnableDisable", manager, [](GameManager& m) {
    //   m.MiniMapEnableDisable(true); });
    template <class T, class F>
    void addListener(std::string operation, T* target, F action) {
        addListener(std::move(operation), bind(target, std::move(action)));
    }
    void addListener(std::string operation, Binding action);
    void removeAllListeners() { listeners_.clear(); }
    // A click does nothing when the button is not interactable, disabled, or its object inactive.
    // Returns whether it was delivered.
    bool click();
    std::vector<std::string> boundOperations() const;

  private:
    struct Listener {
        std::string operation;
        Binding action;
    };
    std::vector<Listener> listeners_;
};

// Opacity of an object and its children.
class CanvasGroup : public Component {
  public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
};

// Fades its widget and everything in it in over `seconds` of real time each time it is shown. Only the
// drawing fades: the widget takes clicks at once, as it would fully shown.
class FadeIn : public Component {
  public:
    float seconds = 0.15f;
    void onEnabled() override;
    // 0..1 of the way in now.
    float opacity() const;

  private:
    double shownAt_ = -1.0e9;
};

// The root of a widget tree; drawn only while enabled and active.
class Canvas : public Component, public Enlisted<Canvas> {
  public:
    int sortingOrder = 0;

    void onEnabled() override { enlist(this); }
    void onDisabled() override { delist(); }
};

// The scene's input dispatcher; at most one matters.
class EventSystem : public Component {
  public:
    int pixelDragThreshold = 10;
    // The event system of the loaded scenes, or none.
    static EventSystem* current();
};

}  // namespace kb
