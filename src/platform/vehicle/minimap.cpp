#include "platform/vehicle/minimap.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/math.hpp"
#include "platform/store/prefs.hpp"

namespace kb {

void Minimap::onCreated() {
    if (!canvas) canvas = gameObject().getComponentInChildren<Canvas>(true);
    // A damaged or hand-edited value must not put the map camera at NaN or out of sight.
    const float stored = prefs().getFloat(kHeightKey, configuredHeight);
    height_ = std::clamp(std::isnan(stored) ? configuredHeight : stored, minHeight, maxHeight);
}

void Minimap::setCanvasEnabled(bool on) {
    canvas->setEnabled(on);
}

bool Minimap::canvasEnabled() const {
    const Canvas* c = canvas.get();
    return c && c->isActiveAndEnabled();
}

void Minimap::setHeight(float height) {
    height_ = std::clamp(height, minHeight, maxHeight);
    prefs().setFloat(kHeightKey, height_);
}

GameObject* Minimap::followed() const {
    if (!vehicleIndex) return nullptr;
    const int i = vehicleIndex();
    if (i < 0 || static_cast<std::size_t>(i) >= vehicles.size()) return nullptr;
    return vehicles[static_cast<std::size_t>(i)].get();
}

void Minimap::onLateFrame() {
    GameObject* camera = mapCamera.get();
    GameObject* vehicle = followed();
    if (!camera || !vehicle) return;
    const Vec3 p = vehicle->position();
    // Straight down, the vehicle's heading at the top of the map.
    Vec3 heading = vehicle->forward();
    heading.y = 0.0f;
    if (glm::length(heading) < 1e-4f) heading = kForward;
    camera->setPositionAndRotation({p.x, p.y + height_, p.z}, lookRotation(-kUp, glm::normalize(heading)));
}

}  // namespace kb
