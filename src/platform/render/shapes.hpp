#pragma once
// Unit meshes of the renderer's shapes: each spans -0.5..0.5 on every axis it fills, so a renderer's
// size scales it straight to its extents.

#include <cstdint>
#include <vector>

#include "platform/core/math.hpp"
#include "platform/media/render_model.hpp"

namespace kb::render {

struct MeshVertex {
    Vec3 position;
    Vec3 normal;
};

struct ShapeMesh {
    std::vector<MeshVertex> vertices;
    // Counter-clockwise seen from outside, in our left-handed frame.
    std::vector<std::uint16_t> indices;
};

// `detail` 0 is the full mesh; 1 and 2 have fewer segments on round shapes, for where they look small.
ShapeMesh buildShape(MeshShape shape, int detail = 0);
inline constexpr int kShapeCount = 10;
inline constexpr int kDetailLevels = 3;
// A coarser mesh may stand at most this far inside the true outline on screen, in pixels.
inline constexpr float kDetailGapPixels = 0.6f;
// The coarsest detail of `shape` that stays within kDetailGapPixels of its outline when its round
// part spans `roundPixels` in radius on screen.
int detailFor(MeshShape shape, float roundPixels);
inline int shapeIndex(MeshShape s) {
    return static_cast<int>(s);
}

}  // namespace kb::render
