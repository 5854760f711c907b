#include "level/time_body.hpp"

#include "platform/core/engine.hpp"
#include "platform/physics/rigidbody.hpp"
#include "state/global_constant.hpp"

void TimeBody::onStarted() {
    Instance = this;
    pointsInTime.clear();
    rb = gameObject().getComponent<kb::Rigidbody>();
    // Without a body there is nothing to freeze or release; the poses still go through the transform.
    if (!rb) throw kb::MissingReference("TimeBody.rb");
}

void TimeBody::onDestroyed() {
    if (Instance.get() == this) Instance.reset();
}

void TimeBody::onFrame() {
    // Applied every frame, so the kinematic flag is rewritten each frame while the component is enabled.
    if (GlobalConstant::isPressed) {
        StartRewind();
    } else {
        StopRewind();
    }
}

void TimeBody::onPhysicsStep() {
    if (isRewinding) {
        Rewind();
    } else {
        Record();
    }
}

void TimeBody::StartRewind() {
    isRewinding = true;
    if (kb::Rigidbody* body = rb.get()) body->setKinematic(true);
}

void TimeBody::StopRewind() {
    isRewinding = false;
    if (kb::Rigidbody* body = rb.get()) body->setKinematic(false);
}

void TimeBody::Record() {
    const float n = static_cast<float>(pointsInTime.size());
    const float limit = recordTime / engine().time().fixedDeltaTime();
    if (n > limit) pointsInTime.pop_back();
    pointsInTime.emplace_front(gameObject().position(), gameObject().rotation());
}

void TimeBody::Rewind() {
    if (pointsInTime.empty()) {
        StopRewind();
        return;
    }
    const PointInTime p = pointsInTime.front();
    pointsInTime.pop_front();
    if (kb::Rigidbody* body = rb.get()) {
        body->setPosition(p.position);
        body->setRotation(p.rotation);
    } else {
        gameObject().setPosition(p.position);
        gameObject().setRotation(p.rotation);
    }
}
