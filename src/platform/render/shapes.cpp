#include "platform/render/shapes.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <utility>

namespace kb::render {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Segments round a shape at each detail; a rounded box's corners turn in this many steps.
constexpr std::array<int, kDetailLevels> kRoundSegments{18, 12, 8};
constexpr std::array<int, kDetailLevels> kCylinderSegments{20, 12, 8};
constexpr std::array<int, kDetailLevels> kDiscSegments{24, 16, 12};
constexpr std::array<int, kDetailLevels> kCornerSteps{4, 2, 1};

// How far a chord of `segments` to the circle falls inside it, as a share of the radius.
float chordGap(int segments) {
    return 1.0f - std::cos(kPi / static_cast<float>(segments));
}

// The corners must go round the rim in order, as both triangles share the diagonal a-c. With 4
// vertices already present the indices become 4, 5, 6 and 4, 6, 7. The four vertices are not
// shared with other faces, so edges stay sharp.
void addQuad(ShapeMesh& m, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 n) {
    const auto base = static_cast<std::uint16_t>(m.vertices.size());
    for (Vec3 p : {a, b, c, d}) m.vertices.push_back({p, n});
    for (int i : {0, 1, 2, 0, 2, 3}) m.indices.push_back(static_cast<std::uint16_t>(base + i));
}

// Makes every triangle face away from the shape's inside, whatever order it was built in: keeps the
// builders simple and the winding rule in one place.
void orientOutward(ShapeMesh& m) {
    for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        const Vec3 a = m.vertices[m.indices[i]].position;
        const Vec3 b = m.vertices[m.indices[i + 1]].position;
        const Vec3 c = m.vertices[m.indices[i + 2]].position;
        // The summed vertex normals stand for the outward direction; just the sign of the dot
        // product below matters, so the sum is not normalized.
        const Vec3 n = m.vertices[m.indices[i]].normal + m.vertices[m.indices[i + 1]].normal +
                       m.vertices[m.indices[i + 2]].normal;
        // Left-handed: a triangle wound clockwise by the right-hand rule is counter-clockwise on screen.
        if (glm::dot(glm::cross(b - a, c - a), n) > 0.0f) std::swap(m.indices[i + 1], m.indices[i + 2]);
    }
}

ShapeMesh box(bool top = true) {
    ShapeMesh m;
    const float h = 0.5f;
    for (int axis = 0; axis < 3; ++axis) {
        for (float s : {-1.0f, 1.0f}) {
            if (!top && axis == 1 && s > 0.0f) continue;
            Vec3 n{0.0f};
            n[axis] = s;
            Vec3 u{0.0f};
            Vec3 v{0.0f};
            u[(axis + 1) % 3] = h;
            v[(axis + 2) % 3] = h;
            const Vec3 c = n * h;
            addQuad(m, c - u - v, c + u - v, c + u + v, c - u + v, n);
        }
    }
    return m;
}

// A ring-and-cap surface of revolution about y: `profile` gives (radius, y, normal radial, normal y).
template <class Profile>
ShapeMesh revolve(int rings, int segments, Profile profile) {
    ShapeMesh m;
    for (int r = 0; r <= rings; ++r) {
        const Vec4 p = profile(r);
        // The last vertex of a ring repeats the first one's place, so the index loop below needs
        // no wrap-around at the seam.
        for (int s = 0; s <= segments; ++s) {
            const float a = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
            const float cx = std::cos(a);
            const float cz = std::sin(a);
            m.vertices.push_back({{p.x * cx, p.y, p.x * cz}, glm::normalize(Vec3{p.z * cx, p.w, p.z * cz})});
        }
    }
    const int stride = segments + 1;
    for (int r = 0; r < rings; ++r) {
        for (int s = 0; s < segments; ++s) {
            const int i0 = r * stride + s;
            const int i1 = i0 + 1;
            const int i2 = i0 + stride;
            const int i3 = i2 + 1;
            // Two triangles per cell. With 18 segments the stride is 19, and the first cell uses
            // 0, 19, 1 and 1, 19, 20.
            for (int i : {i0, i2, i1, i1, i2, i3}) m.indices.push_back(static_cast<std::uint16_t>(i));
        }
    }
    return m;
}

ShapeMesh sphere(int detail, bool upperHalfOnly = false) {
    const int rings = std::array{12, 8, 6}[static_cast<std::size_t>(detail)];
    // The dome is the sphere's rings from the equator up, the same points as the sphere's upper half.
    const int first = upperHalfOnly ? rings / 2 : 0;
    return revolve(rings - first, kRoundSegments[static_cast<std::size_t>(detail)], [&](int k) {
        const int r = k + first;
        const float t = kPi * static_cast<float>(r) / static_cast<float>(rings);
        const float y = -std::cos(t);
        const float rad = std::sin(t);
        return Vec4{0.5f * rad, 0.5f * y, rad, y};
    });
}

