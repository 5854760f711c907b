#include "platform/vehicle/camera_modes.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/engine.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/log.hpp"
#include "platform/store/prefs.hpp"
#include "platform/vehicle/chase_camera.hpp"

namespace kb {

const char* CameraModes::label(CameraView view) {
    switch (view) {
        case CameraView::Overhead:
            return "Top";
        case CameraView::Bumper:
            return "Bumper";
        default:
            return "Chase";
    }
}

void CameraModes::onCreated() {
    const int stored = prefs().getInt(kViewKey, 0);
    if (stored >= 0 && stored < kCameraViewCount) {
        view_ = static_cast<CameraView>(stored);
    } else {
        // Left in the store as it is: a later build may know that view.
        log::warning("Camera view " + std::to_string(stored) + " is unknown; showing the chase view");
        view_ = CameraView::Chase;
    }
    apply();
}

void CameraModes::setView(CameraView view) {
    view_ = view;
    prefs().setInt(kViewKey, static_cast<int>(view));
    placed_ = false;
    apply();
}

void CameraModes::cycle() {
    setView(static_cast<CameraView>((static_cast<int>(view_) + 1) % kCameraViewCount));
}

void CameraModes::apply() {
    if (auto* chase = gameObject().getComponent<ChaseCamera>()) chase->setEnabled(view_ == CameraView::Chase);
}

void CameraModes::onLateFrame() {
    if (view_ == CameraView::Chase) return;
    const auto* chase = gameObject().getComponent<ChaseCamera>();
    const GameObject* t = chase ? chase->followed() : engine().findWithTag("Player");
    if (!t) return;
    Vec3 ahead = t->forward();
    ahead.y = 0.0f;
    ahead = glm::length(ahead) > 1e-4f ? glm::normalize(ahead) : kForward;
    const Vec3 at = t->position();

    Vec3 wanted;
    Vec3 look;
    Vec3 up = kUp;
    if (view_ == CameraView::Overhead) {
        // Straight down over the bus, or over the bus and the bay together when the bay is near; the
        // top of the screen is the way the bus faces.
        Vec3 centre = at;
        float height = overheadHeight;
        if (focus) {
            if (const std::optional<Vec3> f = focus(); f && glm::length(*f - at) < focusReach) {
                centre = (at + *f) * 0.5f;
                height = std::max(height, glm::length(*f - at) * 1.6f + 14.0f);
            }
        }
        wanted = Vec3{centre.x, at.y + height, centre.z} - ahead * 0.01f;
        look = Vec3{centre.x, at.y, centre.z};
        up = ahead;
    } else {
        wanted = at + ahead * bumperAhead + Vec3{0.0f, bumperHeight, 0.0f};
        look = at + ahead * 40.0f + Vec3{0.0f, bumperHeight * 0.5f, 0.0f};
    }
    GameObject& rig = gameObject();
    const float blend = placed_ ? 1.0f - std::exp(-followRate * engine().time().deltaTime()) : 1.0f;
    placed_ = true;
    // The bumper view rides with the bus: smoothing it would put the camera inside the body.
    const Vec3 p = view_ == CameraView::Bumper ? wanted : rig.position() + (wanted - rig.position()) * blend;
    rig.setPosition(p);
    rig.lookAt(look, up);
}

}  // namespace kb
