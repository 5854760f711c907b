#include "platform/input/keyboard_driving.hpp"

#include "platform/core/engine.hpp"
#include "platform/vehicle/touch_input.hpp"

namespace kb::render {

VehicleInput drivingInput(const InputSnapshot& keys, float forwardSpeed) {
    VehicleInput in;
    in.steer = keys.steer;
    in.handbrake = keys.handbrake;
    // The keys are the pedals: the same rule as the on-screen ones.
    const PedalOutput pedals = pedalsFor(keys.throttle, keys.brake, forwardSpeed);
    in.throttle = pedals.throttle;
    in.brake = pedals.brake;
    in.reverse = pedals.reverse;
    return in;
}

void KeyboardDriving::apply(Engine& engine, const InputSnapshot& keys) {
    const bool driving = keys.throttle > 0.0f || keys.brake > 0.0f || keys.steer != 0.0f || keys.handbrake;
    if (!driving && !wasDriving_) return;
    wasDriving_ = driving;

    if (auto* touch = engine.findObjectOfType<VehicleTouchInput>(); touch && touch->enabled()) {
        // The keys are the pedals, under the same rule as the on-screen ones.
        touch->pressPedals(keys.throttle, keys.brake);
        touch->setHandbrake(keys.handbrake);
        touch->setPedalsPressed(keys.throttle > 0.0f, keys.brake > 0.0f);
        // Whichever steering the settings chose, the keys turn it at their own rate.
        touch->setKeySteer(keys.steer);
        return;
    }
    for (GameObject* player : engine.findAllWithTag("Player")) {
        if (auto* v = player->getComponent<Vehicle>(); v && v->isActiveAndEnabled()) {
            const PedalOutput pedals = rule_.step(keys.throttle, keys.brake, v->speed(),
                                                  static_cast<float>(engine.time().deltaTime()));
            VehicleInput in;
            in.steer = keys.steer;
            in.handbrake = keys.handbrake;
            in.throttle = pedals.throttle;
            in.brake = pedals.brake;
            in.reverse = pedals.reverse;
            v->setPlayerInput(in);
            return;
        }
    }
}

}  // namespace kb::render
