/*
 * Couples a trailer to a vehicle's fifth wheel, brakes it along with that vehicle and parks it
 * again. buildTrailer supplies the body, joint and wheels that the Trailer methods look up on
 * their object, with the body kinematic, as when parked. couple() frees the body and connects the
 * joint; uncouple(), drop() and a vanished vehicle all end in park(), which undoes both. The free
 * functions at the end search a list of live trailers shared by all engines, so they filter by
 * engine.
 */
#include "platform/vehicle/trailer.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/game_object.hpp"
#include "platform/core/log.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/joint.hpp"
#include "platform/physics/raycast_vehicle.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/vehicle/vehicle.hpp"

namespace kb {

namespace {
constexpr float kGravity = 9.81f;
// Share of the trailer's weight on its wheels; the kingpin carries the rest.
constexpr float kWheelShare = 0.6f;

// Every trailer alive, so the driving controls find one without walking the scene.
std::vector<Trailer*>& liveTrailers() {
    // The pointers do not own their trailers, so each trailer must take itself out before it dies.
    static std::vector<Trailer*> all;
    return all;
}

float headingDegrees(const GameObject& o) {
    const Vec3 f = o.rotation() * kForward;
    return glm::degrees(std::atan2(f.x, f.z));
}
}  // namespace

// Erasing a pointer that onDestroyed already removed does nothing, so both may run.
Trailer::~Trailer() {
    std::erase(liveTrailers(), this);
}

void Trailer::onCreated() {
    liveTrailers().push_back(this);
}

void Trailer::onDestroyed() {
    std::erase(liveTrailers(), this);
}

Rigidbody* Trailer::body() const {
    return gameObject().getComponent<Rigidbody>();
}

RaycastVehicle* Trailer::wheels() const {
    return gameObject().getComponent<RaycastVehicle>();
}

Joint* Trailer::joint() const {
    return gameObject().getComponent<Joint>();
}

Vec3 Trailer::kingpinPosition() const {
    return gameObject().transformPoint(tuning_.kingpin());
}

bool Trailer::inReachOf(const Vehicle& vehicle) const {
    if (vehicle_ || !vehicle.tuning().hasFifthWheel || !gameObject().activeInHierarchy()) return false;
    const Vec3 d = vehicle.gameObject().transformPoint(vehicle.tuning().fifthWheel) - kingpinPosition();
    if (std::hypot(d.x, d.z) > tuning_.reach) return false;
    // Adding 540 keeps the fmod argument positive and maps equal headings to 180, so the wrap at
    // ±180 does no harm: vehicle 170 and trailer -175 give 885, then 165, which is 15 degrees off.
    float turn =
        std::fmod(headingDegrees(vehicle.gameObject()) - headingDegrees(gameObject()) + 540.0f, 360.0f);
    return std::fabs(turn - 180.0f) <= tuning_.alignDegrees;
}

CouplingGap Trailer::gapTo(const Vehicle& vehicle) const {
    CouplingGap gap;
    if (!vehicle.tuning().hasFifthWheel) {
        gap.need = CouplingGap::Need::NoFifthWheel;
        return gap;
    }
    const GameObject& v = vehicle.gameObject();
    const Vec3 pin = kingpinPosition();
    const Vec3 wheel = v.transformPoint(vehicle.tuning().fifthWheel);
    gap.distance = std::hypot(pin.x - wheel.x, pin.z - wheel.z);
    if (inReachOf(vehicle)) return gap;
    // The kingpin in the vehicle's own frame, measured from its fifth wheel: +z ahead, +x to the right.
    const Vec3 local = v.inverseTransformPoint(pin) - vehicle.tuning().fifthWheel;
    const float turn = std::fmod(headingDegrees(v) - headingDegrees(gameObject()) + 540.0f, 360.0f);
    // Lining up comes first, because driving straight cures neither a wrong heading nor a kingpin
    // too far to the side. Only then does the sign of local.z tell ahead from behind.
    if (std::fabs(turn - 180.0f) > tuning_.alignDegrees || std::fabs(local.x) > tuning_.reach) {
        gap.need = CouplingGap::Need::LineUp;
    } else {
        gap.need = local.z < 0.0f ? CouplingGap::Need::BackUp : CouplingGap::Need::PullForward;
    }
    return gap;
}

bool Trailer::couple(Vehicle& vehicle) {
    if (!inReachOf(vehicle)) return false;
    Rigidbody* own = body();
    Rigidbody* tow = vehicle.body();
    Joint* j = joint();
    // Everything that can fail is checked before the first change, so a refused coupling leaves
    // the trailer parked as it was.
    if (!own || !tow || !j) return false;
    own->setKinematic(false);
    j->connect(*tow, tuning_.kingpin(), vehicle.tuning().fifthWheel);
    const float swing = glm::radians(tuning_.swingDegrees);
    const float pitch = glm::radians(tuning_.pitchDegrees);
    // Pitch is about x, swing about y; roll about z is held to 0.1 rad, roughly 5.7 degrees.
    j->setAngularLimits({-pitch, -swing, -0.1f}, {pitch, swing, 0.1f});
    vehicle_ = &vehicle;
    // vehicle_ empties by itself when the vehicle goes away; this flag remains, which is how
    // onPhysicsStep and drop() know there is still something to park.
    coupled_ = true;
    if (GameObject* legs = gameObject().find(kTrailerLegsName)) legs->setActive(false);
    log::info("The " + tuning_.name + " is coupled to the " + vehicle.tuning().name);
    return true;
}

bool Trailer::uncouple() {
    Vehicle* v = vehicle_.get();
    if (!v) return false;
    if (std::fabs(v->speed()) > kUncoupleSpeed) return false;
    park();
    log::info("The " + tuning_.name + " is parked");
    return true;
}

void Trailer::drop() {
    if (!coupled_) return;
    park();
    log::info("The " + tuning_.name + " is parked");
}

void Trailer::park() {
    vehicle_.reset();
    coupled_ = false;
    if (Joint* j = joint()) j->disconnect();
    if (Rigidbody* own = body()) own->setKinematic(true);
    if (GameObject* legs = gameObject().find(kTrailerLegsName)) legs->setActive(true);
}

void Trailer::onPhysicsStep() {
    RaycastVehicle* w = wheels();
    if (!w || w->wheelCount() == 0) return;
    // A vehicle that went away leaves the trailer standing where it is.
    if (coupled_ && !vehicle_) park();
    const Vehicle* v = vehicle_.get();
    const float dt = engine().time().fixedDeltaTime();
    // Turns a deceleration into a braking impulse per wheel. With 8000 kg, a 0.02 s step and 4
    // wheels this is 40, so 5 m/s² gives 200 a wheel, 800 in all, which is 8000 * 5 * 0.02.
    const float perWheel = tuning_.mass * dt / static_cast<float>(w->wheelCount());
    float decel = tuning_.brakeDeceleration;  // parked: held
    if (v) {
        const VehicleInput& in = v->input();
        // Off the throttle and nearly still, the trailer brakes fully. Otherwise the stronger of
        // pedal and coasting drag counts: half a pedal of 6 m/s² gives 3, and with throttle and no
        // brake nothing drags.
        const bool hold = in.throttle == 0.0f && std::fabs(v->speed()) < v->tuning().holdSpeed;
        decel = hold ? tuning_.brakeDeceleration
                     : std::max(std::clamp(in.brake, 0.0f, 1.0f) * tuning_.brakeDeceleration,
                                in.throttle == 0.0f ? tuning_.coastDeceleration : 0.0f);
    }
    for (int i = 0; i < w->wheelCount(); ++i) {
        w->setEngineForce(i, 0.0f);
        w->setBrake(i, decel * perWheel);
    }
}

void Trailer::onLateFrame() {
    if (RaycastVehicle* w = wheels()) poseWheelObjects(gameObject(), *w, kTrailerWheelNames, wheelVisuals_);
}

Trailer* trailerInReach(const Engine& engine, const Vehicle& vehicle) {
    Trailer* best = nullptr;
    float nearest = 0.0f;
    const Vec3 wheel = vehicle.gameObject().transformPoint(vehicle.tuning().fifthWheel);
    for (Trailer* t : liveTrailers()) {
        // inReachOf measures on the ground plane, while the ranking below includes height.
        if (&t->engine() != &engine || !t->enabled() || !t->inReachOf(vehicle)) continue;
        const float d = glm::length(t->kingpinPosition() - wheel);
        if (!best || d < nearest) {
            best = t;
            nearest = d;
        }
    }
    return best;
}

Trailer* nearestParkedTrailer(const Engine& engine, const Vehicle& vehicle) {
    Trailer* best = nullptr;
    float nearest = 0.0f;
    const Vec3 wheel = vehicle.gameObject().transformPoint(vehicle.tuning().fifthWheel);
    for (Trailer* t : liveTrailers()) {
        // Unlike trailerInReach, this asks for neither reach nor alignment, so the result may be
        // far away.
        if (&t->engine() != &engine || !t->enabled() || t->coupledTo() ||
            !t->gameObject().activeInHierarchy())
            continue;
        const float d = glm::length(t->kingpinPosition() - wheel);
        if (!best || d < nearest) {
            best = t;
            nearest = d;
        }
    }
    return best;
}

Trailer* trailerOf(const Engine& engine, const Vehicle& vehicle) {
    for (Trailer* t : liveTrailers())
        if (&t->engine() == &engine && t->coupledTo() == &vehicle) return t;
    return nullptr;
}

void buildTrailer(GameObject& root, const TrailerTuning& tuning) {
    Engine& engine = root.engine();
    if (root.name().empty()) root.setName(tuning.name);
    root.setTag("Trailer");
    auto* rb = root.addComponent<Rigidbody>();
    rb->setMass(tuning.mass);
    rb->setCenterOfMass({0.0f, tuning.bottom + tuning.bodySize.y * 0.3f, 0.0f});
    rb->setAngularDrag(0.3f);
    rb->setKinematic(true);  // parked on its legs
    root.addComponent<BoxCollider>(tuning.bodySize,
                                   Vec3{0.0f, tuning.bottom + tuning.bodySize.y * 0.5f, 0.0f});
    root.addComponent<Joint>();

    auto* wheels = root.addComponent<RaycastVehicle>();
    // The compression at which four springs carry the wheels' share of the weight; stiffness is
    // per unit of mass, so the mass cancels out. A stiffness of 30 gives 9.81 * 0.6 / 120, about
    // 0.049 m.
    const float sag = kGravity * kWheelShare / (4.0f * tuning.suspensionStiffness);
    const float mountY = tuning.wheelRadius + tuning.suspensionRestLength - sag;
    for (int i = 0; i < 4; ++i) {
        WheelSettings w;
        // Wheels 0 and 1 form the front axle, 2 and 3 the rear; even ones sit on the left.
        // kTrailerWheelNames is read by the same index.
        const float z = tuning.axle + (i < 2 ? 0.5f : -0.5f) * tuning.axleSpacing;
        w.connectionPoint = {(i % 2 == 0 ? -0.5f : 0.5f) * tuning.track, mountY, z};
        w.radius = tuning.wheelRadius;
        w.suspensionRestLength = tuning.suspensionRestLength;
        w.maxSuspensionTravel = tuning.suspensionTravel;
        w.suspensionStiffness = tuning.suspensionStiffness;
        w.maxSuspensionForce = tuning.mass * kGravity * 2.0f;
        w.frictionSlip = tuning.frictionSlip;
        w.rollInfluence = 0.05f;
        wheels->addWheel(w);
        GameObject* visual = engine.createObject(kTrailerWheelNames[i], &root);
        // Mount height less the loaded spring length is wheelRadius, so the wheel rests on the
        // ground at the trailer's origin height.
        visual->setLocalPosition(w.connectionPoint - Vec3{0.0f, w.suspensionRestLength - sag, 0.0f});
    }
    GameObject* legs = engine.createObject(kTrailerLegsName, &root);
    // couple() and park() find this object by its name to switch it off and on.
    legs->setLocalPosition({0.0f, 0.0f, tuning.kingpin().z - 1.6f});
}

}  // namespace kb
