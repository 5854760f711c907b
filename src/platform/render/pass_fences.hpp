#pragma once

#include <vector>

namespace kb::render {

// Keeps the passes we end alive in the software GL driver until a later one has passed.
//
// With render threads, that driver lets go of a finished pass on a look at its counter taken
// without the lock its render threads signal under: a render thread held up between signalling
// and unlocking then writes into the freed pass (a rare heap corruption on a loaded machine). The
// driver does this inside ordinary clears, draws and framebuffer binds, not only in our fence
// waits. A sync object taken at the end of each pass is one more hold on it, and it goes only once
// a sync object after it has been seen passed, by when every render thread has left the pass.
//
// That covers the passes we end (framebuffer switches, blits, read-backs, presents), not the ones
// the driver ends by itself in the middle of a draw; a busy level frame has those too, so the race
// stays possible with render threads, only rarer. That is why the window runs the driver without
// them unless the player asks.
//
// One set per GL context, used on the thread that draws; a no-op until enabled.
class PassFences {
  public:
    // The window enables it when the driver may run render threads.
    static void enable(bool on);
    static bool enabled();
    // Called just before switching framebuffer, blitting or reading pixels back: ends the pass
    // being drawn at a point that is held. Cheap where nothing was drawn since the last one.
    static void endPass();
    // The holds taken since the last call, in order; the window keeps them with the frame's own
    // fence and deletes them once a later frame's fence has passed.
    static std::vector<void*> take();
    // The holds not taken yet.
    static const std::vector<void*>& pending();
};

}  // namespace kb::render
