/*
 * Each late frame the rig eases from where it stands towards a point behind and above the followed
 * object, then looks at a point a little over that object's origin. snap() runs the same step with
 * a blend of 1, so it lands on the pose at once, as it does on start. The eased position passes
 * through clearOfScenery, which the bumper view uses too.
 */
#include "platform/vehicle/chase_camera.hpp"

#include <cmath>

#include "platform/physics/physics_world.hpp"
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
    // The exponential keeps the easing independent of the frame rate: at followRate 4, one frame
    // of 0.1 s closes about 33% of the gap, as two of 0.05 s do.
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
    // With the default distances, a 10 m trailer moves the camera from 14 to 20 m back and from 6
    // to 9.5 m up.
    const Vec3 wanted = origin - back * (distance + extra * 0.6f) + Vec3{0.0f, height + extra * 0.35f, 0.0f};
    GameObject& rig = gameObject();
    const Vec3 look = origin + Vec3{0.0f, lookHeight, 0.0f};
    const Vec3 smooth = rig.position() + (wanted - rig.position()) * blend;
    // The eased point is tested, not the wanted one, because the glide itself can cut through a
    // wall.
    rig.setPosition(clearOfScenery(engine(), look, smooth));
    rig.lookAt(look);
}

Vec3 clearOfScenery(Engine& engine, Vec3 from, Vec3 wanted, float keep) {
    PhysicsWorld* world = PhysicsWorld::find(engine);
    const Vec3 line = wanted - from;
    const float length = glm::length(line);
    if (!world || length < 1e-3f) return wanted;
    const Vec3 dir = line / length;
    // Bodies (the vehicle itself, props that move) are looked through: only scenery stops a view.
    float start = 0.0f;
    for (int tries = 0; tries < 8 && start < length; ++tries) {
        const std::optional<RaycastHit> hit = world->raycast(from + dir * start, dir, length - start);
        if (!hit) return wanted;
        const float at = start + hit->distance;
        if (!hit->rigidbody) return from + dir * std::max(at - keep, 0.0f);
        // Starting 5 cm past the body keeps the next ray from finding the same surface again.
        start = at + 0.05f;
    }
    return wanted;
}

GameObject* createCameraRig(Engine& engine, GameObject* target) {
    GameObject* rig = engine.createObject("camera rig");
    rig->addComponent<ChaseCamera>()->target = target;
    return rig;
}

}  // namespace kb
