#include "platform/render/input.hpp"

namespace kb::render {

InputSnapshot snapshotOf(const KeyboardState& keys) {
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
    return in;
}

}  // namespace kb::render
