/*
 * Turns two pedal values and the signed forward speed into throttle, brake and reverse. pedalsFor
 * judges a single moment; PedalRule::step adds memory, so a pedal that began by stopping the
 * vehicle goes on braking until the standstill has lasted long enough. Since step adds up dt, it
 * must be called once per time step.
 */
#include "platform/vehicle/pedal_rule.hpp"

#include <algorithm>
#include <cmath>

namespace kb {

PedalOutput pedalsFor(float accelerate, float brake, float forwardSpeed) {
    PedalOutput out;
    const bool forward = accelerate > 0.0f;
    const bool back = brake > 0.0f;
    if (forward && !back) {
        if (forwardSpeed < -kStoppedSpeed)
            out.brake = 1.0f;
        else
            out.throttle = accelerate;
    } else if (back && !forward) {
        if (forwardSpeed > kStoppedSpeed) {
            out.brake = brake;
        } else {
            out.reverse = true;
            out.throttle = brake;
        }
    } else if (forward && back) {
        // Both pedals together brake fully, however lightly they are pressed.
        out.brake = 1.0f;
    }
    return out;
}

PedalOutput PedalRule::step(float accelerate, float brake, float forwardSpeed, float dt) {
    const bool forward = accelerate > 0.0f;
    const bool back = brake > 0.0f;
    const int held = forward == back ? 0 : (forward ? 1 : -1);
    if (held == 0) {
        // Neither or both pedals end the wait, so the next single press is judged afresh.
        held_ = 0;
        stopping_ = false;
        stillFor_ = 0.0f;
        return pedalsFor(accelerate, brake, forwardSpeed);
    }
    // The accelerator held at -2 m/s gives 2, and so does the brake held at +2 m/s.
    const float against = -static_cast<float>(held) * forwardSpeed;  // > 0 rolling the other way
    if (held != held_) {
        held_ = held;
        stillFor_ = 0.0f;
        stopping_ = against > kStoppedSpeed;
    } else if (!stopping_ && against > kStoppedSpeed) {
        // Pushed back the other way (a slope, a bump): stop first, then the same wait.
        stopping_ = true;
        stillFor_ = 0.0f;
    }
    const float pressed = held > 0 ? accelerate : brake;
    if (stopping_) {
        // Time counts only below the stopped speed; rolling faster pauses the count.
        if (std::fabs(forwardSpeed) < kStoppedSpeed) stillFor_ += dt;
        if (stillFor_ < changeSeconds) return {0.0f, std::min(pressed, 1.0f), false};
        stopping_ = false;
    }
    return {pressed, 0.0f, held < 0};
}

float PedalRule::waiting() const {
    if (!stopping_ || stillFor_ <= 0.0f) return 0.0f;
    // With changeSeconds at 0.6, 0.3 s of standing gives 0.5.
    return changeSeconds > 0.0f ? std::min(stillFor_ / changeSeconds, 1.0f) : 1.0f;
}

}  // namespace kb
