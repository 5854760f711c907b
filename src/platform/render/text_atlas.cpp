/*
 * Turns a font file into glyph atlases and a text into quads to draw. load() keeps the font's
 * bytes, bake() packs one atlas per em size out of them, and face() hands a text its atlas, baking
 * it on the spot or taking in what bakeAhead() started on workers. measure() and layout() both
 * break lines with wrap(), so a text is measured with the breaks it is drawn with. Workers read
 * font_ through this object, which is why load() collects them before it swaps the font.
 */
#include "platform/render/text_atlas.hpp"

#include "platform/core/background.hpp"
#include "platform/core/log.hpp"

#define STB_RECT_PACK_IMPLEMENTATION
#define STBRP_STATIC
#include <stb_rect_pack.h>
#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

namespace kb::render {
namespace {

// Latin-1 plus the punctuation, arrows and symbols the game's texts use.
struct CodeRange {
    char32_t first;
    int count;
};
// Each entry is a first code point and a count: {0x20, 95} covers 0x20 to 0x7E. bake() relies on
// walking the table in the same order when it hands out the packed slots and when it reads them
// back.
constexpr CodeRange kRanges[] = {{0x20, 95},   {0xA0, 96},  {0x2010, 24}, {0x20AC, 1}, {0x2190, 4},
                                 {0x25A0, 48}, {0x2605, 1}, {0x2713, 1},  {0x2715, 1}};

// The boot, menu and level scenes ask for more than a dozen sizes between them; with room for two
// dozen every text keeps its own size, and the atlases stay bounded.
constexpr std::size_t kMaxFaces = 24;
constexpr int kMinPixels = 6;
constexpr int kMaxPixels = 160;

// A half-open range of the decoded characters, with its width in the text's own units. Neither the
// newline nor the spaces a line was broken at are inside it, so they do not shift the centring.
struct Line {
    std::size_t begin;
    std::size_t end;
    float width;
};

float advanceOf(const FontFace& face, char32_t c) {
    const Glyph* g = face.glyph(c);
    return g ? g->advance : 0.0f;
}

// Greedy wrapping at spaces; a word wider than the box stays whole on its own line.
std::vector<Line> wrap(const FontFace& face, const std::u32string& text, float scale, float width) {
    std::vector<Line> lines;
    std::size_t lineStart = 0;
    float lineWidth = 0.0f;
    std::size_t i = 0;
    auto finish = [&](std::size_t end, float w) { lines.push_back({lineStart, end, w}); };
    // Runs one step past the last character so that the last line is finished too: an empty text
    // gives one line of width 0, and "a\n" gives two lines.
    while (i <= text.size()) {
        if (i == text.size() || text[i] == U'\n') {
            finish(i, lineWidth);
            lineStart = i + 1;
            lineWidth = 0.0f;
            ++i;
            continue;
        }
        // The next word and the spaces before it.
        std::size_t j = i;
        float w = 0.0f;
        while (j < text.size() && text[j] == U' ') w += advanceOf(face, text[j++]) * scale;
        const float spaceWidth = w;
        while (j < text.size() && text[j] != U' ' && text[j] != U'\n')
            w += advanceOf(face, text[j++]) * scale;
        // With a width of 100, a line at 60 and a next word of 45 behind a space of 5, 60 + 50 is
        // too wide: the line ends at 60 and the new one starts at 45. The test for a line already
        // begun keeps an overlong first word from leaving an empty line above it.
        if (lineWidth > 0.0f && lineWidth + w > width) {
            finish(i, lineWidth);
            lineStart = i;
            // The breaking spaces vanish at the start of the new line.
            while (lineStart < text.size() && text[lineStart] == U' ') ++lineStart;
            lineWidth = w - spaceWidth;
        } else {
            lineWidth += w;
        }
        // Always moves on: the character at i is neither the end nor a newline, so a space or a
        // letter was consumed.
        i = j;
    }
    return lines;
}

}  // namespace

// Characters the face lacks, U+FFFD among them, show as a question mark. Null only when the face
// has no question mark either, so callers have to check.
const Glyph* FontFace::glyph(char32_t c) const {
    if (auto it = glyphs.find(c); it != glyphs.end()) return &it->second;
    if (auto it = glyphs.find(U'?'); it != glyphs.end()) return &it->second;
    return nullptr;
}

std::u32string decodeUtf8(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        // The lead byte's high bits tell how many bytes follow: 0xE2 shifted right by 4 is 14, so
        // two more. A continuation byte in this place, or a sequence cut off by the end of the
        // text, becomes U+FFFD.
        int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
        if (extra < 0 || i + static_cast<std::size_t>(extra) >= text.size()) {
            out.push_back(U'\uFFFD');
            ++i;
            continue;
        }
        // Keeps the payload bits of the lead byte, then each following byte adds six. For E2 82
        // AC: 0x2, then 0x82, then 0x20AC, the euro sign.
        char32_t c = extra == 0 ? b : b & (0x3F >> extra);
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            const auto n = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            ok = ok && (n >> 6) == 2;
            c = (c << 6) | (n & 0x3F);
        }
        out.push_back(ok ? c : U'\uFFFD');
        // After a broken sequence only its lead byte is skipped, so a whole character right behind
        // it is still read.
        i += ok ? static_cast<std::size_t>(extra) + 1 : 1;
    }
    return out;
}

