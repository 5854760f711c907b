#include "platform/render/frame_renderer.hpp"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>

#include "platform/core/engine.hpp"
#include "platform/media/render_model.hpp"
#include "platform/render/pass_fences.hpp"
#include "platform/vehicle/minimap.hpp"

namespace kb::render {
namespace {

constexpr Color kNoCamera{0.08f, 0.09f, 0.11f, 1.0f};
constexpr Color kInsetFrame{0.95f, 0.95f, 0.95f, 1.0f};
constexpr Color kInsetGround{0.16f, 0.18f, 0.20f, 1.0f};

// The search starts at the object itself and climbs through its parents, so the nearest canvas
// wins. Null means the camera draws to the whole window.
const Canvas* surfaceOf(const GameObject& object) {
    for (const GameObject* o = &object; o; o = o->parent())
        if (const Canvas* c = o->getComponent<Canvas>()) return c;
    return nullptr;
}

// `whole`: the rectangle is all of the bound framebuffer. A software rasteriser clears a whole
// framebuffer as it starts each tile, nearly free, but draws a scissored clear as a quad.
void clearRect(Viewport v, Color c, bool whole = false) {
    if (whole) {
        glDisable(GL_SCISSOR_TEST);
    } else {
        glEnable(GL_SCISSOR_TEST);
        glScissor(v.x, v.y, v.width, v.height);
    }
    glClearColor(c.r, c.g, c.b, c.a);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!whole) glDisable(GL_SCISSOR_TEST);
}

// (Re)sizes an offscreen colour + depth target, making its GL objects on first use; true when complete.
bool sizeTarget(GLuint& framebuffer, GLuint& color, GLuint& depth, int width, int height) {
    if (!framebuffer) {
        glGenFramebuffers(1, &framebuffer);
        glGenRenderbuffers(1, &color);
        glGenRenderbuffers(1, &depth);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, color);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    PassFences::endPass();
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return complete;
}

bool coversWindow(Viewport v, int width, int height) {
    return v.x <= 0 && v.y <= 0 && v.x + v.width >= width && v.y + v.height >= height;
}

}  // namespace

std::vector<CameraView> camerasToDraw(const Engine& engine) {
    std::vector<const Camera*> cameras;
    for (const Camera* c : Camera::enlisted())
        if (&c->gameObject().engine() == &engine && c->enabled()) cameras.push_back(c);
    // In the order they were made, as the scene lists them.
    std::sort(cameras.begin(), cameras.end(),
              [](const Camera* a, const Camera* b) { return a->enlistOrder() < b->enlistOrder(); });
    std::vector<CameraView> out;
    for (const Camera* c : cameras) {
        const Canvas* surface = surfaceOf(c->gameObject());
        if (surface && !surface->isActiveAndEnabled()) continue;
        out.push_back({c, surface});
    }
    // Whole-window cameras first, by depth; the insets over them.
    std::stable_sort(out.begin(), out.end(), [](const CameraView& a, const CameraView& b) {
        if ((a.surface != nullptr) != (b.surface != nullptr)) return a.surface == nullptr;
        return a.camera->depth < b.camera->depth;
    });
    return out;
}

Viewport insetViewport(int width, int height) {
    // In a 1920 × 1080 window the side is 410 and the margin 53, which puts the corner at x = 1920
    // - 53 - 410 = 1457 and y = 1080 - 53 - 410 - 90 = 527.
    const int side = static_cast<int>(0.38f * static_cast<float>(std::min(width, height)));
    const int margin = std::max(4, width / 36);
    // Below the top edge, where the HUD's buttons usually sit in a row.
    return {width - margin - side, height - margin - side - height / 12, side, side};
}

