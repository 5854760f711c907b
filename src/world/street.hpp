#pragma once
// The street along a level's road: asphalt that follows every piece (lay-bys, islands and built-out
// kerbs at the stops, narrowed stretches, the crossings and side roads of junctions), pavements with
// kerbs, lane markings, a shelter and sign at every stop, lamp posts, trees, and buildings on both
// sides that never stand on the road. Static meshes, so the renderer draws it in few instanced draws;
// only the buildings are solid. The environment colours it; street_layout works out where it all goes.

#include <memory>
#include <optional>
#include <vector>

#include "platform/core/game_object.hpp"
#include "world/bus_route.hpp"
#include "world/environment.hpp"
#include "world/gameplay_build.hpp"
#include "world/street_layout.hpp"

namespace content {

// Makes the objects of a laid-out street under `parent`, placed at `origin`'s pose (the route's frame).
kb::GameObject* buildStreet(const StreetLayout& layout, const kb::GameObject& origin, kb::GameObject* parent);

// Streets laid out while the level loads, one per layout, each with what it was laid out for: the
// layout's start uses one only when its plan, fit and environment are still those.
struct PreparedStreet {
    LevelPlan plan;
    StreetFit fit;
    Environment environment;
    StreetLayout layout;
};
struct PreparedStreets {
    std::vector<std::optional<PreparedStreet>> layouts;
};

// Lays out the street of every plan, for a vehicle of that fit, in that environment.
PreparedStreets prepareStreets(const std::vector<LevelPlan>& plans, StreetFit fit, const Environment& env);

// The layout hook of the shipped scene; runs after addBusRoute has built the layout's route. The
// street is built when the layout starts (BuildOnStart), so only for the picked layout, and under the
// level's city environment, so it stays when the game switches the completed layout off. A street
// prepared for it is used as it is; without one (or when it no longer fits) it is laid out then.
LayoutBuilder streetScenery(std::shared_ptr<const PreparedStreets> prepared = nullptr);
void addStreetScenery(GameplayBuild& build, kb::GameObject& layout, int index);

}  // namespace content
