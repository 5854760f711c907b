/*
 * Turns a computed street layout into engine objects and decides when that happens. prepareStreets
 * runs the layout step ahead of time for a list of plans, and streetScenery returns a hook that
 * looks up the entry with the same index as the route being built. The hook makes no objects
 * itself: it hangs a closure on the route, and buildStreet runs when that closure is called, on
 * the prepared layout if it matched or on one computed on the spot.
 */
#include "world/street.hpp"

#include <string>
#include <utility>

#include "level/game_manager.hpp"
#include "platform/core/engine.hpp"
#include "platform/media/render_model.hpp"
#include "platform/physics/collider.hpp"
#include "world/bus_route.hpp"
#include "world/gameplay_build.hpp"

namespace content {

kb::GameObject* buildStreet(const StreetLayout& layout, const kb::GameObject& origin,
                            kb::GameObject* parent) {
    kb::Engine& engine = origin.engine();
    kb::GameObject& root = *engine.createObject("Street", parent);
    root.setPositionAndRotation(origin.position(), origin.rotation());
    std::vector<kb::GameObject*> made;
    made.reserve(layout.parts.size());
    for (const StreetPart& part : layout.parts) {
        // A part names its parent by index into the same list, so a parent must come before its
        // children: a part with parent 4 needs made[4] to exist already. A negative index hangs it
        // on the street's root.
        kb::GameObject* o = engine.createObject(
            part.name, part.parent < 0 ? &root : made[static_cast<std::size_t>(part.parent)]);
        made.push_back(o);
        o->setLocalPosition(part.position);
        if (part.turned) o->setLocalEulerAngles(part.euler);
        if (part.drawn) {
            auto* mesh = o->addComponent<kb::MeshRenderer>();
            mesh->shape = part.shape;
            mesh->size = part.size;
            kb::MaterialRef m = kb::makeMaterial(part.name, part.color);
            if (part.glow != kb::colors::black) m->setColor("_EmissionColor", part.glow);
            mesh->setMaterial(std::move(m));
        }
        if (part.solid) o->addComponent<kb::BoxCollider>(part.solidSize, part.solidCentre);
    }
    return &root;
}

PreparedStreets prepareStreets(const std::vector<LevelPlan>& plans, StreetFit fit, const Environment& env) {
    PreparedStreets out;
    for (const LevelPlan& plan : plans)
        out.layouts.push_back(PreparedStreet{plan, fit, env, layOutStreet(plan, placeStops(plan), fit, env)});
    return out;
}

LayoutBuilder streetScenery(std::shared_ptr<const PreparedStreets> prepared) {
    return [prepared](GameplayBuild& build, kb::GameObject&, int index) {
        // Indices pair up with build.routes, so one without a route adds nothing.
        if (index < 0 || static_cast<std::size_t>(index) >= build.routes.size()) return;
        const BusRouteBuild& built = build.routes[static_cast<std::size_t>(index)];
        kb::GameObject* root = built.route.get();
        if (!root) return;
        // With no vehicle to measure, default volumes stand in and the street still gets a fit.
        const BusVolumes bus = build.vehicles.empty() || !build.vehicles.front()
                                   ? BusVolumes{}
                                   : measureBus(*build.vehicles.front());
        const StreetFit fit = streetFit(bus);
        const Environment& env = build.environment;
        const PreparedStreet* ready = nullptr;
        if (prepared && static_cast<std::size_t>(index) < prepared->layouts.size())
            if (const auto& p = prepared->layouts[static_cast<std::size_t>(index)];
                p && p->fit == fit && p->plan == built.plan && p->environment == env)
                ready = &*p;
        kb::Ref<kb::GameObject> city;
        if (build.manager) city = build.manager->CityEnvironment;
        // Shared, not copied: only the picked layout's street is ever made.
        auto layout = ready ? std::shared_ptr<const StreetLayout>(prepared, &ready->layout)
                            : std::shared_ptr<const StreetLayout>();
        // The closure runs after this call has returned, so it holds its own copies of the route
        // data, fit and environment. The layout pointer shares ownership of the whole prepared
        // set, which keeps the layout alive until then.
        root->addComponent<BuildOnStart>()->build = [layout, built, fit, env, city](kb::GameObject& route) {
            kb::GameObject* parent = city ? city.get() : route.parent();
            if (layout) {
                buildStreet(*layout, route, parent);
            } else {
                buildStreet(layOutStreet(built.plan, built.stops, fit, env), route, parent);
            }
        };
    };
}

void addStreetScenery(GameplayBuild& build, kb::GameObject& layout, int index) {
    streetScenery()(build, layout, index);
}

}  // namespace content
