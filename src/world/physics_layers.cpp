/*
 * Moves the triggers of a vehicle tree to their own layer and stops that layer meeting the
 * ground's.
 */
#include "world/physics_layers.hpp"

#include "platform/physics/collider.hpp"
#include "platform/physics/physics_world.hpp"

namespace content {

void useVehicleVolumeLayer(kb::GameObject& vehicle) {
    // Solid colliders keep their layer, as does a trigger added after this call.
    for (const auto& component : vehicle.components())
        if (auto* c = dynamic_cast<kb::Collider*>(component.get()); c && c->isTrigger())
            c->setLayer(kVehicleVolumeLayer);
    for (kb::GameObject* child : vehicle.children()) useVehicleVolumeLayer(*child);
}

void applyLevelLayers(kb::Engine& engine) {
    kb::PhysicsWorld::of(engine).setLayerCollision(kGroundLayer, kVehicleVolumeLayer, false);
}

}  // namespace content