// A font that cannot be read leaves the earlier font and its faces as they were. A successful load
// destroys all faces, so pointers from face() end here.
bool TextAtlas::load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    stbtt_fontinfo info;
    if (data.empty() || !stbtt_InitFont(&info, data.data(), stbtt_GetFontOffsetForIndex(data.data(), 0))) {
        log::error("Texts will not show: cannot read the font " + path);
        return false;
    }
    takeAhead();  // no worker may still be reading the old font
    font_ = std::move(data);
    faces_.clear();
    return true;
}

std::unique_ptr<FontFace> TextAtlas::bake(int pixels) const {
    stbtt_fontinfo info;
    stbtt_InitFont(&info, font_.data(), stbtt_GetFontOffsetForIndex(font_.data(), 0));
    auto face = std::make_unique<FontFace>();
    face->pixelSize = pixels;
    const float scale = stbtt_ScaleForMappingEmToPixels(&info, static_cast<float>(pixels));
    int ascent = 0;
    int descent = 0;
    int gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    face->ascent = static_cast<float>(ascent) * scale;
    // The font gives the descent as a negative number below the baseline; the face keeps it
    // positive.
    face->descent = -static_cast<float>(descent) * scale;
    face->lineGap = static_cast<float>(gap) * scale;

    int total = 0;
    for (const CodeRange& r : kRanges) total += r.count;
    std::vector<stbtt_packedchar> packed(static_cast<std::size_t>(total));
    std::vector<stbtt_pack_range> ranges;
    int offset = 0;
    for (const CodeRange& r : kRanges) {
        stbtt_pack_range pr{};
        // Marks the size as an em size, in step with the em scale the metrics above use. A plain
        // number would mean the height from ascent to descent, and glyphs and line heights would
        // disagree.
        pr.font_size = STBTT_POINT_SIZE(static_cast<float>(pixels));
        pr.first_unicode_codepoint_in_range = static_cast<int>(r.first);
        pr.num_chars = r.count;
        pr.chardata_for_range = packed.data() + offset;
        ranges.push_back(pr);
        offset += r.count;
    }
    // Grow the atlas until everything fits.
    for (int side = 128; side <= 4096; side *= 2) {
        face->alpha.assign(static_cast<std::size_t>(side) * static_cast<std::size_t>(side), 0);
        stbtt_pack_context pc;
        // One pixel of padding keeps linear filtering from picking up a neighbouring glyph.
        if (!stbtt_PackBegin(&pc, face->alpha.data(), side, side, 0, 1, nullptr)) return nullptr;
        stbtt_PackSetSkipMissingCodepoints(&pc, 1);
        const int ok =
            stbtt_PackFontRanges(&pc, font_.data(), 0, ranges.data(), static_cast<int>(ranges.size()));
        stbtt_PackEnd(&pc);
        // A failed try is thrown away whole: the next side starts from a cleared atlas and packs
        // all ranges again.
        if (!ok) continue;
        face->side = side;
        int index = 0;
        for (const CodeRange& r : kRanges) {
            for (int k = 0; k < r.count; ++k, ++index) {
                const stbtt_packedchar& p = packed[static_cast<std::size_t>(index)];
                if (p.xadvance == 0.0f && p.x1 == p.x0) continue;  // not in the font
                face->glyphs[r.first + static_cast<char32_t>(k)] =
                    Glyph{p.xoff, p.yoff, p.xoff2, p.yoff2, p.x0, p.y0, p.x1, p.y1, p.xadvance};
            }
        }
        return face;
    }
    return nullptr;
}

int TextAtlas::emSize(float pixels) {
    return std::clamp(static_cast<int>(std::lround(pixels)), kMinPixels, kMaxPixels);
}

