#include "content/street.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>

#include "content/bus_route.hpp"
#include "content/level_fixture.hpp"
#include "content/meshes.hpp"
#include "level/game_manager.hpp"
#include "platform/core/engine.hpp"
#include "platform/media/render_model.hpp"
#include "platform/physics/collider.hpp"

namespace content {
namespace {

constexpr float kKerbHeight = 0.14f;
constexpr float kWalkWidth = 4.0f;
// Half the length of the stretch kept clear of trees and lane dashes around a stop.
constexpr float kStopZone = 9.0f;

constexpr kb::Color kPavement{0.60f, 0.60f, 0.58f, 1.0f};
constexpr kb::Color kKerbStone{0.78f, 0.78f, 0.75f, 1.0f};
constexpr kb::Color kLinePaint{0.92f, 0.92f, 0.88f, 1.0f};
constexpr kb::Color kSteel{0.27f, 0.29f, 0.32f, 1.0f};
constexpr kb::Color kShelterGlass{0.62f, 0.75f, 0.82f, 0.45f};
constexpr kb::Color kTrunk{0.36f, 0.26f, 0.18f, 1.0f};
constexpr kb::Color kWindow{0.17f, 0.21f, 0.27f, 1.0f};
constexpr std::array<kb::Color, 3> kLeaves{
    {{0.22f, 0.46f, 0.20f, 1.0f}, {0.30f, 0.52f, 0.22f, 1.0f}, {0.18f, 0.40f, 0.24f, 1.0f}}};
constexpr std::array<kb::Color, 7> kFacades{{{0.78f, 0.72f, 0.64f, 1.0f},
                                             {0.62f, 0.55f, 0.50f, 1.0f},
                                             {0.71f, 0.67f, 0.61f, 1.0f},
                                             {0.56f, 0.61f, 0.66f, 1.0f},
                                             {0.82f, 0.79f, 0.71f, 1.0f},
                                             {0.67f, 0.50f, 0.42f, 1.0f},
                                             {0.51f, 0.53f, 0.57f, 1.0f}}};

// The street's own variety; the game's random source stays untouched, so the level plays the same.
struct Dice {
    std::uint32_t state;
    float next() {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) * (1.0f / 16777216.0f);
    }
    float range(float a, float b) { return a + (b - a) * next(); }
    template <class T, std::size_t N>
    const T& pick(const std::array<T, N>& list) {
        return list[std::min(static_cast<std::size_t>(next() * N), N - 1)];
    }
};

kb::GameObject* slab(kb::GameObject& parent, const char* name, kb::Vec3 size, kb::Vec3 at, kb::Color color) {
    return meshPart(parent, name, kb::MeshShape::Box, size, at, color);
}

bool nearStop(const BusRoute& plan, float z, float zone) {
    return std::any_of(plan.stops.begin(), plan.stops.end(),
                       [&](const RouteStop& s) { return std::fabs(s.position.z - z) < zone; });
}

// A pavement strip with its kerb stone on the road side (`towards` is +1 when the road lies to +x).
void pavement(kb::GameObject& street, float kerbX, float towards, float width, float zFrom, float zTo) {
    const float length = zTo - zFrom;
    const float mid = 0.5f * (zFrom + zTo);
    slab(street, "Pavement", {width, kKerbHeight, length},
         {kerbX - towards * width * 0.5f, kKerbHeight * 0.5f, mid}, kPavement);
    slab(street, "Kerb", {0.25f, kKerbHeight + 0.02f, length},
         {kerbX - towards * 0.125f, (kKerbHeight + 0.02f) * 0.5f, mid}, kKerbStone);
}

// A shelter set back from the kerb beside the waiting passengers, and the stop's sign by the kerb.
void shelter(kb::GameObject& street, float kerbX, float z) {
    kb::GameObject& s = *street.engine().createObject("Shelter", &street);
    s.setLocalPosition({kerbX + 2.6f, kKerbHeight, z - 0.5f});
    slab(s, "Roof", {1.9f, 0.12f, 4.4f}, {0.0f, 2.55f, 0.0f}, kSteel);
    meshPart(s, "BackPanel", kb::MeshShape::Box, {0.06f, 2.2f, 4.2f}, {0.85f, 1.3f, 0.0f}, kShelterGlass);
    for (float end : {-2.1f, 2.1f}) {
        slab(s, "Post", {0.08f, 2.5f, 0.08f}, {-0.85f, 1.25f, end}, kSteel);
        slab(s, "Post", {0.08f, 2.5f, 0.08f}, {0.85f, 1.25f, end}, kSteel);
    }
    slab(s, "Bench", {0.5f, 0.1f, 2.6f}, {0.45f, 0.5f, 0.0f}, {0.55f, 0.38f, 0.22f, 1.0f});

    kb::GameObject& sign = *street.engine().createObject("StopSign", &street);
    sign.setLocalPosition({kerbX + 0.5f, kKerbHeight, z + 5.2f});
    meshPart(sign, "Pole", kb::MeshShape::Cylinder, {0.09f, 3.0f, 0.09f}, {0.0f, 1.5f, 0.0f}, kSteel);
    meshPart(sign, "Plate", kb::MeshShape::Box, {0.08f, 0.7f, 0.7f}, {0.0f, 2.75f, 0.0f},
             {0.1f, 0.55f, 0.32f, 1.0f}, {0.03f, 0.16f, 0.09f, 1.0f});
    slab(sign, "Band", {0.1f, 0.14f, 0.72f}, {0.0f, 2.75f, 0.0f}, kb::colors::white);
}

void tree(kb::GameObject& street, Dice& dice, float x, float z) {
    kb::GameObject& t = *street.engine().createObject("Tree", &street);
    t.setLocalPosition({x, kKerbHeight, z});
    const float trunk = dice.range(2.2f, 3.0f);
    meshPart(t, "Trunk", kb::MeshShape::Cylinder, {0.3f, trunk, 0.3f}, {0.0f, trunk * 0.5f, 0.0f}, kTrunk);
    const float crown = dice.range(2.4f, 3.4f);
    meshPart(t, "Crown", kb::MeshShape::Sphere, {crown, crown * 1.1f, crown},
             {0.0f, trunk + crown * 0.4f, 0.0f}, dice.pick(kLeaves));
}

// A building whose street face stands at `frontX`, `outwards` (+1 or -1) away from the road, with
// floors of windows on that face and a shop front on the ground floor. Solid.
void building(kb::GameObject& street, Dice& dice, float frontX, float outwards, float z, float width,
              float depth) {
    const float height = dice.next() < 0.2f ? dice.range(16.0f, 26.0f) : dice.range(6.5f, 15.0f);
    kb::GameObject& b = *street.engine().createObject("Building", &street);
    b.setLocalPosition({frontX + outwards * depth * 0.5f, 0.0f, z});
    const kb::Color facade = dice.pick(kFacades);
    slab(b, "Block", {depth, height, width}, {0.0f, height * 0.5f, 0.0f}, facade);
    b.addComponent<kb::BoxCollider>(kb::Vec3{depth, height, width}, kb::Vec3{0.0f, height * 0.5f, 0.0f});
    slab(b, "Parapet", {depth - 0.6f, 0.5f, width - 0.6f}, {0.0f, height + 0.25f, 0.0f},
         shaded(facade, 0.8f));
    const float face = -outwards * (depth * 0.5f + 0.04f);
    slab(b, "ShopFront", {0.08f, 2.4f, width - 1.0f}, {face, 1.5f, 0.0f}, kWindow);
    // Upper floors: a band of windows per floor on low buildings, a glass wall on tall ones.
    if (height > 14.0f) {
        const float glass = height - 5.0f;
        slab(b, "Glazing", {0.08f, glass, width - 1.6f}, {face, 3.6f + glass * 0.5f, 0.0f}, kWindow);
    } else {
        for (float y = 4.4f; y + 1.6f < height; y += 3.2f)
            slab(b, "Windows", {0.08f, 1.2f, width - 1.6f}, {face, y, 0.0f}, kWindow);
    }
}

// A row of buildings along one side of the street, from zFrom to zTo.
void buildingRow(kb::GameObject& street, Dice& dice, float frontX, float outwards, float zFrom, float zTo) {
    float z = zFrom;
    while (z < zTo) {
        // The last one ends at zTo, short of the buildings across the end.
        const float width = std::min(dice.range(9.0f, 16.0f), zTo - z);
        if (width < 5.0f) break;
        building(street, dice, frontX, outwards, z + width * 0.5f, width, dice.range(10.0f, 16.0f));
        z += width + dice.range(0.6f, 3.0f);
    }
}

// Buildings across the street at `z`, their faces towards the road (`facing` is +1 when the road
// lies to +z), so the street does not end in open ground.
void closeStreet(kb::GameObject& street, Dice& dice, float z, float facing, float fromX, float toX) {
    float x = fromX;
    while (x < toX) {
        const float width = dice.range(10.0f, 16.0f);
        const float depth = dice.range(10.0f, 14.0f);
        kb::GameObject& row = *street.engine().createObject("EndRow", &street);
        row.setLocalPosition({x + width * 0.5f, 0.0f, z - facing * depth * 0.5f});
        // Built along its own +z like the side rows (face to its -x), then turned to face the road.
        row.setLocalEulerAngles({0.0f, facing > 0.0f ? 90.0f : -90.0f, 0.0f});
        building(row, dice, -depth * 0.5f, 1.0f, 0.0f, width, depth);
        x += width + dice.range(0.3f, 1.5f);
    }
}

}  // namespace

