#include "platform/vehicle/camera_modes.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/engine.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/log.hpp"
#include "platform/media/render_model.hpp"
#include "platform/store/prefs.hpp"
#include "platform/vehicle/chase_camera.hpp"
#include "platform/vehicle/vehicle.hpp"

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

Vec3 CameraModes::overheadTarget(const GameObject& t) {
    const Vec3 at = t.position();
    const std::optional<Focus> f = focus ? focus() : std::nullopt;
    if (!f) return at;
    // Turned steadily towards the way the bay faces, never with the vehicle.
    Vec3 ahead{f->ahead.x, 0.0f, f->ahead.z};
    ahead = glm::length(ahead) > 1e-4f ? glm::normalize(ahead) : kForward;
    if (!placed_) {
        up_ = ahead;
    } else {
        const float between = std::atan2(glm::cross(up_, ahead).y, glm::dot(up_, ahead));
        const float step = glm::radians(turnRate) * engine().time().deltaTime();
        const float turn = std::clamp(between, -step, step);
        up_ = glm::normalize(glm::rotate(Quat{1, 0, 0, 0}, turn, kUp) * up_);
    }
    Vec3 flat = at - f->centre;
    flat.y = 0.0f;
    if (glm::length(flat) > focusReach) return at;
    // The bay in the middle, moved over only as far as it takes to keep the whole vehicle in the frame
    // (the part of it the HUD leaves clear).
    const Camera* camera = gameObject().getComponent<Camera>();
    const float fov = glm::radians(camera ? camera->fieldOfView : 60.0f);
    const float aspect = camera ? camera->aspect : 9.0f / 16.0f;
    const float along = overheadHeight * std::tan(fov * 0.5f) * clearShare;
    const Vec3 across = glm::cross(up_, kUp);
    const Vehicle* v = t.getComponent<Vehicle>();
    const float reach = v ? v->tuning().length() * 0.5f : 6.0f;
    const float roomAlong = std::max(along - reach, 0.0f);
    const float roomAcross = std::max(along * aspect - reach, 0.0f);
    const float s = glm::dot(flat, up_);
    const float c = glm::dot(flat, across);
    // Further off, the bay still stays clear of the HUD; the vehicle may then go under the bars, but its
    // middle never leaves the screen.
    const float half = overheadHeight * std::tan(fov * 0.5f);
    auto frame = [&](float offset, float room, float bayRoom, float screenRoom) {
        const float both = std::clamp(0.0f, offset - room, offset + room);
        return std::clamp(std::clamp(both, -bayRoom, bayRoom), offset - screenRoom, offset + screenRoom);
    };
    const float alongShift = frame(s, roomAlong, std::max(along - f->reach.y, 0.0f), half * 0.9f);
    const float acrossShift =
        frame(c, roomAcross, std::max(along * aspect - f->reach.x, 0.0f), half * aspect * 0.9f);
    return f->centre + up_ * alongShift + across * acrossShift;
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
    GameObject& rig = gameObject();
    const float blend = placed_ ? 1.0f - std::exp(-followRate * engine().time().deltaTime()) : 1.0f;

    if (view_ == CameraView::Overhead) {
        // Straight down from one height; only the centre glides.
        const Vec3 wanted =
            overheadTarget(*t) + glm::cross(kUp, up_) * overheadShift.x + up_ * overheadShift.y;
        centre_ = placed_ ? centre_ + (wanted - centre_) * blend : wanted;
        placed_ = true;
        rig.setPosition(Vec3{centre_.x, at.y + overheadHeight, centre_.z} - up_ * 0.01f);
        rig.lookAt(Vec3{centre_.x, at.y, centre_.z}, up_);
        return;
    }
    // The bumper view rides with the vehicle, just behind its nose (smoothing would put it inside the
    // body), pulled in where the nose stands against a wall.
    placed_ = true;
    const Vehicle* v = t->getComponent<Vehicle>();
    const float nose = v ? v->tuning().length() * 0.5f : 6.0f;
    const Vec3 eye = at + Vec3{0.0f, bumperHeight, 0.0f};
    const Vec3 wanted =
        clearOfScenery(engine(), eye, eye + ahead * std::max(nose - bumperBehindNose, 0.0f), 0.5f);
    rig.setPosition(wanted);
    rig.lookAt(at + ahead * 40.0f + Vec3{0.0f, bumperHeight * 0.5f, 0.0f});
}

}  // namespace kb
