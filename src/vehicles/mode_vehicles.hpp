#pragma once
// The vehicles of the four game modes, read from assets/vehicles/vehicles.json, and how they are built:
// drivable in the level scenes (with paint, rewind and door), or as parked models in the menus; and
// each mode's levels from its folder under assets/levels.

#include <string>
#include <vector>

#include "platform/core/engine.hpp"
#include "platform/core/game_object.hpp"
#include "platform/vehicle/vehicle_file.hpp"
#include "world/bus_route.hpp"

class busTexture;

namespace content {

struct GameplayBuild;
struct GameplayOptions;

inline constexpr int kModeCount = 4;

// Every mode's vehicles, read once. Each problem in the file is logged; a mode left without a usable
// vehicle gets the built-in city bus, so every mode can be played.
const std::vector<kb::VehicleMode>& vehicleModes();
// The vehicles of `mode`; an unknown mode number gets the bus mode's.
const kb::VehicleMode& modeVehicles(int mode);
// The shipped vehicles file.
std::string shippedVehiclesFile();
// Reads a vehicle file the same way, for tests and the level checker.
std::vector<kb::VehicleMode> loadVehicleModes(const std::string& file);

// The vehicle drivable on `root`: the package's vehicle with the entry's tuning, its look, a busTexture
// over its painted parts, the rewind component with passenger paths, and the door.
void buildModeVehicle(GameplayBuild& build, kb::GameObject& root, const kb::VehicleEntry& entry);
// The same look parked for a menu: wheels at rest, no body or volumes. Returns its busTexture.
busTexture* buildVehicleModel(kb::GameObject& root, const kb::VehicleEntry& entry);

// The volumes the first vehicle of `mode` will measure in a level scene, worked out from its tuning
// before anything is built (the street is fitted to them).
BusVolumes levelVehicleVolumes(int mode);

// Level scenes of the current mode: its vehicles, and in "gameplay" the level picked in level selection;
// the complete panel keeps the result and plays the next level.
void addModeContent(GameplayOptions& options);
// Level scenes take the layouts of the current mode's level folder (the bus mode's are given already).
void addModeLevels(GameplayOptions& options);
// The levels a mode offers in level selection: its usable level files, at least one.
int modeLevelCount(int mode);

}  // namespace content
