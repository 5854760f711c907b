/*
 * Appends a GL sync object to one unlocked, process-wide list at each endPass() while enabled,
 * until take() empties it.
 */
#include "platform/render/pass_fences.hpp"

#include <GLES3/gl3.h>

namespace kb::render {
namespace {

bool g_enabled = false;
std::vector<void*> g_held;

}  // namespace

void PassFences::enable(bool on) {
#ifdef __EMSCRIPTEN__
    on = false;  // WebGL runs no render threads of ours to outlive
#endif
    // Switching off leaves fences already held in the list, still to be taken.
    g_enabled = on;
}

bool PassFences::enabled() {
    return g_enabled;
}

void PassFences::endPass() {
#ifndef __EMSCRIPTEN__
    if (g_enabled) g_held.push_back(glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0));
#endif
}

std::vector<void*> PassFences::take() {
    std::vector<void*> held;
    // Swapping with an empty vector hands each fence over exactly once.
    held.swap(g_held);
    return held;
}

const std::vector<void*>& PassFences::pending() {
    return g_held;
}

}  // namespace kb::render
