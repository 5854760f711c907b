#pragma once
// Widgets that follow a pointer (the mouse or a finger) while it is held on them: the steering wheel,
// pedals, arrow buttons, a view turned by dragging. The window finds the handler under a press and
// sends it the press, every move and the release, each at the next frame's input step.

#include "platform/core/component.hpp"
#include "platform/core/math.hpp"

namespace kb {

struct PointerEvent {
    long long pointer = -1;  // -1 the mouse, else the finger's id
    Vec2 screen{0.0f};       // window pixels, origin top left
    Vec2 centre{0.0f};       // the handler's centre, window pixels
};

class PointerHandler : public Component {
  public:
    // Held by at least one pointer now.
    bool held() const { return holders_ > 0; }

    // The window calls these; a handler reacts in the on... hooks.
    void pointerDown(const PointerEvent& e);
    void pointerDrag(const PointerEvent& e);
    void pointerUp(const PointerEvent& e);

  protected:
    virtual void onPointerDown(const PointerEvent&) {}
    virtual void onPointerDrag(const PointerEvent&) {}
    virtual void onPointerUp(const PointerEvent&) {}
    // Switched off or hidden while held: it lets go, as a release would.
    void onDisabled() override;

  private:
    int holders_ = 0;
};

// A control that is on while held: pedals, arrow buttons.
class HoldButton final : public PointerHandler {};

}  // namespace kb
