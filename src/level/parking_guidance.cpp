/*
 * Guides the player into the current bay, once per late frame. The bay is looked up first; the
 * lamps are moved if it is a new one and coloured from its flags, then the ring and the hint are
 * updated from the same bay. The ring runs on a timer kept here, not on the bay's own sequence, so
 * only the isFinish and FinisheD flags tie the two together.
 */
#include "level/parking_guidance.hpp"

#include <algorithm>
#include <cmath>

#include "level/parking.hpp"
#include "platform/core/engine.hpp"
#include "platform/media/render_model.hpp"
#include "platform/physics/rigidbody.hpp"

namespace {

constexpr kb::Color kLit{0.15f, 1.0f, 0.3f, 1.0f};
constexpr kb::Color kOff{1.0f, 0.2f, 0.15f, 1.0f};
constexpr kb::Color kRingLit{0.2f, 1.0f, 0.35f, 1.0f};
constexpr kb::Color kRingDim{1.0f, 1.0f, 1.0f, 0.25f};

// No bus or no body reads as standing still, which keeps the hint hidden.
float busSpeed(const kb::GameObject* bus) {
    const kb::Rigidbody* body = bus ? bus->getComponent<kb::Rigidbody>() : nullptr;
    return body ? glm::length(body->velocity()) : 0.0f;
}

}  // namespace

// Indices outside 0 to 5 read as unlit.
bool ParkingGuidance::flag(const ParkingManager& bay, int lamp) {
    switch (lamp) {
        case 0:
            return bay.t0;
        case 1:
            return bay.t1;
        case 2:
            return bay.t2;
        case 3:
            return bay.t3;
        case 4:
            return bay.tFront;
        case 5:
            return bay.tBack;
        default:
            return false;
    }
}

// The last enabled bay may have been switched off since; it then counts as none, which hides the
// lamps, pin, ring and hint.
ParkingManager* ParkingGuidance::bay() const {
    ParkingManager* b = ParkingManager::Instance.get();
    return b && b->isActiveAndEnabled() ? b : nullptr;
}

void ParkingGuidance::onLateFrame() {
    ParkingManager* b = bay();
    // One placement per bay is enough while the bay stays put; a bay that moved later would leave
    // its lamps behind.
    if (b && placedAt_.get() != b) placeLamps(*b);
    paintLamps(b);

    // The bay's own hold restarts on every break; the ring follows the same rule in game time.
    if (b && b->FinisheD) {
        fill_ = 1.0f;
    } else if (b && b->isFinish) {
        // The first held frame counts as zero, so the ring starts empty: with 0.02-second frames
        // the 26th gives 0.5, half the ring.
        held_ = holding_ ? held_ + engine().time().deltaTime() : 0.0f;
        holding_ = true;
        fill_ = std::min(held_ / kHoldSeconds, 1.0f);
    } else {
        holding_ = false;
        held_ = 0.0f;
        fill_ = 0.0f;
    }
    const bool showRing = b && (b->isFinish || b->FinisheD);
    if (kb::GameObject* r = ring.get(); r && r->activeSelf() != showRing) r->setActive(showRing);
    // The small offset absorbs float error, so a product of 2.99999 still lights three segments.
    const int lit = static_cast<int>(std::floor(fill_ * static_cast<float>(ringSegments.size()) + 1e-4f));
    for (std::size_t i = 0; i < ringSegments.size(); ++i)
        if (kb::Image* s = ringSegments[i].get()) s->color = static_cast<int>(i) < lit ? kRingLit : kRingDim;

    const bool inside = b && !b->FinisheD && b->t0 && b->t1 && b->t2 && b->t3;
    const bool moving = inside && busSpeed(bus_.get(engine())) > movingSpeed;
    if (kb::GameObject* h = stillHint.get(); h && h->activeSelf() != moving) h->setActive(moving);
}

void ParkingGuidance::placeLamps(ParkingManager& b) {
    placedAt_ = &b;
    const kb::GameObject& bayObject = b.gameObject();
    // Just outside the painted marking, so the bus never hides them; without a marking, on the
    // triggers themselves.
    const kb::MeshRenderer* paint = b.ParkRenderer.get();
    // Worked out in the bay's own space, so a turned bay needs no special case.
    const kb::Vec3 centre =
        paint ? bayObject.inverseTransformPoint(paint->gameObject().position()) : kb::Vec3{0.0f};
    const kb::Vec2 half = paint ? kb::Vec2{paint->size.x, paint->size.z} * 0.5f + lampMargin : kb::Vec2{0.0f};
    auto put = [&](int lamp, const kb::GameObject& at, bool corner) {
        kb::GameObject* l = lamps[static_cast<std::size_t>(lamp)].get();
        if (!l) return;
        kb::Vec3 local = bayObject.inverseTransformPoint(at.position());
        if (paint) {
            // Only the trigger's side of the centre is used; the distance comes from the marking.
            // A 3 by 10 marking with a margin of 0.4 puts corner lamps 1.9 and 5.4 from the
            // centre, and end lamps 5.4 along the middle line.
            const float sx = local.x < centre.x ? -1.0f : 1.0f;
            const float sz = local.z < centre.z ? -1.0f : 1.0f;
            local = {corner ? centre.x + sx * half.x : centre.x, 0.0f, centre.z + sz * half.y};
        }
        // Standing on the bay's ground.
        const auto* mesh = l->getComponent<kb::MeshRenderer>();
        local.y = mesh ? mesh->size.y * 0.5f : 0.0f;
        l->setPositionAndRotation(bayObject.transformPoint(local), bayObject.rotation());
    };
    if (kb::GameObject* pin = mapPin.get())
        pin->setPositionAndRotation(bayObject.transformPoint({centre.x, 0.3f, centre.z}),
                                    bayObject.rotation());
    for (const kb::GameObject* child : bayObject.children()) {
        if (const auto* c = child->getComponent<ParkingTrigger>(); c && c->tNum >= 1 && c->tNum <= 4)
            put(c->tNum - 1, *child, true);
        if (const auto* end = child->getComponent<TriggerFrontBack>())
            put(end->triggerType == TriggerType::Front ? 4 : 5, *child, false);
    }
}

void ParkingGuidance::paintLamps(const ParkingManager* b) {
    const bool show = b && !b->FinisheD;
    if (kb::GameObject* pin = mapPin.get(); pin && pin->activeSelf() != show) pin->setActive(show);
    for (int k = 0; k < kLamps; ++k) {
        kb::GameObject* l = lamps[static_cast<std::size_t>(k)].get();
        if (!l) continue;
        if (l->activeSelf() != show) l->setActive(show);
        // Past this point b is set, because show requires it.
        if (!show) continue;
        if (auto* mesh = l->getComponent<kb::MeshRenderer>(); mesh && mesh->material()) {
            const kb::Color c = flag(*b, k) ? kLit : kOff;
            mesh->material()->setColor(c);
            mesh->material()->setColor("_EmissionColor", c * 0.8f);
        }
    }
}
