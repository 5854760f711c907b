#pragma once
// The geometry of a level's road: its centre line sampled along the pieces, in the layout's frame (the
// spawn at the origin facing +z). Headings are degrees of yaw, 0 along +z, 90 along +x.

#include <vector>

#include "platform/core/math.hpp"
#include "world/level_plan.hpp"

namespace content {

struct RoadPose {
    kb::Vec3 position{0.0f};
    float heading = 0.0f;
    kb::Vec3 forward() const;
    kb::Vec3 right() const;
};

// Where each piece starts and ends along the road.
struct PieceSpan {
    float from = 0.0f;
    float to = 0.0f;
    const RoadPiece* piece = nullptr;
};

class RoadPath {
  public:
    explicit RoadPath(const RoadPlan& plan);

    float length() const { return length_; }
    // The centre line's pose `at` metres along (clamped to the road), moved `offset` to the right.
    RoadPose pose(float at, float offset = 0.0f) const;
    const std::vector<PieceSpan>& spans() const { return spans_; }
    // The piece under a distance along, or none past the ends.
    const PieceSpan* spanAt(float at) const;
    // Samples of the centre line about every `step` metres, ends included.
    std::vector<RoadPose> samples(float step) const;

  private:
    struct Sample {
        float at;
        RoadPose pose;
    };
    std::vector<Sample> line_;
    std::vector<PieceSpan> spans_;
    float length_ = 0.0f;
};

// Total length of a road without building it (what the level file checks distances against).
float roadLength(const RoadPlan& plan);
// The arc length of one piece.
float pieceLength(const RoadPiece& piece);
// Half the square of a junction, from its centre to where the roads leave it.
float junctionHalf(const RoadPiece& piece);

// The lateral offset of a stop's bay: in the lane, in a lay-by on the right, or behind an island on
// the left.
float stopOffset(const RoadPlan& road, StopSide side);
// Half the carriageway's width at a distance along: the normal road, or a narrowed stretch.
struct Carriageway {
    float left;   // metres left of the centre line (positive)
    float right;  // metres right of it
};
Carriageway carriagewayAt(const RoadPlan& road, const RoadPath& path, float at);

}  // namespace content
