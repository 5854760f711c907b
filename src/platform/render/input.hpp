#pragma once
// What the window's keyboard says, as the driving code wants it: throttle, brake, steering, handbrake
// and the held rewind key. No SDL here, so the game's packages can read it.

namespace kb::render {

// The keys the game listens to, held or not.
struct KeyboardState {
    bool up = false;
    bool down = false;
    bool left = false;
    bool right = false;
    bool w = false;
    bool a = false;
    bool s = false;
    bool d = false;
    bool space = false;
    bool r = false;
};

// One frame's driving input. Arrows and WASD are digital, so each axis is -1, 0 or 1.
struct InputSnapshot {
    float throttle = 0.0f;   // 0..1, up or W
    float brake = 0.0f;      // 0..1, down or S
    float steer = 0.0f;      // -1 left .. 1 right
    bool handbrake = false;  // space
    bool rewind = false;     // R held
    KeyboardState keys;
};

InputSnapshot snapshotOf(const KeyboardState& keys);

}  // namespace kb::render
