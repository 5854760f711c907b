/*
 * Computes a street as a flat list of parts, with no engine objects involved. layOutStreet sets up
 * one Street on an empty layout and calls its steps in turn, each appending parts through placed,
 * strip and meshPart. Crossings and road also record the ground they occupy in the corridor, which
 * building later tests, so sides has to come after both. Positions are given as a distance along
 * the route plus an offset across it, negative to the left. Random choices come from one Dice, so
 * adding or removing a draw changes everything drawn after it.
 */
#include "world/street_layout.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <glm/geometric.hpp>
#include <utility>

#include "world/road_path.hpp"

namespace content {
namespace {

// Counts calls of layOutStreet over the whole program. It is atomic so that layouts made on
// different threads are still counted correctly.
std::atomic<int> g_layoutsMade{0};

// Pavement slabs are this thick and placed at half of it, 0.07, which puts their underside at road
// level. Things that stand on the pavement are placed at the full height.
constexpr float kKerbHeight = 0.14f;
// Half the length of the stretch kept clear of trees and lane dashes around a stop.
constexpr float kStopZone = 9.0f;

constexpr kb::Color kAsphalt{0.23f, 0.235f, 0.25f, 1.0f};
constexpr kb::Color kPavement{0.60f, 0.60f, 0.58f, 1.0f};
constexpr kb::Color kKerbStone{0.78f, 0.78f, 0.75f, 1.0f};
constexpr kb::Color kLinePaint{0.92f, 0.92f, 0.88f, 1.0f};
constexpr kb::Color kSteel{0.27f, 0.29f, 0.32f, 1.0f};
constexpr kb::Color kShelterGlass{0.62f, 0.75f, 0.82f, 0.45f};
constexpr kb::Color kTrunk{0.36f, 0.26f, 0.18f, 1.0f};
constexpr kb::Color kWindow{0.17f, 0.21f, 0.27f, 1.0f};
constexpr kb::Color kLitWindow{0.95f, 0.82f, 0.45f, 1.0f};
constexpr kb::Color kSnow{0.93f, 0.95f, 0.98f, 1.0f};
constexpr std::array<kb::Color, 3> kLeafLitter{
    {{0.80f, 0.42f, 0.10f, 1.0f}, {0.70f, 0.25f, 0.08f, 1.0f}, {0.85f, 0.62f, 0.15f, 1.0f}}};
constexpr std::array<kb::Color, 7> kFacades{{{0.78f, 0.72f, 0.64f, 1.0f},
                                             {0.62f, 0.55f, 0.50f, 1.0f},
                                             {0.71f, 0.67f, 0.61f, 1.0f},
                                             {0.56f, 0.61f, 0.66f, 1.0f},
                                             {0.82f, 0.79f, 0.71f, 1.0f},
                                             {0.67f, 0.50f, 0.42f, 1.0f},
                                             {0.51f, 0.53f, 0.57f, 1.0f}}};

// The street's own variety; the game's random source stays untouched, so the level plays the same.
struct Dice {
    // The whole state of the generator. The multiply and add wrap at 32 bits, which is well
    // defined for unsigned numbers.
    std::uint32_t state;
    float next() {
        state = state * 1664525u + 1013904223u;
        // Keeps the upper 24 bits and divides by 2^24. A float holds 24 bits exactly, so the
        // result runs from 0 up to 16777215/16777216 and does not reach 1.
        return static_cast<float>(state >> 8) * (1.0f / 16777216.0f);
    }
    float range(float a, float b) { return a + (b - a) * next(); }
    // Scales a draw to an index: with 7 entries, 0.5 gives 3.5 and so entry 3. The list must not
    // be empty, because size() - 1 would wrap round to a huge index; tree checks for that before
    // it picks foliage.
    template <class T>
    const T& pick(const std::vector<T>& list) {
        return list[std::min(static_cast<std::size_t>(next() * static_cast<float>(list.size())),
                             list.size() - 1)];
    }
    template <class T, std::size_t N>
    const T& pick(const std::array<T, N>& list) {
        return list[std::min(static_cast<std::size_t>(next() * N), N - 1)];
    }
};

// A part placed at a road pose: `across` to the right, `up`, and `along` ahead of it.
int placed(StreetLayout& street, const char* name, const RoadPose& p, float across, float up,
           float along = 0.0f) {
    // The parent is left at its default, so the position is in the route's own frame. Callers get
    // an index back, not a pointer, because a later push_back may move the parts.
    StreetPart part;
    part.name = name;
    part.position = p.position + p.right() * across + p.forward() * along + kb::Vec3{0.0f, up, 0.0f};
    part.turned = true;
    part.euler = {0.0f, p.heading, 0.0f};
    street.parts.push_back(std::move(part));
    return static_cast<int>(street.parts.size()) - 1;
}

void addMesh(StreetLayout& street, int at, kb::MeshShape shape, kb::Vec3 size, kb::Color color,
             kb::Color glow = kb::colors::black) {
    // This reference holds only until the next part is added, so nothing may be appended while it
    // is in use.
    StreetPart& part = street.parts[static_cast<std::size_t>(at)];
    part.drawn = true;
    part.shape = shape;
    part.size = size;
    part.color = color;
    part.glow = glow;
}

// A drawn child of part `parent` at its local `at`, unturned.
int meshPart(StreetLayout& street, int parent, const char* name, kb::MeshShape shape, kb::Vec3 size,
             kb::Vec3 at, kb::Color color, kb::Color glow = kb::colors::black) {
    // The parent was added earlier and so has the lower index, which buildStreet relies on. `at`
    // is relative to that parent and turns with it.
    StreetPart part;
    part.name = name;
    part.parent = parent;
    part.position = at;
    street.parts.push_back(std::move(part));
    const int index = static_cast<int>(street.parts.size()) - 1;
    addMesh(street, index, shape, size, color, glow);
    return index;
}

// A flat box from `fromX` to `toX` across a pose, `length` along it.
void strip(StreetLayout& street, const char* name, const RoadPose& p, float fromX, float toX, float length,
           float height, float y, kb::Color color) {
    // Drops strips under a centimetre wide, and also those whose edges have crossed over, so
    // callers can pass computed edges without checking them. A strip from 3 to 5 becomes a box 2
    // wide centred at 4.
    if (toX - fromX < 0.01f) return;
    addMesh(street, placed(street, name, p, 0.5f * (fromX + toX), y), kb::MeshShape::Box,
            {toX - fromX, height, length}, color);
}

// Points of the road's centre lines (the route and its side roads) with the half width kept clear.
struct Corridor {
    // points and clear run in parallel: clear[i] is the radius around points[i], so whoever adds
    // to one must add to the other.
    std::vector<kb::Vec3> points;
    std::vector<float> clear;
    // Measures on the ground plane only and compares squares, which saves the root. Each point
    // guards a circle, so the points have to lie close enough together for their circles to
    // overlap.
    bool blocks(kb::Vec3 p) const {
        for (std::size_t i = 0; i < points.size(); ++i) {
            const kb::Vec3 d = p - points[i];
            if (d.x * d.x + d.z * d.z < clear[i] * clear[i]) return true;
        }
        return false;
    }
};

// Working state for a single layout. The plan, stops, environment and output are held by
// reference, so they must outlive it; layOutStreet keeps it as a local for that reason.
struct Street {
    const LevelPlan& level;
    const std::vector<RouteStop>& stops;
    StreetFit fit;
    const Environment& env;
    RoadPath path;
    StreetLayout& root;
    Dice dice;
    Corridor corridor;
    float kerbWidth;

