/*
 * Advances the clocks once per frame: the real clock by the full delta, the game clock by the
 * capped and scaled one.
 */
#include "platform/core/time.hpp"

#include <algorithm>

namespace kb {

void Time::beginFrame(Micros realDelta) {
    ++frame_;
    timeScale_ = requestedScale_;
    realDelta_ = realDelta < 0 ? 0 : realDelta;
    realClock_ += realDelta_;
    // With the default cap, a one-second stall gives 333333 microseconds.
    const Micros capped = std::min(realDelta_, maxDelta_);
    gameDelta_ = timeScale_ == 1.0f ? capped : toMicros(toSeconds(capped) * static_cast<double>(timeScale_));
    gameClock_ += gameDelta_;
}

}  // namespace kb
