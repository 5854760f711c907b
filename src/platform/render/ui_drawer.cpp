/*
 * Draws laid-out UI nodes in few GL calls. draw() turns the image and text of each node into quads
 * in window pixels, assignBatches() drops the hidden ones and groups the rest by fill and texture
 * without changing what lies over what, and all batches go out in one vertex buffer. Glyphs,
 * pictures and the corners of boxes use the same shader and, where there is room, the same page
 * texture, which lets them share draws. init() has to succeed with a GL context before draw();
 * prepareTexts() can run ahead of it to have font sizes baked on workers.
 */
#include "platform/render/ui_drawer.hpp"

#include <GLES3/gl3.h>

#include <algorithm>

#include "platform/core/game_object.hpp"
#include "platform/render/gl_program.hpp"
#include "platform/ui/widgets.hpp"

namespace kb::render {
namespace {

// A solid colour: the same for every pixel of a box, which the software rasteriser blends cheaply.
const char* kSolidVertex = R"(#version 300 es
layout(location = 0) in vec2 aPosition;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
flat out vec4 vColor;
void main() {
    vColor = aColor;
    gl_Position = vec4(aPosition.x / uScreen.x * 2.0 - 1.0, 1.0 - aPosition.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

const char* kSolidFragment = R"(#version 300 es
precision mediump float;
flat in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

// A texture times a colour, inside a rounded rectangle: the distance of the pixel's centre from the
// rectangle's edge gives its coverage, so a box's corners come out smooth. Glyphs and pictures sit
// far inside theirs (coverage 1); a corner of a box samples a white texel.
const char* kPictureVertex = R"(#version 300 es
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aLocal;
layout(location = 4) in vec3 aShape;
uniform vec2 uScreen;
out vec2 vUv;
out vec2 vLocal;
flat out vec4 vColor;
flat out vec3 vShape;
void main() {
    vUv = aUv;
    vLocal = aLocal;
    vColor = aColor;
    vShape = aShape;
    gl_Position = vec4(aPosition.x / uScreen.x * 2.0 - 1.0, 1.0 - aPosition.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

// vShape holds the half size of the rectangle the corner arcs are centred on, and their radius.
// With a radius of 8, a pixel 7.5 from that rectangle is fully covered, one at 8 half, and one at
// 8.5 not at all.
const char* kPictureFragment = R"(#version 300 es
precision highp float;
uniform sampler2D uTexture;
in vec2 vUv;
in vec2 vLocal;
flat in vec4 vColor;
flat in vec3 vShape;
out vec4 fragColor;
void main() {
    vec2 outside = max(abs(vLocal) - vShape.xy, 0.0);
    float inside = clamp(0.5 + vShape.z - length(outside), 0.0, 1.0);
    fragColor = texture(uTexture, vUv) * vec4(vColor.rgb, vColor.a * inside);
}
)";

// Indexes programs_, so the order has to match the sources listed in init().
enum ProgramIndex { kSolid, kPicture };

// A button's look in its states, as multipliers of its image colour.
constexpr Color kPressedTint{0.78f, 0.78f, 0.78f, 1.0f};
constexpr Color kDisabledTint{0.78f, 0.78f, 0.78f, 0.5f};

// Strict, so quads that only share an edge do not overlap and may be drawn in either order.
bool overlap(Vec2 lowA, Vec2 highA, Vec2 lowB, Vec2 highB) {
    return lowA.x < highB.x && lowB.x < highA.x && lowA.y < highB.y && lowB.y < highA.y;
}

}  // namespace

// Needs the GL context still current. A face placed on the page has no texture of its own here.
UiDrawer::~UiDrawer() {
    for (const Program& p : programs_)
        if (p.id) glDeleteProgram(p.id);
    if (buffer_) glDeleteBuffers(1, &buffer_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
    for (const auto& f : atlas_.faces())
        if (f->texture) glDeleteTextures(1, &f->texture);
}

// False as soon as one program fails to build. A font that cannot be read is no failure: boxes and
// pictures still draw, and drawText() gets no face and draws nothing.
bool UiDrawer::init(const std::string& fontPath) {
    const char* sources[2][3] = {{"ui solid", kSolidVertex, kSolidFragment},
                                 {"ui picture", kPictureVertex, kPictureFragment}};
    for (int i = 0; i < 2; ++i) {
        programs_[i].id = buildProgram(sources[i][0], sources[i][1], sources[i][2]);
        if (!programs_[i].id) return false;
        programs_[i].screen = glGetUniformLocation(programs_[i].id, "uScreen");
    }
    glUseProgram(programs_[kPicture].id);
    // Unit 0 is the one draw() binds textures to. The uniform goes to the program in use, hence
    // the glUseProgram() before it.
    glUniform1i(glGetUniformLocation(programs_[kPicture].id, "uTexture"), 0);
    atlas_.load(fontPath);
    sprites_.usePage(&page_);

    glGenVertexArrays(1, &vao_);
    glBindVertexArray(vao_);
    glGenBuffers(1, &buffer_);
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    auto attribute = [](GLuint location, GLint floats, std::size_t offset) {
        glEnableVertexAttribArray(location);
        glVertexAttribPointer(location, floats, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<const void*>(offset));
    };
    // The vertex array remembers these together with the buffer bound above. Each attribute reads
    // consecutive floats, so Vertex must keep its fields in the order quad() fills them. The solid
    // program uses locations 0 and 2 only.
    attribute(0, 2, offsetof(Vertex, x));
    attribute(1, 2, offsetof(Vertex, u));
    attribute(2, 4, offsetof(Vertex, r));
    attribute(3, 2, offsetof(Vertex, localX));
    attribute(4, 3, offsetof(Vertex, innerW));
    glBindVertexArray(0);
    return true;
}

// Asks the page once per face. A refusal is remembered, so later texts go straight to
// fontTexture() without building the pixels again.
bool UiDrawer::placeOnPage(FontFace& face) {
    if (face.pageX >= 0) return true;
    if (face.triedPage) return false;
    face.triedPage = true;
    // White glyphs whose alpha is the coverage.
    std::vector<std::uint8_t> rgba(face.alpha.size() * 4, 255);
    for (std::size_t i = 0; i < face.alpha.size(); ++i) rgba[i * 4 + 3] = face.alpha[i];
    const auto at = page_.add(face.side, face.side, rgba.data());
    if (!at) return false;
    face.pageX = at->x;
    face.pageY = at->y;
    return true;
}

// The fallback for a face the page refused. The texture is made at its first text and stays on the
// face until the drawer is destroyed.
unsigned UiDrawer::fontTexture(FontFace& face) {
    if (face.texture) return face.texture;
    // White glyphs whose alpha is the coverage, so one shader serves texts and pictures.
    std::vector<std::uint8_t> rgba(face.alpha.size() * 4, 255);
    for (std::size_t i = 0; i < face.alpha.size(); ++i) rgba[i * 4 + 3] = face.alpha[i];
    face.texture = uploadTexture(face.side, face.side, rgba.data());
    return face.texture;
}

std::optional<Vec2> UiDrawer::white() {
    if (!whiteTried_) {
        whiteTried_ = true;
        const std::vector<std::uint8_t> rgba(4 * 4 * 4, 255);
        // The point returned is the middle of a 4x4 white block, two texels from its edges, so
        // linear filtering reads nothing but white. When the page has no room the result stays
        // empty, and box() draws square corners.
        if (const auto at = page_.add(4, 4, rgba.data()))
            white_ = Vec2{static_cast<float>(at->x) + 2.0f, static_cast<float>(at->y) + 2.0f} /
                     static_cast<float>(UiPage::kSide);
    }
    return white_;
}

// Takes a rectangle in the node's own units, y up, and queues its corners in window pixels. uvMin
// belongs to the lower left corner, so a caller passes the bottom row of its picture there.
void UiDrawer::quad(Fill fill, unsigned texture, const glm::mat3& toScreen, Vec2 min, Vec2 max, Vec2 uvMin,
                    Vec2 uvMax, Color c, const Rounding* round) {
    if (c.a <= 0.0f) return;
    Quad q{fill, texture, {}, {}, {}, false};
    const Vec2 local[4] = {{min.x, min.y}, {max.x, min.y}, {max.x, max.y}, {min.x, max.y}};
    const Vec2 uv[4] = {{uvMin.x, uvMin.y}, {uvMax.x, uvMin.y}, {uvMax.x, uvMax.y}, {uvMin.x, uvMax.y}};
    for (std::size_t i = 0; i < 4; ++i) {
        const Vec3 p = toScreen * Vec3{local[i], 1.0f};
        // Only a box's corner has an edge to find; anything else lies well inside its shape.
        const Vec2 at = round ? (local[i] - round->centre) * round->scale : Vec2{0.0f};
        // Without rounding, position and inner size are 0 and the radius 1, which the shader turns
        // into 0.5 + 1 - 0, clamped to full coverage.
        const Vec2 inner = round ? round->inner : Vec2{0.0f};
        const float radius = round ? round->radius : 1.0f;
        q.corner[i] = {p.x, p.y, uv[i].x, uv[i].y, c.r, c.g, c.b, c.a, at.x, at.y, inner.x, inner.y, radius};
    }
    q.low = q.high = {q.corner[0].x, q.corner[0].y};
    for (const Vertex& v : q.corner) {
        q.low = glm::min(q.low, Vec2{v.x, v.y});
        q.high = glm::max(q.high, Vec2{v.x, v.y});
    }
    const auto& k = q.corner;
    // Upright or in quarter turns. For any other angle the bounds are larger than the box itself,
    // and assignBatches() must not count it as hiding what lies in them.
    q.axisAligned = (k[0].x == k[3].x && k[1].x == k[2].x && k[0].y == k[1].y && k[3].y == k[2].y) ||
                    (k[0].y == k[3].y && k[1].y == k[2].y && k[0].x == k[1].x && k[3].x == k[2].x);
    // Empty pieces end here, such as the middle strip of a box whose radius is half its height.
    if (q.high.x <= q.low.x || q.high.y <= q.low.y) return;
    quads_.push_back(q);
    ++stats_.quads;
}

void UiDrawer::box(const glm::mat3& toScreen, Vec2 min, Vec2 max, Color c, float radius) {
    const Fill solid = c.a >= 1.0f ? Fill::OpaqueBox : Fill::Box;
    // The radius in window pixels, whatever the canvas's scale, at most half the box.
    const Vec2 scale{glm::length(Vec2(toScreen[0])), glm::length(Vec2(toScreen[1]))};
    const Vec2 half = (max - min) * 0.5f * scale;
    // A box of 100x40 units at scale 2 with radius 30 gets min(60, 100, 40) = 40 pixels. Below
    // half a pixel the curve would not show, so the box stays one solid quad.
    const float r = std::min({radius * std::min(scale.x, scale.y), half.x, half.y});
    const std::optional<Vec2> w = r >= 0.5f ? white() : std::nullopt;
    if (!w) {
        quad(solid, 0, toScreen, min, max, {}, {}, c);
        return;
    }
    // The solid colour fills all but the corners, which find their curve from the distance to it: the
    // pixels that vary stay few.
    const Vec2 ru = Vec2{r} / scale;
    // A strip of full width between the corners, then one above and one below it. The pieces meet
    // without overlapping, so a translucent colour is not blended twice.
    quad(solid, 0, toScreen, {min.x, min.y + ru.y}, {max.x, max.y - ru.y}, {}, {}, c);
    quad(solid, 0, toScreen, {min.x + ru.x, max.y - ru.y}, {max.x - ru.x, max.y}, {}, {}, c);
    quad(solid, 0, toScreen, {min.x + ru.x, min.y}, {max.x - ru.x, min.y + ru.y}, {}, {}, c);
    // For the 200x80 pixel box above, half is (100, 40) and the inner half size (60, 0). Its
    // outermost corner point lies (40, 40) beyond that, a distance of about 56.6, and with a
    // radius of 40 it is left out.
    const Rounding round{(min + max) * 0.5f, scale, half - Vec2{r}, r};
    for (const float x : {min.x, max.x - ru.x})
        for (const float y : {min.y, max.y - ru.y})
            quad(Fill::Picture, page_.texture(), toScreen, {x, y}, {x + ru.x, y + ru.y}, *w, *w, c, &round);
}

// Settles the colour first, then the shape: the sprite's tint when it has no picture, the button's
// state, and the node's alpha and fade last.
void UiDrawer::drawImage(const UiNode& node, const Button* pressed) {
    const Image* image = node.object->getComponent<Image>();
    if (!image || !image->enabled()) return;
    const float fill = std::clamp(image->fillAmount, 0.0f, 1.0f);
    if (fill <= 0.0f) return;
    Color c = image->color;
    SpritePlace picture;  // none: a solid box
    if (image->sprite) {
        picture = sprites_.place(image->sprite->name);
        if (!picture.texture) c *= image->sprite->tint;
    }
    const unsigned texture = picture.texture;
    if (const Button* b = node.object->getComponent<Button>(); b && b->enabled()) {
        // The theme's state colours replace the colour outright, so they apply only to a plain box
        // still in the theme's normal colour. A picture, or an image given another colour, is
        // darkened by a tint and keeps its own look.
        const bool themed = b->stateColors && texture == 0 && image->color == b->stateColors->normal;
        if (!clickable(*b, node))
            c = themed ? b->stateColors->disabled : c * kDisabledTint;
        else if (b == pressed)
            c = themed ? b->stateColors->pressed : c * kPressedTint;
    }
    // Has to come after the button's state, which may have replaced the colour together with its
    // alpha.
    c.a *= node.alpha * node.fade;
    // Filled from the left, the picture cut rather than squeezed.
    const Vec2 h = node.size * 0.5f;
    const Vec2 min{-h.x, -h.y};
    // A node 200 wide filled to 0.25 runs from -100 to -50, and the picture's u range is cut to
    // its first quarter in the same way.
    const Vec2 max{-h.x + node.size.x * fill, h.y};
    if (texture)
        quad(Fill::Picture, texture, node.toScreen, min, max, {picture.u0, picture.v1},
             {picture.u0 + (picture.u1 - picture.u0) * fill, picture.v0}, c);
    else
        box(node.toScreen, min, max, c, image->cornerRadius);
}

// Has to skip the same texts and compute the same size as drawText(), or sizes would be baked that
// no text asks for.
void UiDrawer::prepareTexts(const std::vector<UiNode>& nodes) {
    std::vector<int> sizes;
    for (const UiNode& node : nodes) {
        // The texts drawText() asks a face for, in its order.
        const Text* text = node.object->getComponent<Text>();
        if (!text || !text->enabled() || text->text.empty() || text->fontSize <= 0.0f) continue;
        const int em = TextAtlas::emSize(text->fontSize * node.pixelScale);
        // Each size is listed once, because bakeAhead() does not notice a size that is still being
        // baked. The order of first use decides which sizes get the last free places.
        if (std::find(sizes.begin(), sizes.end(), em) == sizes.end()) sizes.push_back(em);
    }
    atlas_.bakeAhead(sizes);
}

void UiDrawer::drawText(const UiNode& node) {
    const Text* text = node.object->getComponent<Text>();
    if (!text || !text->enabled() || text->text.empty() || text->fontSize <= 0.0f) return;
    // Baked for the size on the window, while the layout below stays in the node's units; toScreen
    // brings the two together.
    FontFace* face = atlas_.face(text->fontSize * node.pixelScale);
    if (!face) return;
    Color c = text->color;
    c.a *= node.alpha * node.fade;
    if (c.a <= 0.0f) return;
    if (placeOnPage(*face)) {
        // Powers of two all through, so the glyphs land on the same texels as in their own atlas.
        const float side = static_cast<float>(face->side);
        const Vec2 origin{static_cast<float>(face->pageX), static_cast<float>(face->pageY)};
        // From the face's atlas to the page: with a side of 256 and the atlas placed at x 512, u
        // 0.5 is texel 128 there and texel 640 on the page.
        auto onPage = [&](Vec2 uv) { return (uv * side + origin) / static_cast<float>(UiPage::kSide); };
        for (const GlyphQuad& q : TextAtlas::layout(*face, text->text, text->fontSize, node.size))
            quad(Fill::Picture, page_.texture(), node.toScreen, q.min, q.max, onPage(q.uvMin),
                 onPage(q.uvMax), c);
        return;
    }
    const unsigned texture = fontTexture(*face);
    for (const GlyphQuad& q : TextAtlas::layout(*face, text->text, text->fontSize, node.size))
        quad(Fill::Picture, texture, node.toScreen, q.min, q.max, q.uvMin, q.uvMax, c);
}

// Picks a draw for each quad so that a later widget still covers an earlier one wherever they
// overlap, while quads that do not touch may change places to share a draw. Both passes compare
// quads in pairs, so the cost grows with the square of their number.
void UiDrawer::assignBatches() {
    batches_.clear();
    const std::size_t n = quads_.size();
    // Hidden whole under a later opaque box: nothing of it would show.
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = i + 1; j < n; ++j) {
            const Quad& over = quads_[j];
            // The covering box may itself be hidden by a later one; that one then covers this quad
            // as well, so the order of the tests does not matter.
            if (over.fill == Fill::OpaqueBox && over.axisAligned && over.low.x <= quads_[i].low.x &&
                over.low.y <= quads_[i].low.y && over.high.x >= quads_[i].high.x &&
                over.high.y >= quads_[i].high.y) {
                // Marks the quad as hidden: the pass below gives it no batch, and no vertices are
                // made for it.
                quads_[i].batch = -2;
                break;
            }
        }
    for (std::size_t i = 0; i < n; ++i) {
        Quad& q = quads_[i];
        if (q.batch == -2) continue;
        // After every draw holding a quad it overlaps: the same draw may take it when it is of the
        // same kind, as its quads stay in widget order.
        int lowest = 0;
        for (std::size_t j = 0; j < i; ++j) {
            const Quad& p = quads_[j];
            if (p.batch < 0 || !overlap(q.low, q.high, p.low, p.high)) continue;
            const Batch& b = batches_[static_cast<std::size_t>(p.batch)];
            const bool same = b.fill == q.fill && b.texture == q.texture;
            // A quad of the same kind may join the very batch it overlaps; one of another kind has
            // to wait for the next.
            lowest = std::max(lowest, p.batch + (same ? 0 : 1));
        }
        int chosen = -1;
        // Take box A, a text on A, and box B apart from both, all boxes of one fill: A opens batch
        // 0, the text batch 1, and B, overlapping nothing, joins batch 0. That makes two draws
        // instead of three.
        for (std::size_t b = static_cast<std::size_t>(lowest); b < batches_.size(); ++b)
            if (batches_[b].fill == q.fill && batches_[b].texture == q.texture) {
                chosen = static_cast<int>(b);
                break;
            }
        // A new batch goes to the end, after everything the quad has to cover.
        if (chosen < 0) {
            chosen = static_cast<int>(batches_.size());
            batches_.push_back({q.fill, q.texture, {}});
        }
        q.batch = chosen;
        // Quads are added in rising order, which keeps widget order inside the batch.
        batches_[static_cast<std::size_t>(chosen)].quads.push_back(static_cast<int>(i));
    }
}

// Nodes have to come in painting order, since a later one covers an earlier one. Within a node the
// text lies over the image.
void UiDrawer::draw(const std::vector<UiNode>& nodes, Vec2 windowSize, const Button* pressed) {
    quads_.clear();
    for (const UiNode& node : nodes) {
        drawImage(node, pressed);
        drawText(node);
    }
    // With nothing to draw the GL state is left untouched.
    if (quads_.empty()) return;
    assignBatches();

    vertices_.clear();
    for (const Batch& b : batches_)
        for (int i : b.quads) {
            const auto& k = quads_[static_cast<std::size_t>(i)].corner;
            // The two triangles of the quad, split along the diagonal from corner 0 to corner 2.
            for (int c : {0, 1, 2, 0, 2, 3}) vertices_.push_back(k[static_cast<std::size_t>(c)]);
        }

    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    const std::size_t bytes = vertices_.size() * sizeof(Vertex);
    // The buffer at least doubles when it is too small, so a slowly growing UI does not allocate
    // every frame: with room for 1000 bytes, a need of 1200 makes it 2000.
    if (bytes > capacity_) {
        capacity_ = std::max(bytes, capacity_ * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity_), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), vertices_.data());

    glViewport(0, 0, static_cast<GLsizei>(windowSize.x), static_cast<GLsizei>(windowSize.y));
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    // Colour blends over the scene; the alpha channel stays opaque for screenshots.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    glActiveTexture(GL_TEXTURE0);
    // Counts through the vertices in the order they were written above, batch by batch.
    int first = 0;
    int current = -1;
    for (const Batch& b : batches_) {
        const int program = b.fill == Fill::Picture ? kPicture : kSolid;
        // Uniforms belong to a program, so the window size is set again at each switch.
        if (program != current) {
            current = program;
            glUseProgram(programs_[program].id);
            glUniform2f(programs_[program].screen, windowSize.x, windowSize.y);
        }
        // An opaque box replaces what is under it, which costs the software rasteriser less.
        if (b.fill == Fill::OpaqueBox) {
            // Without blending the box would write its own alpha into the target. Masking that
            // channel keeps it as it was, as the blend function does for the other draws.
            glDisable(GL_BLEND);
            glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
        } else {
            glEnable(GL_BLEND);
            glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        }
        if (b.fill == Fill::Picture) glBindTexture(GL_TEXTURE_2D, b.texture);
        const int count = static_cast<int>(b.quads.size()) * 6;
        glDrawArrays(GL_TRIANGLES, first, count);
        first += count;
        ++stats_.drawCalls;
    }
    // The mask would otherwise also hold for later clears and draws. Depth test and culling stay
    // off after this call.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

}  // namespace kb::render
