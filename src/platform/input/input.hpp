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

// A game controller's sticks and buttons, already scaled: axes 0..1 or -1..1 past a dead zone.
struct GamepadState {
    bool connected = false;
    float steer = 0.0f;      // left stick x
    float throttle = 0.0f;   // right trigger
    float brake = 0.0f;      // left trigger
    bool handbrake = false;  // A / cross
    bool rewind = false;     // X / square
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

InputSnapshot snapshotOf(const KeyboardState& keys, const GamepadState& pad = {});
// The keys held now, plus those pressed since the last look even if already let go again: a tap
// shorter than a frame still reaches the game for one frame.
KeyboardState heldOrPressed(const KeyboardState& held, const KeyboardState& pressed);
// A raw stick or trigger reading (-32768..32767) as -1..1 with a dead zone around the rest position.
float axisValue(int raw);

}  // namespace kb::render