    // Returns the first stop in list order that is closer than the zone, not the nearest one, or
    // null if there is none.
    const RouteStop* stopNear(float at, float zone) const {
        for (const RouteStop& s : stops)
            if (std::fabs(s.at - at) < zone) return &s;
        return nullptr;
    }
    // The margin widens each junction at both ends. The ends themselves do not count, so with
    // margin 0 a point exactly where a junction begins is not near it.
    bool nearJunction(float at, float margin) const {
        for (const PieceSpan& s : path.spans())
            if (s.piece->type == PieceType::Junction && at > s.from - margin && at < s.to + margin)
                return true;
        return false;
    }

    // Where the right kerb runs at a distance along: out past a lay-by, in to the bus at a stop in the
    // lane, or the carriageway's edge.
    float rightKerb(float at, float base) const {
        // With fit.kerb at 1.5, a lay-by offset of 3 puts the kerb at 4.5, and a stop in the lane
        // pulls it in to 1.5. A stop on the left has a negative offset and leaves this side at the
        // base.
        if (const RouteStop* s = stopNear(at, kStopZone)) {
            if (s->offset > 0.0f) return s->offset + fit.kerb;
            if (s->offset == 0.0f) return fit.kerb;
        }
        return base;
    }
    float leftEdge(float at, float base) const {
        // Returns a positive distance to the left, although the offset is negative. The edge
        // clears half the bus plus 0.6 m: offset -5 with a body 2.4 wide gives 5 + 1.2 + 0.6 =
        // 6.8.
        if (const RouteStop* s = stopNear(at, kStopZone); s && s->offset < 0.0f)
            return -s->offset + fit.bodyWidth * 0.5f + 0.6f;
        return base;
    }

