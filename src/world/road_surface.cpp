#include "world/road_surface.hpp"

#include <cmath>
#include <glm/geometric.hpp>
#include <limits>

namespace content {
namespace {

constexpr float kStep = 2.0f;        // metres between samples of the centre line
constexpr float kMargin = 0.4f;      // a wheel this far over the edge is still on the asphalt
constexpr float kStopReach = 12.0f;  // a stop's lay-by runs this far either way of it

}  // namespace

RoadSurface::RoadSurface(const LevelPlan& plan, std::vector<RouteStop> stops) : stops_(std::move(stops)) {
    const RoadPath path(plan.road);
    const int n = std::max(1, static_cast<int>(std::ceil(path.length() / kStep)));
    for (int i = 0; i <= n; ++i) {
        const float at = path.length() * static_cast<float>(i) / static_cast<float>(n);
        const PieceSpan* span = path.spanAt(at);
        const bool junction = span && span->piece->type == PieceType::Junction;
        samples_.push_back({at, path.pose(at), carriagewayAt(plan.road, path, at), junction,
                            junction ? junctionHalf(*span->piece) : 0.0f});
    }
}

bool RoadSurface::onRoad(kb::Vec3 world) const {
    if (samples_.empty()) return true;
    const kb::Vec3 p = gameObject().inverseTransformPoint(world);
    const Sample* nearest = nullptr;
    float best = std::numeric_limits<float>::max();
    for (const Sample& s : samples_) {
        const kb::Vec3 d = p - s.pose.position;
        const float d2 = d.x * d.x + d.z * d.z;
        if (d2 < best) best = d2, nearest = &s;
    }
    const kb::Vec3 d = p - nearest->pose.position;
    const float across = glm::dot(d, nearest->pose.right());
    if (nearest->junction && std::abs(across) <= nearest->junctionHalf + kMargin) return true;
    if (across >= -nearest->carriageway.left - kMargin && across <= nearest->carriageway.right + kMargin)
        return true;
    // Beside a stop the lay-by widens the road on its side.
    for (const RouteStop& stop : stops_)
        if (std::abs(stop.at - nearest->at) < kStopReach && across * stop.offset > 0.0f &&
            std::abs(across) <= std::abs(stop.offset) + 1.8f)
            return true;
    return false;
}

const RoadSurface* RoadSurface::of(const kb::Engine& engine) {
    for (const RoadSurface* r : enlisted())
        if (&r->gameObject().engine() == &engine) return r;
    return nullptr;
}

}  // namespace content
