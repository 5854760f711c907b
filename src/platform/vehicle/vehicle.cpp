#include "platform/vehicle/vehicle.hpp"

#include "platform/core/game_object.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/raycast_vehicle.hpp"
#include "platform/physics/rigidbody.hpp"

#include <algorithm>
#include <cmath>

namespace kb {

namespace {
constexpr float kGravity = 9.81f;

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

float Vehicle::maxSteerDegreesAt(float speed) const {
    const float top = spec_.topSpeedKmh / 3.6f;
    const float t = top > 0 ? std::clamp(std::fabs(speed) / top, 0.0f, 1.0f) : 0.0f;
    return spec_.maxSteerDegrees + (spec_.topSpeedSteerDegrees - spec_.maxSteerDegrees) * t;
}

Vec3 Vehicle::rearAxlePosition() const {
    return gameObject().transformPoint({0.0f, 0.0f, spec_.rearAxle});
}

void Vehicle::onPhysicsStep() {
    applyInput(engine().time().fixedDeltaTime());
}

void Vehicle::applyInput(float dt) {
    RaycastVehicle* w = wheels();
    if (!w || w->wheelCount() == 0) return;
    const VehicleInput& in = input();
    const float v = w->forwardSpeed();
    const float throttle = std::clamp(in.throttle, 0.0f, 1.0f);
    const float brake = std::clamp(in.brake, 0.0f, 1.0f);

    const float targetSteer = std::clamp(in.steer, -1.0f, 1.0f) * maxSteerDegreesAt(v);
    steerDegrees_ = approach(steerDegrees_, targetSteer, spec_.steerRateDegrees * dt);

    // Engine: full pull below the top speed, fading to nothing at it, so it never overshoots.
    const float pull = spec_.acceleration * spec_.mass;
    float force = 0.0f;
    if (throttle > 0.0f && brake == 0.0f) {
        if (!in.reverse) {
            const float top = spec_.topSpeedKmh / 3.6f;
            force = throttle * pull * std::clamp((top - v) / (0.08f * top), 0.0f, 1.0f);
        } else {
            const float top = spec_.reverseTopSpeedKmh / 3.6f;
            force = -throttle * pull * std::clamp((top + v) / (0.15f * top), 0.0f, 1.0f);
        }
    }

    const int n = w->wheelCount();
    // Brake values are the largest impulse per wheel and step that stops the wheel's contact point.
    const float perWheel = spec_.mass * dt / static_cast<float>(n);
    const float fullBrake = spec_.brakeDeceleration * perWheel;
    const bool hold = throttle == 0.0f && std::fabs(v) < spec_.holdSpeed;
    float wheelBrake = brake * fullBrake;
    if (throttle == 0.0f) wheelBrake = std::max(wheelBrake, spec_.coastDeceleration * perWheel);
    if (hold) wheelBrake = fullBrake;

    int driven = 0;
    for (int i = 0; i < n; ++i) driven += w->wheel(i).front != spec_.rearWheelDrive ? 1 : 0;
    for (int i = 0; i < n; ++i) {
        const bool front = w->wheel(i).front;
        const bool isDriven = front != spec_.rearWheelDrive;
        w->setSteering(i, front ? glm::radians(steerDegrees_) : 0.0f);
        const bool locked = in.handbrake && !front;
        // A wheel with engine force ignores its brake, so braking wheels get none.
        const bool pulling = isDriven && force != 0.0f && !locked;
        w->setEngineForce(i, pulling ? force / static_cast<float>(std::max(driven, 1)) : 0.0f);
        w->setBrake(i, pulling ? 0.0f : (locked ? fullBrake : wheelBrake));
    }
}

void Vehicle::onLateFrame() {
    RaycastVehicle* w = wheels();
    if (!w) return;
    for (int i = 0; i < w->wheelCount() && i < 4; ++i) {
        if (GameObject* visual = gameObject().find(kWheelNames[i]))
            visual->setPositionAndRotation(w->wheelPosition(i), w->wheelRotation(i));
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

void buildVehicle(GameObject& root, const VehicleSpec& spec) {
    Engine& engine = root.engine();
    if (root.name().empty()) root.setName(spec.name);
    root.setTag("Player");
    auto* rb = root.addComponent<Rigidbody>();
    rb->setMass(spec.mass);
    rb->setCenterOfMass(spec.centerOfMass);
    rb->setAngularDrag(spec.angularDrag);
    const float bodyMid = spec.groundClearance + spec.bodySize.y * 0.5f;
    root.addComponent<BoxCollider>(spec.bodySize, Vec3{0.0f, bodyMid, 0.0f});

    // Each wheel carries a quarter of the weight; the mount sits where that load leaves the wheel
    // touching the ground with the body at its rest height.
    auto* wheels = root.addComponent<RaycastVehicle>();
    const float sag = kGravity / (4.0f * spec.suspensionStiffness);
    const float mountY = spec.wheelRadius + spec.suspensionRestLength - sag;
    const float axles[2] = {spec.frontAxle, spec.rearAxle};
    for (int i = 0; i < 4; ++i) {
        WheelSettings w;
        const bool front = i < 2;
        w.connectionPoint = {(i % 2 == 0 ? -0.5f : 0.5f) * spec.track, mountY, axles[front ? 0 : 1]};
        w.radius = spec.wheelRadius;
        w.suspensionRestLength = spec.suspensionRestLength;
        w.maxSuspensionTravel = spec.suspensionTravel;
        w.suspensionStiffness = spec.suspensionStiffness;
        w.dampingCompression = spec.dampingCompression;
        w.dampingRelaxation = spec.dampingRelaxation;
        w.maxSuspensionForce = spec.mass * kGravity * 2.0f;
        w.frictionSlip = spec.frictionSlip;
        w.rollInfluence = spec.rollInfluence;
        w.front = front;
        wheels->addWheel(w);
        GameObject* visual = engine.createObject(kWheelNames[i], &root);
        visual->setLocalPosition(w.connectionPoint - Vec3{0.0f, w.suspensionRestLength - sag, 0.0f});
    }
    root.addComponent<Vehicle>(spec);

    const Vec3 margin{2.0f * spec.volumeMargin};
    volume(root, "collider", {0.0f, bodyMid, 0.0f}, spec.bodySize + margin);
    const Vec3 end = spec.endVolumeSize;
    const float endY = spec.groundClearance + end.y * 0.5f;
    const float endZ = spec.bodySize.z * 0.5f - end.z * 0.5f;
    volume(root, "front", {0.0f, endY, endZ}, end);
    volume(root, "back", {0.0f, endY, -endZ}, end);
}

Engine::Template vehicleTemplate(VehicleSpec spec) {
    return [spec = std::move(spec)](GameObject& root) { buildVehicle(root, spec); };
}

}  // namespace kb
