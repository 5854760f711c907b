#pragma once
// The street along a level's road worked out as data: where each part stands, its shape, size and
// colours, and which parts are solid (only the buildings). It touches no engine state, so a level load
// lays out its streets on a worker thread and the layout's start only has to make the objects.

#include <string>
#include <vector>

#include "platform/core/math.hpp"
#include "platform/media/render_model.hpp"
#include "world/bus_route.hpp"
#include "world/environment.hpp"
#include "world/level_plan.hpp"

namespace content {

// What of the vehicle the street is fitted to: where the kerb runs beside a parked vehicle and how
// wide its body volume is.
struct StreetFit {
    float kerb = 0.0f;
    float bodyWidth = 0.0f;
    bool operator==(const StreetFit&) const = default;
};
StreetFit streetFit(const BusVolumes& bus);

// One object of the street, in the frame of its parent: an earlier part, or the street's root.
struct StreetPart {
    std::string name;
    int parent = -1;
    kb::Vec3 position{0.0f};
    bool turned = false;  // parts placed along the road face its way; their children sit unturned
    kb::Vec3 euler{0.0f};
    bool drawn = false;
    kb::MeshShape shape = kb::MeshShape::Box;
    kb::Vec3 size{1.0f};
    kb::Color color{1.0f};
    kb::Color glow{0.0f, 0.0f, 0.0f, 1.0f};
    bool solid = false;  // a box collider of solidSize at solidCentre
    kb::Vec3 solidSize{0.0f};
    kb::Vec3 solidCentre{0.0f};
};

struct StreetLayout {
    std::vector<StreetPart> parts;  // in the order they are made; a parent comes before its children
};

// The street of a plan whose stops stand at `stops`, fitted to a vehicle and coloured by the
// environment. The plan's scenery seed varies buildings and trees; it never touches the game's random
// source, so the same inputs give the same street.
StreetLayout layOutStreet(const LevelPlan& plan, const std::vector<RouteStop>& stops, StreetFit fit,
                          const Environment& env);

// How many streets this process has laid out: a load that prepared its streets lays out none more.
int streetLayoutsMade();

}  // namespace content
