#pragma once
// What one level layout holds, as its level file describes it: the road as a path of pieces, the stops
// along it, the pick-ups and props, the finish, the targets and the scenery. Distances run along the
// road's centre line from the spawn (metres), offsets across it (metres, + to the driver's right).

#include <string>
#include <vector>

namespace content {

enum class PieceType { Straight, Curve, Junction };
enum class Turn { Left, Straight, Right };

struct RoadPiece {
    PieceType type = PieceType::Straight;
    float length = 40.0f;  // straight; a junction's own length is its square
    float radius = 40.0f;  // curve, and the turn inside a junction
    float angle = 0.0f;    // curve: degrees, + turns right
    Turn turn = Turn::Straight;
    // A narrowed stretch: the carriageway is only this wide (0: the road's normal width).
    float narrow = 0.0f;
    bool operator==(const RoadPiece&) const = default;
};

struct RoadPlan {
    std::vector<RoadPiece> pieces;
    float laneWidth = 3.5f;  // the bus's lane, centred on the path
    int leftLanes = 1;       // lanes beside it on the left
    float kerbWidth = 4.0f;  // pavement on each side
    bool operator==(const RoadPlan&) const = default;
};

enum class StopSide { Right, Lane, Left };

struct StopPlan {
    float at = 0.0f;
    StopSide side = StopSide::Right;
    float heading = 0.0f;  // degrees against the road's direction there
    float sideTolerance = 0.6f;
    float lengthTolerance = 1.0f;
    bool operator==(const StopPlan&) const = default;
};

// Pick-up kinds in icon order (as content::PickUp).
struct PickUpPlan {
    int kind = 0;
    float at = 0.0f;
    float offset = 0.0f;
    bool operator==(const PickUpPlan&) const = default;
};

enum class PropType {
    Barrier,
    StoneTrap,
    Turntable,
    CargoLoader,
    Trailer,
    ParkedCar,
    Cone,
    StopCollider,
    FailVolume,
    Countdown
};

struct PropPlan {
    PropType type = PropType::Cone;
    float at = 0.0f;
    float offset = 0.0f;
    float length = 40.0f;  // countdown: the timed stretch
    float turn = 0.0f;     // turntable: degrees the vehicle is turned on it
    bool operator==(const PropPlan&) const = default;
};

struct LevelPlan {
    std::string name = "Built-in street";
    std::string source;  // the file it came from; empty for the built-in plan
    RoadPlan road;
    std::vector<StopPlan> stops;
    std::vector<int> passengerKinds{0, 1, 2};
    std::vector<PickUpPlan> pickUps;
    std::vector<PropPlan> props;
    float finishAt = 0.0f;
    int scoreTarget = 0;
    int starTarget = 0;
    unsigned scenerySeed = 1;
    float sceneryDensity = 0.7f;
    bool operator==(const LevelPlan&) const = default;
};

// Score of one pick-up of each kind (a star also counts one star).
int pickUpScore(int kind);
inline constexpr int kStarKind = 4;

// What the game plays when no usable level file is there: a straight street with three kerbside
// stops, gems between them and the finish past the last.
LevelPlan builtInPlan();

}  // namespace content
