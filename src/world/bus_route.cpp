#include "world/bus_route.hpp"

#include <algorithm>
#include <cmath>
#include <glm/trigonometric.hpp>
#include <iterator>
#include <string>

#include "level/parking.hpp"
#include "level/passengers.hpp"
#include "level/small_components.hpp"
#include "level/time_body.hpp"
#include "platform/media/animation.hpp"
#include "platform/media/render_model.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/rigidbody.hpp"
#include "world/gameplay_build.hpp"
#include "world/passenger_figure.hpp"
#include "world/road_path.hpp"
#include "world/road_surface.hpp"

namespace content {
namespace {

// The road's top face, in the route's frame.
constexpr float kGroundY = 0.0f;
constexpr float kCornerHalf = 0.25f;
constexpr float kPassengerRadius = 0.3f;
constexpr float kPassengerHeight = 1.8f;
// A waiting passenger stands at the kerb beside the door side, clear of the bus; its trigger is a
// sphere reaching past the bus's side, so it touches the body volume of a bus parked anywhere the
// bay accepts (off centre by up to the side tolerance), and walks in while it does.
constexpr float kPassengerReach = 1.1f;
constexpr float kReachHeight = 1.3f;
constexpr float kWaitGap = 0.35f;  // from the body volume's side to a waiting passenger's centre

struct Box {
    kb::Vec3 centre;
    kb::Vec3 size;
};

void findTagged(const kb::GameObject& o, std::string_view tag, const kb::GameObject*& out) {
    for (const kb::GameObject* child : o.children()) {
        if (!out && child->compareTag(tag)) out = child;
        findTagged(*child, tag, out);
    }
}

bool measureVolume(const kb::GameObject& vehicle, std::string_view tag, kb::Vec3& centre, kb::Vec3& size) {
    const kb::GameObject* volume = nullptr;
    findTagged(vehicle, tag, volume);
    if (!volume) return false;
    const auto* box = volume->getComponent<kb::BoxCollider>();
    if (!box) return false;
    centre = vehicle.inverseTransformPoint(volume->transformPoint(box->center()));
    // The volumes are axis-aligned with the vehicle; only their scale matters.
    kb::Vec3 scale{1.0f};
    for (const kb::GameObject* o = volume; o && o != &vehicle; o = o->parent()) scale *= o->localScale();
    size = box->size() * scale;
    return true;
}

kb::GameObject* point(kb::GameObject& parent, const std::string& name, kb::Vec3 local) {
    kb::GameObject* o = parent.engine().createObject(name, &parent);
    o->setLocalPosition(local);
    return o;
}

kb::GameObject* triggerBox(kb::GameObject& parent, const std::string& name, const Box& box) {
    kb::GameObject* o = point(parent, name, box.centre);
    o->addComponent<kb::BoxCollider>(box.size, kb::Vec3{0.0f}, true);
    return o;
}

// A guide arrow painted on the road: a chevron pointing along the bay's heading (+z), glowing so it
// shows from the driving camera. One object, so the marker can show and hide it whole.
kb::GameObject* arrow(kb::GameObject& marker, kb::Vec3 local) {
    kb::GameObject* o = point(marker, "Arrow", local);
    const kb::Color paint{1.0f, 0.82f, 0.05f, 1.0f};
    const kb::Color glow{0.45f, 0.35f, 0.0f, 1.0f};
    for (float side : {-1.0f, 1.0f}) {
        kb::GameObject* bar = point(*o, "Bar", {side * 0.42f, 0.0f, 0.0f});
        bar->setLocalEulerAngles({0.0f, -side * 45.0f, 0.0f});
        auto* mesh = bar->addComponent<kb::MeshRenderer>();
        mesh->shape = kb::MeshShape::Box;
        mesh->size = {0.38f, 0.02f, 1.4f};
        kb::MaterialRef material = kb::makeMaterial("arrow", paint);
        material->setColor("_EmissionColor", glow);
        mesh->setMaterial(std::move(material));
    }
    return o;
}

std::vector<kb::Ref<kb::GameObject>> path(kb::GameObject& parent, const std::string& name,
                                          std::initializer_list<kb::Vec3> points) {
    std::vector<kb::Ref<kb::GameObject>> out;
    int i = 0;
    for (kb::Vec3 p : points) out.emplace_back(point(parent, name + std::to_string(i++), p));
    return out;
}

// Half extents (across, along) of the ground a body footprint of half sizes hx, hz can cover while it
// touches all four corners: shifted by up to the tolerances mx, mz, or turned by a yaw y for which it
// still reaches the inner faces of the corners on both sides, that is while the slack across,
// hx / cos y - hx + mx - (inner - mz) tan y, stays positive (`inner`: the corners' inner faces from
// the middle, along). Stepping y finds the largest such footprint.
kb::Vec2 admittedFootprint(float hx, float hz, float mx, float mz, float inner) {
    kb::Vec2 half{hx + mx, hz + mz};
    for (float deg = 0.25f; deg < 45.0f; deg += 0.25f) {
        const float y = glm::radians(deg);
        const float across = hx / std::cos(y) - hx + mx - std::max(inner - mz, 0.0f) * std::tan(y);
        if (across < 0.0f) break;
        half.x = std::max(half.x, across + hx * std::cos(y) + hz * std::sin(y));
        half.y = std::max(half.y, mz + hz * std::cos(y) + hx * std::sin(y));
    }
    return half;
}

// One bay, in its own frame: the origin is where the vehicle's root stands when parked, +z its heading.
ParkingManager& buildBay(kb::GameObject& route, levelHandler& handler, const BusVolumes& bus,
                         const RouteStop& stop, int parkingNo, int stopCount, int levelNo) {
    kb::GameObject& bay = *point(route, "Stop" + std::to_string(parkingNo), stop.position);
    bay.setLocalEulerAngles({0.0f, stop.heading, 0.0f});
    auto* manager = bay.addComponent<ParkingManager>();
    manager->levelhandler = &handler;
    manager->parkingNo = parkingNo;
    manager->levelNo = levelNo;

    const kb::Vec3 c = bus.bodyCentre;
    const float halfW = bus.bodySize.x * 0.5f;
    const float halfL = bus.bodySize.z * 0.5f;
    const float mx = stop.sideTolerance;
    const float mz = stop.lengthTolerance;
    // Volumes reach from the road to the top of the body volume, so they meet it whatever the ride height.
    const float top = c.y + bus.bodySize.y * 0.5f + 0.5f;
    const float height = top - kGroundY;
    const float midY = kGroundY + height * 0.5f;

    // Corners sit inside the footprint of a centred vehicle by (tolerance - corner half size): the body
    // volume touches all four only while it is off centre by less than the tolerance either way.
    const float a = std::max(halfW + kCornerHalf - mx, kCornerHalf);
    const float b = std::max(halfL + kCornerHalf - mz, kCornerHalf);

    // The marking covers every pose in which all six flags can hold: off centre by the tolerances,
    // and turned as far as the corners allow.
    const kb::Vec2 half = admittedFootprint(halfW, halfL, mx, mz, b - kCornerHalf);
    // Above the asphalt (its top is 2 cm up) and the road lines, so the marking is seen.
    kb::GameObject& marking = *point(bay, "Marking", {c.x, kGroundY + 0.05f, c.z});
    auto* paint = marking.addComponent<kb::MeshRenderer>();
    paint->shape = kb::MeshShape::Plane;
    paint->size = {2.0f * half.x, 0.02f, 2.0f * half.y};
    paint->setMaterial(kb::makeMaterial("bay", kb::colors::white));
    manager->ParkRenderer = paint;
    // A yellow border around the marking, the bus stop box of the street: a slightly larger plane
    // just under it.
    kb::GameObject& border = *point(marking, "Border", {0.0f, -0.005f, 0.0f});
    auto* edge = border.addComponent<kb::MeshRenderer>();
    edge->shape = kb::MeshShape::Plane;
    edge->size = {2.0f * half.x + 0.36f, 0.02f, 2.0f * half.y + 0.36f};
    edge->setMaterial(kb::makeMaterial("bayBorder", kb::Color{0.95f, 0.78f, 0.1f, 1.0f}));

    const kb::Vec3 cornerSize{2.0f * kCornerHalf, height, 2.0f * kCornerHalf};
    const kb::Vec3 corners[4] = {{c.x - a, midY, c.z + b},
                                 {c.x + a, midY, c.z + b},
                                 {c.x + a, midY, c.z - b},
                                 {c.x - a, midY, c.z - b}};
    for (int k = 0; k < 4; ++k) {
        kb::GameObject* corner = triggerBox(bay, "Corner" + std::to_string(k + 1), {corners[k], cornerSize});
        auto* trigger = corner->addComponent<ParkingTrigger>();
        trigger->tNum = k + 1;
        trigger->tManager = manager;
    }

    // End markers where the nose and the tail stand when parked, so short that each end volume
    // overlaps its marker only within the length tolerance. The vehicle's nose and tail volumes sit
    // symmetrically, so parked the wrong way round each end lands in the other's marker.
    auto marker = [&](const char* name, kb::Vec3 at, kb::Vec3 volumeSize, TriggerType type, float arrowZ) {
        const float length = std::max(2.0f * mz - volumeSize.z, 0.2f);
        kb::GameObject* o =
            triggerBox(bay, name, {{at.x, midY, at.z}, {bus.bodySize.x + 2.0f * mx, height, length}});
        auto* end = o->addComponent<TriggerFrontBack>();
        end->manager = manager;
        end->triggerType = type;
        end->arrow = arrow(*o, {0.0f, kGroundY - midY + 0.07f, arrowZ});  // on the marking
    };
    marker("FrontMarker", bus.noseCentre, bus.noseSize, TriggerType::Front, -2.0f);
    marker("BackMarker", bus.tailCentre, bus.tailSize, TriggerType::Back, 2.0f);

    // Ground paths from the kerb by the door (right-hand side) away from the stop.
    const float kerb = c.x + halfW + 3.0f;
    manager->groundWP1 = path(bay, "GroundA",
                              {{kerb, kGroundY, c.z + 2.0f},
                               {kerb + 1.0f, kGroundY, c.z + 8.0f},
                               {kerb + 3.0f, kGroundY, c.z + 14.0f}});
    manager->groundWP2 =
        path(bay, "GroundB", {{kerb, kGroundY, c.z - 2.0f}, {kerb + 1.0f, kGroundY, c.z - 8.0f}});
    manager->groundWP3 =
        path(bay, "GroundC", {{kerb + 2.0f, kGroundY, c.z}, {kerb + 7.0f, kGroundY, c.z + 1.0f}});

    // Spawn slots of this stop: at the kerb along the door side of the parked vehicle, each close
    // enough for its trigger to reach into the body volume (the passengers react only to that volume),
    // and far enough apart that their triggers do not overlap. They stand on the road when the volume
    // reaches low enough.
    if (parkingNo < stopCount) {
        const float bottom = c.y - bus.bodySize.y * 0.5f;
        const float y = bottom < kGroundY + kReachHeight ? kGroundY : bottom - kReachHeight;
        const float gap = std::min(kWaitGap, kPassengerReach - mx - 0.15f);
        const float x = c.x + halfW + gap;
        const float zs[4] = {3.3f, 1.05f, -1.2f, -3.45f};
        for (int k = 0; k < 4; ++k) {
            const float z = std::clamp(c.z + zs[k], c.z - halfL + 0.5f, c.z + halfL - 0.5f);
            kb::GameObject* slot =
                point(route, "Slot" + std::to_string(parkingNo) + "_" + std::to_string(k), {});
            slot->setPosition(bay.transformPoint({x, y, z}));
            slot->setRotation(bay.rotation() * kb::euler(0.0f, -90.0f, 0.0f));
            handler.positions.emplace_back(slot);
        }
    }
    bay.setActive(false);
    return *manager;
}

}  // namespace

float kerbOffset(const BusVolumes& bus) {
    return bus.bodyCentre.x + bus.bodySize.x * 0.5f + 0.05f;
}

BusVolumes measureBus(const kb::GameObject& vehicle) {
    BusVolumes v;
    measureVolume(vehicle, "collider", v.bodyCentre, v.bodySize);
    measureVolume(vehicle, "front", v.noseCentre, v.noseSize);
    measureVolume(vehicle, "back", v.tailCentre, v.tailSize);
    return v;
}

std::vector<RouteStop> placeStops(const LevelPlan& plan) {
    const RoadPath road(plan.road);
    std::vector<RouteStop> out;
    for (const StopPlan& s : plan.stops) {
        const float offset = stopOffset(plan.road, s.side);
        const RoadPose pose = road.pose(s.at, offset);
        RouteStop stop;
        stop.position = pose.position;
        stop.heading = pose.heading + s.heading;
        stop.sideTolerance = s.sideTolerance;
        stop.lengthTolerance = s.lengthTolerance;
        stop.at = s.at;
        stop.offset = offset;
        out.push_back(stop);
    }
    return out;
}

BusRouteBuild buildBusRoute(kb::GameObject& layout, int levelNo, const BusVolumes& bus, const LevelPlan& plan,
                            std::vector<kb::Ref<kb::GameObject>> levelToActivate) {
    kb::Engine& e = layout.engine();
    BusRouteBuild out;

    kb::GameObject& route = *e.createObject("Route", &layout);
    if (const kb::GameObject* spawn = layout.find("Spawn")) {
        route.setPosition(spawn->position());
        route.setRotation(spawn->rotation());
    }
    out.route = &route;
    out.plan = plan;
    out.stops = placeStops(plan);
    route.addComponent<RoadSurface>(plan, out.stops);
    // The road is the scene's flat ground; the street around the route draws it.

    auto* handler = layout.addComponent<levelHandler>();
    out.handler = handler;
    const int stopCount = static_cast<int>(out.stops.size());
    handler->totalPark = stopCount;
    std::vector<int> kinds = plan.passengerKinds;
    if (kinds.empty()) kinds = {0};
    for (int kind : kinds)
        handler->characterPrefebs.emplace_back([kind](kb::GameObject& root) { buildPassenger(root, kind); });

    for (int i = 0; i < stopCount; ++i) {
        ParkingManager& bay =
            buildBay(route, *handler, bus, out.stops[static_cast<std::size_t>(i)], i + 1, stopCount, levelNo);
        handler->levelParking.emplace_back(&bay.gameObject());
        out.bays.emplace_back(&bay);
    }

    if (levelToActivate.empty()) {
        // Top level: it must stay visible once the level itself is switched off.
        kb::GameObject* sign = e.createObject("RouteComplete" + std::to_string(levelNo));
        sign->setActive(false);
        out.completeSign = sign;
        levelToActivate.emplace_back(sign);
    }
    handler->levelToActivate = std::move(levelToActivate);
    return out;
}

void addBusRoute(GameplayBuild& build, kb::GameObject& layout, int index) {
    const BusVolumes bus = build.vehicles.empty() || !build.vehicles.front()
                               ? BusVolumes{}
                               : measureBus(*build.vehicles.front());
    if (build.routes.size() <= static_cast<std::size_t>(index))
        build.routes.resize(static_cast<std::size_t>(index) + 1);
    build.routes[static_cast<std::size_t>(index)] = buildBusRoute(layout, index, bus, build.plan(index));
}

void addPassengerPaths(TimeBody& timeBody, const BusVolumes& bus) {
    kb::GameObject& vehicle = timeBody.gameObject();
    const kb::Vec3 c = bus.bodyCentre;
    const float halfW = bus.bodySize.x * 0.5f;
    const float halfL = bus.bodySize.z * 0.5f;
    const float door = c.z + halfL * 0.45f;
    const float side = c.x + halfW;
    timeBody.wp = path(vehicle, "wp",
                       {{side - kPassengerRadius - 0.1f, kGroundY, door},
                        {side - 1.0f, kGroundY, door},
                        {c.x, kGroundY, door - 1.5f},
                        {c.x, kGroundY, c.z - halfL * 0.4f}});
    timeBody.dropWP = path(vehicle, "dropWP",
                           {{c.x, kGroundY, c.z - 1.0f},
                            {side - 1.0f, kGroundY, door},
                            {side + 0.3f, kGroundY, door},
                            {side + 2.0f, kGroundY, door}});
}

void buildPassenger(kb::GameObject& root, int kind) {
    static const kb::Color kCoats[] = {{0.2f, 0.4f, 0.9f, 1.0f},
                                       {0.85f, 0.25f, 0.2f, 1.0f},
                                       {0.2f, 0.7f, 0.3f, 1.0f},
                                       {0.6f, 0.3f, 0.7f, 1.0f}};
    root.setName("Passenger");
    auto* body = root.addComponent<kb::Rigidbody>();
    body->setMass(70.0f);
    // Walks by velocity, in the vehicle's volume too: no gravity, no pushing, no spinning.
    body->setUseGravity(false);
    body->setConstraints(kb::FreezeRotation);
    root.addComponent<kb::SphereCollider>(kPassengerReach, kb::Vec3{0.0f, kReachHeight, 0.0f}, true);
    root.addComponent<kb::Animator>();
    root.addComponent<passengerMoveAndSite>();
    root.addComponent<lookAt>();

    // Drawn as a figure that walks as it moves, well inside the trigger.
    static const kb::Color kSkins[] = {{0.93f, 0.76f, 0.62f, 1.0f},
                                       {0.62f, 0.44f, 0.32f, 1.0f},
                                       {0.80f, 0.60f, 0.45f, 1.0f},
                                       {0.45f, 0.31f, 0.22f, 1.0f}};
    static const kb::Color kTrousers[] = {
        {0.16f, 0.18f, 0.24f, 1.0f}, {0.30f, 0.26f, 0.22f, 1.0f}, {0.12f, 0.12f, 0.13f, 1.0f}};
    const auto pick = [kind](std::size_t n) { return static_cast<std::size_t>(kind < 0 ? 0 : kind) % n; };
    addPassengerFigure(root, kPassengerHeight,
                       {kCoats[pick(std::size(kCoats))], kTrousers[pick(std::size(kTrousers))],
                        kSkins[(pick(std::size(kSkins)) + 1) % std::size(kSkins)]});
}

}  // namespace content
