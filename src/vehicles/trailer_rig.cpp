#include "vehicles/trailer_rig.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "level/props.hpp"
#include "level/time_body.hpp"
#include "platform/core/log.hpp"
#include "platform/media/render_model.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/ui/widgets.hpp"
#include "platform/vehicle/touch_input.hpp"
#include "platform/vehicle/vehicle.hpp"
#include "screens/ui_style.hpp"
#include "state/game_data.hpp"
#include "state/global_constant.hpp"
#include "vehicles/mode_vehicles.hpp"
#include "world/meshes.hpp"

namespace content {
namespace {

constexpr kb::Color kLegs{0.25f, 0.26f, 0.28f, 1.0f};
constexpr kb::Color kMarker{1.0f, 0.77f, 0.16f, 1.0f};

// The box with its band, its lamps and a bumper bar at the back, on `parent` in the trailer's frame.
std::vector<kb::GameObject*> trailerBody(kb::GameObject& parent, const kb::TrailerTuning& t,
                                         const kb::VehicleEntry& entry, kb::Vec3 at) {
    const kb::Color paint = entry.look.paints.empty() ? kb::colors::white : entry.look.paints.front();
    const kb::Vec3 s = t.bodySize;
    const float mid = t.bottom + s.y * 0.5f;
    std::vector<kb::GameObject*> painted;
    block(parent, "Box", s, at + kb::Vec3{0.0f, mid, 0.0f}, entry.look.stripe);
    painted.push_back(block(parent, "Band", {s.x + 0.03f, 0.35f, s.z - 0.4f},
                            at + kb::Vec3{0.0f, t.bottom + 0.55f, 0.0f}, paint));
    block(parent, "Underframe", {s.x * 0.5f, 0.25f, s.z - 0.6f}, at + kb::Vec3{0.0f, t.bottom - 0.12f, 0.0f},
          kTrim);
    for (float x : {-1.0f, 1.0f})
        block(parent, "TailLight", {0.24f, 0.2f, 0.05f},
              at + kb::Vec3{x * (s.x * 0.5f - 0.25f), t.bottom + 0.3f, -s.z * 0.5f - 0.02f},
              {0.5f, 0.05f, 0.05f, 1.0f}, {0.75f, 0.05f, 0.04f, 1.0f});
    block(parent, "Bumper", {s.x - 0.2f, 0.15f, 0.12f},
          at + kb::Vec3{0.0f, t.wheelRadius + 0.2f, -s.z * 0.5f + 0.1f}, kTrim);
    return painted;
}

kb::GameObject* tyre(kb::GameObject& wheel, float radius, float width, float out) {
    const float d = 2.0f * radius;
    kb::GameObject* tyre =
        meshPart(wheel, "Tyre", kb::MeshShape::Cylinder, {d, width, d}, {out, 0.0f, 0.0f}, kTyre);
    tyre->setLocalEulerAngles({0.0f, 0.0f, 90.0f});
    meshPart(*tyre, "Hub", kb::MeshShape::Cylinder, {d * 0.45f, width + 0.02f, d * 0.45f}, kb::Vec3{0.0f},
             kHub);
    return tyre;
}

}  // namespace

kb::TrailerTuning trailerFor(const kb::VehicleEntry& entry) {
    kb::TrailerTuning t;
    t.name = entry.tuning.name + " trailer";
    if (entry.look.trailerLength > 0.0f) t.bodySize.z = std::max(entry.look.trailerLength, 5.0f);
    t.bodySize.x = entry.tuning.bodySize.x;
    if (entry.tuning.hasFifthWheel) t.bottom = entry.tuning.fifthWheel.y;
    t.axle = -t.bodySize.z * 0.5f + 1.6f;
    return t;
}

std::vector<kb::GameObject*> addTrailerLook(kb::GameObject& trailer, const kb::TrailerTuning& t,
                                            const kb::VehicleEntry& entry) {
    kb::GameObject& look = *trailer.engine().createObject("Look", &trailer);
    std::vector<kb::GameObject*> painted = trailerBody(look, t, entry, kb::Vec3{0.0f});
    for (int i = 0; i < 4; ++i)
        if (kb::GameObject* wheel = trailer.find(kb::kTrailerWheelNames[i]))
            tyre(*wheel, t.wheelRadius, 0.5f, (i % 2 == 0 ? -1.0f : 1.0f) * 0.15f);
    // Parked, it stands on two legs, with a yellow marker over the kingpin for the driver to aim at.
    if (kb::GameObject* legs = trailer.find(kb::kTrailerLegsName)) {
        for (float x : {-1.0f, 1.0f})
            block(*legs, "Leg", {0.14f, t.bottom, 0.14f},
                  {x * (t.bodySize.x * 0.5f - 0.35f), t.bottom * 0.5f, 0.0f}, kLegs);
        const kb::Vec3 pin = t.kingpin();
        const float z = pin.z - legs->localPosition().z;
        block(*legs, "KingpinMarker", {0.5f, 0.5f, 0.5f}, {0.0f, t.bottom + t.bodySize.y + 1.2f, z}, kMarker,
              {0.6f, 0.45f, 0.08f, 1.0f});
        block(*legs, "KingpinPole", {0.12f, 0.9f, 0.12f}, {0.0f, t.bottom + t.bodySize.y + 0.5f, z}, kMarker);
    }
    return painted;
}

const kb::VehicleEntry& playerVehicleEntry() {
    const kb::VehicleMode& mode = modeVehicles(GameData::Instance().getMode());
    const int index = std::clamp(GlobalConstant::CarIndex, 0, static_cast<int>(mode.vehicles.size()) - 1);
    return mode.vehicles[static_cast<std::size_t>(index)];
}

kb::Trailer* buildLevelTrailer(kb::Engine& e, kb::GameObject* parent, kb::Vec3 kingpin, kb::Quat facing) {
    const kb::VehicleEntry& entry = playerVehicleEntry();
    const kb::TrailerTuning t = trailerFor(entry);
    kb::GameObject* o = e.createObject("Trailer", parent);
    o->setPositionAndRotation(kingpin - facing * kb::Vec3{0.0f, 0.0f, t.kingpin().z}, facing);
    kb::buildTrailer(*o, t);
    auto* trailer = o->addComponent<kb::Trailer>(t);
    addTrailerLook(*o, t, entry);
    o->addComponent<TrailerHits>();
    o->addComponent<TrailerRewind>();
    // The stop across its front, a few centimetres proud of it.
    kb::GameObject* stop = e.createObject("CouplingStop", o);
    stop->setLocalPosition({0.0f, t.bottom + t.bodySize.y * 0.5f, t.bodySize.z * 0.5f + 0.06f});
    stop->addComponent<kb::BoxCollider>(kb::Vec3{t.bodySize.x, t.bodySize.y, 0.1f});
    stop->addComponent<CouplingStop>();
    return trailer;
}

std::vector<kb::GameObject*> addTrailerModel(kb::GameObject& vehicle, const kb::VehicleEntry& entry) {
    const kb::TrailerTuning t = trailerFor(entry);
    const kb::VehicleTuning& v = entry.tuning;
    kb::GameObject& model = *vehicle.engine().createObject("TrailerModel", &vehicle);
    // Coupled: its kingpin on the fifth wheel.
    const float kingpinZ = v.hasFifthWheel ? v.fifthWheel.z : -v.bodySize.z * 0.25f;
    model.setLocalPosition({0.0f, 0.0f, kingpinZ - t.kingpin().z});
    std::vector<kb::GameObject*> painted = trailerBody(model, t, entry, kb::Vec3{0.0f});
    for (int i = 0; i < 4; ++i) {
        const float z = t.axle + (i < 2 ? 0.5f : -0.5f) * t.axleSpacing;
        kb::GameObject* wheel = vehicle.engine().createObject(kb::kTrailerWheelNames[i], &model);
        wheel->setLocalPosition({(i % 2 == 0 ? -0.5f : 0.5f) * t.track, t.wheelRadius, z});
        tyre(*wheel, t.wheelRadius, 0.5f, (i % 2 == 0 ? -1.0f : 1.0f) * 0.15f);
    }
    return painted;
}

void TrailerHits::onCollisionBegin(const kb::Collision& collision) {
    const auto* trailer = gameObject().getComponent<kb::Trailer>();
    kb::Vehicle* v = trailer ? trailer->coupledTo() : nullptr;
    if (auto* counter = v ? v->gameObject().getComponent<DeactivateVehicleAtDistance>() : nullptr)
        counter->countCollision(collision);
}

void TrailerRewind::onPhysicsStep() {
    auto* trailer = gameObject().getComponent<kb::Trailer>();
    kb::Rigidbody* body = trailer ? trailer->body() : nullptr;
    if (!body) return;
    kb::Vehicle* truck = trailer->coupledTo();
    if (truck && !coupled_) poses_.clear();
    coupled_ = truck != nullptr;
    if (GlobalConstant::isPressed) {
        // Only a coupled trailer goes back with its truck; a parked one stands where it is.
        if (!truck && !rewinding_) return;
        rewinding_ = true;
        if (!truck) return;
        body->setKinematic(true);
        if (!poses_.empty()) {
            body->setPosition(poses_.front().position);
            body->setRotation(poses_.front().rotation);
            poses_.pop_front();
            return;
        }
        // Back at the coupling while the truck's record goes further back: it leaves the trailer there.
        const auto* record = truck->gameObject().getComponent<TimeBody>();
        if (record && !record->pointsInTime.empty()) trailer->drop();
        return;
    }
    if (rewinding_) {
        rewinding_ = false;
        if (truck) {
            const kb::Vec3 pin = truck->gameObject().transformPoint(truck->tuning().fifthWheel);
            if (glm::length(pin - trailer->kingpinPosition()) > trailer->tuning().reach) {
                trailer->drop();
            } else {
                body->setKinematic(false);
            }
        }
    }
    const float limit = recordTime / engine().time().fixedDeltaTime();
    if (static_cast<float>(poses_.size()) > limit) poses_.pop_back();
    poses_.push_front({gameObject().position(), gameObject().rotation()});
}

void CouplingStop::onPhysicsStep() {
    if (!player_)
        if (kb::GameObject* p = engine().findWithTag("Player")) player_ = p->getComponent<kb::Vehicle>();
    const kb::Vehicle* v = player_.get();
    const bool gentle = !v || std::fabs(v->speed()) <= kCouplingPace;
    const char* tag = gentle ? "stopCollider" : "";
    if (gameObject().tag() != tag) gameObject().setTag(tag);
}

std::string HitchButton::advice(const kb::Engine& engine, const kb::Vehicle& vehicle) {
    const kb::Trailer* trailer = kb::nearestParkedTrailer(engine, vehicle);
    if (!trailer) return "No trailer to couple here";
    const kb::CouplingGap gap = trailer->gapTo(vehicle);
    switch (gap.need) {
        case kb::CouplingGap::Need::Nothing:
            return "";
        case kb::CouplingGap::Need::BackUp: {
            char metres[32];
            std::snprintf(metres, sizeof metres, "%.1f", static_cast<double>(gap.distance));
            return std::string("Back up closer: ") + metres + " m to the trailer";
        }
        case kb::CouplingGap::Need::PullForward:
            return "Too far under: pull forward a little";
        case kb::CouplingGap::Need::LineUp:
            return "Line up with the trailer, then back under it";
        case kb::CouplingGap::Need::NoFifthWheel:
            break;
    }
    return "This vehicle cannot pull a trailer";
}

void HitchButton::press() {
    kb::VehicleTouchInput& in = input.required();
    in.setTrailerAttachRequest(!in.trailerAttachRequested());
    kb::Vehicle* v = in.controlled();
    if (!v || kb::trailerOf(engine(), *v)) return;
    // Nothing coupled: the trailer hint says why, for a moment.
    euroTruckLevel* level = euroTruckLevel::Instance.get();
    kb::GameObject* box = level ? level->arrow.get() : nullptr;
    kb::GameObject* text = box ? box->find("Text") : nullptr;
    kb::Text* t = text ? text->getComponent<kb::Text>() : nullptr;
    if (!t) return;
    if (hint_.get() != t || hintLeft_ <= 0.0f) usual_ = t->text;
    hint_ = t;
    t->text = advice(engine(), *v);
    hintLeft_ = hintSeconds;
}

void HitchButton::onFrame() {
    kb::VehicleTouchInput* in = input.get();
    kb::Vehicle* v = in ? in->controlled() : nullptr;
    const bool coupled = v && kb::trailerOf(engine(), *v);
    const bool reach = v && !coupled && kb::trailerInReach(engine(), *v);
    if (kb::Text* t = label.get()) t->text = coupled ? "UNHITCH" : "HITCH";
    if (kb::Image* i = face.get()) i->color = reach ? ui::kAccent : ui::kLight;
    if (hintLeft_ > 0.0f) {
        hintLeft_ -= engine().time().deltaTime();
        if (hintLeft_ <= 0.0f)
            if (kb::Text* t = hint_.get()) t->text = usual_;
    }
}

}  // namespace content
