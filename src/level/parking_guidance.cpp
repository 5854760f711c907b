#include "level/parking_guidance.hpp"

#include <algorithm>
#include <cmath>

#include "level/parking.hpp"
#include "platform/core/engine.hpp"
#include "platform/media/render_model.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/rigidbody.hpp"

namespace {

constexpr kb::Color kLit{0.15f, 1.0f, 0.3f, 1.0f};
constexpr kb::Color kOff{1.0f, 0.2f, 0.15f, 1.0f};
constexpr kb::Color kRingLit{0.2f, 1.0f, 0.35f, 1.0f};
// Dark, so the unlit part reads over snow and sky as well as over the road.
constexpr kb::Color kRingDim{0.12f, 0.13f, 0.16f, 0.75f};

// The circle a bus's tail swings on at full lock (7 m between the axles, 35 degrees), and how much
// further a person needs who steers in a little late to cross a metre or more.
constexpr float kTurnRadius = 10.0f;
constexpr float kLateSteer = 3.0f;

// No bus or no body reads as standing still, which keeps the hint hidden.
float busSpeed(const kb::GameObject* bus) {
    const kb::Rigidbody* body = bus ? bus->getComponent<kb::Rigidbody>() : nullptr;
    return body ? glm::length(body->velocity()) : 0.0f;
}

}  // namespace

ParkingCorrection parkingCorrection(const ParkingManager& b, kb::Vec3 centre, kb::Vec3 ahead) {
    using Way = ParkingCorrection::Way;
    if (b.FinisheD) return {};
    if (b.t0 && b.t1 && b.t2 && b.t3 && b.tFront && b.tBack) return {"Hold still", Way::None};
    const float heading = glm::degrees(std::atan2(ahead.x, ahead.z));  // the nose turned right: positive
    if (std::fabs(heading) > 90.0f) return {"Wrong way round: turn the bus", Way::None};
    auto metres = [](float d) {
        return std::to_string(std::max(1, static_cast<int>(std::lround(d)))) + " m";
    };
    const ParkingCorrection forward{
        std::fabs(centre.z) < 1.5f ? "a little forward" : "forward " + metres(-centre.z), Way::Forward};
    const ParkingCorrection back{"back up " + metres(centre.z), Way::Back};

    // A whole side of corners untouched: the body stands off to the other side. Crossing over takes
    // room: a bus at full lock swings its tail on a circle of about `kTurnRadius`, so an S across a gap
    // d needs about 2R sin(acos(1 - d / 2R)) of road, and a person steers in a little late. From level
    // with the spot or past it, or parallel beside it with less room than that ahead, the bus backs up
    // first, that far behind the spot. (Already turned in, it drives on.)
    const bool offSide = (!b.t0 && !b.t3) || (!b.t1 && !b.t2);
    const float gap = std::fabs(centre.x);
    const float across = std::min(gap / (2.0f * kTurnRadius), 1.0f);
    const float runUp =
        2.0f * kTurnRadius * std::sin(std::acos(1.0f - across)) + kLateSteer * std::min(gap, 1.0f);
    const bool wideOff = gap > 2.0f && std::fabs(heading) < 10.0f && -centre.z < runUp;
    // The way to point the nose to close the gap across while driving on, and how far off that it is.
    const float wanted = std::clamp(-centre.x * 12.0f, -20.0f, 20.0f);
    const float turn = wanted - heading;
    // Well off to the side, the words say how far across, so a person steers enough and early.
    const std::string side = turn > 0.0f ? "right" : "left";
    const ParkingCorrection steer{
        gap >= 1.5f ? "steer " + side + ": " + metres(gap) + " across" : "steer " + side,
        turn > 0.0f ? Way::Right : Way::Left};
    if (offSide) {
        // Parallel beside it, back far enough that the room is there with some to spare, so the hint
        // does not flip back the moment the bus rolls forward again.
        if (wideOff) return {"back up " + metres(std::max(3.0f, centre.z + runUp + kLateSteer)), Way::Back};
        if (centre.z > -1.0f) return {"back up " + metres(std::max(3.0f, centre.z + runUp)), Way::Back};
        return std::fabs(turn) > 3.0f ? steer : forward;
    }
    // Both ends in but a corner out: that corner's side of the body stands off it.
    if (b.tFront && b.tBack) {
        if (!b.t1 || !b.t2) return {"steer right", Way::Right};
        if (!b.t0 || !b.t3) return {"steer left", Way::Left};
    }
    // The ends tell how far along: a front corner or the front marker missing is short of the spot,
    // a back one past it (or the other way round when the body is wholly outside).
    const bool frontShort = !b.t0 || !b.t1 || !b.tFront;
    const bool backShort = !b.t2 || !b.t3 || !b.tBack;
    if (frontShort && !backShort) return forward;
    if (backShort && !frontShort) return back;
    if (frontShort && backShort) {
        // One corner of each end: turned in the bay, it needs straightening as it rolls.
        const bool turned = (b.t0 != b.t1) || (b.t2 != b.t3);
        if (turned && std::fabs(turn) > 3.0f) return steer;
        return centre.z < 0.0f ? forward : back;
    }
    return {};
}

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
    if (b && placedAt_.get() != b) placeLamps(*b);
    paintLamps(b);

    // The bay's own hold restarts on every break; the ring follows the same rule in game time.
    if (b && b->FinisheD) {
        fill_ = 1.0f;
    } else if (b && b->isFinish) {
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
    const int lit = static_cast<int>(std::floor(fill_ * static_cast<float>(ringSegments.size()) + 1e-4f));
    for (std::size_t i = 0; i < ringSegments.size(); ++i)
        if (kb::Image* s = ringSegments[i].get()) s->color = static_cast<int>(i) < lit ? kRingLit : kRingDim;

    const bool inside = b && !b->FinisheD && b->t0 && b->t1 && b->t2 && b->t3;
    const bool moving = inside && busSpeed(bus_.get(engine())) > movingSpeed;
    if (kb::GameObject* h = stillHint.get(); h && h->activeSelf() != moving) h->setActive(moving);
    showCorrection(moving ? nullptr : b);
}

