#pragma once
// Draws the laid-out widgets over the scene: images as tinted quads (textured when their sprite has a
// picture), texts from the glyph atlases, solid boxes sampling nothing so they never split a draw. One
// program; the glyphs of every text size share one texture page, so a draw ends only where a sprite's
// picture comes between texts.

#include <vector>

#include "platform/core/math.hpp"
#include "platform/render/sprite_textures.hpp"
#include "platform/render/text_atlas.hpp"
#include "platform/render/ui_layout.hpp"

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
    struct Vertex {
        float x, y, u, v;
        float r, g, b, a;
        float slot;  // texture unit of the draw, -1 for a solid box
    };
    struct Batch {
        std::vector<unsigned> textures;  // bound to units 0, 1, ... for this draw
        int first;
        int count;
    };
    void quad(unsigned texture, const glm::mat3& toScreen, Vec2 min, Vec2 max, Vec2 uvMin, Vec2 uvMax,
              Vec4 c);
    void drawImage(const UiNode& node, const Button* pressed);
    void drawText(const UiNode& node);
    unsigned fontTexture(FontFace& face);
    bool placeOnPage(FontFace& face);

    unsigned program_ = 0;
    unsigned vao_ = 0;
    unsigned buffer_ = 0;
    std::size_t capacity_ = 0;
    int screenLocation_ = -1;
    // One page holds the glyphs of every text size that fits, so texts of different sizes share draws.
    unsigned page_ = 0;
    int shelfX_ = 0;
    int shelfY_ = 0;
    int shelfHeight_ = 0;
    TextAtlas atlas_;
    SpriteTextures sprites_;
    std::vector<Vertex> vertices_;
    std::vector<Batch> batches_;
    UiStats stats_;
};

}  // namespace kb::render
