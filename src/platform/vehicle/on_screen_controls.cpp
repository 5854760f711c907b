/*
 * Turns pointer drags and held buttons into calls on the touch input, and shows its state back on
 * the same controls. The wheel sends its angle while dragged and while it springs back; the arrows
 * send only changes; the pedals send every frame while held and once more on release. Steering and
 * pedals that come from the keys are only displayed here, not written back, so the two sources do
 * not overwrite each other. Being disabled counts as letting go.
 */
#include "platform/vehicle/on_screen_controls.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.hpp"

namespace kb {
namespace {

float angleOf(const PointerEvent& e) {
    // Screen y points down; the wheel's angle counts counter-clockwise as seen.
    return glm::degrees(std::atan2(e.centre.y - e.screen.y, e.screen.x - e.centre.x));
}

}  // namespace

// The colour found on the first call is kept as the released look, so that call must come before
// anything else tints the image. After that the image and scale are touched only when the pressed
// state changes.
void PressedLook::show(GameObject* control, bool pressed) {
    Image* image = control ? control->getComponent<Image>() : nullptr;
    if (!image) return;
    if (!known_) {
        base_ = image->color;
        known_ = true;
    }
    if (pressed == pressed_) return;
    pressed_ = pressed;
    image->color = pressed ? Color{base_.r * 0.55f, base_.g * 0.55f, base_.b * 0.55f, 1.0f} : base_;
    control->setLocalScale(Vec3{pressed ? 0.92f : 1.0f});
}

// ---------------------------------------------------------------- wheel

void SteeringWheel::onPointerDown(const PointerEvent& e) {
    // Only the starting angle is noted, so the wheel does not jump to the finger: the drag adds
    // differences from here.
    lastAngle_ = angleOf(e);
    returning_ = false;
}

void SteeringWheel::onPointerDrag(const PointerEvent& e) {
    const float angle = angleOf(e);
    float delta = angle - lastAngle_;
    // The shorter way round, so crossing the left edge of the circle is no jump.
    if (delta > 180.0f) delta -= 360.0f;
    // Going from 175 to -175 degrees gives a raw delta of -350, which becomes a turn of +10.
    if (delta < -180.0f) delta += 360.0f;
    lastAngle_ = angle;
    rotation_ = std::clamp(rotation_ + delta, -maxDegrees, maxDegrees);
    apply();
}

void SteeringWheel::onFrame() {
    if (held()) {
        // Set on every held frame, so the first frame after release already finds the spring back
        // armed.
        returning_ = true;
        return;
    }
    // Steered by the keys: the wheel turns with them.
    if (const VehicleTouchInput* in = input.get(); in && in->swungSteer() != 0.0f) {
        // The signs are opposite: steering right is positive, while the rotation counts
        // counter-clockwise. The angle is set directly, because apply() would send the keys'
        // steering back as if the wheel had been dragged.
        rotation_ = -in->swungSteer() * maxDegrees;
        gameObject().setLocalEulerAngles({0.0f, 0.0f, rotation_});
        returning_ = false;
        return;
    }
    if (rotation_ != 0.0f && !returning_) {
        // Let go by the keys: it is centred with them.
        rotation_ = 0.0f;
        gameObject().setLocalEulerAngles({0.0f, 0.0f, 0.0f});
    }
    if (!returning_) return;
    const float step = returnDegreesPerSecond * engine().time().unscaledDeltaTime();
    // Each side stops exactly at 0, so the test for a finished return below can compare for
    // equality. From 270 degrees at 720 per second the return takes 0.375 s.
    rotation_ = rotation_ > 0.0f ? std::max(0.0f, rotation_ - step) : std::min(0.0f, rotation_ + step);
    apply();
    if (rotation_ == 0.0f) returning_ = false;
}

void SteeringWheel::onDisabled() {
    PointerHandler::onDisabled();
    returning_ = false;
    // A wheel already centred sends nothing, so steering from another source is left as it is.
    if (rotation_ == 0.0f) return;
    rotation_ = 0.0f;
    apply();
}

void SteeringWheel::apply() {
    gameObject().setLocalEulerAngles({0.0f, 0.0f, rotation_});
    // A wheel turned to -135 of 270 degrees sends 0.5, half steering to the right.
    if (VehicleTouchInput* in = input.get()) in->setWheel(maxDegrees > 0.0f ? -rotation_ / maxDegrees : 0.0f);
}

// ---------------------------------------------------------------- arrows

void SteeringArrows::onFrame() {
    const bool l = left && left->held();
    const bool r = right && right->held();
    const float keys = input ? input->swungSteer() : 0.0f;
    // A held arrow hides the keys' swing to the opposite side, so the two never both look pressed
    // because of the keys.
    leftLook_.show(left ? &left->gameObject() : nullptr, l || (!r && keys < 0.0f));
    rightLook_.show(right ? &right->gameObject() : nullptr, r || (!l && keys > 0.0f));
    if (l == wasLeft_ && r == wasRight_) return;
    wasLeft_ = l;
    wasRight_ = r;
    input->setArrows(l, r);
}

void SteeringArrows::onDisabled() {
    if (!wasLeft_ && !wasRight_) return;
    wasLeft_ = wasRight_ = false;
    if (VehicleTouchInput* in = input.get()) in->setArrows(false, false);
}

// ---------------------------------------------------------------- pedals

void DrivePedals::onFrame() {
    VehicleTouchInput& in = input.required();
    const bool gas = accelerator && accelerator->held();
    const bool stop = brake && brake->held();
    // The frame after release still enters here through wasHeld_ and sends zeros once; later
    // frames leave the pedals to other sources.
    if (gas || stop || wasHeld_) {
        in.pressPedals(gas ? 1.0f : 0.0f, stop ? 1.0f : 0.0f);
        in.setPedalsPressed(gas, stop);
    }
    wasHeld_ = gas || stop;
    gasLook_.show(accelerator ? &accelerator->gameObject() : nullptr, in.acceleratorPressed());
    brakeLook_.show(brake ? &brake->gameObject() : nullptr, in.brakePressed());
    if (GameObject* lamp = reverseLamp.get()) {
        // Lit in reverse; blinking while a held pedal waits at a standstill to change the direction.
        bool lit = in.currentInput().reverse;
        if (in.pedalWait() > 0.0f) {
            blink_ += engine().time().deltaTime() * waitBlinksPerSecond;
            // At 4 blinks a second, each 0.25 s cycle is lit for its first 0.125 s.
            lit = std::fmod(blink_, 1.0f) < 0.5f;
        } else {
            blink_ = 0.0f;
        }
        if (lamp->activeSelf() != lit) lamp->setActive(lit);
    }
}

void DrivePedals::onDisabled() {
    if (!wasHeld_) return;
    wasHeld_ = false;
    if (VehicleTouchInput* in = input.get()) {
        in->pressPedals(0.0f, 0.0f);
        in->setPedalsPressed(false, false);
    }
}

}  // namespace kb