    void road() {
        // The street goes on behind the spawn, where the intro looks from.
        {
            // The centre lies 25 m back and the strips are 50 m long, so they cover the 50 m up to
            // the start of the route.
            RoadPose back = path.pose(0.0f);
            back.position -= back.forward() * 25.0f;
            const Carriageway c = carriagewayAt(level.road, path, 0.0f);
            strip(root, "Asphalt", back, -c.left, c.right, 50.0f, 0.04f, 0.0f, kAsphalt);
            strip(root, "Pavement", back, c.right, c.right + kerbWidth, 50.0f, kKerbHeight,
                  kKerbHeight * 0.5f, kPavement);
            strip(root, "Pavement", back, -c.left - kerbWidth, -c.left, 50.0f, kKerbHeight,
                  kKerbHeight * 0.5f, kPavement);
            // Guards the stretch behind the start as well, with points from 45 m to 3 m back,
            // since sides also puts buildings there.
            for (float d = -45.0f; d < 0.0f; d += 3.0f) {
                corridor.points.push_back(path.pose(0.0f).position + path.pose(0.0f).forward() * d);
                corridor.clear.push_back(std::max(c.left, c.right) + kerbWidth + 0.5f);
            }
        }
        // Segments: short in bends, long on straights, broken where a stop changes the kerbs, so a
        // street is a few hundred meshes.
        std::vector<std::pair<float, float>> segments;
        for (const PieceSpan& span : path.spans()) {
            if (span.piece->type == PieceType::Junction) continue;  // the crossing draws itself
            // Collects every distance at which this piece must be split: its two ends, each 2 m in
            // a bend, and the limits of the stop zones. They are sorted afterwards because the
            // sources are mixed. In a bend the start goes in twice, and the empty segment this
            // makes is dropped below.
            std::vector<float> cuts{span.from, span.to};
            const bool bend = span.piece->type == PieceType::Curve;
            for (float x = span.from; bend && x < span.to; x += 2.0f) cuts.push_back(x);
            // A stop at 40 cuts at 31, 34.5, 45.5 and 49. These are the same limits that stopNear
            // is asked about below, so testing a segment's middle gives the right answer for all
            // of it.
            for (const RouteStop& st : stops)
                for (float d : {-kStopZone, -5.5f, 5.5f, kStopZone})
                    if (st.at + d > span.from && st.at + d < span.to) cuts.push_back(st.at + d);
            std::sort(cuts.begin(), cuts.end());
            for (std::size_t k = 0; k + 1 < cuts.size(); ++k) {
                const float from = cuts[k];
                const float to = cuts[k + 1];
                // Limits a segment to 25 m: 60 m between two cuts becomes three parts of 20 m.
                const int parts = std::max(1, static_cast<int>(std::ceil((to - from) / 25.0f)));
                for (int q = 0; q < parts; ++q)
                    segments.emplace_back(
                        from + (to - from) * static_cast<float>(q) / static_cast<float>(parts),
                        from + (to - from) * static_cast<float>(q + 1) / static_cast<float>(parts));
            }
        }
        for (const auto& [from, to] : segments) {
            if (to - from < 0.01f) continue;
            // Kerbs and carriageway are read once, at the middle, and hold for the whole segment.
            const float at = 0.5f * (from + to);
            // Segments are straight boxes, so in a bend a gap would open between neighbours on the
            // outer side. Short ones are made 0.35 m longer to cover it; longer ones need only a
            // sliver of overlap.
            const float len = to - from + (to - from < 3.0f ? 0.35f : 0.02f);
            const RoadPose p = path.pose(at);
            const Carriageway c = carriagewayAt(level.road, path, at);
            const float right = rightKerb(at, c.right);
            const float left = leftEdge(at, c.left);
            // Where the kerb comes in to a stop in the lane, the asphalt still reaches the
            // carriageway's edge and the higher pavement covers it. Where a lay-by pushes the kerb
            // out, the asphalt follows.
            strip(root, "Asphalt", p, -left, std::max(right, c.right), len, 0.04f, -0.0f, kAsphalt);
            // Pavements with their kerb stones, each side.
            strip(root, "Pavement", p, right, right + kerbWidth, len, kKerbHeight, kKerbHeight * 0.5f,
                  kPavement);
            // The kerb stone lies within the first 25 cm of the pavement, not beside it, so it is
            // made 2 cm taller to show on top.
            strip(root, "Kerb", p, right, right + 0.25f, len, kKerbHeight + 0.02f,
                  (kKerbHeight + 0.02f) * 0.5f, kKerbStone);
            strip(root, "Pavement", p, -left - kerbWidth, -left, len, kKerbHeight, kKerbHeight * 0.5f,
                  kPavement);
            strip(root, "Kerb", p, -left - 0.25f, -left, len, kKerbHeight + 0.02f,
                  (kKerbHeight + 0.02f) * 0.5f, kKerbStone);
            // An island between the lanes and a bay on the left, where its passengers wait.
            if (const RouteStop* st = stopNear(at, 5.5f); st && st->offset < 0.0f) {
                // Starts at the kerb line on the bus's right: offset -5 with fit.kerb 1.5 gives an
                // island from -3.5 to -1.1, between the bay and the bus's lane.
                const float island = st->offset + fit.kerb;
                strip(root, "Island", p, island, island + 2.4f, len, kKerbHeight, kKerbHeight * 0.5f,
                      kPavement);
            }
            strip(root, "EdgeLine", p, -left + 0.3f, -left + 0.45f, len, 0.02f, 0.03f, kLinePaint);
        }
        // Dashes between the bus's lane and the lanes on its left, broken at stops and narrowings.
        const RoadPlan& plan = level.road;
        // Dashes 4 m long every 8 m leave gaps of the same length. With no lanes on the left the
        // loop does not run at all.
        for (float at = 2.0f; plan.leftLanes > 0 && at < path.length(); at += 8.0f) {
            const Carriageway c = carriagewayAt(plan, path, at);
            // Where the road has narrowed to less than a lane's width on the left there is nothing
            // to divide, so the dash is left out.
            if (c.left < plan.laneWidth || stopNear(at, kStopZone) || nearJunction(at, 1.0f)) continue;
            strip(root, "Dash", path.pose(at), -plan.laneWidth * 0.5f - 0.08f, -plan.laneWidth * 0.5f + 0.08f,
                  4.0f, 0.02f, 0.03f, kLinePaint);
        }
        // Records the route for building, using the wider of the two sides as the radius because a
        // circle cannot tell left from right. Junctions are skipped here as they add a larger
        // circle of their own.
        for (float at = 0.0f; at <= path.length(); at += 2.5f) {
            if (nearJunction(at, 0.0f)) continue;
            const Carriageway c = carriagewayAt(plan, path, at);
            corridor.points.push_back(path.pose(at).position);
            corridor.clear.push_back(std::max(leftEdge(at, c.left), rightKerb(at, c.right)) + kerbWidth +
                                     0.5f);
        }
    }

