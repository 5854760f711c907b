#pragma once
// Collision layers of the level scenes. The ground is flat scenery under everything; the vehicle's
// tagged volumes look for stops, pick-ups and props, never for it, so that pair is switched off and
// costs nothing in a step.

#include "platform/core/engine.hpp"
#include "platform/core/game_object.hpp"

namespace content {

inline constexpr int kGroundLayer = 8;
inline constexpr int kVehicleVolumeLayer = 9;

// Puts every trigger volume of the vehicle tree on kVehicleVolumeLayer.
void useVehicleVolumeLayer(kb::GameObject& vehicle);
// The layer matrix of the level scenes, on the engine's physics world.
void applyLevelLayers(kb::Engine& engine);

}  // namespace content