// Height 1 and diameter 1, like the other shapes: the ends are half-ellipsoids a quarter high, so a
// renderer twice as tall as it is wide gets round ends.
ShapeMesh capsule(int detail) {
    const int half = std::array{6, 4, 3}[static_cast<std::size_t>(detail)];
    return revolve(2 * half + 1, kRoundSegments[static_cast<std::size_t>(detail)], [&](int r) {
        // Rings 0..half: lower hemisphere; half+1..2half+1: upper one.
        const bool upper = r > half;
        const int k = upper ? r - 1 : r;
        const float t = 0.5f * kPi * static_cast<float>(k) / static_cast<float>(half);
        const float y = -std::cos(t);
        const float rad = std::sin(t);
        const float radius = 0.25f;
        const float centre = upper ? 0.25f : -0.25f;
        return Vec4{radius * 2.0f * rad, centre + radius * y, rad, y};
    });
}

ShapeMesh cylinder(int detail) {
    const int segments = kCylinderSegments[static_cast<std::size_t>(detail)];
    ShapeMesh m = revolve(1, segments, [](int r) { return Vec4{0.5f, r == 0 ? -0.5f : 0.5f, 1.0f, 0.0f}; });
    for (float y : {-0.5f, 0.5f}) {
        const auto centre = static_cast<std::uint16_t>(m.vertices.size());
        const Vec3 n{0.0f, y > 0 ? 1.0f : -1.0f, 0.0f};
        m.vertices.push_back({{0.0f, y, 0.0f}, n});
        for (int s = 0; s <= segments; ++s) {
            const float a = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
            m.vertices.push_back({{0.5f * std::cos(a), y, 0.5f * std::sin(a)}, n});
        }
        for (int s = 0; s < segments; ++s)
            for (int i : {0, s + 1, s + 2}) m.indices.push_back(static_cast<std::uint16_t>(centre + i));
    }
    return m;
}

ShapeMesh plane() {
    ShapeMesh m;
    addQuad(m, {-0.5f, 0.0f, -0.5f}, {0.5f, 0.0f, -0.5f}, {0.5f, 0.0f, 0.5f}, {-0.5f, 0.0f, 0.5f}, kUp);
    return m;
}

// Rings of a flat disc facing up: a glow's brightness follows the distance from the centre, so it
// needs vertices between the centre and the rim.
ShapeMesh disc(int detail) {
    const int rings = std::array{5, 4, 3}[static_cast<std::size_t>(detail)];
    return revolve(rings, kDiscSegments[static_cast<std::size_t>(detail)], [&](int r) {
        return Vec4{0.5f * static_cast<float>(r) / static_cast<float>(rings), 0.0f, 0.0f, 1.0f};
    });
}

// An outline in the xy plane extruded along z from -0.5 to 0.5, with flat ends. `outline` runs
// counter-clockwise seen from +z and carries each point's outward normal.
ShapeMesh extrude(const std::vector<std::pair<Vec2, Vec2>>& outline) {
    ShapeMesh m;
    const std::size_t n = outline.size();
    for (std::size_t i = 0; i < n; ++i) {
        const auto& [a, na] = outline[i];
        const auto& [b, nb] = outline[(i + 1) % n];
        const auto base = static_cast<std::uint16_t>(m.vertices.size());
        // A sharp corner repeats its point with the next side's normal, so flat sides stay flat.
        const Vec2 side = glm::normalize(Vec2{b.y - a.y, a.x - b.x});
        const Vec2 n0 = glm::dot(na, side) > 0.95f ? na : side;
        const Vec2 n1 = glm::dot(nb, side) > 0.95f ? nb : side;
        m.vertices.push_back({{a.x, a.y, -0.5f}, {n0.x, n0.y, 0.0f}});
        m.vertices.push_back({{b.x, b.y, -0.5f}, {n1.x, n1.y, 0.0f}});
        m.vertices.push_back({{b.x, b.y, 0.5f}, {n1.x, n1.y, 0.0f}});
        m.vertices.push_back({{a.x, a.y, 0.5f}, {n0.x, n0.y, 0.0f}});
        for (int k : {0, 1, 2, 0, 2, 3}) m.indices.push_back(static_cast<std::uint16_t>(base + k));
    }
    for (float z : {-0.5f, 0.5f}) {
        const auto base = static_cast<std::uint16_t>(m.vertices.size());
        for (const auto& [p, normal] : outline) m.vertices.push_back({{p.x, p.y, z}, {0.0f, 0.0f, z * 2.0f}});
        for (std::size_t i = 1; i + 1 < n; ++i)
            for (std::size_t k : {std::size_t{0}, i, i + 1})
                m.indices.push_back(static_cast<std::uint16_t>(base + k));
    }
    return m;
}

