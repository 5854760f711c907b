/*
 * Counts the pointers holding a handler and forwards their events to its hooks; disabling it
 * zeroes the count and sends one empty release, so later releases are ignored.
 */
#include "platform/ui/pointer.hpp"

namespace kb {

void PointerHandler::pointerDown(const PointerEvent& e) {
    if (!isActiveAndEnabled()) return;
    ++holders_;
    onPointerDown(e);
}

void PointerHandler::pointerDrag(const PointerEvent& e) {
    if (holders_ > 0 && isActiveAndEnabled()) onPointerDrag(e);
}

void PointerHandler::pointerUp(const PointerEvent& e) {
    if (holders_ == 0) return;
    --holders_;
    onPointerUp(e);
}

void PointerHandler::onDisabled() {
    if (holders_ == 0) return;
    holders_ = 0;
    onPointerUp({});
}

}  // namespace kb
