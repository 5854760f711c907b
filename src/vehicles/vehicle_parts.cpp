/*
 * Assembles wheels, mirrors and lights from simple mesh parts, placed from the measurements the
 * caller passes in. Tyres hang on the vehicle's wheel objects and move with them. A second rear
 * axle has no wheel objects of its own, so addTyres creates its wheels under the vehicle and
 * TrailingWheel re-poses them from the real rear wheels frame by frame.
 */
#include "vehicles/vehicle_parts.hpp"

#include <string>

#include "platform/core/engine.hpp"
#include "platform/vehicle/vehicle.hpp"
#include "world/meshes.hpp"

namespace content {
namespace {

constexpr kb::Color kMirror{0.10f, 0.10f, 0.11f, 1.0f};

}  // namespace

kb::GameObject* addTyre(kb::GameObject& wheel, const std::string& name, float out, float diameter,
                        float width) {
    kb::GameObject* t =
        meshPart(wheel, name, kb::MeshShape::Cylinder, {diameter, width, diameter}, {out, 0.0f, 0.0f}, kTyre);
    // The cylinder's axis is its y, so a quarter turn lays it along the wheel's x; hub and spokes
    // are children in this turned frame, hence their width is in y too.
    t->setLocalEulerAngles({0.0f, 0.0f, 90.0f});
    const float hub = diameter * 0.55f;
    meshPart(*t, "Hub", kb::MeshShape::Cylinder, {hub, width + 0.02f, hub}, kb::Vec3{0.0f}, kHub);
    block(*t, "Spoke", {hub * 0.95f, width + 0.05f, hub * 0.16f}, kb::Vec3{0.0f}, kTrim);
    block(*t, "Spoke", {hub * 0.16f, width + 0.05f, hub * 0.95f}, kb::Vec3{0.0f}, kTrim);
    return t;
}

void addTyres(kb::GameObject& vehicle, float wheelRadius, const kb::VehicleShape& shape) {
    const float d = 2.0f * wheelRadius * shape.wheelScale;
    for (int i = 0; i < 4; ++i) {
        kb::GameObject* wheel = vehicle.find(kb::kWheelNames[i]);
        if (!wheel) continue;
        const float out = (i % 2 == 0 ? -1.0f : 1.0f) * shape.wheelWidth * 0.3f;
        addTyre(*wheel, "Tyre", out, d, shape.wheelWidth);
        // Indices 2 and 3 are the rear pair; front wheels stop here even with six wheels.
        if (shape.wheelCount < 6 || i < 2) continue;
        // The second rear axle is drawn only: it follows the rear wheel's pose.
        kb::GameObject* trailing =
            vehicle.engine().createObject(std::string(kb::kWheelNames[i]) + "Trailing", &vehicle);
        // At 1.15 diameters between axles, tyres 1.0 across stand 0.15 apart.
        trailing->setLocalPosition(wheel->localPosition() - kb::Vec3{0.0f, 0.0f, d * 1.15f});
        addTyre(*trailing, "Tyre", out, d, shape.wheelWidth);
        auto* follow = trailing->addComponent<TrailingWheel>();
        follow->lead = wheel;
        follow->spacing = d * 1.15f;
    }
}

void addMirrors(kb::GameObject& look, float side, float y, float z) {
    for (float x : {-1.0f, 1.0f}) {
        // The arm runs from 0.02 inside the body's side to the mirror's centre.
        block(look, "MirrorArm", {0.34f, 0.05f, 0.05f}, {x * (side + 0.15f), y + 0.25f, z}, kTrim);
        block(look, "Mirror", {0.06f, 0.42f, 0.2f}, {x * (side + 0.32f), y, z}, kMirror);
    }
}

void addLights(kb::GameObject& look, const kb::VehicleShape& shape, kb::Vec2 size, float side, float y,
               float nose) {
    const kb::Color dimTail = shaded(shape.taillight, 0.65f);
    for (float x : {-1.0f, 1.0f}) {
        meshPart(look, "Headlight", kb::MeshShape::RoundedBox, {size.x, size.y, 0.05f},
                 {x * (side - size.x * 0.5f - 0.1f), y, nose + 0.02f}, kb::colors::white, shape.headlight);
        block(look, "TailLight", {size.x * 0.75f, size.y * 1.6f, 0.05f},
              {x * (side - size.x * 0.4f - 0.05f), y + 0.05f, -nose - 0.02f}, dimTail, shape.taillight);
    }
}

// Once the lead wheel is gone, the drawn one keeps its last pose.
void TrailingWheel::onLateFrame() {
    kb::GameObject* from = lead.get();
    if (!from) return;
    const kb::Quat turn = from->rotation();
    // Back is taken from the vehicle, not the wheel: a wheel's own z turns with its spin and would
    // swing this one around it.
    const kb::Vec3 back = gameObject().parent()
                              ? gameObject().parent()->rotation() * kb::Vec3{0.0f, 0.0f, -1.0f}
                              : kb::Vec3{0.0f, 0.0f, -1.0f};
    gameObject().setPositionAndRotation(from->position() + back * spacing, turn);
}

}  // namespace content
