#include "vehicles/city_bus.hpp"

#include <algorithm>
#include <array>
#include <glm/common.hpp>
#include <string>

#include "level/time_body.hpp"
#include "platform/core/engine.hpp"
#include "platform/media/render_model.hpp"
#include "platform/vehicle/vehicle.hpp"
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
    addCityBusShell(vehicle, tuning, livery.body, livery.stripe);
    addCityBusDoor(vehicle, tuning);
}

std::vector<kb::GameObject*> addCityBusShell(kb::GameObject& vehicle, const kb::VehicleTuning& tuning,
                                             kb::Color body, kb::Color stripe) {
    // The shell, in the vehicle's frame: origin on the ground under the middle, +z forward.
    const kb::Vec3 s = tuning.bodySize;
    const float bottom = tuning.groundClearance;
    const float top = bottom + s.y;
    const float nose = s.z * 0.5f;
    const float side = s.x * 0.5f;
    kb::GameObject& look = *vehicle.engine().createObject("Look", &vehicle);
    kb::GameObject* shell = block(look, "Body", s, {0.0f, bottom + s.y * 0.5f, 0.0f}, body);
    block(look, "Skirt", {s.x + 0.02f, 0.34f, s.z - 0.3f}, {0.0f, bottom + 0.17f, 0.0f}, kTrim);
    block(look, "Stripe", {s.x + 0.03f, 0.16f, s.z - 0.1f}, {0.0f, bottom + 1.25f, 0.0f}, stripe);
    block(look, "Windows", {s.x + 0.04f, 1.0f, s.z - 1.8f}, {0.0f, top - 0.8f, -0.5f}, kGlass);
    // Seen mostly from above: a roof in the livery's shade, its air-conditioning unit and a sign box.
    kb::GameObject* roof =
        block(look, "Roof", {s.x - 0.3f, 0.12f, s.z - 1.2f}, {0.0f, top + 0.06f, -0.1f}, shaded(body, 0.82f));
    block(look, "Cooler", {1.5f, 0.32f, 2.6f}, {0.0f, top + 0.2f, -2.8f}, kRoof);
    block(look, "Vent", {1.1f, 0.1f, 1.0f}, {0.0f, top + 0.15f, 2.6f}, kTrim);
    block(look, "Windscreen", {s.x - 0.2f, 1.55f, 0.06f}, {0.0f, top - 1.0f, nose}, kGlass);
    block(look, "Destination", {s.x - 0.6f, 0.3f, 0.08f}, {0.0f, top - 0.17f, nose},
          {0.10f, 0.08f, 0.05f, 1.0f}, {0.95f, 0.55f, 0.05f, 1.0f});
    block(look, "RearWindow", {s.x - 0.4f, 0.8f, 0.06f}, {0.0f, top - 0.8f, -nose}, kGlass);
    block(look, "FrontBumper", {s.x + 0.06f, 0.32f, 0.16f}, {0.0f, bottom + 0.16f, nose + 0.04f}, kTrim);
    block(look, "RearBumper", {s.x + 0.06f, 0.32f, 0.16f}, {0.0f, bottom + 0.16f, -nose - 0.04f}, kTrim);
    for (float x : {-1.0f, 1.0f}) {
        block(look, "Headlight", {0.36f, 0.18f, 0.05f}, {x * (side - 0.4f), bottom + 0.55f, nose + 0.02f},
              kb::colors::white, {0.9f, 0.88f, 0.75f, 1.0f});
        block(look, "TailLight", {0.26f, 0.36f, 0.05f}, {x * (side - 0.25f), bottom + 0.6f, -nose - 0.02f},
              {0.5f, 0.05f, 0.05f, 1.0f}, {0.75f, 0.05f, 0.04f, 1.0f});
    }

    // Tyres on the package's wheel objects, which it poses every frame; they stand a little proud of
    // the body so they read as wheels from the chase camera.
    for (int i = 0; i < 4; ++i) {
        kb::GameObject* wheel = vehicle.find(kb::kWheelNames[i]);
        if (!wheel) continue;
        const float out = (i % 2 == 0 ? -1.0f : 1.0f) * 0.12f;
        const float d = 2.0f * tuning.wheelRadius;
        kb::GameObject* tyre =
            meshPart(*wheel, "Tyre", kb::MeshShape::Cylinder, {d, 0.42f, d}, {out, 0.0f, 0.0f}, kTyre);
        tyre->setLocalEulerAngles({0.0f, 0.0f, 90.0f});
        meshPart(*tyre, "Hub", kb::MeshShape::Cylinder, {0.55f, 0.44f, 0.55f}, kb::Vec3{0.0f}, kHub);
    }

    return {shell, roof};
}

void addCityBusDoor(kb::GameObject& vehicle, const kb::VehicleTuning& tuning) {
    const kb::Vec3 s = tuning.bodySize;
    const float bottom = tuning.groundClearance;
    const float side = s.x * 0.5f;
    kb::GameObject& look = *vehicle.find("Look");
    // The passengers' door on the right, where their paths cross the side.
    auto* timeBody = vehicle.addComponent<TimeBody>();
    const BusVolumes volumes = measureBus(vehicle);
    addPassengerPaths(*timeBody, volumes);
    const float doorZ = volumes.bodyCentre.z + volumes.bodySize.z * 0.5f * 0.45f;
    const float doorHeight = s.y - 0.75f;
    const kb::Vec3 doorSize{0.05f, doorHeight, 1.2f};
    const float doorY = bottom + 0.1f + doorHeight * 0.5f;
    block(look, "Doorway", {0.03f, doorHeight, 1.2f}, {side + 0.01f, doorY, doorZ},
          {0.04f, 0.04f, 0.05f, 1.0f});
    kb::GameObject* leaf = block(look, "Door", doorSize, {side + 0.03f, doorY, doorZ}, kGlass);
    auto* animator = vehicle.addComponent<kb::Animator>();
    auto* door = vehicle.addComponent<BusDoor>();
    door->animator = animator;
    door->leaf = leaf;
    door->closedAt = leaf->localPosition();
    door->openAt = door->closedAt + kb::Vec3{0.08f, 0.0f, -1.15f};
}

}  // namespace content
