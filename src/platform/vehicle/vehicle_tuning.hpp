#pragma once
// The numbers of a drivable vehicle: body, wheels, engine, brakes, steering and its tagged volumes.
// One struct for every mode's vehicle; bus() gives the city bus.

#include <string>

#include "platform/core/math.hpp"

namespace kb {

struct VehicleTuning {
    std::string name = "Bus";

    // Body. The vehicle's origin is on the ground under the middle of its footprint; +z is forward.
    float mass = 11000.0f;                 // kg
    Vec3 bodySize{2.5f, 2.9f, 12.0f};      // width, height, length of the solid body
    float groundClearance = 0.45f;         // bottom of the body above the ground at rest
    Vec3 centerOfMass{0.0f, 0.75f, 0.2f};  // low, so it does not tip
    float angularDrag = 0.3f;

    // Wheels: two axles.
    float frontAxle = 3.7f;  // z of the front axle
    float rearAxle = -3.3f;  // z of the rear axle
    float track = 2.1f;      // distance between left and right wheels
    float wheelRadius = 0.5f;
    float suspensionRestLength = 0.35f;
    float suspensionTravel = 0.25f;
    float suspensionStiffness = 25.0f;  // per kg of body
    float dampingCompression = 3.0f;
    float dampingRelaxation = 4.5f;
    float frictionSlip = 1.3f;
    float rollInfluence = 0.04f;
    bool rearWheelDrive = true;

    // Driving.
    float topSpeedKmh = 60.0f;
    float acceleration = 1.8f;          // m/s² at full throttle from rest
    float brakeDeceleration = 7.0f;     // m/s² at full brake
    float maxSteerDegrees = 35.0f;      // at walking pace
    float topSpeedSteerDegrees = 9.0f;  // at top speed

    // Handling for parking (the vehicle file's "handling").
    float reverseTopSpeedKmh = 8.0f;
    float coastDeceleration = 0.5f;  // m/s² of rolling resistance and engine drag with no pedal pressed
    float holdSpeed = 0.3f;          // below this with no throttle the brakes hold it still (m/s)
    // A fresh press of the on-screen pedals or the keys creeps at no more than creepSpeedKmh for
    // creepSeconds, then pulls fully: taps make fine moves.
    float creepSpeedKmh = 4.0f;
    float creepSeconds = 0.7f;
    float steerRateDegrees = 360.0f;  // how fast the road wheels follow the steering, degrees per second
    float keySteerSeconds = 0.5f;     // keys and arrows: centre to full lock
    float steerReturnSeconds = 0.3f;  // keys and arrows let go: full lock back to centre

    // Engine and gearbox, for what the driver hears: engine speed at idle and at the top of each gear.
    float idleRpm = 650.0f;
    float maxRpm = 2300.0f;
    int gears = 4;

    // A tractor unit: behind a cab of cabLength at the nose the solid body is only a deck up to
    // deckHeight above the ground, so a trailer's front can stand over it; 0 keeps one box.
    float cabLength = 0.0f;
    float deckHeight = 0.0f;
    // The fifth wheel a trailer's kingpin couples to, in the vehicle's frame; only with hasFifthWheel.
    bool hasFifthWheel = false;
    Vec3 fifthWheel{0.0f};

    // Tagged volumes: "collider" wraps the body, "front" and "back" sit at the nose and the tail.
    float volumeMargin = 0.1f;
    Vec3 endVolumeSize{2.0f, 1.2f, 0.8f};

    float wheelbase() const { return frontAxle - rearAxle; }
    float length() const { return bodySize.z; }

    static VehicleTuning bus() { return VehicleTuning{}; }
};

}  // namespace kb
