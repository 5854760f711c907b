#pragma once
// Draws the scene's mesh renderers from a camera: one instanced draw per shape, so a city of boxes
// costs a handful of draw calls. Opaque renderers first, then see-through ones from far to near.

#include <array>
#include <cstdint>
#include <optional>
#include <utility>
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
    // Instance bytes sent to GL: the still scenery's (only when it changed) and the moving objects'.
    long long staticUploadBytes = 0;
    long long dynamicUploadBytes = 0;
};

#ifdef __EMSCRIPTEN__
inline constexpr bool kBakedSceneryByDefault = true;
#else
inline constexpr bool kBakedSceneryByDefault = false;
#endif

// Projection times view of a camera, with our +z forward kept as depth; `farLimit` above 0 brings the
// far plane in to it (where the fog hides everything).
Mat4 viewProjection(const Camera& camera, float aspect, float farLimit = 0.0f);

class MeshDrawer {
  public:
    MeshDrawer() = default;
    ~MeshDrawer();
    MeshDrawer(const MeshDrawer&) = delete;
    MeshDrawer& operator=(const MeshDrawer&) = delete;

    // Needs a current GL context; false when the shaders are refused.
    bool init();
    // The unit shapes' vertex data at each detail, made on any thread; uploadShapes() puts it in GL
    // buffers (a scene load does both ahead of drawing). A drawer still without them makes them on
    // first draw.
    static std::vector<ShapeMesh> buildShapes();
    void uploadShapes(const std::vector<ShapeMesh>& shapes);
    bool shapesReady() const { return shapesReady_; }
    // Reads the enabled renderers once for all this frame's cameras: only those that changed are
    // worked out again, and the scenery that stands still goes into instances kept in GL.
    void gather(const Engine& engine);
    // `fog`: the scene's distance fog applies (not in the map inset). `onCanvas`: the camera draws
    // into a canvas (the minimap), which also shows the map-only meshes.
    void draw(const Camera& camera, Viewport viewport, float aspect, bool fog = true, bool onCanvas = false);
    // The scene's sky, as gathered.
    Color sky() const { return look_.sky; }
    const Lighting& lighting() const { return look_; }
    const MeshStats& stats() const { return stats_; }
    void resetStats() { stats_ = {}; }
    // Where every instance of a draw costs the rasteriser as much as a draw of its own (the software
    // one a browser falls back on), the still scenery of small shapes is better baked: each cell's
    // instances of a shape, at each detail, put into world space as one mesh and drawn without
    // instancing. On by default in the browser build; the picture is the same either way.
    void setBakedScenery(bool on);
    bool bakedScenery() const { return bake_; }
    // Shapes of at most this many triangles at a detail are baked; larger ones draw few instances.
    static constexpr int kBakeTriangles = 64;
    // The kept scenery is baked once it has not changed for this many frames (while a level starts,
    // its objects settle one after another); until then it draws instanced.
    static constexpr std::uint64_t kBakeQuietFrames = 30;

    // Frames a renderer must keep still before it joins the kept instances.
    static constexpr std::uint64_t kSettleFrames = 60;
    // Side of the squares the still scenery is grouped in for culling, in metres.
    static constexpr float kCellSize = 48.0f;
    // Kept scenery out of sight (of every camera and of the sun's map) is looked at for changes once in
    // this many frames; what comes into sight is looked at from the next frame on.
    static constexpr std::uint64_t kSlices = 8;
    // Scenery further than this beyond every camera's reach (its fog's end, or its far plane without
    // fog), once in this many; a moving renderer that has stood still that far off is not drawn.
    static constexpr float kFarMargin = 200.0f;
    static constexpr std::uint64_t kFarSlices = 64;
    // A camera that moved further than this in a frame jumped: everything is looked at again.
    static constexpr float kJump = 30.0f;
    // Side of the sun's shadow map in texels: four a side of each cell of the grid it is read on.
    static constexpr int kShadowSize = 256;
    // What does not reach this high (kerbs, markings, the road itself) casts no shadow on the street.
    static constexpr float kLowestCaster = 0.3f;
    // Cells a side of the grid the shadows are laid on.
    static constexpr int kShadeGrid = 64;