void ParkingGuidance::showCorrection(const ParkingManager* b) {
    ParkingCorrection now;
    const kb::GameObject* bus = bus_.get(engine());
    const kb::MeshRenderer* paint = b ? b->ParkRenderer.get() : nullptr;
    if (b && bus && paint) {
        const kb::GameObject* body = bus->find("collider");
        const kb::GameObject& marking = paint->gameObject();
        const kb::Vec3 centre = marking.inverseTransformPoint((body ? body : bus)->position());
        const kb::Vec3 ahead = glm::inverse(marking.rotation()) * bus->forward();
        if (glm::length(kb::Vec2{centre.x, centre.z}) < hintReach) now = parkingCorrection(*b, centre, ahead);
    }
    if (now.words == "Hold still") now = {};  // the ring says it
    correction_ = now;
    const bool show = !now.words.empty();
    if (kb::GameObject* box = hintBox.get(); box && box->activeSelf() != show) box->setActive(show);
    if (!show) return;
    if (kb::Text* t = hintText.get()) t->text = now.words;
    if (kb::Text* a = hintArrow.get()) {
        using Way = ParkingCorrection::Way;
        switch (now.way) {
            case Way::Forward:
                a->text = "\u25B2";
                break;
            case Way::Back:
                a->text = "\u25BC";
                break;
            case Way::Left:
                a->text = "\u25C4";
                break;
            case Way::Right:
                a->text = "\u25BA";
                break;
            case Way::None:
                a->text = "!";
                break;
        }
    }
}

void ParkingGuidance::placeOutline(ParkingManager& b) {
    const kb::MeshRenderer* paint = b.ParkRenderer.get();
    const kb::GameObject* bus = bus_.get(engine());
    const kb::GameObject* body = bus ? bus->find("collider") : nullptr;
    const auto* box = body ? body->getComponent<kb::BoxCollider>() : nullptr;
    if (!paint || !box) return;
    // The body volume's footprint, centred on the marking and facing its way, just over the paint.
    const kb::Vec2 half = kb::Vec2{box->size().x, box->size().z} * 0.5f;
    const kb::GameObject& marking = paint->gameObject();
    constexpr float kLine = 0.16f;
    const kb::Vec3 at[4] = {
        {-half.x, 0.03f, 0.0f}, {half.x, 0.03f, 0.0f}, {0.0f, 0.03f, -half.y}, {0.0f, 0.03f, half.y}};
    const kb::Vec3 size[4] = {{kLine, 0.02f, 2.0f * half.y},
                              {kLine, 0.02f, 2.0f * half.y},
                              {2.0f * half.x, 0.02f, kLine},
                              {2.0f * half.x, 0.02f, 3.0f * kLine}};
    for (int k = 0; k < 4; ++k) {
        kb::GameObject* edge = outline[static_cast<std::size_t>(k)].get();
        if (!edge) continue;
        if (auto* mesh = edge->getComponent<kb::MeshRenderer>()) mesh->size = size[k];
        edge->setPositionAndRotation(marking.transformPoint(at[k]), marking.rotation());
    }
}

void ParkingGuidance::placeLamps(ParkingManager& b) {
    placedAt_ = &b;
    placeOutline(b);
    const kb::GameObject& bayObject = b.gameObject();
    // Just outside the painted marking, so the bus never hides them; without a marking, on the
    // triggers themselves.
    const kb::MeshRenderer* paint = b.ParkRenderer.get();
    const kb::Vec3 centre =
        paint ? bayObject.inverseTransformPoint(paint->gameObject().position()) : kb::Vec3{0.0f};
    const kb::Vec2 half = paint ? kb::Vec2{paint->size.x, paint->size.z} * 0.5f + lampMargin : kb::Vec2{0.0f};
    auto put = [&](int lamp, const kb::GameObject& at, bool corner) {
        kb::GameObject* l = lamps[static_cast<std::size_t>(lamp)].get();
        if (!l) return;
        kb::Vec3 local = bayObject.inverseTransformPoint(at.position());
        if (paint) {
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
    for (const auto& edge : outline)
        if (kb::GameObject* o = edge.get(); o && o->activeSelf() != show) o->setActive(show);
    for (int k = 0; k < kLamps; ++k) {
        kb::GameObject* l = lamps[static_cast<std::size_t>(k)].get();
        if (!l) continue;
        if (l->activeSelf() != show) l->setActive(show);
        if (!show) continue;
        if (auto* mesh = l->getComponent<kb::MeshRenderer>(); mesh && mesh->material()) {
            const kb::Color c = flag(*b, k) ? kLit : kOff;
            mesh->material()->setColor(c);
            mesh->material()->setColor("_EmissionColor", c * 0.8f);
        }
    }
}
