/*
 * Keeps a camera on a horizontal circle round a target, with drags changing only the yaw.
 */
#include "menus/vehicle_view.hpp"

#include <cmath>

void VehicleViewDrag::place() {
    kb::GameObject* c = camera.get();
    if (!c) return;
    const float yaw = glm::radians(yawDegrees);
    // Yaw 0 is on the target's +z side and 90 on its +x side; the default 225 gives offsets of
    // about -17 in both.
    c->setPosition(target + kb::Vec3{distance * std::sin(yaw), height, distance * std::cos(yaw)});
    c->lookAt(target);
}

void VehicleViewDrag::onPointerDown(const kb::PointerEvent& e) {
    lastX_ = e.screen.x;
}

void VehicleViewDrag::onPointerDrag(const kb::PointerEvent& e) {
    // A 100 pixel drag turns 40 degrees.
    yawDegrees = std::fmod(yawDegrees + (e.screen.x - lastX_) * degreesPerPixel, 360.0f);
    lastX_ = e.screen.x;
    place();
}

void VehicleViewCamera::onEnabled() {
    if (VehicleViewDrag* d = drag.get()) {
        d->gameObject().setActive(true);
        d->place();
    }
}

void VehicleViewCamera::onDisabled() {
    if (VehicleViewDrag* d = drag.get()) d->gameObject().setActive(false);
}
