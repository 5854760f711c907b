#pragma once
// The looks of the non-bus vehicles: monster truck, mini truck (pickup) and truck with trailer, built
// from boxes and cylinders on a vehicle whose wheel objects exist.

#include <vector>

#include "platform/core/game_object.hpp"
#include "platform/vehicle/vehicle_file.hpp"

namespace content {

// Adds the look of `entry` (its style) under a "Look" child and tyres on the wheel objects; returns
// the parts that carry the paint.
std::vector<kb::GameObject*> addTruckLook(kb::GameObject& vehicle, const kb::VehicleEntry& entry);

}  // namespace content