    // A crossing: a square of asphalt, zebra stripes, and the side roads leaving it.
    void junctions() {
        const RoadPlan& plan = level.road;
        for (const PieceSpan& s : path.spans()) {
            if (s.piece->type != PieceType::Junction) continue;
            const RoadPose in = path.pose(s.from);
            const float half = junctionHalf(*s.piece);
            // All the lanes plus one metre: with lanes of 3.5 and one to the left, 8 m. The side
            // roads are given the same width.
            const float width = plan.laneWidth * (1.0f + static_cast<float>(plan.leftLanes)) + 1.0f;
            RoadPose centre = in;
            centre.position += in.forward() * half;
            // Its axis runs along the road's middle (the bus's lane is right of it).
            const float middle = -0.5f * static_cast<float>(plan.leftLanes) * plan.laneWidth;
            // The route follows the middle of the bus's lane, so the square is shifted left by
            // half of the other lanes, 1.75 m in the same example.
            centre.position += in.right() * middle;
            // With half at 6 and width at 8 the square measures 20 m, so it reaches 4 m past the
            // middle of the turn's arms on either side of the piece's own 12 m.
            const float side = 2.0f * half + width;
            strip(root, "Crossing", centre, -side * 0.5f, side * 0.5f, side, 0.04f, 0.0f, kAsphalt);
            // Four arms: the way in, the way out and the two others, each a short street.
            for (int arm = 0; arm < 4; ++arm) {
                // Each arm is the square's pose turned by a quarter: 0 leads ahead, 1 right, 2
                // back the way the route came, 3 left.
                RoadPose a = centre;
                a.heading += 90.0f * static_cast<float>(arm);
                const float armLength = 36.0f;
                RoadPose mid = a;
                mid.position += a.forward() * (side * 0.5f + armLength * 0.5f);
                // Picks out the two arms the route itself uses, since road draws those. On a right
                // turn they are 2 and 1, which leaves 0 and 3 to become side roads.
                const bool route = arm == 2 || (arm == 0 && s.piece->turn == Turn::Straight) ||
                                   (arm == 1 && s.piece->turn == Turn::Right) ||
                                   (arm == 3 && s.piece->turn == Turn::Left);
                if (!route) {
                    strip(root, "SideRoad", mid, -width * 0.5f, width * 0.5f, armLength, 0.04f, 0.0f,
                          kAsphalt);
                    for (float x : {-1.0f, 1.0f})
                        strip(root, "Pavement", mid, x > 0 ? width * 0.5f : -width * 0.5f - kerbWidth,
                              x > 0 ? width * 0.5f + kerbWidth : -width * 0.5f, armLength, kKerbHeight,
                              kKerbHeight * 0.5f, kPavement);
                    // Guards the side road from the centre of the crossing outwards. For a 20 m
                    // square the points run from 0 to 45 m, close enough for their circles to
                    // overlap.
                    for (float d = 0.0f; d <= armLength + side * 0.5f; d += 3.0f) {
                        corridor.points.push_back(a.position + a.forward() * d);
                        corridor.clear.push_back(width * 0.5f + kerbWidth + 0.5f);
                    }
                }
                // Zebra stripes where each arm meets the square.
                RoadPose zebra = a;
                // The stripes are 2.4 m long and centred 1.5 m inside the square's edge, so they
                // end 0.3 m short of it. All four arms get them, the route's included.
                zebra.position += a.forward() * (side * 0.5f - 1.5f);
                for (float x = -width * 0.5f + 0.5f; x < width * 0.5f - 0.3f; x += 1.0f)
                    strip(root, "Zebra", zebra, x, x + 0.5f, 2.4f, 0.02f, 0.03f, kLinePaint);
            }
            // Pavement corners between the arms.
            for (int k = 0; k < 4; ++k) {
                RoadPose corner = centre;
                corner.heading += 90.0f * static_cast<float>(k) + 45.0f;
                // The factor is the square root of 2: going this far along the diagonal moves the
                // slab by side / 2 + kerbWidth / 2 in both directions, so it touches the square's
                // corner from outside.
                const float d = (side * 0.5f + kerbWidth * 0.5f) * 1.4142f;
                const int o = placed(root, "Corner", corner, 0.0f, kKerbHeight * 0.5f, d);
                // placed has turned the slab to face along the diagonal. Another 45 degrees lines
                // its edges up with the arms again.
                root.parts[static_cast<std::size_t>(o)].euler = {0.0f, corner.heading + 45.0f, 0.0f};
                addMesh(root, o, kb::MeshShape::Box, {kerbWidth, kKerbHeight, kerbWidth}, kPavement);
            }
            corridor.points.push_back(centre.position);
            // 0.7 of the side is about half the square's diagonal, so one circle covers the
            // crossing, and kerbWidth adds the pavement around it.
            corridor.clear.push_back(side * 0.7f + kerbWidth);
        }
    }

