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

// The shape of a vehicle's body as drawn, in metres on top of the tuning's body (it never changes the
// collider or the wheels' physics): the height of the rounded roof section, the glazed band's bottom
// and top above the body's floor, the door's width, the lights' colours, the tyres' diameter as a
// share of the wheel radius and their width, a second rear axle drawn behind the first (wheelCount
// 6), side mirrors, and the dust and marks its tyres leave.
struct VehicleShape {
    float roofRounding = 0.3f;
    float windowBottom = 1.5f;
    float windowTop = 2.55f;
    float doorWidth = 1.2f;
    Color headlight{0.9f, 0.88f, 0.75f, 1.0f};
    Color taillight{0.75f, 0.05f, 0.04f, 1.0f};
    float wheelScale = 1.0f;
    float wheelWidth = 0.42f;
    int wheelCount = 4;
    bool mirrors = true;
    // What its tyres leave: how much dust they throw up driving hard (0 none, 1 a monster truck's
    // cloud), and whether braking hard leaves marks on the road.
    float dust = 0.0f;
    bool tyreMarks = true;
};

// How a truck's trailer is drawn (never its physics, which come from the truck's tuning): the body's
// profile ("box" a van body with ribbed sides, "curtain" a curtain-sider with straps, "tanker" a round
// tank on a frame), the rounding of the box's roof edge, the ribs or straps along each side, side
// skirts between the axles, the tyres' diameter as a share of the wheel radius and their width, a third
// axle drawn behind the two (axles 3), and the lamps: tail lights and amber markers along the sides.
struct TrailerShape {
    std::string profile = "box";
    float roofRounding = 0.15f;
    int ribs = 8;
    bool skirts = false;
    float wheelScale = 1.0f;
    float wheelWidth = 0.5f;
    int axles = 2;
    Color taillight{0.75f, 0.05f, 0.04f, 1.0f};
    bool markers = true;
    Color marker{1.0f, 0.55f, 0.08f, 1.0f};
};

// How a vehicle is drawn: its body style ("bus", "monster", "pickup", "truck"), its paints (paint id
// = position, at least one) and its trim colour; a truck may pull a trailer of trailerLength metres.
struct VehicleLook {
    std::string style = "bus";
    std::vector<Color> paints;
    Color stripe = colors::white;
    float trailerLength = 0.0f;
    VehicleShape shape;    // from the entry's "look"; the built-in one when that is missing or in error
    TrailerShape trailer;  // from the entry's "trailerLook", the same way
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