// Rounded along the two upper edges (a roof), a little along the lower ones.
ShapeMesh roundedBox(int detail) {
    std::vector<std::pair<Vec2, Vec2>> outline;
    const int steps = kCornerSteps[static_cast<std::size_t>(detail)];
    auto corner = [&](Vec2 centre, float radius, float from) {
        for (int k = 0; k <= steps; ++k) {
            const float a = from + 0.5f * kPi * static_cast<float>(k) / static_cast<float>(steps);
            const Vec2 dir{std::cos(a), std::sin(a)};
            outline.push_back({centre + radius * dir, dir});
        }
    };
    const float top = 0.2f, bottom = 0.06f;
    corner({0.5f - bottom, -0.5f + bottom}, bottom, -0.5f * kPi);
    corner({0.5f - top, 0.5f - top}, top, 0.0f);
    corner({-0.5f + top, 0.5f - top}, top, 0.5f * kPi);
    corner({-0.5f + bottom, -0.5f + bottom}, bottom, kPi);
    return extrude(outline);
}

// A prism: full length at the bottom, the top sloping from the -z end down to the +z bottom edge.
ShapeMesh wedge() {
    ShapeMesh m;
    const Vec3 slope = glm::normalize(Vec3{0.0f, 1.0f, 1.0f});
    addQuad(m, {-0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, 0.5f}, {-0.5f, -0.5f, 0.5f}, -kUp);
    addQuad(m, {-0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, -0.5f}, {-0.5f, 0.5f, -0.5f},
            -kForward);
    addQuad(m, {-0.5f, 0.5f, -0.5f}, {0.5f, 0.5f, -0.5f}, {0.5f, -0.5f, 0.5f}, {-0.5f, -0.5f, 0.5f}, slope);
    for (float x : {-0.5f, 0.5f}) {
        const auto base = static_cast<std::uint16_t>(m.vertices.size());
        const Vec3 n{x * 2.0f, 0.0f, 0.0f};
        for (Vec3 p : {Vec3{x, -0.5f, -0.5f}, Vec3{x, 0.5f, -0.5f}, Vec3{x, -0.5f, 0.5f}})
            m.vertices.push_back({p, n});
        for (int k : {0, 1, 2}) m.indices.push_back(static_cast<std::uint16_t>(base + k));
    }
    return m;
}

}  // namespace

ShapeMesh buildShape(MeshShape shape, int detail) {
    detail = std::clamp(detail, 0, kDetailLevels - 1);
    ShapeMesh m;
    switch (shape) {
        case MeshShape::Box:
            m = box();
            break;
        case MeshShape::Sphere:
            m = sphere(detail);
            break;
        case MeshShape::Capsule:
            m = capsule(detail);
            break;
        case MeshShape::Cylinder:
            m = cylinder(detail);
            break;
        case MeshShape::Plane:
            m = plane();
            break;
        case MeshShape::Disc:
            m = disc(detail);
            break;
        case MeshShape::RoundedBox:
            m = roundedBox(detail);
            break;
        case MeshShape::Wedge:
            m = wedge();
            break;
        case MeshShape::OpenBox:
            m = box(false);
            break;
        case MeshShape::Dome:
            m = sphere(detail, true);
            break;
    }
    orientOutward(m);
    return m;
}

int detailFor(MeshShape shape, float roundPixels) {
    if (roundPixels <= 0.0f) return 0;
    for (int d = kDetailLevels - 1; d > 0; --d) {
        const auto k = static_cast<std::size_t>(d);
        float gap = 0.0f;
        switch (shape) {
            case MeshShape::Sphere:
            case MeshShape::Dome:
            case MeshShape::Capsule:
                gap = chordGap(kRoundSegments[k]);
                break;
            case MeshShape::Cylinder:
                gap = chordGap(kCylinderSegments[k]);
                break;
            case MeshShape::Disc:
                gap = chordGap(kDiscSegments[k]);
                break;
            case MeshShape::RoundedBox:
                gap = chordGap(4 * kCornerSteps[k]);
                break;
            default:
                return 0;
        }
        if (roundPixels * gap <= kDetailGapPixels) return d;
    }
    return 0;
}

}  // namespace kb::render
