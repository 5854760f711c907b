#pragma once
// The on-screen driving controls: every frame the stored "ControlType" picks steering wheel (0), arrow
// buttons (1) or tilt (2), and the result drives the vehicle the game says it is driving.

#include <functional>
#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/ref.hpp"
#include "platform/vehicle/pedal_rule.hpp"
#include "platform/vehicle/vehicle.hpp"

namespace kb {

enum class ControlMode { Wheel = 0, Arrows = 1, Tilt = 2 };

// How a steering key or arrow button feels. A press answers at once with `tapSteer` of full lock and
// holds it for `tapSeconds` however short the press was, so every tap steers the same amount; held on,
// the steering swings on to full lock `fullSeconds` after the press; let go, it swings back to centre
// at `returnSeconds` per full lock.
struct SteerKeyFeel {
    float tapSteer = 0.4f;
    float tapSeconds = 0.2f;
    float fullSeconds = 0.5f;
    float returnSeconds = 0.3f;
};

// The steering one key pair (or the arrow pair) asks for, frame by frame.
class SteerKeyRamp {
  public:
    // `held` is what the keys say now: -1 left, 1 right, 0 none (a stick may give values between).
    float step(float held, float dt, const SteerKeyFeel& feel);
    float value() const { return value_; }

  private:
    float value_ = 0.0f;
    float direction_ = 0.0f;  // of the press being served, 0 when none
    float reach_ = 0.0f;      // how far that press asks to go, 0..1
    float heldFor_ = 0.0f;    // seconds since that press began
};

class VehicleTouchInput final : public Component {
  public:
    static constexpr const char* kControlTypeKey = "ControlType";

    // The vehicles the game can drive, by its vehicle index; the others get no input.
    std::vector<Ref<Vehicle>> vehicles;
    // Shown only while the arrow buttons steer.
    Ref<GameObject> arrowButtons;
    // Shown only while the steering wheel steers (optional).
    Ref<GameObject> steeringWheel;
    // Which vehicle to drive and what the trailer control does; unset, the game's installed defaults.
    std::function<int()> vehicleIndex;
    std::function<void()> trailerAttached;
    // Sideways tilt of the device, -1..1; unset, the device's own sensor (TiltSensor).
    std::function<float()> tiltSource;
    float tiltSensitivity = 2.0f;
    float tiltDeadZone = 0.05f;
    // What a tap on a steering key or arrow gives (the swing times come from the vehicle's tuning).
    float tapSteer = 0.4f;
    float tapSeconds = 0.2f;
    // A push that begins slower than pickUpKmh creeps at the vehicle's creep speed (or at the speed it
    // had) for the creep seconds, then the speed it may pull to rises by rampKmhPerSecond, itself
    // rising by rampGrowthKmhPerSecond each second: a held pedal gives a crawl that a driver can
    // let go of in time, and the bus's full pull a few seconds later.
    float pickUpKmh = 10.0f;
    float rampKmhPerSecond = 1.0f;
    float rampGrowthKmhPerSecond = 1.0f;

    // Installed once by the game: its chosen vehicle index and its trailer attach reaction.
    static std::function<int()>& defaultVehicleIndex();
    static std::function<void()>& defaultTrailerAttached();

    // The controls call these.
    void setWheel(float normalized) { wheel_ = normalized; }
    void setArrows(bool left, bool right) {
        left_ = left;
        right_ = right;
    }
    // The keys' steering, -1..1: swung towards at the vehicle's key rate whichever control is chosen
    // (tilt cannot be typed, so the keys steer then too).
    void setKeySteer(float steer) { keySteer_ = steer; }
    // The two pedals as a driver presses them (a finger or the keys), 0..1 each: every frame the
    // pedal rule (PedalRule) turns them into throttle, brake and gear at the vehicle's speed.
    void pressPedals(float accelerator, float brake) {
        accelerator_ = accelerator;
        brakePedal_ = brake;
        ruled_ = true;
    }
    // Throttle, brake and gear as they stand, past the pedal rule (a game controller's triggers, tests).
    void setPedals(float throttle, float brake) {
        throttle_ = throttle;
        brake_ = brake;
        ruled_ = false;
    }
    void setHandbrake(bool on) { handbrake_ = on; }
    void setReverse(bool on) {
        reverse_ = on;
        ruled_ = false;
    }
    // While a held pedal waits at a standstill to drive the other way, how far the wait is (0..1).
    float pedalWait() const { return ruled_ ? rule_.waiting() : 0.0f; }
    // The trailer attach/detach control. Asking to attach couples the driven vehicle to the trailer
    // in reach of its fifth wheel; the request turns true only then, and the hook runs. Asking to
    // detach parks the coupled trailer once the vehicle is (nearly) still.
    void setTrailerAttachRequest(bool requested);
    // True while the trailer it coupled is still coupled.
    bool trailerAttachRequested() const;

    ControlMode mode() const { return mode_; }
    const VehicleInput& currentInput() const { return input_; }
    // The steering the keys or the arrows have swung to now, -1..1; 0 when neither steers.
    float swungSteer() const { return swung_; }
    // A pedal is pressed now (by a finger or a key): for showing it.
    bool acceleratorPressed() const { return pressedGas_; }
    bool brakePressed() const { return pressedBrake_; }
    void setPedalsPressed(bool accelerator, bool brake) {
        pressedGas_ = accelerator;
        pressedBrake_ = brake;
    }
    // The vehicle driven now, if the index names one.
    Vehicle* controlled() const;

  protected:
    void onFrame() override;
    // Hidden with the controls (a turntable takes them away): the vehicles get no more input from
    // here, and what was pressed is let go.
    void onDisabled() override;

  private:
    int index() const;

    ControlMode mode_ = ControlMode::Wheel;
    VehicleInput input_;
    float wheel_ = 0.0f;
    bool left_ = false;
    bool right_ = false;
    float keySteer_ = 0.0f;
    SteerKeyRamp keySwing_;
    SteerKeyRamp arrowSwing_;
    float swung_ = 0.0f;
    bool pressedGas_ = false;
    bool pressedBrake_ = false;
    // How long the pedals have pushed one way, for the creep and the ramp after it.
    float pushed_ = 0.0f;
    bool creeping_ = false;
    bool ramping_ = false;
    bool pushedReverse_ = false;
    float rampFrom_ = 0.0f;  // km/h
    float throttle_ = 0.0f;
    float brake_ = 0.0f;
    bool handbrake_ = false;
    bool reverse_ = false;
    bool ruled_ = false;
    float accelerator_ = 0.0f;
    float brakePedal_ = 0.0f;
    PedalRule rule_;
    bool attachRequested_ = false;
};

}  // namespace kb
