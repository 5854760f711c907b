#pragma once
// Glyphs baked from DejaVu Sans with stb_truetype, one atlas per pixel size in use, and the layout of a
// text in its rectangle: wrapped at word breaks, every line centred, the block centred. CPU only; the
// UI drawer uploads the atlases.

#include <cstdint>
#include <future>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/math.hpp"

namespace kb::render {

inline constexpr const char* kDefaultFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

struct Glyph {
    // Box relative to the pen on the baseline, in atlas pixels, y down; and its atlas pixels.
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    int u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    float advance = 0;
};

struct FontFace {
    int pixelSize = 0;  // em size the glyphs were baked at
    float ascent = 0;   // above the baseline, atlas pixels
    float descent = 0;  // below it (positive)
    float lineGap = 0;
    int side = 0;                     // the atlas is side × side
    std::vector<std::uint8_t> alpha;  // coverage, row 0 at the top
    std::unordered_map<char32_t, Glyph> glyphs;
    unsigned texture = 0;  // set by whoever uploads it on its own
    int pageX = -1;        // where the uploader placed it in a shared page instead; -1 for nowhere yet
    int pageY = -1;
    bool triedPage = false;  // the page had no room for it: it keeps its own texture
    const Glyph* glyph(char32_t c) const;
};

// One quad of a laid-out text, in the text rectangle's units (origin at its centre, y up).
struct GlyphQuad {
    Vec2 min;  // bottom left
    Vec2 max;  // top right
    Vec2 uvMin;
    Vec2 uvMax;
};

std::u32string decodeUtf8(std::string_view text);

class TextAtlas {
  public:
    TextAtlas() = default;
    // Workers baking ahead hold on to it.
    TextAtlas(const TextAtlas&) = delete;
    TextAtlas& operator=(const TextAtlas&) = delete;

    // False (and every text draws nothing) when the font cannot be read.
    bool load(const std::string& path = kDefaultFont);
    bool loaded() const { return !font_.empty(); }
    // The face baked nearest to `pixels` em size, baked now when there is room for another size.
    FontFace* face(float pixels);
    const std::vector<std::unique_ptr<FontFace>>& faces() const { return faces_; }
    // The em size face() bakes for a text drawn `pixels` high.
    static int emSize(float pixels);
    // Bakes these em sizes on worker threads, ahead of the draws that will ask for them; the next
    // face() takes them in first, in this order, so the atlas ends up as it would have baked them
    // itself. Sizes already baked, or past the atlas's room, are left to face().
    void bakeAhead(const std::vector<int>& sizes);
    bool bakingAhead() const { return !ahead_.empty(); }
    bool has(int em) const;

    // Lays out `text` at `fontSize` units in a box `box` units wide and high, using `face`.
    static std::vector<GlyphQuad> layout(const FontFace& face, std::string_view text, float fontSize,
                                         Vec2 box);
    // Width of the widest line and number of lines, in units, as layout() would wrap them.
    static Vec2 measure(const FontFace& face, std::string_view text, float fontSize, float wrapWidth,
                        int* lines);

  private:
    // Reads only the font, so workers may run it while the main thread draws.
    std::unique_ptr<FontFace> bake(int pixels) const;
    void takeAhead();
    std::vector<unsigned char> font_;
    std::vector<std::unique_ptr<FontFace>> faces_;
    std::vector<std::future<std::unique_ptr<FontFace>>> ahead_;
};

}  // namespace kb::render
