/*
 * Turns a plan's list of road pieces into a sampled centre line and answers questions by distance
 * along it. The constructor walks the pieces in order, carrying one pose and one running distance,
 * and stores samples at most half a metre apart plus one span per piece. Lookups then interpolate
 * between samples or search the spans. The spans point into the plan's own pieces, so the plan
 * must outlive the path and its list must not change.
 */
#include "world/road_path.hpp"

#include <algorithm>
#include <cmath>
#include <glm/trigonometric.hpp>

namespace content {
namespace {

constexpr float kPi = 3.14159265358979f;
// A junction without a turn radius is a pivot: the vehicle is turned on the spot (a turntable).
constexpr float kPivotHalf = 8.0f;
constexpr float kLaybyGap = 0.5f;

kb::Vec3 headingVector(float degrees) {
    const float r = glm::radians(degrees);
    return {std::sin(r), 0.0f, std::cos(r)};
}

}  // namespace

kb::Vec3 RoadPose::forward() const {
    return headingVector(heading);
}

kb::Vec3 RoadPose::right() const {
    return headingVector(heading + 90.0f);
}

// A turning arc enters at the middle of one side of the square and leaves at the middle of the
// next, so half the side equals the radius.
float junctionHalf(const RoadPiece& piece) {
    if (piece.turn == Turn::Straight || piece.radius <= 0.0f) return kPivotHalf;
    return piece.radius;
}

// The sign of the angle is dropped, so left and right bends measure alike: radius 20 with angle
// -90 gives about 31.4 m. The constructor advances by equal lengths, so roadLength agrees with the
// built path up to rounding.
float pieceLength(const RoadPiece& p) {
    switch (p.type) {
        case PieceType::Straight:
            return p.length;
        case PieceType::Curve:
            return p.radius * std::fabs(p.angle) * kPi / 180.0f;
        case PieceType::Junction:
            if (p.turn == Turn::Straight || p.radius <= 0.0f) return 2.0f * kPivotHalf;
            return p.radius * kPi * 0.5f;
    }
    return 0.0f;
}

float roadLength(const RoadPlan& plan) {
    float total = 0.0f;
    for (const RoadPiece& p : plan.pieces) total += pieceLength(p);
    return total;
}

RoadPath::RoadPath(const RoadPlan& plan) {
    constexpr float kStep = 0.5f;
    RoadPose at;
    float s = 0.0f;
    line_.push_back({0.0f, at});
    // Rounding the count up keeps steps at 0.5 m or less. A right-angle turn of radius 10 is 15.7
    // m long: 32 steps of about 0.49 m, turning 2.8 degrees each.
    auto advance = [&](float distance, float turnDegrees) {
        const int n = std::max(1, static_cast<int>(std::ceil(distance / kStep)));
        const float ds = distance / static_cast<float>(n);
        const float dh = turnDegrees / static_cast<float>(n);
        for (int i = 0; i < n; ++i) {
            // Midpoint rule: the chord of an arc step leaves along the mean heading.
            at.position += headingVector(at.heading + 0.5f * dh) * ds;
            at.heading += dh;
            s += ds;
            line_.push_back({s, at});
        }
    };
    for (const RoadPiece& p : plan.pieces) {
        const float from = s;
        switch (p.type) {
            case PieceType::Straight:
                advance(p.length, 0.0f);
                break;
            case PieceType::Curve:
                advance(pieceLength(p), p.angle);
                break;
            case PieceType::Junction: {
                const float turn = p.turn == Turn::Left ? -90.0f : p.turn == Turn::Right ? 90.0f : 0.0f;
                if (p.turn == Turn::Straight) {
                    advance(2.0f * kPivotHalf, 0.0f);
                } else if (p.radius <= 0.0f) {
                    advance(kPivotHalf, 0.0f);
                    // The pivot: the heading changes where the vehicle stands.
                    line_.back().pose.heading += turn;
                    // Both must turn: lookups at the centre read the stored sample, while this
                    // pose steers the second half.
                    at.heading += turn;
                    advance(kPivotHalf, 0.0f);
                } else {
                    advance(pieceLength(p), turn);
                }
                break;
            }
        }
        spans_.push_back({from, s, &p});
    }
    length_ = s;
}

RoadPose RoadPath::pose(float at, float offset) const {
    at = std::clamp(at, 0.0f, length_);
    auto it =
        std::lower_bound(line_.begin(), line_.end(), at, [](const Sample& a, float v) { return a.at < v; });
    RoadPose p;
    if (it == line_.begin()) {
        p = it->pose;
    } else if (it == line_.end()) {
        p = line_.back().pose;
    } else {
        const Sample& b = *it;
        const Sample& a = *(it - 1);
        const float span = b.at - a.at;
        const float t = span > 0.0f ? (at - a.at) / span : 0.0f;
        p.position = a.pose.position + (b.pose.position - a.pose.position) * t;
        // A pivot keeps the incoming heading up to its centre.
        p.heading = t < 1.0f ? a.pose.heading + (b.pose.heading - a.pose.heading) * t : b.pose.heading;
        // A jump this large between neighbouring samples is taken as a pivot and not blended. With
        // the centre at 8.0 m and the sample before it at 7.5, a query at 7.9 keeps the old
        // heading and one at 8.0 gets the new.
        if (std::fabs(b.pose.heading - a.pose.heading) > 45.0f)
            p.heading = t < 1.0f ? a.pose.heading : b.pose.heading;
    }
    p.position += p.right() * offset;
    return p;
}

const PieceSpan* RoadPath::spanAt(float at) const {
    // At a shared border the earlier piece wins: with spans 0 to 50 and 50 to 66, 50 gives the
    // first.
    for (const PieceSpan& s : spans_)
        if (at >= s.from && at <= s.to) return &s;
    return nullptr;
}

// The spacing shrinks to divide the road evenly: 100 m at step 30 gives four gaps of 25 m, so five
// poses. The step must be above zero.
std::vector<RoadPose> RoadPath::samples(float step) const {
    std::vector<RoadPose> out;
    const int n = std::max(1, static_cast<int>(std::ceil(length_ / step)));
    for (int i = 0; i <= n; ++i) out.push_back(pose(length_ * static_cast<float>(i) / static_cast<float>(n)));
    return out;
}

// With 3.5 m lanes and one left lane, a right stop lies at 3.85 and a left one at -9.85.
float stopOffset(const RoadPlan& road, StopSide side) {
    switch (side) {
        case StopSide::Lane:
            return 0.0f;
        case StopSide::Right:
            return road.laneWidth * 0.5f + kLaybyGap + 1.6f;
        case StopSide::Left:
            // Past the left lanes and an island where the passengers wait.
            return -(road.laneWidth * 0.5f + static_cast<float>(road.leftLanes) * road.laneWidth + 4.6f);
    }
    return 0.0f;
}

Carriageway carriagewayAt(const RoadPlan& road, const RoadPath& path, float at) {
    if (const PieceSpan* s = path.spanAt(at); s && s->piece->narrow > 0.0f)
        return {s->piece->narrow * 0.5f, s->piece->narrow * 0.5f};
    // The centre line runs mid-lane, so the left lanes widen one side only: 3.5 m lanes with one
    // left lane give 5.25 left and 2.05 right. Distances past the ends also get this width.
    return {road.laneWidth * 0.5f + static_cast<float>(road.leftLanes) * road.laneWidth,
            road.laneWidth * 0.5f + 0.3f};
}

}  // namespace content
