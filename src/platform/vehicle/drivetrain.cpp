/*
 * Works out engine speed, load and gear from the road speed and the pedals. An update settles the
 * direction first, then runs down the shift timer, moves at most one gear up or down, and last
 * lets the revs approach their target at a limited rate. Revs, gear and timer carry over from one
 * call to the next, so the calls must come in time order, each with its own dt.
 */
#include "platform/vehicle/drivetrain.hpp"

#include <algorithm>
#include <cmath>

#include "platform/vehicle/vehicle.hpp"

namespace kb {
namespace {
constexpr float kShiftSeconds = 0.35f;
}

float Drivetrain::gearTop(int gear) const {
    const VehicleTuning& t = *tuning_;
    if (gear < 0) return std::max(0.5f, t.reverseTopSpeedKmh / 3.6f);
    // The 4% margin leaves the engine at about 96% of its rev span at top speed in the highest
    // gear.
    const float top = std::max(1.0f, t.topSpeedKmh / 3.6f) * 1.04f;
    // Lower gears are closer together near the top, as in a real box.
    return top * std::pow(static_cast<float>(gear) / static_cast<float>(std::max(1, t.gears)), 0.85f);
}

void Drivetrain::update(float speed, const VehicleInput& input, float dt) {
    const VehicleTuning& t = *tuning_;
    const float idle = t.idleRpm;
    const float span = std::max(100.0f, t.maxRpm - t.idleRpm);
    const float throttle = std::clamp(input.throttle, 0.0f, 1.0f);
    const float brake = std::clamp(input.brake, 0.0f, 1.0f);
    EngineState& s = state_;

    if (input.reverse) {
        if (s.gear != -1) ++s.shifts;
        s.gear = -1;
    } else if (s.gear < 1) {
        ++s.shifts;
        s.gear = 1;
    }
    const float v = std::fabs(speed);
    auto rpmIn = [&](int gear) { return idle + span * std::clamp(v / gearTop(gear), 0.0f, 1.05f); };
    if (shiftLeft_ > 0.0f) shiftLeft_ = std::max(0.0f, shiftLeft_ - dt);
    if (s.gear > 0 && shiftLeft_ == 0.0f) {
        // Above half throttle a gear is held to 90% of the rev span, otherwise to 65%. The wide
        // gap down to 30% stops the box from hunting: a change from first to second at 65% lands
        // near 36%.
        const float up = idle + span * (throttle > 0.5f ? 0.9f : 0.65f);
        const float down = idle + span * 0.3f;
        if (s.gear < t.gears && rpmIn(s.gear) > up) {
            ++s.gear;
            ++s.shifts;
            shiftLeft_ = kShiftSeconds;
        } else if (s.gear > 1 && rpmIn(s.gear) < down) {
            --s.gear;
            ++s.shifts;
            shiftLeft_ = kShiftSeconds * 0.6f;
        }
    }
    s.shifting = shiftLeft_ > 0.0f;

    // Pulling away the clutch slips, so the engine revs above what the road speed alone would give.
    float target = std::max(rpmIn(s.gear), idle + span * 0.35f * throttle * (brake > 0.0f ? 0.0f : 1.0f));
    float load = brake > 0.0f ? 0.0f : throttle;
    if (v < 0.3f && throttle == 0.0f) load = 0.15f;  // idling holds a little load
    if (s.shifting) {
        load *= 0.15f;
        // The revs may fall during a shift but not climb.
        target = std::min(target, s.rpm);
    }
    // The whole span takes a third of a second to climb and half a second to fall.
    const float rise = 3.0f * span * dt;
    const float fall = 2.0f * span * dt;
    // Zero marks the first update, which starts from idle.
    if (s.rpm == 0.0f) s.rpm = idle;
    s.rpm = std::clamp(target, s.rpm - fall, s.rpm + rise);
    s.load = load;
}

}  // namespace kb