    // A shelter set back from the kerb beside the waiting passengers, and the stop's sign by the kerb.
    void shelter(const RouteStop& stop) {
        RoadPose p;
        p.position = stop.position;
        p.heading = stop.heading;
        const float kerb = fit.kerb;
        // An island is only 2.4 m wide, so its shelter stands closer to the kerb and has a
        // narrower roof: 1.3 with a roof of 1.0 covers 0.8 to 1.8 m from the kerb.
        const int s =
            placed(root, "Shelter", p, kerb + (stop.offset < 0.0f ? 1.3f : 2.6f), kKerbHeight, -0.5f);
        const bool island = stop.offset < 0.0f;
        meshPart(root, s, "Roof", kb::MeshShape::Box, {island ? 1.0f : 1.9f, 0.12f, 4.4f},
                 {0.0f, 2.55f, 0.0f}, env.snow ? kSnow : kSteel);
        meshPart(root, s, "BackPanel", kb::MeshShape::Box, {0.06f, 2.2f, 4.2f},
                 {island ? 0.45f : 0.85f, 1.3f, 0.0f}, kShelterGlass);
        for (float end : {-2.1f, 2.1f})
            meshPart(root, s, "Post", kb::MeshShape::Box, {0.08f, 2.5f, 0.08f}, {0.0f, 1.25f, end}, kSteel);
        const int sign = placed(root, "StopSign", p, kerb + 0.5f, kKerbHeight, 5.2f);
        meshPart(root, sign, "Pole", kb::MeshShape::Cylinder, {0.09f, 3.0f, 0.09f}, {0.0f, 1.5f, 0.0f},
                 kSteel);
        meshPart(root, sign, "Plate", kb::MeshShape::Box, {0.08f, 0.7f, 0.7f}, {0.0f, 2.75f, 0.0f},
                 {0.1f, 0.55f, 0.32f, 1.0f}, {0.03f, 0.16f, 0.09f, 1.0f});
        meshPart(root, sign, "Band", kb::MeshShape::Box, {0.1f, 0.14f, 0.72f}, {0.0f, 2.75f, 0.0f},
                 kb::colors::white);
    }

