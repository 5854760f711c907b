#pragma once
// The on-screen driving controls that feed the touch input: a steering wheel turned by dragging, two
// arrow buttons, and the accelerator and brake pedals with the reverse lamp. Each writes only while it
// is used (and once when let go), so the keyboard and a game controller drive between.

#include "platform/core/component.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/ref.hpp"
#include "platform/ui/pointer.hpp"
#include "platform/ui/widgets.hpp"
#include "platform/vehicle/touch_input.hpp"

namespace kb {

// Shows a control pressed: its picture darkens while it is on, whoever presses it (a finger or a key).
class PressedLook {
  public:
    void show(GameObject* control, bool pressed);

  private:
    Color base_{colors::white};
    bool known_ = false;
    bool pressed_ = false;
};

// Turned by a pointer dragged round its centre, up to maxDegrees either way; springs back when let go.
class SteeringWheel final : public PointerHandler {
  public:
    Ref<VehicleTouchInput> input{"SteeringWheel.input"};
    float maxDegrees = 270.0f;
    float returnDegreesPerSecond = 720.0f;

    // Turned counter-clockwise in degrees (a right turn is negative).
    float rotation() const { return rotation_; }

  protected:
    void onPointerDown(const PointerEvent& e) override;
    void onPointerDrag(const PointerEvent& e) override;
    void onFrame() override;
    // Hidden while turned: it lets go at once, so no steering is left behind.
    void onDisabled() override;

  private:
    void apply();
    float rotation_ = 0.0f;
    float lastAngle_ = 0.0f;
    bool returning_ = false;
};

class SteeringArrows final : public Component {
  public:
    Ref<VehicleTouchInput> input{"SteeringArrows.input"};
    Ref<HoldButton> left{"SteeringArrows.left"};
    Ref<HoldButton> right{"SteeringArrows.right"};

  protected:
    void onFrame() override;
    void onDisabled() override;

  private:
    bool wasLeft_ = false;
    bool wasRight_ = false;
    PressedLook leftLook_;
    PressedLook rightLook_;
};

class DrivePedals final : public Component {
  public:
    Ref<VehicleTouchInput> input{"DrivePedals.input"};
    Ref<HoldButton> accelerator{"DrivePedals.accelerator"};
    Ref<HoldButton> brake{"DrivePedals.brake"};
    // Lit while the vehicle is in reverse, whoever put it there.
    Ref<GameObject> reverseLamp;
    // While a held pedal waits to change the direction, the lamp blinks this often a second.
    float waitBlinksPerSecond = 4.0f;

  protected:
    void onFrame() override;
    // Hidden (the turntable takes the controls away): a pedal held then is let go.
    void onDisabled() override;

  private:
    bool wasHeld_ = false;
    float blink_ = 0.0f;
    PressedLook gasLook_;
    PressedLook brakeLook_;
};

}  // namespace kb
