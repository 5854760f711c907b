#pragma once
// The street around a bus route: the asphalt, pavements with kerbs (built out to the bus at stops in the
// lane), lane markings, a shelter and sign at every stop, trees, and a row of buildings on each side that
// closes the street at both ends. Static boxes and a few spheres and cylinders, so the renderer draws a
// whole street in a handful of instanced draws; only the buildings are solid.

#include "content/bus_route.hpp"
#include "platform/core/game_object.hpp"

namespace content {

struct GameplayBuild;

// Builds the street of one route under `parent`, laid out in the route's frame. `seed` varies the
// buildings and trees from layout to layout; it never touches the game's random source.
kb::GameObject* buildStreet(const BusRouteBuild& route, const BusVolumes& bus, unsigned seed,
                            kb::GameObject* parent);

// The layout hook of the shipped scene; runs after addBusRoute has built the layout's route. The
// street is built when the layout starts (BuildOnStart), so only for the picked layout, and under the
// level's city environment, so it stays when the game switches the completed layout off.
void addStreetScenery(GameplayBuild& build, kb::GameObject& layout, int index);

}  // namespace content