    void tree(const RoadPose& p, float across) {
        // The trunk, crown and any snow are children of this undrawn part, so their heights count
        // from the top of the pavement.
        const int t = placed(root, "Tree", p, across, kKerbHeight);
        const float trunk = dice.range(2.2f, 3.0f);
        meshPart(root, t, "Trunk", kb::MeshShape::Cylinder, {0.3f, trunk, 0.3f}, {0.0f, trunk * 0.5f, 0.0f},
                 kTrunk);
        const float crown = dice.range(2.4f, 3.4f);
        // An empty foliage list falls back to green, because pick needs at least one entry.
        const kb::Color leaves =
            env.foliage.empty() ? kb::Color{0.22f, 0.46f, 0.2f, 1.0f} : dice.pick(env.foliage);
        meshPart(root, t, "Crown", kb::MeshShape::Sphere, {crown, crown * 1.1f, crown},
                 {0.0f, trunk + crown * 0.4f, 0.0f}, leaves);
        // Only the snow's upper half shows above the crown: a dome, open below where the crown hides it.
        if (env.snow)
            meshPart(root, t, "SnowCap", kb::MeshShape::Dome, {crown * 0.8f, crown * 0.45f, crown * 0.8f},
                     {0.0f, trunk + crown * 0.8f, 0.0f}, kSnow);
    }

    // towardsRoad is the sign of the direction to the road, -1 for a lamp on the right and 1 on
    // the left. It sends the arm, the head and the light to the correct side of the pole.
    void lamp(const RoadPose& p, float across, float towardsRoad) {
        const int l = placed(root, "StreetLamp", p, across, kKerbHeight);
        meshPart(root, l, "Pole", kb::MeshShape::Cylinder, {0.14f, 6.0f, 0.14f}, {0.0f, 3.0f, 0.0f}, kSteel);
        meshPart(root, l, "Arm", kb::MeshShape::Box, {1.4f, 0.1f, 0.12f}, {towardsRoad * 0.7f, 5.95f, 0.0f},
                 kSteel);
        const kb::Color head =
            env.night ? kb::Color{1.0f, 0.9f, 0.6f, 1.0f} : kb::Color{0.8f, 0.8f, 0.75f, 1.0f};
        meshPart(root, l, "LampHead", kb::MeshShape::Box, {0.6f, 0.18f, 0.35f},
                 {towardsRoad * 1.3f, 5.85f, 0.0f}, head,
                 env.night ? kb::Color{1.0f, 0.85f, 0.5f, 1.0f} : kb::colors::black);
        if (env.night) {
            // The pool of light it throws on the road.
            const int pool = placed(root, "LampLight", p, across + towardsRoad * 2.2f, 0.05f);
            addMesh(root, pool, kb::MeshShape::Cylinder, {6.0f, 0.01f, 6.0f}, {0.55f, 0.48f, 0.3f, 0.35f},
                    {0.3f, 0.26f, 0.14f, 1.0f});
        }
    }

