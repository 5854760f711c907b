/*
 * Turns raw pointer positions into button clicks and events for pointer handlers. A press records
 * in held_ what lies under it, moves and releases look that record up by pointer id, and the
 * release removes it. Hit tests and event centres use a layout made for that call, while calls
 * into game objects are queued on the engine and resolve their Ref when they run, so a target gone
 * by then is skipped. A move or release without a recorded press does nothing.
 */
#include "platform/render/pointer_router.hpp"

#include "platform/core/engine.hpp"
#include "platform/render/ui_layout.hpp"
#include "platform/ui/pointer.hpp"
#include "platform/ui/widgets.hpp"

namespace kb::render {
namespace {

PointerEvent eventFor(const std::vector<UiNode>& nodes, const PointerHandler& handler, long long pointer,
                      Vec2 pixel) {
    PointerEvent e;
    e.pointer = pointer;
    e.screen = pixel;
    // The node's origin in screen space: the third component is 1 so that the transform's
    // translation applies. Without a node the centre keeps its default.
    if (const UiNode* node = nodeOf(nodes, &handler.gameObject()))
        e.centre = Vec2{node->toScreen * Vec3{0, 0, 1}};
    return e;
}

float dragThreshold() {
    const EventSystem* events = EventSystem::current();
    return static_cast<float>(events ? events->pixelDragThreshold : 10);
}

}  // namespace

void PointerRouter::down(Engine& engine, Vec2 window, long long pointer, Vec2 pixel) {
    const std::vector<UiNode> nodes = layoutCanvases(engine, window);
    const PointerTarget target = pointerTargetAt(nodes, pixel);
    Held h;
    h.button = target.button;
    h.handler = target.handler;
    h.start = pixel;
    // A second press with the same id replaces the earlier record and clears its drag flag.
    held_[pointer] = h;
    if (target.handler) {
        engine.postInput([ref = h.handler, e = eventFor(nodes, *target.handler, pointer, pixel)] {
            if (PointerHandler* p = ref.get()) p->pointerDown(e);
        });
    }
}

void PointerRouter::move(Engine& engine, Vec2 window, long long pointer, Vec2 pixel) {
    const auto it = held_.find(pointer);
    if (it == held_.end()) return;
    Held& h = it->second;
    // Stays set even if the pointer comes back. With a threshold of 10, a travel of (6, 8) has
    // length 10 and is not yet a drag.
    if (glm::length(pixel - h.start) > dragThreshold()) h.dragged = true;
    if (PointerHandler* handler = h.handler.get()) {
        const std::vector<UiNode> nodes = layoutCanvases(engine, window);
        engine.postInput([ref = h.handler, e = eventFor(nodes, *handler, pointer, pixel)] {
            if (PointerHandler* p = ref.get()) p->pointerDrag(e);
        });
    }
}

void PointerRouter::up(Engine& engine, Vec2 window, long long pointer, Vec2 pixel) {
    const auto it = held_.find(pointer);
    if (it == held_.end()) return;
    // Copied, because the erase destroys the record that is still needed below.
    const Held h = it->second;
    held_.erase(it);
    if (PointerHandler* handler = h.handler.get()) {
        const std::vector<UiNode> nodes = layoutCanvases(engine, window);
        engine.postInput([ref = h.handler, e = eventFor(nodes, *handler, pointer, pixel)] {
            if (PointerHandler* p = ref.get()) p->pointerUp(e);
        });
        // A press that holds a live handler ends here and is not considered for a click.
        return;
    }
    Button* held = h.button.get();
    if (!held || h.dragged) return;
    // A click is a press and a release on the same control; it reaches the game at the next frame's input.
    if (buttonAt(layoutCanvases(engine, window), pixel) != held) return;
    engine.postInput([target = h.button] {
        if (Button* b = target.get()) b->click();
    });
}

const Button* PointerRouter::pressed() const {
    // With several pointers down, the lowest id whose button is alive and undragged wins.
    for (const auto& [id, h] : held_)
        if (const Button* b = h.button.get(); b && !h.dragged) return b;
    return nullptr;
}

}  // namespace kb::render
