#include "platform/media/render_model.hpp"

#include "platform/core/engine.hpp"

namespace kb {

Camera* Camera::main() {
    if (!Engine::exists()) return nullptr;
    const Engine& engine = Engine::current();
    Camera* first = nullptr;
    for (Camera* c : enlisted()) {
        if (&c->gameObject().engine() != &engine || !c->enabled() ||
            !c->gameObject().compareTag("MainCamera"))
            continue;
        if (!first || c->enlistOrder() < first->enlistOrder()) first = c;
    }
    return first;
}

}  // namespace kb