    void building(const RoadPose& p, float frontAcross, float outwards, float width, float depth) {
        // About one building in five is tall. These draws are made before the road test, so a
        // building that is then rejected has still used them up.
        const float height = dice.next() < 0.2f ? dice.range(16.0f, 26.0f) : dice.range(6.5f, 15.0f);
        // frontAcross is the wall nearest the road and depth grows away from it: a front at 8 with
        // depth 12 is centred at 14, and on the left -8 gives -14.
        const float centre = frontAcross + outwards * depth * 0.5f;
        // Never on the road: every corner and the middle must stay clear of it.
        for (float a : {-0.5f, 0.0f, 0.5f})
            for (float c : {-0.5f, 0.5f})
                if (corridor.blocks(p.position + p.right() * (centre + outwards * c * depth) +
                                    p.forward() * (a * width)))
                    return;
        const int b = placed(root, "Building", p, centre, 0.0f);
        const kb::Color facade = dice.pick(kFacades);
        meshPart(root, b, "Block", kb::MeshShape::Box, {depth, height, width}, {0.0f, height * 0.5f, 0.0f},
                 facade);
        // The box for collisions belongs to the undrawn parent, matching the block's size. The
        // reference is finished with before the next meshPart, which may move the parts in memory.
        StreetPart& solid = root.parts[static_cast<std::size_t>(b)];
        solid.solid = true;
        solid.solidSize = {depth, height, width};
        solid.solidCentre = {0.0f, height * 0.5f, 0.0f};
        meshPart(root, b, "Roof", kb::MeshShape::Box, {depth - 0.6f, 0.5f, width - 0.6f},
                 {0.0f, height + 0.25f, 0.0f}, env.snow ? kSnow : env.roof);
        // The wall facing the road is on the side opposite to outwards. Its windows are 0.08 thick
        // and centred 0.04 in front of it, so they stand just clear of the wall.
        const float face = -outwards * (depth * 0.5f + 0.04f);
        // Unlit glass gives back a little of the sky.
        const kb::Color skyInGlass = (env.skyHorizon + env.skyZenith) * (0.15f * env.glassSheen);
        // Draws the dice only if the environment has lit windows at all. Turning them on therefore
        // shifts every later draw, not just the colour of the glass.
        auto windows = [&](const char* name, float h, float y) {
            const bool lit = env.litWindows > 0.0f && dice.next() < env.litWindows;
            meshPart(root, b, name, kb::MeshShape::Box, {0.08f, h, width - 1.6f}, {face, y, 0.0f},
                     lit ? kLitWindow : kWindow,
                     lit ? kb::Color{0.8f, 0.62f, 0.25f, 1.0f}
                         : kb::Color{skyInGlass.r, skyInGlass.g, skyInGlass.b, 1.0f});
        };
        windows("ShopFront", 2.4f, 1.5f);
        // Tall blocks get one sheet of glass: at height 20 it is 15 m high, from 3.6 to 18.6.
        // Lower ones get rows 3.2 m apart while the roof is more than 1.6 m above the row's
        // centre: at height 12 that is 4.4 and 7.6.
        if (height > 14.0f) {
            windows("Glazing", height - 5.0f, 3.6f + (height - 5.0f) * 0.5f);
        } else {
            for (float y = 4.4f; y + 1.6f < height; y += 3.2f) windows("Windows", 1.2f, y);
        }
    }

