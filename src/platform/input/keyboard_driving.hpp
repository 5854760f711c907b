#pragma once
// The keyboard as a driver: feeds arrows/WASD and space to the game's on-screen driving controls (or,
// without them, to the vehicle tagged "Player"), so a desktop player drives as a phone player does.
// Down brakes while rolling forward, holds the stopped vehicle and reverses from a stop (PedalRule);
// up does the mirror image.

#include "platform/input/input.hpp"
#include "platform/vehicle/on_screen_controls.hpp"
#include "platform/vehicle/vehicle.hpp"

namespace kb {
class Engine;
}

namespace kb::render {

// Below this speed (m/s) the pedals count the vehicle as stopped, so down selects reverse.
inline constexpr float kStoppedSpeed = kb::kStoppedSpeed;

// What the keys ask for when freshly pressed at that speed.
VehicleInput drivingInput(const InputSnapshot& keys, float forwardSpeed);

class KeyboardDriving {
  public:
    // Writes only while a driving key is held, and once more when the last one is let go, so presses on
    // the on-screen pedals and wheel still work between.
    void apply(Engine& engine, const InputSnapshot& keys);

  private:
    bool wasDriving_ = false;
    PedalRule rule_;  // without the on-screen controls
};

}  // namespace kb::render
