#pragma once
// The sky behind the scene: a gradient from the horizon to straight overhead, with a soft glow around
// the sun, where nothing else was drawn. Drawn after the opaque scene at the far depth, so it shades only
// the pixels that show the sky (on a software rasteriser most of the frame costs nothing), and coloured
// per vertex of a coarse grid, so each of those pixels is a plain colour.

#include "platform/core/math.hpp"
#include "platform/media/lighting.hpp"

namespace kb {
class Camera;
}

namespace kb::render {

struct Viewport;

class SkyDrawer {
  public:
    SkyDrawer() = default;
    ~SkyDrawer();
    SkyDrawer(const SkyDrawer&) = delete;
    SkyDrawer& operator=(const SkyDrawer&) = delete;

    // Needs a current GL context; false when the shaders are refused (then it draws nothing).
    bool init();
    // What to clear the view to before the scene: the horizon's colour under a gradient (all that shows
    // below the horizon), else the sky's one colour.
    Color clearColor(const Lighting& lighting) const;
    // Over the part of `viewport` above the horizon as seen from `camera`, when the scene's lighting
    // has a sky gradient.
    void draw(const Camera& camera, const Viewport& viewport, float aspect, const Lighting& lighting);
    // Rows of the grid drawn last time (the view below the horizon is left as cleared).
    int rowsDrawn() const { return rowsDrawn_; }
    // Rows of the grid from the bottom of the view to its top.
    static constexpr int kRows = 24;
    static constexpr int kColumns = 6;

  private:
    unsigned program_ = 0;
    unsigned vao_ = 0;
    unsigned vertices_ = 0;
    unsigned indices_ = 0;
    int rowsDrawn_ = 0;
    int inverseView_ = -1, horizon_ = -1, zenith_ = -1, toSun_ = -1, sun_ = -1;
};

}  // namespace kb::render
