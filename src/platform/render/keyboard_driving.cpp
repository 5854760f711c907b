/*
 * Turns held keys into pedal, steering and reverse commands, choosing between brake and throttle
 * by the vehicle's current speed. The result goes to the enabled touch controls if there are any,
 * else straight to a tagged player's vehicle.
 */
#include "platform/render/keyboard_driving.hpp"

#include "platform/core/engine.hpp"
#include "platform/vehicle/touch_input.hpp"

namespace kb::render {

VehicleInput drivingInput(const InputSnapshot& keys, float forwardSpeed) {
    VehicleInput in;
    in.steer = keys.steer;
    in.handbrake = keys.handbrake;
    const bool forward = keys.throttle > 0.0f;
    const bool back = keys.brake > 0.0f;
    if (forward && !back) {
        // Still rolling backwards: the forward key brakes until the speed is back within
        // kStoppedSpeed, then drives.
        if (forwardSpeed < -kStoppedSpeed)
            in.brake = 1.0f;
        else
            in.throttle = keys.throttle;
    } else if (back && !forward) {
        if (forwardSpeed > kStoppedSpeed) {
            in.brake = keys.brake;
        } else {
            // Reverse is a flag with a positive throttle: at rest, S held gives reverse with
            // throttle 1.
            in.reverse = true;
            in.throttle = keys.brake;
        }
    } else if (forward && back) {
        in.brake = 1.0f;
    }
    return in;
}

void KeyboardDriving::apply(Engine& engine, const InputSnapshot& keys) {
    const bool driving = keys.throttle > 0.0f || keys.brake > 0.0f || keys.steer != 0.0f || keys.handbrake;
    // The first frame after release still passes, sending zeros that let go of the pedals; later
    // idle frames write nothing over other input.
    if (!driving && !wasDriving_) return;
    wasDriving_ = driving;

    if (auto* touch = engine.findObjectOfType<VehicleTouchInput>(); touch && touch->enabled()) {
        const Vehicle* v = touch->controlled();
        // With no controlled vehicle the speed counts as 0, so the back key selects reverse.
        const VehicleInput in = drivingInput(keys, v ? v->speed() : 0.0f);
        touch->setPedals(in.throttle, in.brake);
        touch->setReverse(in.reverse);
        touch->setHandbrake(in.handbrake);
        // Whichever steering the settings chose, the keys turn it; tilt cannot be typed.
        touch->setWheel(in.steer);
        touch->setArrows(in.steer<0.0f, in.steer> 0.0f);
        return;
    }
    for (GameObject* player : engine.findAllWithTag("Player")) {
        if (auto* v = player->getComponent<Vehicle>(); v && v->isActiveAndEnabled()) {
            v->setPlayerInput(drivingInput(keys, v->speed()));
            return;
        }
    }
}

}  // namespace kb::render