std::optional<Viewport> frameViewport(const std::vector<UiNode>& layout, const Canvas& surface, int height) {
    const auto* map = surface.gameObject().getComponent<Minimap>();
    const GameObject* frame = map ? map->frame.get() : nullptr;
    if (!frame) return std::nullopt;
    for (const UiNode& node : layout) {
        if (node.object != frame) continue;
        const auto c = screenCorners(node);
        // Corners 0 and 2 are taken as opposite ones, and min/max makes their order irrelevant.
        // With a height of 1080, a frame from y 100 down to 300 gives a viewport at y = 780, 200
        // high.
        const float left = std::min(c[0].x, c[2].x), right = std::max(c[0].x, c[2].x);
        const float top = std::min(c[0].y, c[2].y), bottom = std::max(c[0].y, c[2].y);
        // Window pixels have y down; GL viewports have it up.
        return Viewport{static_cast<int>(std::lround(left)), height - static_cast<int>(std::lround(bottom)),
                        static_cast<int>(std::lround(right - left)),
                        static_cast<int>(std::lround(bottom - top))};
    }
    return std::nullopt;
}

Viewport fitAspect(int width, int height, float aspect) {
    if (aspect <= 0.0f || width <= 0 || height <= 0) return {0, 0, width, height};
    const float windowAspect = static_cast<float>(width) / static_cast<float>(height);
    // Near matches fill the window, so 1366 × 768 (1.779) shows a 16:9 camera without hairline
    // bars.
    if (std::abs(windowAspect - aspect) < 0.01f) return {0, 0, width, height};
    // Window too wide, so bars go left and right: 2400 × 1080 at 16:9 gives a width of 1920
    // starting at x = 240.
    if (windowAspect > aspect) {
        const int w = static_cast<int>(static_cast<float>(height) * aspect + 0.5f);
        return {(width - w) / 2, 0, w, height};
    }
    // Window too tall, so bars go above and below: 1600 × 1200 at 16:9 gives a height of 900
    // starting at y = 150.
    const int h = static_cast<int>(static_cast<float>(width) / aspect + 0.5f);
    return {0, (height - h) / 2, width, h};
}

FrameRenderer::~FrameRenderer() {
    GLuint framebuffers[] = {mapFramebuffer_, worldFramebuffer_};
    glDeleteFramebuffers(2, framebuffers);
    GLuint buffers[] = {mapColor_, mapDepth_, worldColor_, worldDepth_};
    glDeleteRenderbuffers(4, buffers);
}

bool FrameRenderer::init(const std::string& fontPath) {
    if (!meshes_.init() || !ui_.init(fontPath)) return false;
    sky_.init();  // without it the sky stays the one colour
    return true;
}

