#include "level/small_components.hpp"

#include <algorithm>
#include <memory>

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

// Here n is the one-based number of the page on show, so index n - 1 is hidden and index n shown.
// With three pages, n = 2 hides Objects[1], shows Objects[2] and waits; then n = 3 hides
// Objects[2] and destroys the tutorial.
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
    // Zero also covers a frame with no elapsed time; the group is then neither required nor
    // written.
    if (change == 0.0f) return;
    kb::CanvasGroup& group = Canvas_Group.required();
    group.alpha = std::clamp(group.alpha + change, 0.0f, 1.0f);
}

// ---- ParentPose

bool ParentPose::update(const kb::GameObject& o) {
    kb::GameObject* parent = o.parent();
    if (!parent) return false;
    const auto kind = static_cast<kb::GameObject::PoseWatch>(watch);
    if (watch && parent == parent_ && hierarchy_ == kb::GameObject::hierarchySerial() &&
        watchSerial_ == kb::GameObject::poseWatchSerial(kind))
        return true;
    std::uint64_t stamp = 0;
    for (kb::GameObject* p = parent; p; p = p->parent()) {
        stamp = std::max(stamp, p->transformStamp());
        if (watch) p->watchPose(kind);
    }
    if (watch) watchSerial_ = kb::GameObject::poseWatchSerial(kind);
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
    // With the target at this object's own position there is no direction to face, so the last
    // rotation stays.
    if (glm::length(d) < 1e-6f) return;
    const kb::Quat world = kb::lookRotation(d, kb::kUp);
    o.setLocalRotation(child ? parent_.inverseRotation * world : world);
}

// ---- Rotate

// Every enabled, started Rotate of an engine, turned in one pass each frame.
class Spinners final : public kb::EngineSystem {
  public:
    static Spinners& of(kb::Engine& e) {
        if (auto* s = e.system<Spinners>()) return *s;
        auto s = std::make_shared<Spinners>();
        Spinners& ref = *s;
        e.addSystem(std::move(s));
        return ref;
    }

    void add(Rotate& r, kb::Engine& e) {
        r.slot_ = list_.size();
        list_.push_back(&r);
        // Joined while the per-frame calls run: it would have had its call this frame.
        if (inFrameCalls_ > 0) r.spin(e.time().deltaTime() * 100.0f);
    }
    void remove(Rotate& r) {
        Rotate* last = list_.back();
        list_[r.slot_] = last;
        last->slot_ = r.slot_;
        list_.pop_back();
        r.slot_ = ~std::size_t{0};
    }

    void beforeFrameCalls() override {
        if (!list_.empty()) {
            const float degrees = list_.front()->engine().time().deltaTime() * 100.0f;
            for (Rotate* r : list_) r->spin(degrees);
        }
        ++inFrameCalls_;
    }
    void afterFrameCalls() override { --inFrameCalls_; }

  private:
    std::vector<Rotate*> list_;
    int inFrameCalls_ = 0;  // frames whose per-frame calls are running (one runs inside another's)
};

Rotate::~Rotate() {
    leave();
}

void Rotate::onDestroyed() {
    // The object may read its last spin after this component is gone.
    gameObject().settleSpin(spin_);
}

void Rotate::onStarted() {
    parent_.watch = kb::GameObject::kSpinnerParents;
    angle = gameObject().eulerAnglesWorld();
    started_ = true;
    join();
}

void Rotate::onEnabled() {
    if (started_) join();
}

void Rotate::onDisabled() {
    leave();
}

void Rotate::join() {
    if (slot_ != ~std::size_t{0}) return;
    if (!spinners_) spinners_ = &Spinners::of(engine());
    spinners_->add(*this, engine());
}

// The engine's systems outlive its components, so the list is still there when one goes.
void Rotate::leave() {
    if (slot_ != ~std::size_t{0}) spinners_->remove(*this);
}

void Rotate::spin(float degrees) {
    angle.y += degrees;
    // As setEulerAngles(angle): world = Ry * Rx * Rz, local = inverse(parent's rotation) * world.
    if (!tiltKnown_ || angle.x != tiltX_ || angle.z != tiltZ_) {
        tiltX_ = angle.x;
        tiltZ_ = angle.z;
        spin_.tiltX = glm::angleAxis(glm::radians(angle.x), kb::kRight);
        spin_.tiltZ = glm::angleAxis(glm::radians(angle.z), kb::kForward);
        tiltKnown_ = true;
    }
    // The rotation itself is worked out when something reads it (a renderer, a script).
    kb::GameObject& o = gameObject();
    spin_.yDegrees = angle.y;
    spin_.parentInverse = parent_.update(o) ? &parent_.inverseRotation : nullptr;
    o.setLocalSpin(spin_);
}

// ---- Rotator

void Rotator::onStarted() {
    target = &gameObject();
}

void Rotator::onFrame() {
    target->rotate(dir * speed * engine().time().deltaTime());
}
