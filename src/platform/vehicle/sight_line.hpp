#pragma once
// Keeps the followed vehicle in sight: on the camera rig, it fades (or hides) the scenery meshes that
// stand between the camera and the vehicle, and brings them back once the view is clear. Only drawing
// changes; colliders and everything else stay as they are.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/math.hpp"
#include "platform/core/ref.hpp"
#include "platform/core/tagged_object.hpp"
#include "platform/media/render_model.hpp"

namespace kb {

class GameObject;

class SightLine final : public Component {
  public:
    // Meshes under this object may be hidden (the city's scenery).
    Ref<GameObject> scenery{"SightLine.scenery"};
    std::string targetTag = "Player";
    // Points of the vehicle the camera must see, in its own frame: the middle low and high, the nose
    // and the tail.
    std::vector<Vec3> sightPoints{
        {0.0f, 1.2f, 0.0f}, {0.0f, 2.8f, 0.0f}, {0.0f, 2.8f, 4.5f}, {0.0f, 2.8f, -4.5f}};
    // Meshes lower than this never hide it (kerbs, paint, the road).
    float minHeight = 1.0f;
    // A blocking mesh is drawn at this share of its opacity; 0 hides it.
    float fadeAlpha = 0.25f;

    // Whether the segment from a to b passes through the box of `half` extents around the origin of
    // the frame `toLocal` maps into.
    static bool crosses(const Mat4& toLocal, Vec3 half, Vec3 a, Vec3 b);
    std::size_t fadedCount() const { return faded_.size(); }

  protected:
    void onLateFrame() override;
    void onDisabled() override;

  private:
    struct Piece {
        Ref<MeshRenderer> mesh;
        Mat4 toLocal{1.0f};
        Vec3 half{0.0f};
        Vec3 centre{0.0f};
        float radius = 0.0f;
        std::uint64_t stamp = 0;
        bool low = false;
    };
    static constexpr int kRefreshFrames = 30;
    struct Faded {
        Ref<MeshRenderer> mesh;
        MaterialRef original;
        MaterialRef faded;  // none: the mesh was switched off instead
    };
    void gather();
    bool place(Piece& piece);
    void buildGrid();
    void candidates(Vec3 lo, Vec3 hi);
    int cellX(float x) const;
    int cellZ(float z) const;
    void restore(const Faded& f);
    void showAll();

    TaggedObject target_{"Player", 1};
    std::vector<Piece> pieces_;
    std::vector<Vec3> points_;
    std::vector<Faded> faded_;
    // The pieces that may block (not low), by the square cells of the ground plane their bounding
    // spheres reach; rebuilt only when a piece was placed anew. Pieces wider than many cells are
    // listed once in wide_.
    float cell_ = 16.0f;
    int cellsX_ = 0;
    int cellsZ_ = 0;
    Vec3 gridLo_{0.0f};
    std::vector<std::vector<std::uint32_t>> grid_;
    std::vector<std::uint32_t> wide_;
    std::vector<std::uint32_t> unplaced_;  // pieces whose pose is still unknown (stamp 0)
    std::vector<std::uint32_t> near_;      // this frame's candidates, in piece order
    std::vector<std::uint32_t> seen_;      // per piece: the query that listed it last
    std::uint32_t query_ = 0;
    std::uint64_t gatheredAt_ = ~std::uint64_t{0};
    int sinceRefresh_ = 0;
};

}  // namespace kb
