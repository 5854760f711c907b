#pragma once
// Draws the scene's mesh renderers from a camera: one instanced draw per shape, so a city of boxes
// costs a handful of draw calls. Opaque renderers first, then see-through ones from far to near.

#include <array>
#include <vector>

#include "platform/core/math.hpp"
#include "platform/media/lighting.hpp"
#include "platform/media/render_model.hpp"
#include "platform/render/shapes.hpp"

namespace kb {
class Engine;
}

namespace kb::render {

// A rectangle of the window in GL pixels (origin bottom left).
struct Viewport {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

struct MeshStats {
    int drawCalls = 0;
    int drawn = 0;   // renderers drawn, summed over cameras
    int culled = 0;  // outside a camera's view
};

// Projection times view of a camera, with our +z forward kept as depth.
Mat4 viewProjection(const Camera& camera, float aspect);

class MeshDrawer {
  public:
    MeshDrawer() = default;
    ~MeshDrawer();
    MeshDrawer(const MeshDrawer&) = delete;
    MeshDrawer& operator=(const MeshDrawer&) = delete;

    // Needs a current GL context; false when the shaders are refused.
    bool init();
    // The unit shapes' vertex data, made on any thread; uploadShapes() puts it in GL buffers (a
    // scene load does both ahead of drawing). A drawer still without them makes them on first draw.
    static std::vector<ShapeMesh> buildShapes();
    void uploadShapes(const std::vector<ShapeMesh>& shapes);
    bool shapesReady() const { return shapesReady_; }
    // Reads every enabled renderer of active objects once for all this frame's cameras.
    void gather(const Engine& engine);
    // `fog`: the scene's distance fog applies (not in the map inset). `onCanvas`: the camera draws
    // into a canvas (the minimap), which also shows the map-only meshes.
    void draw(const Camera& camera, Viewport viewport, float aspect, bool fog = true, bool onCanvas = false);
    // The scene's sky, as gathered.
    Color sky() const { return look_.sky; }
    const MeshStats& stats() const { return stats_; }
    void resetStats() { stats_ = {}; }

  private:
    struct Instance {
        float model[16];
        float normal[9];
        float color[4];
        float emission[3];
    };
    struct Item {
        Instance data;
        Vec3 centre;
        float radius;
        int shape;
        bool mirrored;  // a negative scale turns the winding inside out
        bool transparent;
        bool mapOnly;
    };
    void upload(const std::vector<const Item*>& items);
    void drawRuns(const std::vector<const Item*>& items, std::size_t first, std::size_t last);

    unsigned program_ = 0;
    unsigned vao_ = 0;
    unsigned vertexBuffer_ = 0;
    unsigned indexBuffer_ = 0;
    unsigned instanceBuffer_ = 0;
    std::size_t instanceCapacity_ = 0;
    int viewProjLocation_ = -1;
    int lightLocation_ = -1;
    int sunLocation_ = -1;
    int ambientSkyLocation_ = -1;
    int ambientGroundLocation_ = -1;
    int fogLocation_ = -1;
    int eyeLocation_ = -1;
    int fogRangeLocation_ = -1;
    Lighting look_;
    struct Range {
        int firstIndex = 0;
        int indexCount = 0;
    };
    std::array<Range, kShapeCount> shapes_{};
    bool shapesReady_ = false;
    std::vector<Item> items_;
    std::vector<Instance> staging_;
    MeshStats stats_;
};

}  // namespace kb::render
