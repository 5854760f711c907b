/*
 * Turns the driver's input into wheel forces and builds the vehicle's object tree. In each physics
 * step the input in effect becomes a steering angle, an engine force and a brake value per wheel,
 * then the drivetrain is updated from the same input; in the late frame the wheel objects are
 * moved to where the physics wheels are. The builder puts body, colliders, wheels and the Vehicle
 * on one root object, because the Vehicle looks its body and wheels up there whenever it needs
 * them.
 */
#include "platform/vehicle/vehicle.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/raycast_vehicle.hpp"
#include "platform/physics/rigidbody.hpp"

namespace kb {

namespace {
constexpr float kGravity = 9.81f;

// Stops exactly at the target instead of swinging past it: from 10 towards 12 with a step of 5
// gives 12. maxStep must not be negative, or the value would move away.
float approach(float value, float target, float maxStep) {
    if (value < target) return std::min(value + maxStep, target);
    return std::max(value - maxStep, target);
}
}  // namespace

Rigidbody* Vehicle::body() const {
    return gameObject().getComponent<Rigidbody>();
}

RaycastVehicle* Vehicle::wheels() const {
    return gameObject().getComponent<RaycastVehicle>();
}

float Vehicle::speed() const {
    const RaycastVehicle* w = wheels();
    return w ? w->forwardSpeed() : 0.0f;
}

// Blends linearly between the two limits and counts reversing like driving forwards. With 40
// degrees at rest and 10 at top speed, half the top speed allows 25; beyond the top speed it stays
// at 10.
float Vehicle::maxSteerDegreesAt(float speed) const {
    const float top = tuning_.topSpeedKmh / 3.6f;
    const float t = top > 0 ? std::clamp(std::fabs(speed) / top, 0.0f, 1.0f) : 0.0f;
    return tuning_.maxSteerDegrees + (tuning_.topSpeedSteerDegrees - tuning_.maxSteerDegrees) * t;
}

Vec3 Vehicle::rearAxlePosition() const {
    return gameObject().transformPoint({0.0f, 0.0f, tuning_.rearAxle});
}

void Vehicle::onPhysicsStep() {
    const float dt = engine().time().fixedDeltaTime();
    applyInput(dt);
    drivetrain_.update(speed(), input(), dt);
}

void Vehicle::applyInput(float dt) {
    RaycastVehicle* w = wheels();
    // Also keeps the division by the wheel count below from dividing by zero.
    if (!w || w->wheelCount() == 0) return;
    const VehicleInput& in = input();
    const float v = w->forwardSpeed();
    const float throttle = std::clamp(in.throttle, 0.0f, 1.0f);
    const float brake = std::clamp(in.brake, 0.0f, 1.0f);

    // The limit follows the speed, so a wheel held at full lock is eased towards the smaller angle
    // as the vehicle speeds up. The rate caps each step: 100 degrees per second over 0.02 s moves
    // it 2 degrees at most.
    const float targetSteer = std::clamp(in.steer, -1.0f, 1.0f) * maxSteerDegreesAt(v);
    steerDegrees_ = approach(steerDegrees_, targetSteer, tuning_.steerRateDegrees * dt);

    // Engine: full pull below the top speed, fading to nothing at it, so it never overshoots.
    const float pull = tuning_.acceleration * tuning_.mass;
    // Any braking at all cuts the engine, whatever the throttle says.
    float force = 0.0f;
    if (throttle > 0.0f && brake == 0.0f) {
        // The huge value means no limit, so the smallest of the limits that apply wins below.
        float creep = in.creep ? tuning_.creepSpeedKmh / 3.6f : 1e9f;
        if (in.limitKmh > 0.0f) creep = std::min(creep, in.limitKmh / 3.6f);
        if (!in.reverse) {
            const float top = std::min(tuning_.topSpeedKmh / 3.6f, creep);
            // The pull fades over the last 8% below the limit: with 20 m/s it is full up to 18.4,
            // half at 19.2 and zero from 20 on. Rolling backwards gives a ratio above 1, clamped
            // to full pull.
            force = throttle * pull * std::clamp((top - v) / (0.08f * top), 0.0f, 1.0f);
        } else {
            const float top = std::min(tuning_.reverseTopSpeedKmh / 3.6f, creep);
            // v is negative when reversing, so top + v is the speed still to gain. With a limit of
            // 5 m/s the pull is halved at -4.625.
            force = -throttle * pull * std::clamp((top + v) / (0.15f * top), 0.0f, 1.0f);
        }
    }

    const int n = w->wheelCount();
    // Brake values are the largest impulse per wheel and step that stops the wheel's contact point.
    const float perWheel = tuning_.mass * dt / static_cast<float>(n);
    // For 8000 kg, a 0.02 s step, four wheels and 6 m/s² this is 240 per wheel, together the 960
    // that takes 0.12 m/s off the body.
    const float fullBrake = tuning_.brakeDeceleration * perWheel;
    // Brakes fully when almost stopped with no throttle. The comparison is strict, so a holdSpeed
    // of 0 turns holding off.
    const bool hold = throttle == 0.0f && std::fabs(v) < tuning_.holdSpeed;
    float wheelBrake = brake * fullBrake;
    // Taking the larger value keeps a light touch of the pedal from braking less than coasting
    // does.
    if (throttle == 0.0f) wheelBrake = std::max(wheelBrake, tuning_.coastDeceleration * perWheel);
    if (hold) wheelBrake = fullBrake;

    int driven = 0;
    // Counts the front wheels, or the rear ones with rear-wheel drive, so that the force can be
    // shared out evenly.
    for (int i = 0; i < n; ++i) driven += w->wheel(i).front != tuning_.rearWheelDrive ? 1 : 0;
    for (int i = 0; i < n; ++i) {
        const bool front = w->wheel(i).front;
        const bool isDriven = front != tuning_.rearWheelDrive;
        w->setSteering(i, front ? glm::radians(steerDegrees_) : 0.0f);
        const bool locked = in.handbrake && !front;
        // A wheel with engine force ignores its brake, so braking wheels get none.
        const bool pulling = isDriven && force != 0.0f && !locked;
        w->setEngineForce(i, pulling ? force / static_cast<float>(std::max(driven, 1)) : 0.0f);
        w->setBrake(i, pulling ? 0.0f : (locked ? fullBrake : wheelBrake));
    }
}

void Vehicle::onLateFrame() {
    if (RaycastVehicle* w = wheels()) poseWheelObjects(gameObject(), *w, kWheelNames, wheelVisuals_);
}

// An empty reference is looked up by name again, so an object that went and was made anew is
// picked up; one that isn't found is skipped for this frame.
void poseWheelObjects(GameObject& root, const RaycastVehicle& wheels, const char* const (&names)[4],
                      std::array<Ref<GameObject>, 4>& found) {
    for (int i = 0; i < wheels.wheelCount() && i < 4; ++i) {
        Ref<GameObject>& visual = found[static_cast<std::size_t>(i)];
        if (!visual) visual = root.find(names[i]);
        if (GameObject* o = visual.get())
            o->setPositionAndRotation(wheels.wheelPosition(i), wheels.wheelRotation(i));
    }
}

// ---------------------------------------------------------------- building

namespace {
GameObject* volume(GameObject& root, const char* name, Vec3 at, Vec3 size) {
    GameObject* o = root.engine().createObject(name, &root);
    o->setTag(name);
    o->setLocalPosition(at);
    o->addComponent<BoxCollider>(size, Vec3{0.0f}, /*trigger*/ true);
    return o;
}
}  // namespace

void buildVehicle(GameObject& root, const VehicleTuning& tuning) {
    Engine& engine = root.engine();
    if (root.name().empty()) root.setName(tuning.name);
    root.setTag("Player");
    auto* rb = root.addComponent<Rigidbody>();
    rb->setMass(tuning.mass);
    rb->setCenterOfMass(tuning.centerOfMass);
    rb->setAngularDrag(tuning.angularDrag);
    const float bodyMid = tuning.groundClearance + tuning.bodySize.y * 0.5f;
    const Vec3 size = tuning.bodySize;
    // A deck above the underside and a cab shorter than the body give two boxes that meet behind
    // the cab. With length 8 and cab 2 the cab spans z 2 to 4 and the deck -4 to 2.
    if (tuning.deckHeight > tuning.groundClearance && tuning.cabLength > 0.0f && tuning.cabLength < size.z) {
        const float nose = size.z * 0.5f;
        const float deckLength = size.z - tuning.cabLength;
        const float deckTall = tuning.deckHeight - tuning.groundClearance;
        root.addComponent<BoxCollider>(Vec3{size.x, size.y, tuning.cabLength},
                                       Vec3{0.0f, bodyMid, nose - tuning.cabLength * 0.5f});
        root.addComponent<BoxCollider>(
            Vec3{size.x, deckTall, deckLength},
            Vec3{0.0f, tuning.groundClearance + deckTall * 0.5f, -nose + deckLength * 0.5f});
    } else {
        root.addComponent<BoxCollider>(size, Vec3{0.0f, bodyMid, 0.0f});
    }

    // Each wheel carries a quarter of the weight; the mount sits where that load leaves the wheel
    // touching the ground with the body at its rest height.
    auto* wheels = root.addComponent<RaycastVehicle>();
    // Stiffness is per kg of body, so the mass cancels out: at 30 the spring gives 9.81 / 120,
    // about 0.08 m.
    const float sag = kGravity / (4.0f * tuning.suspensionStiffness);
    const float mountY = tuning.wheelRadius + tuning.suspensionRestLength - sag;
    const float axles[2] = {tuning.frontAxle, tuning.rearAxle};
    // The order must match kWheelNames: front pair before rear pair, negative x first in each.
    for (int i = 0; i < 4; ++i) {
        WheelSettings w;
        const bool front = i < 2;
        w.connectionPoint = {(i % 2 == 0 ? -0.5f : 0.5f) * tuning.track, mountY, axles[front ? 0 : 1]};
        w.radius = tuning.wheelRadius;
        w.suspensionRestLength = tuning.suspensionRestLength;
        w.maxSuspensionTravel = tuning.suspensionTravel;
        w.suspensionStiffness = tuning.suspensionStiffness;
        w.dampingCompression = tuning.dampingCompression;
        w.dampingRelaxation = tuning.dampingRelaxation;
        w.maxSuspensionForce = tuning.mass * kGravity * 2.0f;
        w.frictionSlip = tuning.frictionSlip;
        w.rollInfluence = tuning.rollInfluence;
        w.front = front;
        wheels->addWheel(w);
        GameObject* visual = engine.createObject(kWheelNames[i], &root);
        // Lowering the mount by the loaded spring length leaves the centre one wheel radius above
        // the ground.
        visual->setLocalPosition(w.connectionPoint - Vec3{0.0f, w.suspensionRestLength - sag, 0.0f});
    }
    root.addComponent<Vehicle>(tuning);

    const VehicleVolumes v = vehicleVolumes(tuning);
    volume(root, "collider", v.bodyCentre, v.bodySize);
    volume(root, "front", v.noseCentre, v.endSize);
    volume(root, "back", v.tailCentre, v.endSize);
}

// The body volume reaches volumeMargin past the body on every side. The end volumes lie within its
// length, flush with its ends: a length of 10 and a depth of 1 put their centres at 4.5 and -4.5.
VehicleVolumes vehicleVolumes(const VehicleTuning& tuning) {
    VehicleVolumes v;
    v.bodyCentre = {0.0f, tuning.groundClearance + tuning.bodySize.y * 0.5f, 0.0f};
    v.bodySize = tuning.bodySize + Vec3{2.0f * tuning.volumeMargin};
    v.endSize = tuning.endVolumeSize;
    const float endY = tuning.groundClearance + v.endSize.y * 0.5f;
    const float endZ = tuning.bodySize.z * 0.5f - v.endSize.z * 0.5f;
    v.noseCentre = {0.0f, endY, endZ};
    v.tailCentre = {0.0f, endY, -endZ};
    return v;
}

// The template keeps its own tuning, so it can outlive the caller's and be used repeatedly.
Engine::Template vehicleTemplate(VehicleTuning tuning) {
    return [tuning = std::move(tuning)](GameObject& root) { buildVehicle(root, tuning); };
}

}  // namespace kb