kb::GameObject* buildStreet(const BusRouteBuild& built, const BusVolumes& bus, unsigned seed,
                            kb::GameObject* parent) {
    kb::GameObject* root = built.route.get();
    if (!root) return nullptr;
    const BusRoute& plan = built.plan;
    const RoadExtent road = carriageway(plan, bus);
    Dice dice{seed * 2654435761u + 12345u};
    // The street runs along the route's +z, as its stops do.
    kb::GameObject& street = *root->engine().createObject("Street", parent);
    street.setPositionAndRotation(root->position(), root->rotation());

    const float length = road.end - road.start;
    slab(street, "Asphalt", {road.right - road.left, 1.0f, length},
         {0.5f * (road.left + road.right), -0.5f, 0.5f * (road.start + road.end)},
         {0.23f, 0.235f, 0.25f, 1.0f});

    pavement(street, road.right, -1.0f, kWalkWidth, road.start, road.end);
    pavement(street, road.left, 1.0f, kWalkWidth, road.start, road.end);
    // At a stop in the lane the pavement is built out to the bus, so nobody waits in the road.
    for (const RouteStop& s : plan.stops) {
        const float kerb = s.position.x + kerbOffset(bus);
        if (kerb < road.right - 0.5f)
            pavement(street, kerb, -1.0f, road.right - kerb, s.position.z - kStopZone,
                     s.position.z + kStopZone);
        shelter(street, kerb, s.position.z);
    }

    // Lane markings: an edge line on the left, and dashes between the lane and the kerb-side lane
    // where the stops alternate, broken at the bays.
    slab(street, "EdgeLine", {0.15f, 0.02f, length},
         {road.left + 0.4f, 0.01f, 0.5f * (road.start + road.end)}, kLinePaint);
    float lo = road.right;
    float hi = road.left;
    for (const RouteStop& s : plan.stops) {
        lo = std::min(lo, s.position.x);
        hi = std::max(hi, s.position.x);
    }
    if (hi - lo > 2.0f) {
        const float divider = 0.5f * (lo + hi);
        for (float z = road.start + 2.0f; z + 3.0f < road.end; z += 7.0f)
            if (!nearStop(plan, z + 1.5f, kStopZone))
                slab(street, "Dash", {0.15f, 0.02f, 3.0f}, {divider, 0.01f, z + 1.5f}, kLinePaint);
    }

    // Trees along both pavements, clear of the stops on the kerb side.
    for (float z = road.start + 6.0f; z < road.end - 4.0f; z += dice.range(11.0f, 15.0f)) {
        if (!nearStop(plan, z, kStopZone + 2.0f)) tree(street, dice, road.right + kWalkWidth - 1.0f, z);
        tree(street, dice, road.left - kWalkWidth + 1.0f, z + dice.range(-2.0f, 2.0f));
    }

    // Buildings behind the pavements, and across both ends of the street.
    const float rightFront = road.right + kWalkWidth + 1.0f;
    const float leftFront = road.left - kWalkWidth - 1.0f;
    buildingRow(street, dice, rightFront, 1.0f, road.start - 16.0f, road.end + 8.0f);
    buildingRow(street, dice, leftFront, -1.0f, road.start - 16.0f, road.end + 8.0f);
    closeStreet(street, dice, road.end + 10.0f, -1.0f, leftFront - 14.0f, rightFront + 14.0f);
    closeStreet(street, dice, road.start - 18.0f, 1.0f, leftFront - 14.0f, rightFront + 14.0f);
    return &street;
}

void addStreetScenery(GameplayBuild& build, kb::GameObject&, int index) {
    const auto& routes = lastBusRoutes();
    if (index < 0 || static_cast<std::size_t>(index) >= routes.size()) return;
    const BusRouteBuild& built = routes[static_cast<std::size_t>(index)];
    kb::GameObject* root = built.route.get();
    if (!root) return;
    const BusVolumes bus = build.vehicles.empty() || !build.vehicles.front()
                               ? BusVolumes{}
                               : measureBus(*build.vehicles.front());
    const auto seed = static_cast<unsigned>(index) + 1u;
    kb::Ref<kb::GameObject> city;
    if (build.manager) city = build.manager->CityEnvironment;
    root->addComponent<BuildOnStart>()->build = [built, bus, seed, city](kb::GameObject& route) {
        buildStreet(built, bus, seed, city ? city.get() : route.parent());
    };
}

}  // namespace content
