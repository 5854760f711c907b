#include "platform/render/ui_drawer.hpp"

#include <GLES3/gl3.h>

#include <algorithm>

#include "platform/core/game_object.hpp"
#include "platform/render/gl_program.hpp"
#include "platform/ui/widgets.hpp"

namespace kb::render {
namespace {

const char* kVertex = R"(#version 300 es
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aSlot;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
flat out int vSlot;
void main() {
    vUv = aUv;
    vColor = aColor;
    vSlot = int(aSlot);
    gl_Position = vec4(aPosition.x / uScreen.x * 2.0 - 1.0, 1.0 - aPosition.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

const char* kFragment = R"(#version 300 es
precision mediump float;
uniform sampler2D uTexture;
in vec2 vUv;
in vec4 vColor;
flat in int vSlot;
out vec4 fragColor;
// A solid box (slot -1) samples nothing, so it joins the draw of the pictures or texts around it.
vec4 picture() { return vSlot < 0 ? vec4(1.0) : texture(uTexture, vUv); }
void main() { fragColor = picture() * vColor; }
)";

// Textures one draw samples.
constexpr int kUnits = 1;
// Side of the shared glyph page (the least every GLES 3 device allows), and the border copied around
// each face on it so filtering at a face's edge reads what clamping to its own texture would.
constexpr int kPage = 2048;
constexpr int kGutter = 1;

// A button's look in its states, as multipliers of its image colour.
constexpr Color kPressedTint{0.78f, 0.78f, 0.78f, 1.0f};
constexpr Color kDisabledTint{0.78f, 0.78f, 0.78f, 0.5f};

}  // namespace

UiDrawer::~UiDrawer() {
    if (program_) glDeleteProgram(program_);
    if (buffer_) glDeleteBuffers(1, &buffer_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (page_) glDeleteTextures(1, &page_);
    for (const auto& f : atlas_.faces())
        if (f->texture) glDeleteTextures(1, &f->texture);
}

bool UiDrawer::init(const std::string& fontPath) {
    program_ = buildProgram("ui", kVertex, kFragment);
    if (!program_) return false;
    screenLocation_ = glGetUniformLocation(program_, "uScreen");
    glUseProgram(program_);
    glUniform1i(glGetUniformLocation(program_, "uTexture"), 0);
    atlas_.load(fontPath);

    glGenVertexArrays(1, &vao_);
    glBindVertexArray(vao_);
    glGenBuffers(1, &buffer_);
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(2 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(4 * sizeof(float)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(8 * sizeof(float)));
    glBindVertexArray(0);
    return true;
}

bool UiDrawer::placeOnPage(FontFace& face) {
    if (face.pageX >= 0) return true;
    const int span = face.side + 2 * kGutter;
    if (shelfX_ + span > kPage) {
        shelfX_ = 0;
        shelfY_ += shelfHeight_;
        shelfHeight_ = 0;
    }
    if (span > kPage || shelfY_ + span > kPage) return false;
    if (!page_) {
        page_ = uploadTexture(kPage, kPage, nullptr);
        if (!page_) return false;
    }
    // White glyphs whose alpha is the coverage, edges repeated into the gutter.
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(span) * static_cast<std::size_t>(span) * 4, 255);
    for (int y = 0; y < span; ++y) {
        const int sy = std::clamp(y - kGutter, 0, face.side - 1);
        for (int x = 0; x < span; ++x) {
            const int sx = std::clamp(x - kGutter, 0, face.side - 1);
            rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(span) +
                  static_cast<std::size_t>(x)) *
                     4 +
                 3] = face.alpha[static_cast<std::size_t>(sy) * static_cast<std::size_t>(face.side) +
                                 static_cast<std::size_t>(sx)];
        }
    }
    glBindTexture(GL_TEXTURE_2D, page_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, shelfX_, shelfY_, span, span, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    face.pageX = shelfX_ + kGutter;
    face.pageY = shelfY_ + kGutter;
    shelfX_ += span;
    shelfHeight_ = std::max(shelfHeight_, span);
    return true;
}

unsigned UiDrawer::fontTexture(FontFace& face) {
    if (face.texture) return face.texture;
    // White glyphs whose alpha is the coverage, so one shader serves texts and pictures.
    std::vector<std::uint8_t> rgba(face.alpha.size() * 4, 255);
    for (std::size_t i = 0; i < face.alpha.size(); ++i) rgba[i * 4 + 3] = face.alpha[i];
    face.texture = uploadTexture(face.side, face.side, rgba.data());
    return face.texture;
}

void UiDrawer::quad(unsigned texture, const glm::mat3& toScreen, Vec2 min, Vec2 max, Vec2 uvMin, Vec2 uvMax,
                    Color c) {
    if (c.a <= 0.0f) return;
    // Quads stay in widget order; a draw ends only when its units are all taken by other textures.
    if (batches_.empty()) batches_.push_back({{}, static_cast<int>(vertices_.size()), 0});
    float slot = -1.0f;
    if (texture) {
        auto* b = &batches_.back();
        auto it = std::find(b->textures.begin(), b->textures.end(), texture);
        if (it == b->textures.end() && b->textures.size() == static_cast<std::size_t>(kUnits)) {
            batches_.push_back({{}, static_cast<int>(vertices_.size()), 0});
            b = &batches_.back();
            it = b->textures.end();
        }
        if (it == b->textures.end()) {
            b->textures.push_back(texture);
            it = b->textures.end() - 1;
        }
        slot = static_cast<float>(it - b->textures.begin());
    }
    auto vertex = [&](float x, float y, float u, float v) {
        const Vec3 p = toScreen * Vec3{x, y, 1.0f};
        vertices_.push_back({p.x, p.y, u, v, c.r, c.g, c.b, c.a, slot});
    };
    vertex(min.x, min.y, uvMin.x, uvMin.y);
    vertex(max.x, min.y, uvMax.x, uvMin.y);
    vertex(max.x, max.y, uvMax.x, uvMax.y);
    vertex(min.x, min.y, uvMin.x, uvMin.y);
    vertex(max.x, max.y, uvMax.x, uvMax.y);
    vertex(min.x, max.y, uvMin.x, uvMax.y);
    batches_.back().count += 6;
    ++stats_.quads;
}

void UiDrawer::drawImage(const UiNode& node, const Button* pressed) {
    const Image* image = node.object->getComponent<Image>();
    if (!image || !image->enabled()) return;
    const float fill = std::clamp(image->fillAmount, 0.0f, 1.0f);
    if (fill <= 0.0f) return;
    Color c = image->color;
    unsigned texture = 0;  // a solid box
    if (image->sprite) {
        if (unsigned t = sprites_.texture(image->sprite->name))
            texture = t;
        else
            c *= image->sprite->tint;
    }
    if (const Button* b = node.object->getComponent<Button>(); b && b->enabled()) {
        const bool themed = b->stateColors && texture == 0 && image->color == b->stateColors->normal;
        if (!clickable(*b, node))
            c = themed ? b->stateColors->disabled : c * kDisabledTint;
        else if (b == pressed)
            c = themed ? b->stateColors->pressed : c * kPressedTint;
    }
    c.a *= node.alpha;
    // Filled from the left, the picture cut rather than squeezed.
    const Vec2 h = node.size * 0.5f;
    const Vec2 min{-h.x, -h.y};
    const Vec2 max{-h.x + node.size.x * fill, h.y};
    quad(texture, node.toScreen, min, max, {0.0f, 1.0f}, {fill, 0.0f}, c);
}

void UiDrawer::prepareTexts(const std::vector<UiNode>& nodes) {
    std::vector<int> sizes;
    for (const UiNode& node : nodes) {
        // The texts drawText() asks a face for, in its order.
        const Text* text = node.object->getComponent<Text>();
        if (!text || !text->enabled() || text->text.empty() || text->fontSize <= 0.0f) continue;
        const int em = TextAtlas::emSize(text->fontSize * node.pixelScale);
        if (std::find(sizes.begin(), sizes.end(), em) == sizes.end()) sizes.push_back(em);
    }
    atlas_.bakeAhead(sizes);
}

void UiDrawer::drawText(const UiNode& node) {
    const Text* text = node.object->getComponent<Text>();
    if (!text || !text->enabled() || text->text.empty() || text->fontSize <= 0.0f) return;
    FontFace* face = atlas_.face(text->fontSize * node.pixelScale);
    if (!face) return;
    Color c = text->color;
    c.a *= node.alpha;
    if (c.a <= 0.0f) return;
    if (placeOnPage(*face)) {
        // Powers of two all through, so the glyphs land on the same texels as in their own atlas.
        const float side = static_cast<float>(face->side);
        const Vec2 origin{static_cast<float>(face->pageX), static_cast<float>(face->pageY)};
        auto onPage = [&](Vec2 uv) { return (uv * side + origin) / static_cast<float>(kPage); };
        for (const GlyphQuad& q : TextAtlas::layout(*face, text->text, text->fontSize, node.size))
            quad(page_, node.toScreen, q.min, q.max, onPage(q.uvMin), onPage(q.uvMax), c);
        return;
    }
    const unsigned texture = fontTexture(*face);
    for (const GlyphQuad& q : TextAtlas::layout(*face, text->text, text->fontSize, node.size))
        quad(texture, node.toScreen, q.min, q.max, q.uvMin, q.uvMax, c);
}

void UiDrawer::draw(const std::vector<UiNode>& nodes, Vec2 windowSize, const Button* pressed) {
    vertices_.clear();
    batches_.clear();
    for (const UiNode& node : nodes) {
        drawImage(node, pressed);
        drawText(node);
    }
    if (vertices_.empty()) return;

    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    const std::size_t bytes = vertices_.size() * sizeof(Vertex);
    if (bytes > capacity_) {
        capacity_ = std::max(bytes, capacity_ * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity_), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), vertices_.data());

    glViewport(0, 0, static_cast<GLsizei>(windowSize.x), static_cast<GLsizei>(windowSize.y));
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Colour blends over the scene; the alpha channel stays opaque for screenshots.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    glUseProgram(program_);
    glUniform2f(screenLocation_, windowSize.x, windowSize.y);
    for (const Batch& b : batches_) {
        for (std::size_t unit = 0; unit < b.textures.size(); ++unit) {
            glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
            glBindTexture(GL_TEXTURE_2D, b.textures[unit]);
        }
        glDrawArrays(GL_TRIANGLES, b.first, b.count);
        ++stats_.drawCalls;
    }
    glActiveTexture(GL_TEXTURE0);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

}  // namespace kb::render
