/*
 * Finds the main camera by searching the engine's objects on every call, so no pointer is cached.
 */
#include "platform/media/render_model.hpp"

#include "platform/core/engine.hpp"

namespace kb {

Camera* Camera::main() {
    if (!Engine::exists()) return nullptr;
    for (Camera* c : Engine::current().findObjectsOfType<Camera>())
        if (c->enabled() && c->gameObject().compareTag("MainCamera")) return c;
    return nullptr;
}

}  // namespace kb