bool TextAtlas::has(int em) const {
    for (const auto& f : faces_)
        if (f->pixelSize == em) return true;
    return false;
}

void TextAtlas::bakeAhead(const std::vector<int>& sizes) {
    if (!loaded()) return;
    for (int em : sizes) {
        if (has(em) || faces_.size() + ahead_.size() >= kMaxFaces) continue;
        // The worker holds this object, so it must not move. The futures are declared after font_
        // and so destroyed first, and a future from std::async waits for its running task, which
        // keeps the font alive until the workers are done.
        ahead_.push_back(std::async(kBackgroundLaunch, [this, em] { return bake(em); }));
    }
}

// Waits for each worker in the order asked. A failed bake is dropped, and so is a size that is
// already there, as when the same size was queued twice.
void TextAtlas::takeAhead() {
    auto ahead = std::move(ahead_);
    ahead_.clear();
    for (auto& pending : ahead)
        if (auto baked = pending.get(); baked && !has(baked->pixelSize) && faces_.size() < kMaxFaces)
            faces_.push_back(std::move(baked));
}

// Faces are held by pointer, so one returned earlier stays valid while others are added.
FontFace* TextAtlas::face(float pixels) {
    if (!loaded()) return nullptr;
    if (!ahead_.empty()) takeAhead();
    const int want = emSize(pixels);
    FontFace* nearest = nullptr;
    for (const auto& f : faces_)
        if (!nearest || std::abs(f->pixelSize - want) < std::abs(nearest->pixelSize - want))
            nearest = f.get();
    if (nearest && nearest->pixelSize == want) return nearest;
    if (faces_.size() < kMaxFaces) {
        if (auto baked = bake(want)) {
            faces_.push_back(std::move(baked));
            return faces_.back().get();
        }
    }
    // No room, or the bake failed: the text is drawn from the nearest size and scaled by its
    // layout.
    return nearest;
}

// The height counts a line gap under the last line as well, which layout() leaves out of its
// block; a caller comparing with a box takes one gap off.
Vec2 TextAtlas::measure(const FontFace& face, std::string_view text, float fontSize, float wrapWidth,
                        int* lines) {
    const float scale = fontSize / static_cast<float>(face.pixelSize);
    const auto wrapped = wrap(face, decodeUtf8(text), scale, wrapWidth);
    float widest = 0.0f;
    for (const Line& l : wrapped) widest = std::max(widest, l.width);
    if (lines) *lines = static_cast<int>(wrapped.size());
    const float lineHeight = (face.ascent + face.descent + face.lineGap) * scale;
    return {widest, lineHeight * static_cast<float>(wrapped.size())};
}

// Only the box's width matters here: a text taller than its box sticks out evenly above and below.
std::vector<GlyphQuad> TextAtlas::layout(const FontFace& face, std::string_view text, float fontSize,
                                         Vec2 box) {
    std::vector<GlyphQuad> out;
    if (face.side == 0) return out;
    const std::u32string chars = decodeUtf8(text);
    const float scale = fontSize / static_cast<float>(face.pixelSize);
    const std::vector<Line> lines = wrap(face, chars, scale, box.x);
    const float lineHeight = (face.ascent + face.descent + face.lineGap) * scale;
    const float blockHeight = lineHeight * static_cast<float>(lines.size()) - face.lineGap * scale;
    const float side = static_cast<float>(face.side);
    // With ascent 10, descent 3, gap 1 and scale 1, two lines make a block of 27: the baselines
    // lie at 3.5 and -10.5, and the last descent ends at -13.5.
    float baseline = blockHeight * 0.5f - face.ascent * scale;
    for (const Line& line : lines) {
        float pen = -line.width * 0.5f;
        for (std::size_t i = line.begin; i < line.end; ++i) {
            const Glyph* g = face.glyph(chars[i]);
            if (!g) continue;
            // A glyph without pixels, such as a space, only moves the pen.
            if (g->u1 > g->u0) {
                GlyphQuad q;
                // Glyph boxes run y down and the text's rectangle y up, so the lower edge comes
                // from y1 and its texture row from v1.
                q.min = {pen + g->x0 * scale, baseline - g->y1 * scale};
                q.max = {pen + g->x1 * scale, baseline - g->y0 * scale};
                q.uvMin = {static_cast<float>(g->u0) / side, static_cast<float>(g->v1) / side};
                q.uvMax = {static_cast<float>(g->u1) / side, static_cast<float>(g->v0) / side};
                out.push_back(q);
            }
            pen += g->advance * scale;
        }
        baseline -= lineHeight;
    }
    return out;
}

}  // namespace kb::render