    void sides() {
        const float density = level.sceneryDensity;
        const RoadPlan& plan = level.road;
        // Trees and lamps along both pavements, clear of the stops and crossings.
        float nextLamp = 8.0f;
        // Lower density spreads the trees out: 10 to 14 m apart at density 1, twice that at 0.5.
        // The floor of 0.2 keeps the division from blowing up at zero and caps the step at 70 m.
        for (float at = 6.0f; at < path.length() - 4.0f;
             at += dice.range(10.0f, 14.0f) / std::max(density, 0.2f)) {
            const RoadPose p = path.pose(at);
            const Carriageway c = carriagewayAt(plan, path, at);
            if (nearJunction(at, 6.0f)) continue;
            // Only the right tree gives way to a stop. The left one follows leftEdge, which has
            // already moved out beyond a bay on that side.
            if (!stopNear(at, kStopZone + 2.0f)) tree(p, rightKerb(at, c.right) + kerbWidth - 1.0f);
            tree(p, -leftEdge(at, c.left) - kerbWidth + 1.0f);
        }
        for (float at = nextLamp; at < path.length(); at += 24.0f) {
            // Staggered: the left one 12 m on, each kept out of crossings and stops.
            if (!nearJunction(at, 4.0f) && !stopNear(at, 6.0f))
                lamp(path.pose(at), rightKerb(at, carriagewayAt(plan, path, at).right) + 0.6f, -1.0f);
            // Despite its name this is a distance along the road, where the left lamp stands.
            // Right lamps come at 8, 32, 56 and left ones at 20, 44, 68.
            const float across = at + 12.0f;
            if (across < path.length() && !nearJunction(across, 4.0f))
                lamp(path.pose(across), -leftEdge(across, carriagewayAt(plan, path, across).left) - 0.6f,
                     1.0f);
        }
        // Autumn: leaves fallen on the pavements and verges.
        if (env.leaves) {
            for (float at = 2.0f; at < path.length(); at += dice.range(2.0f, 5.0f)) {
                const RoadPose p = path.pose(at);
                const Carriageway c = carriagewayAt(plan, path, at);
                const float side = dice.next() < 0.5f ? -1.0f : 1.0f;
                const float x = side > 0 ? rightKerb(at, c.right) + dice.range(0.3f, kerbWidth + 3.0f)
                                         : -leftEdge(at, c.left) - dice.range(0.3f, kerbWidth + 3.0f);
                const int o = placed(root, "Leaves", p, x, kKerbHeight + 0.02f);
                // Replaces the heading set by placed, so that the leaves do not all lie square to
                // the road.
                root.parts[static_cast<std::size_t>(o)].euler = {0.0f, p.heading + dice.range(0.0f, 90.0f),
                                                                 0.0f};
                addMesh(root, o, kb::MeshShape::Box, {dice.range(0.6f, 1.6f), 0.02f, dice.range(0.5f, 1.2f)},
                        dice.pick(kLeafLitter));
            }
        }
        // Buildings behind the pavements, their faces to the road.
        for (float outwards : {1.0f, -1.0f}) {
            // Starts well before the route and runs past its end, so both pavements there have
            // buildings behind them too.
            float at = -44.0f;
            while (at < path.length() + 12.0f) {
                const float width = dice.range(9.0f, 16.0f);
                const float depth = dice.range(10.0f, 16.0f);
                RoadPose p = path.pose(std::clamp(at + width * 0.5f, 0.0f, path.length()));
                // The path has poses only from 0 to its length, so anything outside is carried on
                // straight from the nearest end. A middle at -38 takes the pose at 0 and moves 38
                // m back.
                const float beyond = at + width * 0.5f - std::clamp(at + width * 0.5f, 0.0f, path.length());
                p.position += p.forward() * beyond;
                const Carriageway c = carriagewayAt(plan, path, std::clamp(at, 0.0f, path.length()));
                // Allows for the kerb of a stop on this side even where there is none, so the
                // fronts keep a steady line and leave room for the bays.
                const float edge = outwards > 0
                                       ? std::max(c.right, stopOffset(plan, StopSide::Right) + fit.kerb)
                                       : std::max(c.left, -stopOffset(plan, StopSide::Left) + 2.0f);
                // Density 0 still fills about 35% of the plots and 0.5 about two thirds. A plot
                // left empty takes up its width all the same, as `at` moves on either way.
                if (dice.next() < 0.35f + 0.65f * density)
                    building(p, outwards * (edge + kerbWidth + 1.0f), outwards, width, depth);
                at += width + dice.range(0.6f, 3.0f);
            }
        }
        // Across both ends, so the street does not end in open ground.
        for (int end = 0; end < 2; ++end) {
            RoadPose p = path.pose(end == 0 ? 0.0f : path.length());
            const float along = end == 0 ? -50.0f : 24.0f;
            p.position += p.forward() * along;
            // Five plots at -30, -16, -2, 12 and 26 across the road. Buildings 13 m wide on a step
            // of 14 leave gaps of a metre, and building still rejects any that touch the corridor.
            for (float x = -30.0f; x < 30.0f; x += 14.0f) {
                RoadPose q = p;
                q.position += q.right() * x;
                // Turned a quarter, so a building's width runs across the road and its depth along
                // it.
                q.heading += 90.0f;
                building(q, -7.0f, 1.0f, 13.0f, 12.0f);
            }
        }
    }
};

}  // namespace

// Reduces the measured vehicle to the two sizes the layout needs. streetScenery compares the
// result with the fit a prepared street was made for.
StreetFit streetFit(const BusVolumes& bus) {
    return {kerbOffset(bus), bus.bodySize.x};
}

StreetLayout layOutStreet(const LevelPlan& plan, const std::vector<RouteStop>& stops, StreetFit fit,
                          const Environment& env) {
    ++g_layoutsMade;
    StreetLayout out;
    // Everything is written into `out` through the reference held here. The seed is spread by a
    // large multiplier so that neighbouring seeds start far apart, and the added constant gives
    // seed 0 a start other than zero.
    Street s{plan,
             stops,
             fit,
             env,
             RoadPath(plan.road),
             out,
             Dice{plan.scenerySeed * 2654435761u + 12345u},
             {},
             plan.road.kerbWidth};
    // These two fill the corridor between them, so they come before sides, whose buildings are
    // checked against it. Shelters neither read nor add to it.
    s.junctions();
    s.road();
    for (const RouteStop& stop : stops) s.shelter(stop);
    s.sides();
    return out;
}

int streetLayoutsMade() {
    return g_layoutsMade.load();
}

}  // namespace content
