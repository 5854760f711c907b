/*
 * Places the camera rig behind its target after each frame, using one follow step for both smooth
 * trailing and jumps. A blend of 1 lands on the wanted pose at once, as on the first start.
 */
#include "platform/vehicle/chase_camera.hpp"

#include <cmath>

#include "platform/vehicle/trailer.hpp"
#include "platform/vehicle/vehicle.hpp"

namespace kb {

GameObject* ChaseCamera::followed() const {
    if (GameObject* t = target.get(); t && t->activeInHierarchy()) return t;
    return engine().findWithTag(targetTag);
}

void ChaseCamera::snap() {
    follow(1.0f);
}

void ChaseCamera::onStarted() {
    snap();
}

void ChaseCamera::onLateFrame() {
    const float dt = engine().time().deltaTime();
    // The exponential makes the trailing independent of frame rate: at rate 4, a 0.1 s frame
    // closes about 33% of the gap, as two 0.05 s frames do.
    follow(1.0f - std::exp(-followRate * dt));
}

void ChaseCamera::follow(float blend) {
    GameObject* t = followed();
    if (!t) return;
    Vec3 back = t->forward();
    back.y = 0.0f;
    const float len = glm::length(back);
    back = len > 1e-4f ? back / len : kForward;
    const Vec3 origin = t->position();
    // A coupled trailer would fill the view: the camera stands back and up by the trailer's length.
    float extra = 0.0f;
    if (const auto* v = t->getComponent<Vehicle>())
        if (const Trailer* trailer = trailerOf(engine(), *v)) extra = trailer->tuning().bodySize.z;
    // With the default distances, a 10 m trailer body puts the camera 20 m back and 9.5 m up.
    const Vec3 wanted = origin - back * (distance + extra * 0.6f) + Vec3{0.0f, height + extra * 0.35f, 0.0f};
    GameObject& rig = gameObject();
    rig.setPosition(rig.position() + (wanted - rig.position()) * blend);
    rig.lookAt(origin + Vec3{0.0f, lookHeight, 0.0f});
}

GameObject* createCameraRig(Engine& engine, GameObject* target) {
    GameObject* rig = engine.createObject("camera rig");
    rig->addComponent<ChaseCamera>()->target = target;
    return rig;
}

}  // namespace kb
