#pragma once
// One frame of the window: the scene from each camera, then every canvas on top.
//
// Cameras draw by depth, lower first, each over the last with a fresh depth buffer, at their own aspect
// (bars fill the rest of a window of another shape). A camera that
// belongs to a canvas's object tree (the minimap's) draws into its minimap's frame widget (else an inset
// at the top right), and only while that canvas is on: the canvas is its drawing surface.

#include <optional>
#include <string>
#include <vector>

#include "platform/core/math.hpp"
#include "platform/render/mesh_drawer.hpp"
#include "platform/render/sky_drawer.hpp"
#include "platform/render/ui_drawer.hpp"
#include "platform/render/ui_layout.hpp"

namespace kb {
class Engine;
class Camera;
class Canvas;
class Button;
}  // namespace kb

namespace kb::render {

struct CameraView {
    const Camera* camera = nullptr;
    const Canvas* surface = nullptr;  // the canvas it draws on, or none for the whole window
};

// The cameras to draw this frame, in drawing order.
std::vector<CameraView> camerasToDraw(const Engine& engine);
// Where an inset camera draws, in GL pixels of a window of that size.
Viewport insetViewport(int width, int height);
// The rectangle of the surface's minimap frame in GL pixels, when it has one and it is laid out.
std::optional<Viewport> frameViewport(const std::vector<UiNode>& layout, const Canvas& surface, int height);
// The largest centred part of the window with that aspect (width / height); the whole window for none.
Viewport fitAspect(int width, int height, float aspect);

struct FrameStats {
    MeshStats meshes;
    UiStats ui;
};

class FrameRenderer {
  public:
    FrameRenderer() = default;
    ~FrameRenderer();
    FrameRenderer(const FrameRenderer&) = delete;
    FrameRenderer& operator=(const FrameRenderer&) = delete;
    bool init(const std::string& fontPath);
    // The minimap's picture is drawn again once in this many frames.
    static constexpr int kMapEvery = 3;
    // Draws into the bound framebuffer of `width` × `height` pixels; keeps the widget layout for input.
    // The first whole-window camera draws at `worldScale` of the view's resolution, stretched over it.
    void setWorldScale(float scale) { worldScale_ = scale; }
    void draw(const Engine& engine, int width, int height, const Button* pressed);
    const std::vector<UiNode>& layout() const { return layout_; }
    // Starts preparing what the scene's first frame in a window of that size will draw (its texts'
    // glyphs) while the rest of that frame runs.
    void prepareScene(const Engine& engine, int width, int height);
    // Its caches, which a scene load fills ahead of drawing (render_preparer).
    MeshDrawer& meshes() { return meshes_; }
    UiDrawer& ui() { return ui_; }
    FrameStats stats() const { return {meshes_.stats(), ui_.stats()}; }
    void resetStats() {
        meshes_.resetStats();
        ui_.resetStats();
    }

  private:
    void drawMap(const Camera& camera, Viewport inset);
    // The offscreen picture the world is drawn into at a lower scale; false when there can be none.
    bool ensureWorldTarget(int width, int height);

    MeshDrawer meshes_;
    SkyDrawer sky_;
    unsigned mapFramebuffer_ = 0;
    unsigned mapColor_ = 0;
    unsigned mapDepth_ = 0;
    bool mapReady_ = false;
    Viewport mapSize_{0, 0, 0, 0};
    int mapAge_ = 0;
    const Camera* mapCamera_ = nullptr;
    float worldScale_ = 1.0f;
    unsigned worldFramebuffer_ = 0;
    unsigned worldColor_ = 0;
    unsigned worldDepth_ = 0;
    bool worldReady_ = false;
    int worldWidth_ = 0;
    int worldHeight_ = 0;
    UiDrawer ui_;
    std::vector<UiNode> layout_;
};

}  // namespace kb::render
