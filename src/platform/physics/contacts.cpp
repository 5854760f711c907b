// Contact tracking: after each step the manifolds are reduced to touching collider pairs, diffed with
// the pairs of the step before, and delivered as trigger enter/stay/exit and collision begin.
//
// A pair begins when its shapes touch (a point closer than a couple of millimetres) and lasts while
// Bullet keeps any point for it, so a body resting on or pushed against something does not flicker
// between begin and end. A solid contact also outlives a few steps without points: a box gliding
// exactly flush on the ground loses and regains its points as it slides, and that is no new impact.

#include <algorithm>

#include "platform/core/engine.hpp"
#include "platform/physics/world_detail.hpp"

namespace kb::physics_detail {

namespace {
constexpr btScalar kTouchDistance = 0.002f;
constexpr int kCollisionGraceSteps = 5;
}  // namespace

void WorldImpl::gatherTouches() {
    touches.clear();
    const int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const int points = m->getNumContacts();
        if (points == 0) continue;
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        for (int j = 0; j < points; ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            ColliderRec* c0 = colliderAt(o0, pt.m_index0);
            ColliderRec* c1 = colliderAt(o1, pt.m_index1);
            if (!c0 || !c1 || c0 == c1) continue;
            if (c0->id > c1->id) std::swap(c0, c1);
            touches.push_back({{c0->id, c1->id}, c0, c1, pt.getDistance() < kTouchDistance});
        }
    }
    std::sort(touches.begin(), touches.end(), [](const Touch& x, const Touch& y) { return x.key < y.key; });
    // One entry per pair; it penetrates if any of its points does.
    std::size_t out = 0;
    for (std::size_t i = 0; i < touches.size(); ++i) {
        if (out > 0 && touches[out - 1].key == touches[i].key) {
            touches[out - 1].penetrating = touches[out - 1].penetrating || touches[i].penetrating;
        } else {
            touches[out++] = touches[i];
        }
    }
    touches.resize(out);
}

Vec3 WorldImpl::velocityBeforeStep(const ColliderRec* c) const {
    const BodyRec* b = c->owner;
    if (!b || !b->inWorld) return Vec3{0.0f};
    // A kinematic body's velocity is the one Bullet derived from this step's scripted move.
    return b->kinematic ? toVec(b->body->getLinearVelocity()) : toVec(b->velocityBeforeStep);
}

void WorldImpl::diffTouches() {
    std::vector<TrackedPair> next;
    next.reserve(tracked.size() + 4);
    triggerEvents.clear();
    collisionEvents.clear();
    auto dynamicSide = [](const ColliderRec* c) {
        return c->owner && c->owner->inWorld && !c->owner->kinematic;
    };
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < tracked.size() || j < touches.size()) {
        if (j == touches.size() || (i < tracked.size() && tracked[i].key < touches[j].key)) {
            TrackedPair p = tracked[i++];
            if (p.trigger) {
                if (live(p.a) && live(p.b)) triggerEvents.push_back({EventKind::Exit, p.key, p.a, p.b});
            } else if (++p.missingSteps < kCollisionGraceSteps && live(p.a) && live(p.b)) {
                next.push_back(p);
            }
        } else if (i == tracked.size() || touches[j].key < tracked[i].key) {
            const Touch& t = touches[j++];
            if (!t.penetrating || !live(t.a) || !live(t.b)) continue;
            if (t.a->trigger || t.b->trigger) {
                next.push_back({t.key, t.a, t.b, true});
                triggerEvents.push_back({EventKind::Enter, t.key, t.a, t.b});
                triggerEvents.push_back({EventKind::Stay, t.key, t.a, t.b});
            } else if (dynamicSide(t.a) || dynamicSide(t.b)) {
                next.push_back({t.key, t.a, t.b, false});
                collisionEvents.push_back(
                    {EventKind::Begin, t.key, t.a, t.b, velocityBeforeStep(t.a), velocityBeforeStep(t.b)});
            }
        } else {
            TrackedPair p = tracked[i++];
            ++j;
            p.missingSteps = 0;
            next.push_back(p);
            if (p.trigger) triggerEvents.push_back({EventKind::Stay, p.key, p.a, p.b});
        }
    }
    tracked.swap(next);
}

void WorldImpl::dispatchEvents() {
    dispatching = true;
    for (const Event& e : triggerEvents) deliver(e);
    for (const Event& e : collisionEvents) deliver(e);
    dispatching = false;
    triggerEvents.clear();
    collisionEvents.clear();
}

void WorldImpl::deliver(const Event& e) {
    // A callback earlier in this dispatch may have switched either collider off: its pending contacts go.
    auto stillOn = [&] {
        if (live(e.a) && live(e.b)) return true;
        if (e.kind != EventKind::Exit) dropPair(e.key);
        return false;
    };
    auto toSide = [&](ColliderRec* self, ColliderRec* other, Vec3 selfVelocity, Vec3 otherVelocity) {
        GameObject& selfObject = self->component->gameObject();
        GameObject* bodyObject =
            self->owner && self->owner->component ? &self->owner->component->gameObject() : nullptr;
        GameObject& otherObject = other->component->gameObject();
        Collision info;
        info.other = &otherObject;
        info.otherTag = otherObject.tag();
        info.otherBody =
            other->owner && other->owner->component ? &other->owner->component->gameObject() : nullptr;
        info.relativeVelocity = otherVelocity - selfVelocity;
        auto send = [&](GameObject& receiver) {
            switch (e.kind) {
                case EventKind::Enter:
                    engine.deliverTrigger(receiver, TriggerPhase::Enter, info);
                    break;
                case EventKind::Stay:
                    engine.deliverTrigger(receiver, TriggerPhase::Stay, info);
                    break;
                case EventKind::Exit:
                    engine.deliverTrigger(receiver, TriggerPhase::Exit, info);
                    break;
                case EventKind::Begin:
                    engine.deliverCollision(receiver, info);
                    break;
            }
        };
        send(selfObject);
        if (bodyObject && bodyObject != &selfObject && stillOn()) send(*bodyObject);
    };
    if (!stillOn()) return;
    toSide(e.a, e.b, e.velocityA, e.velocityB);
    if (!stillOn()) return;
    toSide(e.b, e.a, e.velocityB, e.velocityA);
}

void WorldImpl::dropPair(const PairKey& key) {
    auto it = std::lower_bound(tracked.begin(), tracked.end(), key,
                               [](const TrackedPair& p, const PairKey& k) { return p.key < k; });
    if (it != tracked.end() && it->key == key) tracked.erase(it);
}

void WorldImpl::dropPairsOf(const ColliderRec* c) {
    std::erase_if(tracked, [c](const TrackedPair& p) { return p.a == c || p.b == c; });
}

}  // namespace kb::physics_detail
