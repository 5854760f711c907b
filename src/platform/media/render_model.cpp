/*
 * Chooses the main camera from the enlisted ones and projects world points into window pixels from
 * a camera's own fields and pose.
 */
#include "platform/media/render_model.hpp"

#include <algorithm>

#include "platform/core/engine.hpp"
#include "platform/core/game_object.hpp"

namespace kb {

Camera* Camera::main() {
    if (!Engine::exists()) return nullptr;
    const Engine& engine = Engine::current();
    Camera* first = nullptr;
    for (Camera* c : enlisted()) {
        if (&c->gameObject().engine() != &engine || !c->enabled() ||
            !c->gameObject().compareTag("MainCamera"))
            continue;
        // The lowest enlist order wins, whatever order the list is walked in.
        if (!first || c->enlistOrder() < first->enlistOrder()) first = c;
    }
    return first;
}

std::optional<Vec2> Camera::toScreen(Vec3 world, Vec2 window) const {
    // The view's rectangle: the camera's aspect, fitted into the window with bars.
    Vec2 size = window;
    // With an aspect of 0.5625, a 1920x1080 window gives a view 607.5 wide, so its origin lies at
    // x = 656.25.
    if (aspect > 0.0f && window.x > 0.0f && window.y > 0.0f) {
        if (window.x / window.y > aspect)
            size.x = window.y * aspect;
        else
            size.y = window.x / aspect;
    }
    const Vec2 origin = (window - size) * 0.5f;
    const GameObject& o = gameObject();
    const Mat4 pose = glm::translate(Mat4{1.0f}, o.position()) * glm::mat4_cast(o.rotation());
    const float nearPlane = std::max(nearClip, 0.01f);
    const Mat4 vp = glm::perspectiveLH_NO(glm::radians(std::clamp(fieldOfView, 1.0f, 179.0f)),
                                          size.y > 0.0f ? size.x / size.y : 1.0f, nearPlane,
                                          std::max(farClip, nearPlane + 0.01f)) *
                    glm::inverse(pose);
    const glm::vec4 clip = vp * glm::vec4(world, 1.0f);
    // clip.w is the depth along the camera's forward axis; dividing by one near zero or negative
    // would blow up or mirror the point.
    if (clip.w <= 1e-4f) return std::nullopt;
    const Vec2 ndc{clip.x / clip.w, clip.y / clip.w};
    // NDC y points up and window y down, hence the flip. Points beside the view are not clamped.
    return origin + Vec2{(ndc.x + 1.0f) * 0.5f * size.x, (1.0f - ndc.y) * 0.5f * size.y};
}

}  // namespace kb