void FrameRenderer::drawMap(const Camera& camera, Viewport inset) {
    const bool resized = inset.width != mapSize_.width || inset.height != mapSize_.height;
    if (resized) {
        mapReady_ = sizeTarget(mapFramebuffer_, mapColor_, mapDepth_, inset.width, inset.height);
        mapSize_ = inset;
        mapAge_ = kMapEvery;
    }
    if (!mapReady_) {
        // No offscreen picture here: drawn straight into the window every frame.
        clearRect(inset, kInsetGround);
        meshes_.draw(camera, inset, 1.0f, false, true);
        return;
    }
    // The map moves slowly on screen: drawn every few frames, shown from its picture in between.
    if (++mapAge_ >= kMapEvery || mapCamera_ != &camera) {
        mapAge_ = 0;
        mapCamera_ = &camera;
        PassFences::endPass();
        glBindFramebuffer(GL_FRAMEBUFFER, mapFramebuffer_);
        const Viewport local{0, 0, inset.width, inset.height};
        clearRect(local, kInsetGround, true);
        meshes_.draw(camera, local, 1.0f, false, true);
        PassFences::endPass();
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    PassFences::endPass();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, mapFramebuffer_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, inset.width, inset.height, inset.x, inset.y, inset.x + inset.width,
                      inset.y + inset.height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    // The driver may end a pass of its own within the blit.
    PassFences::endPass();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

bool FrameRenderer::ensureWorldTarget(int width, int height) {
    if (width == worldWidth_ && height == worldHeight_) return worldReady_;
    worldReady_ = sizeTarget(worldFramebuffer_, worldColor_, worldDepth_, width, height);
    worldWidth_ = width;
    worldHeight_ = height;
    return worldReady_;
}

void FrameRenderer::prepareScene(const Engine& engine, int width, int height) {
    if (width <= 0 || height <= 0) return;
    ui_.prepareTexts(layoutCanvases(engine, Vec2{static_cast<float>(width), static_cast<float>(height)}));
}

void FrameRenderer::draw(const Engine& engine, int width, int height, const Button* pressed) {
    const std::vector<CameraView> views = camerasToDraw(engine);
    // One clear of the whole window: to the sky when the first camera fills it, else to the bars' colour.
    bool skyCleared = false;
    if (!views.empty() && !views.front().surface) {
        const Viewport view = fitAspect(width, height, views.front().camera->aspect);
        skyCleared = coversWindow(view, width, height);
    }
    if (!views.empty()) meshes_.gather(engine);
    clearRect({0, 0, width, height}, skyCleared ? sky_.clearColor(meshes_.lighting()) : kNoCamera, true);

    // Laid out first: an inset camera may draw into a widget's rectangle.
    layout_ = layoutCanvases(engine, Vec2{static_cast<float>(width), static_cast<float>(height)});
    bool first = true;
    for (const CameraView& v : views) {
        if (v.surface) {
            const Viewport inset =
                frameViewport(layout_, *v.surface, height).value_or(insetViewport(width, height));
            // The frame around it: four strips, as the inset itself is drawn over whole.
            const int border = std::max(2, width / 270);
            const int outer = inset.width + 2 * border;
            clearRect({inset.x - border, inset.y - border, outer, border}, kInsetFrame);
            clearRect({inset.x - border, inset.y + inset.height, outer, border}, kInsetFrame);
            clearRect({inset.x - border, inset.y, border, inset.height}, kInsetFrame);
            clearRect({inset.x + inset.width, inset.y, border, inset.height}, kInsetFrame);
            drawMap(*v.camera, inset);
            continue;
        }
        // The camera keeps its own aspect, as the game fixes it whatever the window's shape: a window of
        // another shape gets bars rather than a stretched street.
        const Viewport view = fitAspect(width, height, v.camera->aspect);
        const bool clears = first;
        if (clears) {
            if (!skyCleared) clearRect(view, sky_.clearColor(meshes_.lighting()));
        } else {
            glDepthMask(GL_TRUE);
            glClear(GL_DEPTH_BUFFER_BIT);
        }
        first = false;
        const float aspect = static_cast<float>(view.width) / static_cast<float>(std::max(view.height, 1));
        // Drawn smaller and stretched over the view: the world's pixels are most of a frame's cost on a
        // software rasteriser. The widgets stay sharp, drawn over it at the window's resolution.
        const int scaledWidth = static_cast<int>(std::lround(static_cast<float>(view.width) * worldScale_));
        const int scaledHeight = static_cast<int>(std::lround(static_cast<float>(view.height) * worldScale_));
        if (clears && worldScale_ < 1.0f && scaledWidth > 0 && scaledHeight > 0 &&
            ensureWorldTarget(scaledWidth, scaledHeight)) {
            const Viewport local{0, 0, scaledWidth, scaledHeight};
            PassFences::endPass();
            glBindFramebuffer(GL_FRAMEBUFFER, worldFramebuffer_);
            clearRect(local, sky_.clearColor(meshes_.lighting()), true);
            meshes_.draw(*v.camera, local, aspect);
            sky_.draw(*v.camera, local, aspect, meshes_.lighting());
            PassFences::endPass();
            glBindFramebuffer(GL_READ_FRAMEBUFFER, worldFramebuffer_);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
            glBlitFramebuffer(0, 0, scaledWidth, scaledHeight, view.x, view.y, view.x + view.width,
                              view.y + view.height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
            PassFences::endPass();  // the driver may end a pass of its own within the blit
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            continue;
        }
        meshes_.draw(*v.camera, view, aspect);
        if (clears) sky_.draw(*v.camera, view, aspect, meshes_.lighting());
    }

    ui_.draw(layout_, Vec2{static_cast<float>(width), static_cast<float>(height)}, pressed);
}

}  // namespace kb::render
