/*
 * Folds key and pad readings into one frame's driving values, keeping no state between calls. Keys
 * become full-strength axes first, then a connected pad may override them axis by axis.
 */
#include "platform/input/input.hpp"

#include <algorithm>
#include <cmath>

namespace kb::render {

InputSnapshot snapshotOf(const KeyboardState& keys, const GamepadState& pad) {
    InputSnapshot in;
    in.keys = keys;
    in.throttle = (keys.up || keys.w) ? 1.0f : 0.0f;
    in.brake = (keys.down || keys.s) ? 1.0f : 0.0f;
    // Both directions held cancel, as on a gamepad's digital pad.
    const bool left = keys.left || keys.a;
    const bool right = keys.right || keys.d;
    in.steer = (right ? 1.0f : 0.0f) - (left ? 1.0f : 0.0f);
    in.handbrake = keys.space;
    in.rewind = keys.r;
    if (pad.connected) {
        // Whichever says more wins, so a player can mix keyboard and pad.
        in.throttle = std::max(in.throttle, pad.throttle);
        in.brake = std::max(in.brake, pad.brake);
        // Steering is signed, so magnitudes are compared. A tie stays with the keys: right held
        // (1) against a stick at -1 gives 1.
        if (std::fabs(pad.steer) > std::fabs(in.steer)) in.steer = pad.steer;
        in.handbrake = in.handbrake || pad.handbrake;
        in.rewind = in.rewind || pad.rewind;
    }
    return in;
}

KeyboardState heldOrPressed(const KeyboardState& held, const KeyboardState& pressed) {
    KeyboardState k;
    k.up = held.up || pressed.up;
    k.down = held.down || pressed.down;
    k.left = held.left || pressed.left;
    k.right = held.right || pressed.right;
    k.w = held.w || pressed.w;
    k.a = held.a || pressed.a;
    k.s = held.s || pressed.s;
    k.d = held.d || pressed.d;
    k.space = held.space || pressed.space;
    k.r = held.r || pressed.r;
    return k;
}

float axisValue(int raw) {
    constexpr float kDeadZone = 8000.0f;
    const float v = static_cast<float>(raw);
    if (std::fabs(v) <= kDeadZone) return 0.0f;
    // Subtracting the dead zone makes the output grow from 0 at its edge instead of jumping: 20000
    // gives 12000 / 24767, about 0.48.
    const float scaled = (std::fabs(v) - kDeadZone) / (32767.0f - kDeadZone);
    // A reading of -32768 scales to just over 1, hence the cap; copysign restores the sign fabs
    // removed.
    return std::copysign(std::min(1.0f, scaled), v);
}

}  // namespace kb::render
