/*
 * Picks the light for an engine's scene: the enlisted SceneLighting with the lowest enlist order,
 * or a shared default Lighting.
 */
#include "platform/media/lighting.hpp"

#include "platform/core/engine.hpp"

namespace kb {

const Lighting& sceneLighting(const Engine& engine) {
    static const Lighting kDay;
    const SceneLighting* first = nullptr;
    for (const SceneLighting* l : SceneLighting::enlisted())
        if (&l->gameObject().engine() == &engine && (!first || l->enlistOrder() < first->enlistOrder()))
            first = l;
    return first ? first->lighting : kDay;
}

}  // namespace kb
