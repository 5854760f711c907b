#pragma once
// Draws the laid-out widgets over the scene with two programs: one for solid boxes, which samples
// nothing, and one for texts and pictures, which samples the UI's page (the glyphs of every text size
// and the sprites' pictures share it). A box with rounded corners is solid but for its corners, which
// the second program shapes by their distance to the box's edge. Widgets are taken in drawing order;
// one that overlaps nothing drawn with another program since joins an earlier draw of its own, so a
// screen takes a few draws however its widgets alternate, and what overlaps still blends in widget
// order. A widget hidden whole under a later opaque box is not drawn at all.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/core/math.hpp"
#include "platform/render/sprite_textures.hpp"
#include "platform/render/text_atlas.hpp"
#include "platform/render/ui_layout.hpp"
#include "platform/render/ui_page.hpp"

namespace kb {
class Button;
}

namespace kb::render {

struct UiStats {
    int drawCalls = 0;
    int quads = 0;
};

class UiDrawer {
  public:
    UiDrawer() = default;
    ~UiDrawer();
    UiDrawer(const UiDrawer&) = delete;
    UiDrawer& operator=(const UiDrawer&) = delete;

    // Needs a current GL context. A missing font only hides texts; false when the shaders are refused.
    bool init(const std::string& fontPath = kDefaultFont);
    // `pressed` is the button the pointer holds down, drawn darker.
    void draw(const std::vector<UiNode>& nodes, Vec2 windowSize, const Button* pressed);
    const UiStats& stats() const { return stats_; }
    SpriteTextures& sprites() { return sprites_; }
    TextAtlas& atlas() { return atlas_; }
    // Starts baking, on workers, the glyphs these widgets' texts will be drawn with, as draw() would
    // ask for them: a new scene's texts are ready by its first draw.
    void prepareTexts(const std::vector<UiNode>& nodes);
    void resetStats() { stats_ = {}; }

  private:
    // What a quad's pixels come from; each is one program, or one blend state of it.
    enum class Fill : std::uint8_t {
        Box,        // a solid colour, blended
        OpaqueBox,  // a solid colour that covers what is under it: written without blending
        Picture,    // a texture times a colour (a box's rounded corner samples white)
    };
    struct Vertex {
        float x, y;  // window pixels
        float u, v;
        float r, g, b, a;
        float localX, localY;          // a corner's pixel from its box's centre
        float innerW, innerH, radius;  // the box's half size less the radius, and the radius, in pixels
    };
    struct Quad {
        Fill fill;
        unsigned texture;              // a picture's
        std::array<Vertex, 4> corner;  // counter-clockwise from bottom left in the widget's units
        Vec2 low, high;                // bounds on the window, pixels
        bool axisAligned;
        int batch = -1;
    };
    struct Batch {
        Fill fill;
        unsigned texture;
        std::vector<int> quads;
    };
    // The rounded rectangle a box's corner belongs to.
    struct Rounding {
        Vec2 centre;  // widget units
        Vec2 scale;   // window pixels per unit
        Vec2 inner;   // pixels
        float radius;
    };
    void quad(Fill fill, unsigned texture, const glm::mat3& toScreen, Vec2 min, Vec2 max, Vec2 uvMin,
              Vec2 uvMax, Vec4 c, const Rounding* round = nullptr);
    void box(const glm::mat3& toScreen, Vec2 min, Vec2 max, Vec4 c, float radius);
    void drawImage(const UiNode& node, const Button* pressed);
    void drawText(const UiNode& node);
    void assignBatches();
    unsigned fontTexture(FontFace& face);
    bool placeOnPage(FontFace& face);
    // Where a white texel sits on the page, for the corners; none when the page has no room.
    std::optional<Vec2> white();

    struct Program {
        unsigned id = 0;
        int screen = -1;
    };
    Program programs_[2];  // solid, picture
    unsigned vao_ = 0;
    unsigned buffer_ = 0;
    std::size_t capacity_ = 0;
    // One page holds the glyphs of every text size and the sprites' pictures that fit, so they share draws.
    UiPage page_;
    bool whiteTried_ = false;
    std::optional<Vec2> white_;
    TextAtlas atlas_;
    SpriteTextures sprites_;
    std::vector<Quad> quads_;
    std::vector<Batch> batches_;
    std::vector<Vertex> vertices_;
    UiStats stats_;
};

}  // namespace kb::render
