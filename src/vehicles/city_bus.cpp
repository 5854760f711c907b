#include "vehicles/city_bus.hpp"

#include <algorithm>
#include <array>
#include <glm/common.hpp>
#include <string>

#include "level/time_body.hpp"
#include "platform/core/engine.hpp"
#include "platform/media/render_model.hpp"
#include "platform/vehicle/vehicle.hpp"
#include "vehicles/glass_sheen.hpp"
#include "vehicles/mode_vehicles.hpp"
#include "vehicles/tyre_trails.hpp"
#include "vehicles/vehicle_parts.hpp"
#include "world/bus_route.hpp"
#include "world/gameplay_build.hpp"
#include "world/meshes.hpp"

namespace content {
namespace {

struct Livery {
    kb::Color body;
    kb::Color stripe;
};
constexpr std::array<Livery, 3> kLiveries{{
    {{0.97f, 0.72f, 0.12f, 1.0f}, {0.96f, 0.96f, 0.94f, 1.0f}},
    {{0.80f, 0.17f, 0.15f, 1.0f}, {0.96f, 0.93f, 0.86f, 1.0f}},
    {{0.09f, 0.52f, 0.54f, 1.0f}, {0.95f, 0.96f, 0.96f, 1.0f}},
}};
constexpr kb::Color kRoof{0.86f, 0.87f, 0.88f, 1.0f};
constexpr kb::Color kDoorFrame{0.62f, 0.64f, 0.66f, 1.0f};
// How deep a flat face on the side counts for its bounds and lighting (it has no thickness of its own).
constexpr float kSideFaceDepth = 0.02f;

// The shipped bus scene's buses take the shapes of the bus mode's vehicles, in order.
kb::VehicleShape busShape(int index) {
    const kb::VehicleMode& buses = modeVehicles(0);
    if (buses.vehicles.empty()) return {};
    return buses.vehicles[static_cast<std::size_t>(index) % buses.vehicles.size()].look.shape;
}

}  // namespace

void BusDoor::onLateFrame() {
    const kb::Animator* a = animator.get();
    kb::GameObject* door = leaf.get();
    if (!a || !door) return;
    const float target = a->getBool("isOpen") ? 1.0f : 0.0f;
    const float step = engine().time().deltaTime() / std::max(secondsToOpen, 0.01f);
    openness_ = openness_ < target ? std::min(openness_ + step, target) : std::max(openness_ - step, target);
    door->setLocalPosition(glm::mix(closedAt, openAt, openness_));
}

void buildCityBus(GameplayBuild&, kb::GameObject& vehicle, int index) {
    kb::VehicleTuning tuning = kb::VehicleTuning::bus();
    tuning.name = "Bus " + std::to_string(index + 1);
    kb::buildVehicle(vehicle, tuning);
    const Livery& livery = kLiveries[static_cast<std::size_t>(index) % kLiveries.size()];
    const kb::VehicleShape shape = busShape(index);
    addCityBusShell(vehicle, tuning, livery.body, livery.stripe, shape);
    addCityBusDoor(vehicle, tuning, shape);
    addGlassSheen(vehicle);
    addTyreTrails(vehicle, shape, tuning);
}

std::vector<kb::GameObject*> addCityBusShell(kb::GameObject& vehicle, const kb::VehicleTuning& tuning,
                                             kb::Color body, kb::Color stripe,
                                             const kb::VehicleShape& shape) {
    // The shell, in the vehicle's frame: origin on the ground under the middle, +z forward.
    const kb::Vec3 s = tuning.bodySize;
    const float bottom = tuning.groundClearance;
    const float top = bottom + s.y;
    const float nose = s.z * 0.5f;
    const float side = s.x * 0.5f;
    // The rounded roof section sits on a straight-sided lower body; the glazed band runs between them.
    const float cap = std::clamp(shape.roofRounding, 0.0f, s.y * 0.3f);
    const float glassTop = std::min(bottom + shape.windowTop, top - cap * 0.5f - 0.05f);
    const float glassBottom = std::clamp(bottom + shape.windowBottom, bottom + 0.3f, glassTop - 0.1f);
    kb::GameObject& look = *vehicle.engine().createObject("Look", &vehicle);
    // The body is open at the top, where the roof section covers it: its top would only be drawn to be
    // painted over.
    kb::GameObject* shell = meshPart(look, "Body", cap > 0.0f ? kb::MeshShape::OpenBox : kb::MeshShape::Box,
                                     {s.x, s.y - cap, s.z}, {0.0f, bottom + (s.y - cap) * 0.5f, 0.0f}, body);
    kb::GameObject* roof = shell;
    if (cap > 0.0f)
        roof = meshPart(look, "Roof", kb::MeshShape::RoundedBox, {s.x, 2.0f * cap, s.z - 0.02f},
                        {0.0f, top - cap, 0.0f}, shaded(body, 0.92f));
    // The skirt, stripe, glazing and pillars lie on the sides as flat faces just off the body, each
    // drawing only what shows.
    auto onSides = [&](const std::string& name, float height, float length, float y, float z, float out,
                       kb::Color color) {
        for (float x : {-1.0f, 1.0f}) {
            kb::GameObject* face =
                meshPart(look, name, kb::MeshShape::Plane, {height, kSideFaceDepth, length},
                         {x * (side + out), y, z}, color);
            face->setLocalEulerAngles({0.0f, 0.0f, -90.0f * x});
            face->getComponent<kb::MeshRenderer>()->castsShadow = false;
        }
    };
    onSides("Skirt", 0.34f, s.z - 0.3f, bottom + 0.17f, 0.0f, 0.01f, kTrim);
    onSides("Stripe", 0.16f, s.z - 0.1f, glassBottom - 0.16f, 0.0f, 0.015f, stripe);
    const float band = glassTop - glassBottom;
    const float bandY = (glassTop + glassBottom) * 0.5f;
    onSides("Windows", band, s.z - 1.0f, bandY, -0.1f, 0.02f, kGlass);
    // Pillars split the band into panes.
    const int panes = std::max(3, static_cast<int>((s.z - 1.0f) / 1.9f));
    for (int i = 1; i < panes; ++i) {
        const float z =
            -0.1f - (s.z - 1.0f) * 0.5f + (s.z - 1.0f) * static_cast<float>(i) / static_cast<float>(panes);
        onSides("Pillar", band, 0.1f, bandY, z, 0.03f, shaded(body, 0.7f));
    }
    // Seen mostly from above: the air-conditioning unit and a vent.
    meshPart(look, "Cooler", kb::MeshShape::RoundedBox, {1.5f, 0.36f, 2.6f}, {0.0f, top + 0.14f, -2.8f},
             kRoof);
    block(look, "Vent", {1.1f, 0.1f, 1.0f}, {0.0f, top + 0.05f, 2.6f}, kTrim);
    const float screenTop = glassTop;
    const float screenBottom = bottom + 0.9f;
    block(look, "Windscreen", {s.x - 0.2f, screenTop - screenBottom, 0.06f},
          {0.0f, (screenTop + screenBottom) * 0.5f, nose}, kGlass);
    block(look, "Destination", {s.x - 0.6f, 0.26f, 0.08f},
          {0.0f, std::min(screenTop + 0.17f, top - 0.15f), nose}, {0.10f, 0.08f, 0.05f, 1.0f},
          {0.95f, 0.55f, 0.05f, 1.0f});
    block(look, "RearWindow", {s.x - 0.4f, band * 0.8f, 0.06f}, {0.0f, bandY, -nose}, kGlass);
    meshPart(look, "FrontBumper", kb::MeshShape::RoundedBox, {s.x + 0.06f, 0.32f, 0.2f},
             {0.0f, bottom + 0.16f, nose + 0.04f}, kTrim);
    meshPart(look, "RearBumper", kb::MeshShape::RoundedBox, {s.x + 0.06f, 0.32f, 0.2f},
             {0.0f, bottom + 0.16f, -nose - 0.04f}, kTrim);
    addLights(look, shape, {0.36f, 0.18f}, side, bottom + 0.55f, nose);
    if (shape.mirrors) addMirrors(look, side, screenTop - 0.3f, nose - 0.15f);
    // Tyres on the package's wheel objects, which it poses every frame (turning and steering).
    addTyres(vehicle, tuning.wheelRadius, shape);
    return {shell, roof};
}

void addCityBusDoor(kb::GameObject& vehicle, const kb::VehicleTuning& tuning, const kb::VehicleShape& shape) {
    const kb::Vec3 s = tuning.bodySize;
    const float bottom = tuning.groundClearance;
    const float side = s.x * 0.5f;
    kb::GameObject& look = *vehicle.find("Look");
    // The passengers' door on the right, where their paths cross the side.
    auto* timeBody = vehicle.addComponent<TimeBody>();
    const BusVolumes volumes = measureBus(vehicle);
    addPassengerPaths(*timeBody, volumes);
    const float doorZ = volumes.bodyCentre.z + volumes.bodySize.z * 0.5f * 0.45f;
    const float width = shape.doorWidth;
    const float doorHeight = std::min(s.y - 0.75f, bottom + shape.windowTop - 0.1f);
    const float doorY = bottom + 0.1f + doorHeight * 0.5f;
    block(look, "Doorway", {0.03f, doorHeight, width}, {side + 0.01f, doorY, doorZ},
          {0.04f, 0.04f, 0.05f, 1.0f});
    // A framed leaf with a pane in it: it stands out, then slides back along the side.
    kb::GameObject* leaf =
        block(look, "Door", {0.05f, doorHeight, width}, {side + 0.04f, doorY, doorZ}, kDoorFrame);
    block(*leaf, "DoorPane", {0.07f, doorHeight - 0.3f, width - 0.2f}, {0.0f, 0.05f, 0.0f}, kGlass);
    auto* animator = vehicle.addComponent<kb::Animator>();
    auto* door = vehicle.addComponent<BusDoor>();
    door->animator = animator;
    door->leaf = leaf;
    door->closedAt = leaf->localPosition();
    door->openAt = door->closedAt + kb::Vec3{0.1f, 0.0f, -width * 0.95f};
}

}  // namespace content
