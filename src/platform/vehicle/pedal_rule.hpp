#pragma once
// The pedals' rule: what the accelerator and the brake pedal (or the keys standing in for them) ask of
// the vehicle, by the way it rolls and how long they have been held.

namespace kb {

// What two pedals ask for: the brake pedal brakes while rolling forward and selects reverse from a
// stop; the accelerator does the mirror image while rolling backwards.
struct PedalOutput {
    float throttle = 0.0f;
    float brake = 0.0f;
    bool reverse = false;
};
// Below this speed (m/s) the vehicle counts as stopped, so the brake pedal selects reverse.
inline constexpr float kStoppedSpeed = 0.5f;
// What a fresh press of the pedals asks for at that speed.
PedalOutput pedalsFor(float accelerate, float brake, float forwardSpeed);

// The pedals held over time. A press that finds the vehicle rolling against it brakes, and once the
// vehicle stands it holds it there: a driver who only wanted to stop does not roll off the other way.
// Held on at a standstill for `changeSeconds`, or let go and pressed again, it drives the other way.
// A press that begins at a standstill or rolling its own way drives at once, as pedalsFor says.
class PedalRule {
  public:
    float changeSeconds = 0.6f;

    PedalOutput step(float accelerate, float brake, float forwardSpeed, float dt);
    // While a held pedal waits at a standstill to drive the other way: how far the wait is, 0..1
    // (for showing it); 0 otherwise.
    float waiting() const;

  private:
    int held_ = 0;           // 1 accelerator, -1 brake, 0 neither or both
    bool stopping_ = false;  // the held pedal is stopping the vehicle rather than driving it
    float stillFor_ = 0.0f;  // seconds it has held the vehicle standing
};

}  // namespace kb
