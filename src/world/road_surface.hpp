#pragma once
// Where a level's road runs, for what needs to know whether a point is on the asphalt or off it (the
// dust a vehicle's tyres throw up off the road). On the route's object, so only the level being played
// answers; it keeps the road's centre line sampled every couple of metres.

#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/math.hpp"
#include "platform/media/render_model.hpp"
#include "world/bus_route.hpp"
#include "world/level_plan.hpp"
#include "world/road_path.hpp"

namespace content {

class RoadSurface final : public kb::Component, public kb::Enlisted<RoadSurface> {
  public:
    RoadSurface() = default;
    RoadSurface(const LevelPlan& plan, std::vector<RouteStop> stops);

    // Whether a point of the world lies on the carriageway (junction squares and stop lay-bys included).
    bool onRoad(kb::Vec3 world) const;
    // The enabled road of that engine, if any.
    static const RoadSurface* of(const kb::Engine& engine);

  protected:
    void onEnabled() override { enlist(this); }
    void onDisabled() override { delist(); }

  private:
    struct Sample {
        float at;
        RoadPose pose;
        Carriageway carriageway;
        bool junction;
        float junctionHalf;
    };
    std::vector<Sample> samples_;
    std::vector<RouteStop> stops_;
};

}  // namespace content
