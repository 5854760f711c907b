#include "world/level_content.hpp"

#include <algorithm>
#include <string>

#include "level/passengers.hpp"
#include "level/props.hpp"
#include "level/timer.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/physics/collider.hpp"
#include "vehicles/trailer_rig.hpp"
#include "world/countdown_stretch.hpp"
#include "world/meshes.hpp"
#include "world/pickups.hpp"
#include "world/road_path.hpp"
#include "world/turntable_exit.hpp"

namespace content {
namespace {

struct Frame {
    kb::Vec3 origin;
    kb::Quat facing;
    const RoadPath& path;
    kb::Vec3 at(float along, float offset, float up = 0.0f) const {
        return origin + facing * (path.pose(along, offset).position + kb::Vec3{0.0f, up, 0.0f});
    }
    kb::Quat rotation(float along) const { return facing * kb::euler(0.0f, path.pose(along).heading, 0.0f); }
};

float roadWidth(const RoadPlan& road, const RoadPath& path, float at) {
    const Carriageway c = carriagewayAt(road, path, at);
    return c.left + c.right;
}

// The middle of the carriageway, measured from the centre line (it lies left of the bus's lane).
float roadMiddle(const RoadPlan& road, const RoadPath& path, float at) {
    const Carriageway c = carriagewayAt(road, path, at);
    return 0.5f * (c.right - c.left);
}

kb::GameObject* parkedCar(kb::Engine& e, kb::GameObject& level, const Frame& f, const PropPlan& p, int n) {
    static const kb::Color kPaints[] = {{0.7f, 0.1f, 0.1f, 1.0f},
                                        {0.15f, 0.3f, 0.65f, 1.0f},
                                        {0.85f, 0.85f, 0.82f, 1.0f},
                                        {0.2f, 0.2f, 0.22f, 1.0f}};
    kb::GameObject* car =
        e.instantiate(obstacleTemplate({1.9f, 1.5f, 4.4f}), f.at(p.at, p.offset), f.rotation(p.at), &level);
    car->setName("ParkedCar");
    if (auto* mesh = car->getComponent<kb::MeshRenderer>()) mesh->material()->setColor(kPaints[n % 4]);
    meshPart(*car, "Cabin", kb::MeshShape::Box, {1.7f, 0.6f, 2.2f}, {0.0f, 1.75f, -0.2f},
             {0.2f, 0.25f, 0.3f, 1.0f});
    return car;
}

}  // namespace

void placeLevelContent(kb::GameObject& level, const LevelPlan& plan, kb::GameObject* finishParent,
                       kb::GameObject* canvas) {
    kb::GameObject* spawn = level.find("Spawn");
    if (!spawn) return;
    kb::Engine& e = level.engine();
    const RoadPath path(plan.road);
    const Frame f{spawn->position(), spawn->rotation(), path};

    for (const PickUpPlan& p : plan.pickUps)
        e.instantiate(pickUpTemplate(static_cast<PickUp>(p.kind)), f.at(p.at, p.offset), f.rotation(p.at),
                      &level);

    // The countdown shows its own panel when the time runs out (the clock sets no fail reason, so the
    // fail panel would show whatever failed the last run); the fail panel where there is none.
    kb::GameObject* failPanel = canvas ? canvas->find("TimeUpPanel") : nullptr;
    if (!failPanel && canvas) failPanel = canvas->find("FailPanel");
    kb::GameObject* controls = canvas ? canvas->find("MobileControls") : nullptr;
    int cars = 0;
    for (const PropPlan& p : plan.props) {
        const float width = roadWidth(plan.road, path, p.at);
        const float middle = roadMiddle(plan.road, path, p.at);
        switch (p.type) {
            case PropType::Barrier: {
                kb::GameObject* b =
                    buildBarrier(e, &level, f.at(p.at, middle + p.offset), {width + 1.0f, 4.0f, 12.0f});
                b->setRotation(f.rotation(p.at));
                break;
            }
            case PropType::StoneTrap: {
                // Held over the verge on the left, so they fall beside the lane, not on it.
                const float left = -carriagewayAt(plan.road, path, p.at).left - 2.5f;
                StoneTrap trap = buildStoneTrap(e, &level, f.at(p.at, middle + p.offset),
                                                {{left - middle, 7.0f, 4.0f},
                                                 {left - middle - 1.0f, 8.5f, 7.0f},
                                                 {left - middle + 0.5f, 9.5f, 10.0f}},
                                                {width, 4.0f, 2.0f});
                trap.trigger->gameObject().setRotation(f.rotation(p.at));
                break;
            }
            case PropType::Turntable: {
                if (!canvas || !controls) break;
                Turntable t = buildTurntable(e, &level, f.at(p.at, p.offset), *controls, *canvas);
                t.table->setRotation(f.rotation(p.at));
                auto* exit = t.table->addComponent<TurntableExit>();
                exit->controls = controls;
                // Stopped facing the new way, the driver needs the wheel and pedals to drive off.
                t.release->addListener("giveBack", exit, [](TurntableExit& x) { x.giveBack(); });
                break;
            }
            case PropType::CargoLoader: {
                truckloader* loader = buildTruckLoader(e, &level, 3);
                loader->gameObject().setPositionAndRotation(f.at(p.at, p.offset), f.rotation(p.at));
                break;
            }
            case PropType::Trailer: {
                // The kingpin stands `at` metres along the lane; behind the start, on the line of the
                // road's first stretch.
                const RoadPose start = path.pose(0.0f, p.offset);
                const kb::Vec3 kingpin = p.at < 0.0f
                                             ? f.origin + f.facing * (start.position + start.forward() * p.at)
                                             : f.at(p.at, p.offset);
                const kb::Quat facing = f.rotation(std::max(p.at, 0.0f));
                // For a truck that can pull it, the route's bays (and its finish) appear once the trailer
                // is coupled; other vehicles drive past it.
                const bool pulls = playerVehicleEntry().tuning.hasFifthWheel;
                euroTruckLevel* helper = buildTrailerLevel(e, &level, pulls ? canvas : nullptr,
                                                           pulls ? level.find("Route") : nullptr);
                helper->gameObject().setPositionAndRotation(kingpin, facing);
                // The first bay showed (and its passengers came) as the layout started; hidden now, it
                // brings them again when the coupling shows it, so these go.
                if (pulls)
                    if (auto* handler = level.getComponent<levelHandler>()) handler->clearWaiting();
                // Not under the layout: the layout is switched off after its last stop, and the truck
                // pulls its trailer on to the finish.
                buildLevelTrailer(e, nullptr, kingpin, facing);
                break;
            }
            case PropType::ParkedCar:
                parkedCar(e, level, f, p, cars++);
                break;
            case PropType::Cone: {
                kb::GameObject* cone = e.instantiate(obstacleTemplate({0.45f, 0.75f, 0.45f}),
                                                     f.at(p.at, p.offset), f.rotation(p.at), &level);
                cone->setName("Cone");
                if (auto* mesh = cone->getComponent<kb::MeshRenderer>()) {
                    mesh->shape = kb::MeshShape::Cylinder;
                    mesh->material()->setColor({1.0f, 0.45f, 0.05f, 1.0f});
                }
                break;
            }
            case PropType::StopCollider: {
                kb::GameObject* post = e.instantiate(obstacleTemplate({0.5f, 1.1f, 0.5f}, true),
                                                     f.at(p.at, p.offset), f.rotation(p.at), &level);
                post->setName("Bollard");
                if (auto* mesh = post->getComponent<kb::MeshRenderer>()) {
                    mesh->shape = kb::MeshShape::Cylinder;
                    mesh->material()->setColor({0.95f, 0.85f, 0.1f, 1.0f});
                }
                break;
            }
            case PropType::FailVolume:
                e.instantiate(failedTemplate({width, 4.0f, 2.0f}), f.at(p.at, middle + p.offset),
                              f.rotation(p.at), &level);
                break;
            case PropType::Countdown: {
                if (!canvas || !failPanel || !controls) break;
                timer* t = buildCountdown(e, *canvas, *failPanel, *controls);
                t->gameObject().setActive(false);
                for (int k = 0; k < 2; ++k) {
                    const float along = p.at + (k == 0 ? 0.0f : p.length);
                    kb::GameObject* gate = e.instantiate(
                        k == 0 ? finishTemplate({width, 4.0f, 1.0f}) : finishTemplate({width, 4.0f, 1.0f}),
                        f.at(along, middle), f.rotation(along), &level);
                    // The gantry without the finish's tag: it only starts or stops the clock.
                    gate->setName(k == 0 ? "CountdownStart" : "CountdownEnd");
                    gate->setTag("");
                    auto* g = gate->addComponent<CountdownGate>();
                    g->start = k == 0;
                    g->countdown = &t->gameObject();
                    g->text = t->timeTxt;
                    if (kb::GameObject* banner = gate->find("Banner"))
                        if (auto* mesh = banner->getComponent<kb::MeshRenderer>())
                            mesh->material()->setColor(k == 0 ? kb::Color{1.0f, 0.6f, 0.1f, 0.9f}
                                                              : kb::Color{0.2f, 0.8f, 0.3f, 0.9f});
                }
                break;
            }
        }
    }
    kb::GameObject* parent = finishParent ? finishParent : &level;
    e.instantiate(finishTemplate({roadWidth(plan.road, path, plan.finishAt) + 2.0f, 4.0f, 2.0f}),
                  f.at(plan.finishAt, roadMiddle(plan.road, path, plan.finishAt)), f.rotation(plan.finishAt),
                  parent);
}

}  // namespace content
