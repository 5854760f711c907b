#pragma once
// A bus route laid into a level layout: the level's stop controller, its bays (marking, four corner
// volumes, two end markers with guide arrows, three ground paths), the passengers' spawn slots and a
// solid stretch of road, all measured against the vehicle's own tagged volumes so that a bay's six
// flags can only hold together with the vehicle inside the marking and facing the front marker, and a
// stop's waiting passengers, at the kerb beside the vehicle parked in its bay, reach its body volume.

#include <vector>

#include "platform/core/engine.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/math.hpp"
#include "platform/core/ref.hpp"
#include "world/level_plan.hpp"

class levelHandler;
class ParkingManager;
class TimeBody;

namespace content {

struct GameplayBuild;

// The vehicle's "collider", "front" and "back" volumes as boxes in its root's frame.
struct BusVolumes {
    kb::Vec3 bodyCentre{0.0f, 1.5f, 0.0f};
    kb::Vec3 bodySize{2.6f, 3.0f, 11.0f};
    kb::Vec3 noseCentre{0.0f, 1.5f, 5.2f};
    kb::Vec3 noseSize{2.0f, 1.0f, 0.6f};
    kb::Vec3 tailCentre{0.0f, 1.5f, -5.2f};
    kb::Vec3 tailSize{2.0f, 1.0f, 0.6f};
};

// Reads the volumes from the vehicle's descendants tagged "collider", "front" and "back" (box
// colliders); a volume that is missing or not a box keeps the default above.
BusVolumes measureBus(const kb::GameObject& vehicle);

struct RouteStop {
    // Where the vehicle's root stands when parked, in the route's frame (the layout's "Spawn").
    kb::Vec3 position{0.0f};
    // Yaw in degrees of the parked vehicle; the front marker lies ahead of it.
    float heading = 0.0f;
    float sideTolerance = 0.6f;    // how far the parked vehicle may stand off the marking's centre,
    float lengthTolerance = 1.0f;  // across and along it
    float at = 0.0f;               // distance along the road
    float offset = 0.0f;           // across it, + right
};

// How far right of a bay's centre the kerb runs: just past the side of the bus's body volume, so the
// waiting passengers stand on the pavement.
float kerbOffset(const BusVolumes& bus);

// The stops of a plan placed on its road.
std::vector<RouteStop> placeStops(const LevelPlan& plan);

struct BusRouteBuild {
    kb::Ref<kb::GameObject> route;  // the route's root under the layout
    LevelPlan plan;                 // what it was built from
    std::vector<RouteStop> stops;   // the plan's stops placed on its road
    kb::Ref<levelHandler> handler;  // on the layout itself
    std::vector<kb::Ref<ParkingManager>> bays;
    // What the handler activates once the level is completed (unless the caller gave its own).
    kb::Ref<kb::GameObject> completeSign;
};

// Builds the route under `layout` (inactive while the scene is built); `levelNo` is the layout's index
// in the level controller's list. With no `levelToActivate` a "RouteComplete" sign is made for it.
BusRouteBuild buildBusRoute(kb::GameObject& layout, int levelNo, const BusVolumes& bus, const LevelPlan& plan,
                            std::vector<kb::Ref<kb::GameObject>> levelToActivate = {});

// The level fixture's layout hook: the layout's plan, measured against the scene's first vehicle; the
// result goes to the build's routes.
void addBusRoute(GameplayBuild& build, kb::GameObject& layout, int index);

// Boarding and drop paths for a vehicle with these volumes, door on the right ahead of the middle:
// the boarding path stays inside the body volume (passengers walk only while it touches them); the
// drop path leaves through the door to the kerb, its fourth point (where the fare is paid) outside.
void addPassengerPaths(TimeBody& timeBody, const BusVolumes& bus);

// A waiting passenger: a floating body with a trigger sphere reaching a little past a parked bus's side
// (it walks by velocity and pushes nothing), the "walk"/"waving" animator, boarding and
// face-the-vehicle components, drawn as a figure that walks as it moves (passenger_figure).
void buildPassenger(kb::GameObject& root, int kind);

}  // namespace content
