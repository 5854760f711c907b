#pragma once
// Presses of the mouse and of each finger, followed from down to up: a tap on a button clicks it, a
// press on a pointer handler (wheel, pedal) holds it and sends it every move. A pointer that travels
// further than the event system's drag threshold is a drag, and its release clicks nothing.

#include <map>

#include "platform/core/math.hpp"
#include "platform/core/ref.hpp"

namespace kb {
class Engine;
class Button;
class PointerHandler;
}  // namespace kb

namespace kb::render {

inline constexpr long long kMousePointer = -1;

class PointerRouter {
  public:
    // Window pixels, origin top left; `window` is the drawable's size.
    void down(Engine& engine, Vec2 window, long long pointer, Vec2 pixel);
    void move(Engine& engine, Vec2 window, long long pointer, Vec2 pixel);
    void up(Engine& engine, Vec2 window, long long pointer, Vec2 pixel);
    // The button a pointer holds now, drawn pressed.
    const Button* pressed() const;

  private:
    struct Held {
        Ref<Button> button;
        Ref<PointerHandler> handler;
        Vec2 start{0.0f};
        bool dragged = false;
    };
    std::map<long long, Held> held_;
};

}  // namespace kb::render
