#pragma once
// The street along a level's road: asphalt that follows every piece (lay-bys, islands and built-out
// kerbs at the stops, narrowed stretches, the crossings and side roads of junctions), pavements with
// kerbs, lane markings, a shelter and sign at every stop, lamp posts, trees, and buildings on both
// sides that never stand on the road. Static meshes, so the renderer draws it in few instanced draws;
// only the buildings are solid. The environment colours it.

#include "content/bus_route.hpp"
#include "content/environment.hpp"
#include "platform/core/game_object.hpp"

namespace content {

struct GameplayBuild;

// Builds the street of one route under `parent`, laid out in the route's frame. The plan's scenery
// seed varies buildings and trees; it never touches the game's random source.
kb::GameObject* buildStreet(const BusRouteBuild& route, const BusVolumes& bus, const Environment& env,
                            kb::GameObject* parent);

// The layout hook of the shipped scene; runs after addBusRoute has built the layout's route. The
// street is built when the layout starts (BuildOnStart), so only for the picked layout, and under the
// level's city environment, so it stays when the game switches the completed layout off.
void addStreetScenery(GameplayBuild& build, kb::GameObject& layout, int index);

}  // namespace content