  private:
    static constexpr int kFloats = 32;
    struct Item {
        const MeshDrawCache* cache;
        std::uint64_t order;
        int shape;
        bool mirrored;  // a negative scale turns the winding inside out
        bool transparent;
        bool additive;
        bool mapOnly;
        bool castsShadow;
    };
    // A run of kept instances of one shape and winding in one cell of the grid.
    struct Cell {
        Vec3 low;
        Vec3 high;
        float round;  // the largest round part in it
        int shape;
        bool mirrored;
        bool castsShadow;
        int first;
        int count;
        std::uint64_t seen;  // the last frame a camera saw it
        // Its baked mesh at each detail: indices into the baked index buffer (count 0 when not baked).
        std::array<int, kDetailLevels> bakedFirst{};
        std::array<int, kDetailLevels> bakedCount{};
    };
    bool update(const MeshRenderer& r);
    Item itemOf(const MeshRenderer& r) const;
    bool settled(const Item& item) const;
    struct ShadowView {
        Mat4 matrix{1.0f};  // world to the map's texture coordinates and depth
        Vec3 centre{0.0f};
        float radius = 0.0f;
        Vec3 eye{0.0f};  // the camera it was drawn for
        Vec3 forward{0.0f};
    };
    // The map is drawn every other frame and kept for the next, unless the camera jumps or turns.
    static constexpr std::uint64_t kShadowEvery = 2;
    std::optional<ShadowView> lastShadow_;
    std::uint64_t lastShadowFrame_ = 0;
    bool shadowStillFits(const Camera& camera) const;
    bool ensureShadowMap();
    ShadowView drawShadowMap(const Camera& camera, float aspect);
    void drawCorners(const ShadowView& shadow);
    float shadeDim() const;
    std::array<int, 4> shadeRect(const Mat4& viewProj, const ShadowView& shadow) const;
    void drawShade(const Mat4& viewProj, const ShadowView& shadow);
    void rebuildStatic(std::vector<std::pair<Item, const MeshRenderer*>>& items);
    void bakeStatic();
    void drawBaked(bool mirrored, std::size_t first, std::size_t count);
    void uploadDynamic(const std::vector<const Item*>& items);
    void drawRange(unsigned buffer, int shape, int detail, bool mirrored, std::size_t first,
                   std::size_t count);
    // `focal`: pixels a metre spans a metre away, for the level of detail; 0 for the coarsest.
    // `bake`: drawn baked where the scenery is (not the glows, whose shading needs the shape's own
    // coordinates, nor the sun's map).
    void drawDynamic(const std::vector<const Item*>& items, std::size_t first, std::size_t last, Vec3 eye,
                     float focal, bool bake = false);
    // The particle renderers' instances, worked out and sent to GL once a frame for every camera.
    void gatherParticles(const Engine& engine);
    struct ParticleRun {
        Vec3 low;
        Vec3 high;
        int shape;
        bool mirrored;
        std::size_t first;
        std::size_t count;
        // Baked (see setBakedScenery): its range of the baked particles' indices.
        std::size_t bakedFirst = 0;
        std::size_t bakedCount = 0;
    };
    std::vector<ParticleRun> particleRuns_;
    unsigned particleVao_ = 0;
    unsigned particleVertices_ = 0;
    unsigned particleIndices_ = 0;
    std::vector<float> particleStaging_;
    unsigned particleBuffer_ = 0;
    std::size_t particleCapacity_ = 0;

    struct MeshProgram {
        unsigned program = 0;
        int viewProj = -1, light = -1, sun = -1, ambientSky = -1, ambientGround = -1, fog = -1, eye = -1,
            fogRange = -1, glow = -1;
    };
    MeshProgram mesh_;
    unsigned shadeProgram_ = 0;
    struct {
        int viewProj = -1, square = -1, corners = -1, cells = -1, rect = -1;
    } shade_;
    unsigned cornerProgram_ = 0;
    struct {
        int shadowMatrix = -1, square = -1, shadowMap = -1, dim = -1, cells = -1;
    } corner_;
    unsigned cornerFramebuffer_ = 0;
    unsigned cornerTexture_ = 0;
    unsigned gridVao_ = 0;
    unsigned gridIndices_ = 0;
    unsigned depthProgram_ = 0;
    int depthViewProj_ = -1;
    unsigned shadowFramebuffer_ = 0;
    unsigned shadowTexture_ = 0;
    bool shadowReady_ = false;
    unsigned vao_ = 0;
    unsigned vertexBuffer_ = 0;
    unsigned indexBuffer_ = 0;
    unsigned staticBuffer_ = 0;
    unsigned dynamicBuffer_ = 0;
    std::size_t dynamicCapacity_ = 0;
    Lighting look_;
    struct Range {
        int firstIndex = 0;
        int indexCount = 0;
    };
    std::array<std::array<Range, kDetailLevels>, kShapeCount> shapes_{};
    // The shapes' own vertices, kept for baking.
    std::vector<ShapeMesh> shapeMeshes_;
    bool bake_ = kBakedSceneryByDefault;
    unsigned bakedVao_ = 0;
    unsigned bakedVertices_ = 0;
    unsigned bakedIndices_ = 0;
    std::vector<float> stillInstances_;  // the kept instances, for the bake to come
    bool bakePending_ = false;
    std::uint64_t bakeAfter_ = 0;
    // The moving objects baked afresh each frame.
    unsigned streamVao_ = 0;
    unsigned streamVertices_ = 0;
    unsigned streamIndices_ = 0;
    bool shapesReady_ = false;
    std::uint64_t frame_ = 0;
    const Engine* engine_ = nullptr;
    std::uint64_t enlistSerial_ = 0;
    std::vector<Item> dynamic_;
    // The renderers not kept (moving, see-through, glowing or hidden), checked every frame.
    std::vector<const MeshRenderer*> dynamicRenderers_;
    // The kept ones, in the order of their instances.
    std::vector<const MeshRenderer*> staticRenderers_;
    std::vector<Cell> cells_;
    // Where the cameras stood when they last drew, and how far they see.
    struct EyeView {
        const Camera* camera;  // compared, never followed
        Vec3 eye;
        float reach;
        std::uint64_t frame;
    };
    // A camera that has not drawn for this many frames is forgotten (the minimap draws every third).
    static constexpr std::uint64_t kEyeFrames = 10;
    std::vector<EyeView> eyes_;
    bool jumped_ = false;
    void noteEye(const Camera& camera, Vec3 eye, float reach);
    bool camerasJumped();
    bool staticDirty_ = true;
    std::vector<float> staging_;
    MeshStats stats_;
};

}  // namespace kb::render
