/*
 * Turns the last reported wheel, arrow, key, tilt and pedal state into one VehicleInput a frame
 * for the chosen vehicle, while the others in the list get a neutral one. The setters only store
 * values; onFrame swings keys and arrows through a SteerKeyRamp each, settles throttle, brake and
 * gear, and only then derives creep and speed limit from them, so that order matters. Trailer
 * requests act at once, outside the frame, on the vehicle index() names at that moment.
 */
#include "platform/vehicle/touch_input.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.hpp"
#include "platform/store/prefs.hpp"
#include "platform/vehicle/tilt_sensor.hpp"
#include "platform/vehicle/trailer.hpp"

namespace kb {

std::function<int()>& VehicleTouchInput::defaultVehicleIndex() {
    static std::function<int()> hook;
    return hook;
}

std::function<void()>& VehicleTouchInput::defaultTrailerAttached() {
    static std::function<void()> hook;
    return hook;
}

void VehicleTouchInput::setTrailerAttachRequest(bool requested) {
    Vehicle* v = controlled();
    Trailer* coupled = v ? trailerOf(engine(), *v) : nullptr;
    // The request follows the coupling: a trailer that was parked or went away ended it.
    attachRequested_ = attachRequested_ && coupled;
    if (!requested) {
        // uncouple() refuses while the vehicle moves too fast; the request then stays on.
        if (coupled && coupled->uncouple()) attachRequested_ = false;
        return;
    }
    if (attachRequested_ || !v) return;
    // A trailer coupled by other means is taken over as it is: couple() would refuse it for
    // already having a vehicle, so it is skipped, yet the hook still runs.
    Trailer* trailer = coupled ? coupled : trailerInReach(engine(), *v);
    if (!trailer || (!coupled && !trailer->couple(*v))) return;
    attachRequested_ = true;
    if (trailerAttached) {
        trailerAttached();
    } else if (defaultTrailerAttached()) {
        defaultTrailerAttached()();
    }
}

bool VehicleTouchInput::trailerAttachRequested() const {
    // Checks the coupling afresh, because the flag is cleared only in setTrailerAttachRequest and
    // may outlast a trailer parked elsewhere.
    const Vehicle* v = controlled();
    return attachRequested_ && v && trailerOf(engine(), *v);
}

int VehicleTouchInput::index() const {
    if (vehicleIndex) return vehicleIndex();
    if (defaultVehicleIndex()) return defaultVehicleIndex()();
    return 0;
}

Vehicle* VehicleTouchInput::controlled() const {
    const int i = index();
    if (i < 0 || i >= static_cast<int>(vehicles.size())) return nullptr;
    return vehicles[static_cast<std::size_t>(i)].get();
}

float SteerKeyRamp::step(float held, float dt, const SteerKeyFeel& feel) {
    const float direction = held > 0.0f ? 1.0f : (held < 0.0f ? -1.0f : 0.0f);
    const float asked = std::min(std::fabs(held), 1.0f);
    if (direction != 0.0f && direction != direction_) {
        // A new press (or the other way): a tap's worth at once, more if the steering is already there.
        direction_ = direction;
        heldFor_ = 0.0f;
        // A press the same way while the value is still returning through 0.7 keeps 0.7; a press
        // left from full right lock lands on -0.4 at once. A stick asking for 0.3 gets 0.3, not
        // the tap's 0.4.
        value_ = direction * std::max(direction * value_, std::min(feel.tapSteer, asked));
    }
    const float tap = std::clamp(feel.tapSteer, 0.0f, 1.0f);
    // The second half keeps a released press alive until its tap time is up, without further
    // swing: a 0.05 s press still holds its 0.4 for about 0.2 s.
    if (direction_ != 0.0f && (direction == direction_ || heldFor_ < feel.tapSeconds)) {
        if (direction == direction_) reach_ = asked;
        const float before = heldFor_;
        heldFor_ += dt;
        // Past the tap, on towards what the press asks for, reaching full lock `fullSeconds` after it.
        const float swingSeconds = std::max(heldFor_ - std::max(before, feel.tapSeconds), 0.0f);
        // With a tap of 0.4, tapSeconds 0.2 and fullSeconds 0.5 the rate is 0.6 / 0.3 = 2 per
        // second, so the value is 0.6 at 0.3 s and 1 at 0.5 s. The floor avoids dividing by zero
        // when both times are equal.
        const float rate = (1.0f - tap) / std::max(feel.fullSeconds - feel.tapSeconds, 0.01f);
        const float target = direction_ * reach_;
        const float step = direction == direction_ ? rate * swingSeconds : 0.0f;
        value_ = value_ < target ? std::min(value_ + step, target) : std::max(value_ - step, target);
        return value_;
    }
    // Only a released press gets here, so `held` is 0 and the value returns to centre without
    // overshooting.
    direction_ = 0.0f;
    const float back = feel.returnSeconds > 0.0f ? dt / feel.returnSeconds : 1.0f;
    value_ = value_ < held ? std::min(value_ + back, held) : std::max(value_ - back, held);
    return value_;
}

void VehicleTouchInput::onDisabled() {
    throttle_ = brake_ = accelerator_ = brakePedal_ = 0.0f;
    reverse_ = handbrake_ = false;
    pressedGas_ = pressedBrake_ = false;
    input_ = VehicleInput{};
    rule_ = PedalRule{};
    pushed_ = 0.0f;
    creeping_ = ramping_ = false;
    for (const Ref<Vehicle>& v : vehicles)
        if (Vehicle* vehicle = v.get()) vehicle->setPlayerInput(VehicleInput{});
}

void VehicleTouchInput::onFrame() {
    // Read every frame, so a change in the settings takes effect at once; unknown values change nothing.
    const int type = prefs().getInt(kControlTypeKey, 0);
    if (type >= 0 && type <= 2) mode_ = static_cast<ControlMode>(type);
    if (GameObject* arrows = arrowButtons.get()) arrows->setActive(mode_ == ControlMode::Arrows);
    if (GameObject* wheelObject = steeringWheel.get()) wheelObject->setActive(mode_ == ControlMode::Wheel);

    const float dt = engine().time().deltaTime();
    Vehicle* driven = controlled();
    const VehicleTuning fallback;
    const VehicleTuning& tuning = driven ? driven->tuning() : fallback;

    // Keys and arrows: a tap steers a fixed amount, a hold swings on to full lock, let go it comes back.
    const SteerKeyFeel feel{tapSteer, tapSeconds, tuning.keySteerSeconds, tuning.steerReturnSeconds};
    const float keySwing = keySwing_.step(keySteer_, dt, feel);
    const float arrowSwing = arrowSwing_.step(
        mode_ == ControlMode::Arrows ? (right_ ? 1.0f : 0.0f) - (left_ ? 1.0f : 0.0f) : 0.0f, dt, feel);
    // Stays true until the swing is back at exactly 0, so wheel or tilt takes over only after the
    // keys have recentred.
    const bool keys = keySwing != 0.0f;

    float steer = 0.0f;
    switch (mode_) {
        case ControlMode::Wheel:
            steer = keys ? keySwing : wheel_;
            break;
        case ControlMode::Arrows:
            steer = arrowSwing + keySwing;
            break;
        case ControlMode::Tilt: {
            const float tilt = tiltSource ? tiltSource() : TiltSensor::sideways();
            // With the default settings a tilt of 0.04 is dropped, 0.3 steers 0.6, and from 0.5 on
            // the clamp below holds full lock.
            steer = keys ? keySwing : (std::fabs(tilt) < tiltDeadZone ? 0.0f : tilt * tiltSensitivity);
            break;
        }
    }
    swung_ = std::clamp(mode_ == ControlMode::Arrows ? steer : keySwing, -1.0f, 1.0f);
    input_.steer = std::clamp(steer, -1.0f, 1.0f);
    if (ruled_) {
        const PedalOutput out = rule_.step(accelerator_, brakePedal_, driven ? driven->speed() : 0.0f, dt);
        throttle_ = out.throttle;
        brake_ = out.brake;
        reverse_ = out.reverse;
    }
    input_.throttle = std::clamp(throttle_, 0.0f, 1.0f);
    input_.brake = std::clamp(brake_, 0.0f, 1.0f);
    input_.handbrake = handbrake_;
    input_.reverse = reverse_;

    // A push from walking pace creeps first, then the speed it may reach rises gently; letting go,
    // or changing the direction, starts the count anew.
    const float speedKmh = driven ? std::fabs(driven->speedKmh()) : 0.0f;
    if (input_.throttle <= 0.0f || pushedReverse_ != input_.reverse) {
        pushed_ = 0.0f;
        creeping_ = false;
        ramping_ = false;
        pushedReverse_ = input_.reverse;
    }
    input_.limitKmh = 0.0f;
    if (input_.throttle > 0.0f) {
        // pushed_ is still 0 at the start of a push, so creep and ramp are chosen from the speed
        // at that moment, not from the speed gained later.
        if (pushed_ == 0.0f) {
            creeping_ = speedKmh < tuning.creepSpeedKmh;
            ramping_ = speedKmh < pickUpKmh;
            rampFrom_ = std::max(speedKmh, tuning.creepSpeedKmh);
        }
        pushed_ += dt;
        if (pushed_ > tuning.creepSeconds) creeping_ = false;
        if (ramping_) {
            const float t = std::max(pushed_ - tuning.creepSeconds, 0.0f);
            // From 5 km/h with both rates at 1, the limit 4 s after the creep is 5 + 4 + 8 = 17
            // km/h. Once it would reach top speed the ramp ends for this push and limitKmh stays
            // 0.
            const float limit = rampFrom_ + rampKmhPerSecond * t + 0.5f * rampGrowthKmhPerSecond * t * t;
            if (limit >= tuning.topSpeedKmh)
                ramping_ = false;
            else
                input_.limitKmh = limit;
        }
    }
    input_.creep = creeping_;

    const int chosen = index();
    for (std::size_t i = 0; i < vehicles.size(); ++i)
        if (Vehicle* v = vehicles[i].get())
            v->setPlayerInput(static_cast<int>(i) == chosen ? input_ : VehicleInput{});
}

}  // namespace kb
