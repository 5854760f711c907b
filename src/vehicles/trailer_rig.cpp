/*
 * Builds trailers for the levels and for the menu models, and runs the behaviour a level trailer
 * needs. Both kinds take their measurements from trailerFor and their body from trailerBody, so
 * they match; the level one adds physics, hit counting, a pose record and a stop across its front.
 * The pose record and the truck's own rewind must move together, which is why TrailerRewind
 * watches the shared GlobalConstant::isPressed and the truck's TimeBody. HitchButton works from
 * the driving controls: it passes on the coupling request and explains why nothing is in reach.
 */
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
#include "vehicles/vehicle_parts.hpp"
#include "world/meshes.hpp"

namespace content {
namespace {

constexpr kb::Color kLegs{0.25f, 0.26f, 0.28f, 1.0f};
constexpr kb::Color kMarker{1.0f, 0.77f, 0.16f, 1.0f};

constexpr kb::Color kRail{0.70f, 0.71f, 0.73f, 1.0f};

// The body in its look's profile with its band, lamps, markers and a bumper bar at the back, on
// `parent` in the trailer's frame.
std::vector<kb::GameObject*> trailerBody(kb::GameObject& parent, const kb::TrailerTuning& t,
                                         const kb::VehicleEntry& entry, kb::Vec3 at) {
    const kb::TrailerShape& shape = entry.look.trailer;
    const kb::Color paint = entry.look.paints.empty() ? kb::colors::white : entry.look.paints.front();
    // The large surfaces take the entry's stripe colour and the paint goes on accents, except on a
    // curtain trailer, whose whole box is painted. The returned parts are the ones to recolour
    // when another paint is chosen.
    const kb::Color body = entry.look.stripe;
    const kb::Vec3 s = t.bodySize;
    const float mid = t.bottom + s.y * 0.5f;
    std::vector<kb::GameObject*> painted;
    // Ribs or straps evenly along each side.
    auto alongSides = [&](const char* name, int count, kb::Vec3 size, float y, kb::Color c) {
        for (int i = 0; i < count; ++i) {
            // Each piece sits in the middle of an equal share of the length: 4 pieces on 12 m
            // stand at -4.5, -1.5, 1.5 and 4.5. A count of zero draws nothing.
            const float z = -s.z * 0.5f + s.z * (static_cast<float>(i) + 0.5f) / static_cast<float>(count);
            for (float x : {-1.0f, 1.0f}) block(parent, name, size, at + kb::Vec3{x * s.x * 0.5f, y, z}, c);
        }
    };
    if (shape.profile == "tanker") {
        // A round tank lying along the trailer on a frame, rings in the paint.
        const float d = std::min(s.x, s.y) * 0.92f;
        const float y = t.bottom + d * 0.5f + 0.15f;
        // The cylinder stands along its own y, so its length goes in the middle component and the
        // quarter turn about x below lays it along the trailer.
        kb::GameObject* tank = meshPart(parent, "Tank", kb::MeshShape::Cylinder, {d, s.z - 0.7f, d},
                                        at + kb::Vec3{0.0f, y, 0.0f}, body);
        tank->setLocalEulerAngles({90.0f, 0.0f, 0.0f});
        // The tank is 0.7 m short of the body length, and each end cap is centred on its rim and
        // reaches 0.35 m beyond, which brings the whole back to full length.
        for (float z : {-1.0f, 1.0f})
            meshPart(parent, "TankEnd", kb::MeshShape::Sphere, {d * 0.99f, d * 0.99f, 0.7f},
                     at + kb::Vec3{0.0f, y, z * (s.z * 0.5f - 0.35f)}, shaded(body, 0.94f));
        // At least two rings, since the spacing divides by rings - 1. With 12 ribs there are 4,
        // spread from -0.4 to 0.4 of the length.
        const int rings = std::max(2, shape.ribs / 3);
        for (int i = 0; i < rings; ++i) {
            const float z = -s.z * 0.4f + s.z * 0.8f * static_cast<float>(i) / static_cast<float>(rings - 1);
            kb::GameObject* ring = meshPart(parent, "Ring", kb::MeshShape::Cylinder,
                                            {d + 0.06f, 0.22f, d + 0.06f}, at + kb::Vec3{0.0f, y, z}, paint);
            ring->setLocalEulerAngles({90.0f, 0.0f, 0.0f});
            painted.push_back(ring);
        }
        block(parent, "Walkway", {0.5f, 0.06f, s.z * 0.6f}, at + kb::Vec3{0.0f, y + d * 0.5f + 0.02f, 0.0f},
              kRail);
        block(parent, "Frame", {s.x * 0.7f, 0.3f, s.z - 0.4f}, at + kb::Vec3{0.0f, t.bottom + 0.05f, 0.0f},
              kTrim);
    } else {
        // A van body: straight sides under a roof whose edge is rounded off.
        const float cap = std::clamp(shape.roofRounding, 0.0f, s.y * 0.25f);
        const bool curtain = shape.profile == "curtain";
        kb::GameObject* box =
            block(parent, "Box", {s.x, s.y - cap, s.z},
                  at + kb::Vec3{0.0f, t.bottom + (s.y - cap) * 0.5f, 0.0f}, curtain ? paint : body);
        if (curtain) painted.push_back(box);
        // The roof is twice the cap high and centred on the top of the lowered box, so its lower
        // half is hidden and only the rounded upper half shows. For a 2.8 m body with a 0.3 m cap
        // the box is 2.5 m high and the 0.6 m roof tops out at 2.8 m. It is slightly shorter than
        // the box so that their end faces do not coincide.
        if (cap > 0.0f)
            meshPart(parent, "Roof", kb::MeshShape::RoundedBox, {s.x, 2.0f * cap, s.z - 0.02f},
                     at + kb::Vec3{0.0f, t.bottom + s.y - cap, 0.0f}, shaded(curtain ? kRail : body, 0.95f));
        if (curtain) {
            // Rails top and bottom, straps pulling the curtain tight between them.
            for (float y : {t.bottom + 0.08f, t.bottom + s.y - cap - 0.06f})
                block(parent, "Rail", {s.x + 0.04f, 0.12f, s.z}, at + kb::Vec3{0.0f, y, 0.0f}, kRail);
            // Lowering mid by half the cap gives the centre of the box, which stops below the
            // roof; the ribs and door parts use the same height.
            alongSides("Strap", std::max(shape.ribs, 1), {0.04f, s.y - cap - 0.2f, 0.07f}, mid - cap * 0.5f,
                       shaded(paint, 0.6f));
        } else {
            painted.push_back(block(parent, "Band", {s.x + 0.03f, 0.35f, s.z - 0.4f},
                                    at + kb::Vec3{0.0f, t.bottom + 0.55f, 0.0f}, paint));
            alongSides("Rib", shape.ribs, {0.05f, s.y - cap - 0.1f, 0.06f}, mid - cap * 0.5f,
                       shaded(body, 0.82f));
            // The rear doors: a seam down the middle and their locking bars.
            block(parent, "DoorSeam", {0.04f, s.y - cap - 0.2f, 0.03f},
                  at + kb::Vec3{0.0f, mid - cap * 0.5f, -s.z * 0.5f - 0.01f}, shaded(body, 0.7f));
            for (float x : {-0.35f, 0.35f})
                block(parent, "DoorBar", {0.05f, s.y - cap - 0.3f, 0.05f},
                      at + kb::Vec3{x * s.x * 0.5f, mid - cap * 0.5f, -s.z * 0.5f - 0.03f}, kRail);
        }
        block(parent, "Underframe", {s.x * 0.5f, 0.25f, s.z - 0.6f},
              at + kb::Vec3{0.0f, t.bottom - 0.12f, 0.0f}, kTrim);
    }
    if (shape.skirts) {
        // Panels along the sides between the landing legs and the axles.
        const float front = s.z * 0.5f - 2.0f;
        // t.axle lies midway between the two wheel pairs, so half a spacing reaches the front
        // pair; the tyre radius and 0.3 m of clearance follow. A three-axle look leaves another
        // half spacing free.
        const float back = t.axle + t.axleSpacing * (shape.axles == 3 ? 1.0f : 0.5f) + t.wheelRadius + 0.3f;
        // A short trailer may have no room left. At 5 m, front is 0.5 and the axle -0.9, so a
        // two-axle skirt exists only while half the spacing plus the wheel radius is below 1.1 m.
        if (front > back)
            for (float x : {-1.0f, 1.0f})
                block(parent, "Skirt", {0.05f, 0.6f, front - back},
                      at + kb::Vec3{x * (s.x * 0.5f - 0.05f), t.bottom - 0.3f, (front + back) * 0.5f}, kTrim);
    }
    const kb::Color dimTail = shaded(shape.taillight, 0.65f);
    for (float x : {-1.0f, 1.0f})
        block(parent, "TailLight", {0.24f, 0.2f, 0.05f},
              at + kb::Vec3{x * (s.x * 0.5f - 0.25f), t.bottom + 0.3f, -s.z * 0.5f - 0.02f}, dimTail,
              shape.taillight);
    if (shape.markers) {
        // Amber lamps along the lower edge of both sides, so its length shows in the dark.
        const int count = std::max(2, static_cast<int>(s.z / 3.0f));
        // One lamp per full 3 m on each side, never fewer than two: 13.6 m gives 4.
        alongSides("Marker", count, {0.07f, 0.1f, 0.18f}, t.bottom + 0.12f, shape.marker);
    }
    block(parent, "Bumper", {s.x - 0.2f, 0.15f, 0.12f},
          at + kb::Vec3{0.0f, t.wheelRadius + 0.2f, -s.z * 0.5f + 0.1f}, kTrim);
    return painted;
}

// The tyre on one trailer wheel, and when the look has three axles the drawn third behind the rear one
// (following the rear wheel's turn when physics poses it).
void trailerTyres(kb::GameObject& wheel, int index, const kb::TrailerTuning& t, const kb::TrailerShape& shape,
                  bool followsPhysics) {
    // The look's scale and width change only the drawn tyre; the wheel's position still follows
    // the tuning. Even indices are on the left, so their tyre is pushed towards negative x.
    const float d = 2.0f * t.wheelRadius * shape.wheelScale;
    const float out = (index % 2 == 0 ? -1.0f : 1.0f) * 0.15f;
    addTyre(wheel, "Tyre", out, d, shape.wheelWidth);
    // Indices 2 and 3 are the rear pair, and only they get a copy behind them. The copy hangs on
    // the wheel's parent, so both positions are in the same frame.
    if (shape.axles < 3 || index < 2 || !wheel.parent()) return;
    kb::GameObject* third = wheel.engine().createObject(wheel.name() + "Third", wheel.parent());
    third->setLocalPosition(wheel.localPosition() - kb::Vec3{0.0f, 0.0f, t.axleSpacing});
    addTyre(*third, "Tyre", out, d, shape.wheelWidth);
    if (!followsPhysics) return;
    auto* follow = third->addComponent<TrailingWheel>();
    follow->lead = &wheel;
    follow->spacing = t.axleSpacing;
}
}  // namespace

// Derives the trailer from the vehicle that pulls it: as wide as the vehicle, with its underside
// at the height of the fifth wheel when there is one. A length of zero or less keeps the tuning's
// default, and a positive one is raised to at least 5 m.
kb::TrailerTuning trailerFor(const kb::VehicleEntry& entry) {
    kb::TrailerTuning t;
    t.name = entry.tuning.name + " trailer";
    if (entry.look.trailerLength > 0.0f) t.bodySize.z = std::max(entry.look.trailerLength, 5.0f);
    t.bodySize.x = entry.tuning.bodySize.x;
    if (entry.tuning.hasFifthWheel) t.bottom = entry.tuning.fifthWheel.y;
    // Must come after the length is settled, as it is measured from the back end: a 12 m body puts
    // the axle at -4.4.
    t.axle = -t.bodySize.z * 0.5f + 1.6f;
    return t;
}

// Dresses a trailer whose wheels and legs already exist, since it finds them by name and skips
// those it cannot find. The body goes under a separate "Look" object at the trailer's origin.
std::vector<kb::GameObject*> addTrailerLook(kb::GameObject& trailer, const kb::TrailerTuning& t,
                                            const kb::VehicleEntry& entry) {
    kb::GameObject& look = *trailer.engine().createObject("Look", &trailer);
    std::vector<kb::GameObject*> painted = trailerBody(look, t, entry, kb::Vec3{0.0f});
    for (int i = 0; i < 4; ++i)
        if (kb::GameObject* wheel = trailer.find(kb::kTrailerWheelNames[i]))
            trailerTyres(*wheel, i, t, entry.look.trailer, true);
    // Parked, it stands on two legs, with a yellow marker over the kingpin for the driver to aim at.
    if (kb::GameObject* legs = trailer.find(kb::kTrailerLegsName)) {
        for (float x : {-1.0f, 1.0f})
            block(*legs, "Leg", {0.14f, t.bottom, 0.14f},
                  {x * (t.bodySize.x * 0.5f - 0.35f), t.bottom * 0.5f, 0.0f}, kLegs);
        const kb::Vec3 pin = t.kingpin();
        // The marker and pole hang on the legs object, so the kingpin's z is converted from the
        // trailer's frame into that of the legs.
        const float z = pin.z - legs->localPosition().z;
        block(*legs, "KingpinMarker", {0.5f, 0.5f, 0.5f}, {0.0f, t.bottom + t.bodySize.y + 1.2f, z}, kMarker,
              {0.6f, 0.45f, 0.08f, 1.0f});
        block(*legs, "KingpinPole", {0.12f, 0.9f, 0.12f}, {0.0f, t.bottom + t.bodySize.y + 0.5f, z}, kMarker);
    }
    return painted;
}

const kb::VehicleEntry& playerVehicleEntry() {
    const kb::VehicleMode& mode = modeVehicles(GameData::Instance().getMode());
    // The index may belong to a mode with more vehicles. The clamp needs at least one entry, which
    // loadVehicleModes ensures by filling empty modes; the returned reference points into the list
    // that vehicleModes keeps.
    const int index = std::clamp(GlobalConstant::CarIndex, 0, static_cast<int>(mode.vehicles.size()) - 1);
    return mode.vehicles[static_cast<std::size_t>(index)];
}

kb::Trailer* buildLevelTrailer(kb::Engine& e, kb::GameObject* parent, kb::Vec3 kingpin, kb::Quat facing) {
    const kb::VehicleEntry& entry = playerVehicleEntry();
    const kb::TrailerTuning t = trailerFor(entry);
    kb::GameObject* o = e.createObject("Trailer", parent);
    // Places the trailer by its kingpin: facing along z with the pin 5 m ahead of the origin, the
    // origin goes 5 m behind the given point. Only z is offset, so the given height becomes that
    // of the trailer's origin.
    o->setPositionAndRotation(kingpin - facing * kb::Vec3{0.0f, 0.0f, t.kingpin().z}, facing);
    // The order matters: the look below searches for the wheels and legs by name, so the package
    // has to build the trailer first.
    kb::buildTrailer(*o, t);
    auto* trailer = o->addComponent<kb::Trailer>(t);
    addTrailerLook(*o, t, entry);
    o->addComponent<TrailerHits>();
    o->addComponent<TrailerRewind>();
    // The stop across its front, a few centimetres proud of it.
    kb::GameObject* stop = e.createObject("CouplingStop", o);
    // The box is 0.1 m thick, so it spans from 1 to 11 cm ahead of the front face.
    stop->setLocalPosition({0.0f, t.bottom + t.bodySize.y * 0.5f, t.bodySize.z * 0.5f + 0.06f});
    stop->addComponent<kb::BoxCollider>(kb::Vec3{t.bodySize.x, t.bodySize.y, 0.1f});
    stop->addComponent<CouplingStop>();
    return trailer;
}

// The menu's trailer is only drawn: wheel objects are placed here by hand and get no physics or
// follower. buildVehicleModel looks the result up as "TrailerModel" to centre the whole rig.
std::vector<kb::GameObject*> addTrailerModel(kb::GameObject& vehicle, const kb::VehicleEntry& entry) {
    const kb::TrailerTuning t = trailerFor(entry);
    const kb::VehicleTuning& v = entry.tuning;
    kb::GameObject& model = *vehicle.engine().createObject("TrailerModel", &vehicle);
    // Coupled: its kingpin on the fifth wheel.
    const float kingpinZ = v.hasFifthWheel ? v.fifthWheel.z : -v.bodySize.z * 0.25f;
    // With the fifth wheel at -2 and the kingpin 5 m ahead of the trailer's origin, the model sits
    // at -7. Its height stays 0 because the parts are already measured from the ground.
    model.setLocalPosition({0.0f, 0.0f, kingpinZ - t.kingpin().z});
    std::vector<kb::GameObject*> painted = trailerBody(model, t, entry, kb::Vec3{0.0f});
    for (int i = 0; i < 4; ++i) {
        const float z = t.axle + (i < 2 ? 0.5f : -0.5f) * t.axleSpacing;
        kb::GameObject* wheel = vehicle.engine().createObject(kb::kTrailerWheelNames[i], &model);
        wheel->setLocalPosition({(i % 2 == 0 ? -0.5f : 0.5f) * t.track, t.wheelRadius, z});
        trailerTyres(*wheel, i, t, entry.look.trailer, false);
    }
    return painted;
}

// A hit on a coupled trailer goes to the counter of the truck pulling it, so both count as one
// vehicle. A parked trailer has no truck and its hits are not counted.
void TrailerHits::onCollisionBegin(const kb::Collision& collision) {
    const auto* trailer = gameObject().getComponent<kb::Trailer>();
    kb::Vehicle* v = trailer ? trailer->coupledTo() : nullptr;
    if (auto* counter = v ? v->gameObject().getComponent<DeactivateVehicleAtDistance>() : nullptr)
        counter->countCollision(collision);
}

// Records one pose per physics step with the newest at the front, and while rewinding takes one
// back per step, so the trailer retraces its path at the pace it was recorded.
void TrailerRewind::onPhysicsStep() {
    auto* trailer = gameObject().getComponent<kb::Trailer>();
    kb::Rigidbody* body = trailer ? trailer->body() : nullptr;
    if (!body) return;
    kb::Vehicle* truck = trailer->coupledTo();
    // Poses from before this coupling are dropped, so a rewind can take the trailer back no
    // further than the moment it was coupled.
    if (truck && !coupled_) poses_.clear();
    coupled_ = truck != nullptr;
    if (GlobalConstant::isPressed) {
        // Only a coupled trailer goes back with its truck; a parked one stands where it is.
        if (!truck && !rewinding_) return;
        rewinding_ = true;
        // Reached when the trailer was let go during this rewind: it stays put, while rewinding_
        // remains set until the button is released.
        if (!truck) return;
        // Kinematic, so that physics does not pull against the poses set by hand.
        body->setKinematic(true);
        if (!poses_.empty()) {
            body->setPosition(poses_.front().position);
            body->setRotation(poses_.front().rotation);
            poses_.pop_front();
            return;
        }
        // Back at the coupling while the truck's record goes further back: it leaves the trailer there.
        const auto* record = truck->gameObject().getComponent<TimeBody>();
        // If the truck has no record left either, both have reached the start of the rewind and
        // stay coupled.
        if (record && !record->pointsInTime.empty()) trailer->drop();
        return;
    }
    // On release the trailer returns to physics only if its kingpin is still within reach of the
    // truck's fifth wheel. Truck and trailer replay separate records, so they can end up apart,
    // and then the coupling is given up.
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
    // Seconds become steps: 5 s at 0.02 s per step is a limit of 250. The oldest pose is removed
    // before the new one is added, so the record settles at one more than that.
    const float limit = recordTime / engine().time().fixedDeltaTime();
    if (static_cast<float>(poses_.size()) > limit) poses_.pop_back();
    poses_.push_front({gameObject().position(), gameObject().rotation()});
}

// Carries the "stopCollider" tag while the player's vehicle moves at no more than kCouplingPace in
// either direction, or while no vehicle is found. The player is searched for until one turns up
// and then remembered, and the tag is written only when it changes.
void CouplingStop::onPhysicsStep() {
    if (!player_)
        if (kb::GameObject* p = engine().findWithTag("Player")) player_ = p->getComponent<kb::Vehicle>();
    const kb::Vehicle* v = player_.get();
    const bool gentle = !v || std::fabs(v->speed()) <= kCouplingPace;
    const char* tag = gentle ? "stopCollider" : "";
    if (gameObject().tag() != tag) gameObject().setTag(tag);
}

// Words what keeps this vehicle from coupling to the nearest parked trailer; the text is empty
// when nothing does. A vehicle without a fifth wheel leaves the switch for the last line.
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
    // The same button couples and parks, so a press flips the request. With no controlled vehicle,
    // or with a trailer already on, there is nothing to explain and no hint follows.
    in.setTrailerAttachRequest(!in.trailerAttachRequested());
    kb::Vehicle* v = in.controlled();
    if (!v || kb::trailerOf(engine(), *v)) return;
    // Nothing coupled: the trailer hint says why, for a moment.
    euroTruckLevel* level = euroTruckLevel::Instance.get();
    kb::GameObject* box = level ? level->arrow.get() : nullptr;
    kb::GameObject* text = box ? box->find("Text") : nullptr;
    kb::Text* t = text ? text->getComponent<kb::Text>() : nullptr;
    if (!t) return;
    // The usual text is saved only when no hint is showing there. A second press during a hint
    // would otherwise save the hint itself and later restore that.
    if (hint_.get() != t || hintLeft_ <= 0.0f) usual_ = t->text;
    hint_ = t;
    t->text = advice(engine(), *v);
    hintLeft_ = hintSeconds;
}

void HitchButton::onFrame() {
    kb::VehicleTouchInput* in = input.get();
    kb::Vehicle* v = in ? in->controlled() : nullptr;
    const bool coupled = v && kb::trailerOf(engine(), *v);
    // Reach is only asked for while uncoupled, so the accent colour means that a press can couple
    // now.
    const bool reach = v && !coupled && kb::trailerInReach(engine(), *v);
    if (kb::Text* t = label.get()) t->text = coupled ? "UNHITCH" : "HITCH";
    if (kb::Image* i = face.get()) i->color = reach ? ui::kAccent : ui::kLight;
    // The usual text is put back once, on the frame the time runs out, so whatever is written
    // there afterwards is left alone. If the text object is gone by then, nothing is restored.
    if (hintLeft_ > 0.0f) {
        hintLeft_ -= engine().time().deltaTime();
        if (hintLeft_ <= 0.0f)
            if (kb::Text* t = hint_.get()) t->text = usual_;
    }
}

}  // namespace content
