#include "platform/vehicle/tilt_sensor.hpp"

#include <algorithm>

namespace kb {

bool TiltSensor::available() {
    return available_;
}

float TiltSensor::sideways() {
    return available_ ? sideways_ : 0.0f;
}

void TiltSensor::report(bool available, float sideways) {
    available_ = available;
    sideways_ = available ? std::clamp(sideways, -1.0f, 1.0f) : 0.0f;
}

float TiltSensor::fromAcceleration(float x) {
    // An accelerometer reads the push against gravity: with the right edge down it reads negative x.
    constexpr float kGravity = 9.80665f;
    return std::clamp(-x / kGravity, -1.0f, 1.0f);
}

}  // namespace kb
