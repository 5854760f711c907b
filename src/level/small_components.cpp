#include "level/small_components.hpp"

#include <algorithm>

#include "platform/core/engine.hpp"

// ---- toturial

void toturial::onStarted() {
    startSequence("Start", firstPages());
}

kb::Sequence toturial::firstPages() {
    Objects.at(0)->setActive(true);
    co_await kb::waitSeconds(2.0);
    Objects.at(0)->setActive(false);
    Objects.at(1)->setActive(true);
}

void toturial::Contrinue(int n) {
    startSequence("ToturialStart", ToturialStart(n));
}

kb::Sequence toturial::ToturialStart(int n) {
    for (;;) {
        Objects.at(static_cast<std::size_t>(n - 1))->setActive(false);
        if (n >= static_cast<int>(Objects.size())) {
            engine().destroy(&gameObject());
            co_return;
        }
        Objects.at(static_cast<std::size_t>(n))->setActive(true);
        ++n;
        co_await kb::waitSeconds(2.0);
    }
}

// ---- UIFade

void UIFade::onStarted() {
    Canvas_Group = gameObject().getComponent<kb::CanvasGroup>();
    fadeIn = false;
    fadeOut = true;
}

void UIFade::onFrame() {
    // Net change first, then the limit: with both flags set the two cancel exactly, even at 0 or 1.
    const float rate = engine().time().deltaTime() * 1.5f;
    float change = 0.0f;
    if (fadeIn) change += rate;
    if (fadeOut) change -= rate;
    if (change == 0.0f) return;
    kb::CanvasGroup& group = Canvas_Group.required();
    group.alpha = std::clamp(group.alpha + change, 0.0f, 1.0f);
}

// ---- ParentPose

bool ParentPose::update(const kb::GameObject& o) {
    const kb::GameObject* parent = o.parent();
    if (!parent) return false;
    std::uint64_t stamp = 0;
    for (const kb::GameObject* p = parent; p; p = p->parent()) stamp = std::max(stamp, p->transformStamp());
    if (parent != parent_ || stamp != stamp_ || kb::GameObject::hierarchySerial() != hierarchy_) {
        parent_ = parent;
        stamp_ = stamp;
        hierarchy_ = kb::GameObject::hierarchySerial();
        toWorld = parent->localToWorld();
        inverseRotation = glm::inverse(parent->rotation());
    }
    return true;
}

// ---- lookAt

void lookAt::onStarted() {
    target = engine().findWithTag("Player");
}

void lookAt::onFrame() {
    // As GameObject::lookAt, with the parent's pose kept.
    const kb::Vec3 aim = target->position();
    kb::GameObject& o = gameObject();
    const bool child = parent_.update(o);
    const kb::Vec3 self =
        child ? kb::Vec3(parent_.toWorld * kb::Vec4(o.localPosition(), 1.0f)) : o.localPosition();
    const kb::Vec3 d = aim - self;
    if (glm::length(d) < 1e-6f) return;
    const kb::Quat world = kb::lookRotation(d, kb::kUp);
    o.setLocalRotation(child ? parent_.inverseRotation * world : world);
}

// ---- Rotate

void Rotate::onStarted() {
    angle = gameObject().eulerAnglesWorld();
}

void Rotate::onFrame() {
    angle.y += engine().time().deltaTime() * 100.0f;
    // As setEulerAngles(angle): world = Ry * Rx * Rz, local = inverse(parent's rotation) * world.
    if (!tiltKnown_ || angle.x != tiltX_ || angle.z != tiltZ_) {
        tiltX_ = angle.x;
        tiltZ_ = angle.z;
        rotX_ = glm::angleAxis(glm::radians(angle.x), kb::kRight);
        rotZ_ = glm::angleAxis(glm::radians(angle.z), kb::kForward);
        tiltKnown_ = true;
    }
    // The rotation itself is worked out when something reads it (a renderer, a script).
    kb::GameObject& o = gameObject();
    o.setLocalSpin(angle.y, rotX_, rotZ_, parent_.update(o) ? &parent_.inverseRotation : nullptr);
}

// ---- Rotator

void Rotator::onStarted() {
    target = &gameObject();
}

void Rotator::onFrame() {
    target->rotate(dir * speed * engine().time().deltaTime());
}
