#pragma once
// The vehicles of each game mode as a data file: tuning, look and store listing per vehicle. Reading
// never fails the game: every problem is one line naming the file and the JSON path, and a vehicle
// that cannot be used is left out.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.hpp"
#include "platform/ui/widgets.hpp"
#include "platform/vehicle/vehicle_tuning.hpp"

namespace kb {

// How a vehicle is drawn: its body style ("bus", "monster", "pickup", "truck"), its paints (paint id
// = position, at least one) and its trim colour; a truck may pull a trailer of trailerLength metres.
struct VehicleLook {
    std::string style = "bus";
    std::vector<Color> paints;
    Color stripe = colors::white;
    float trailerLength = 0.0f;
};

// What the store shows: prices and the three ratings (0..100).
struct VehicleListing {
    int price = 0;
    int gold = 0;
    int engine = 50;
    int brake = 50;
    int acceleration = 50;
};

struct VehicleEntry {
    VehicleTuning tuning;
    VehicleLook look;
    VehicleListing listing;
};

struct VehicleMode {
    std::string name;
    std::vector<VehicleEntry> vehicles;
};

struct VehicleFile {
    std::vector<VehicleMode> modes;  // by mode number
    std::vector<std::string> errors;
};

VehicleFile parseVehicleFile(std::string_view text, const std::string& fileName);
VehicleFile readVehicleFile(const std::filesystem::path& file);

}  // namespace kb
