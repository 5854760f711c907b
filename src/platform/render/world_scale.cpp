/*
 * Picks the scale the 3D world is drawn at. frameTook adds up frame times and hands each full
 * window's mean to decide, which moves step_ along kSteps; scale reads the entry there. With a
 * fixed scale the frame times are ignored and scale returns the clamped value.
 */
#include "platform/render/world_scale.hpp"

#include <algorithm>

namespace kb::render {

WorldScale::WorldScale(float fixed)
    : automatic_(!(fixed > 0.0f)), fixed_(std::clamp(fixed, kSteps.back(), 1.0f)) {}

float WorldScale::scale() const {
    return automatic_ ? kSteps[static_cast<std::size_t>(step_)] : fixed_;
}

void WorldScale::frameTook(double seconds) {
    if (!automatic_) return;
    if (!(seconds >= 0.0) || seconds > kStallSeconds) {
        frames_ = 0;
        sum_ = 0.0;
        return;
    }
    sum_ += seconds;
    if (++frames_ < kWindow) return;
    const double mean = sum_ / frames_;
    frames_ = 0;
    sum_ = 0.0;
    decide(mean);
}

void WorldScale::decide(double meanSeconds) {
    const int lowest = static_cast<int>(kSteps.size()) - 1;
    // A step up that is taken back within two windows makes the next one wait twice as long.
    if (sinceRaise_ >= 0 && ++sinceRaise_ > 2) sinceRaise_ = -1;
    // A mean of 0.021 s gives 1.05 here, so it steps down; 0.018 s gives 0.9 here but 1.026
    // against 57, so the step stays.
    if (meanSeconds * kTooSlowFps > 1.0) {
        keptUp_ = 0;
        if (sinceRaise_ >= 0) {
            wait_ = std::min(wait_ * 2, kLongestWait);
            sinceRaise_ = -1;
        }
        step_ = std::min(step_ + 1, lowest);
        return;
    }
    if (meanSeconds * kKeepingUpFps > 1.0) {
        keptUp_ = 0;
        return;
    }
    if (step_ == 0 || ++keptUp_ < wait_) return;
    keptUp_ = 0;
    --step_;
    sinceRaise_ = 0;
}

}  // namespace kb::render
