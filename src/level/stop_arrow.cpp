#include "level/stop_arrow.hpp"

#include <cmath>
#include <string>

#include "level/parking.hpp"
#include "platform/core/engine.hpp"
#include "platform/media/render_model.hpp"

namespace {

kb::Vec2 flat(kb::Vec3 v) {
    return {v.x, v.z};
}

}  // namespace

std::optional<kb::Vec3> StopArrow::target() const {
    if (ParkingManager* bay = ParkingManager::Instance.get(); bay && bay->isActiveAndEnabled()) {
        // Served: the next bay takes over as soon as boarding ends; nothing to point at meanwhile.
        if (bay->FinisheD) return std::nullopt;
        return bay->gameObject().position();
    }
    if (const kb::GameObject* f = finish_.get(engine())) return f->position();
    return std::nullopt;
}

bool StopArrow::onScreen(const kb::GameObject& camera, float verticalFov, float aspect, kb::Vec3 point) {
    // Camera space with +z ahead (left-handed, as the engine's transforms are).
    const kb::Vec3 local = camera.inverseTransformPoint(point);
    if (local.z <= 0.1f) return false;
    const float tanY = std::tan(glm::radians(verticalFov) * 0.5f);
    const float tanX = tanY * aspect;
    // A small margin: a bay at the very edge of the view is not much of a guide.
    return std::abs(local.x / local.z) < tanX * 0.9f && std::abs(local.y / local.z) < tanY * 0.9f;
}

float StopArrow::bearingDegrees(kb::Vec3 from, kb::Vec3 forward, kb::Vec3 point) {
    const kb::Vec2 d = flat(point - from);
    kb::Vec2 f = flat(forward);
    if (glm::length(f) < 1e-4f || glm::length(d) < 1e-4f) return 0.0f;
    f = glm::normalize(f);
    const kb::Vec2 right{f.y, -f.x};  // +x is right of +z
    return glm::degrees(std::atan2(glm::dot(d, right), glm::dot(d, f)));
}

const kb::Camera* StopArrow::mainCamera() {
    if (kb::Camera* c = camera_.get();
        c && c->isActiveAndEnabled() && c->gameObject().compareTag("MainCamera"))
        return c;
    camera_.reset();
    // A search over every component: while there is none (the intro), look again only now and then.
    if (cameraWait_ > 0) {
        --cameraWait_;
        return nullptr;
    }
    camera_ = kb::Camera::main();
    if (!camera_) cameraWait_ = 15;
    return camera_.get();
}

void StopArrow::onLateFrame() {
    const std::optional<kb::Vec3> goal = target();
    const kb::GameObject* bus = bus_.get(engine());
    const kb::Camera* camera = mainCamera();
    showing_ = false;
    // No driving camera yet (the intro is on): nothing to guide.
    if (goal && bus && camera) {
        distance_ = glm::length(flat(*goal - bus->position()));
        const kb::GameObject& view = camera->gameObject();
        // Looking straight down (the overhead view), the top of the screen is the camera's up.
        kb::Vec3 ahead = view.forward();
        if (std::hypot(ahead.x, ahead.z) < 0.3f) ahead = view.up();
        bearing_ = bearingDegrees(view.position(), ahead, *goal);
        showing_ = !onScreen(view, camera->fieldOfView, camera->aspect, *goal);
    }
    if (kb::GameObject* a = arrow.get()) {
        if (a->activeSelf() != showing_) a->setActive(showing_);
        // Drawn pointing up; the UI's angles turn counter-clockwise.
        if (showing_) a->setLocalEulerAngles({0.0f, 0.0f, -bearing_});
    }
    if (kb::Text* t = distanceText.get()) {
        kb::GameObject& o = t->gameObject();
        if (o.activeSelf() != showing_) o.setActive(showing_);
        if (showing_) t->text = std::to_string(static_cast<int>(std::lround(distance_))) + " m";
    }
}
