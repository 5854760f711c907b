#pragma once
// Frame time, game and real clocks, time scale. Clocks count integer microseconds so that a one-second
// wait lands on the frame where it is due, not one later.

#include <cstdint>

namespace kb {

using Micros = std::int64_t;

inline constexpr Micros toMicros(double seconds) {
    return static_cast<Micros>(seconds * 1e6 + (seconds >= 0 ? 0.5 : -0.5));
}
inline constexpr double toSeconds(Micros us) {
    return static_cast<double>(us) / 1e6;
}

class Time {
  public:
    // Game frame time: the real frame time capped at the maximum step, times the time scale. Inside a
    // physics step it reads as the fixed step.
    float deltaTime() const {
        return static_cast<float>(toSeconds(inPhysicsStep_ ? fixedStep_ : gameDelta_));
    }
    float unscaledDeltaTime() const { return static_cast<float>(toSeconds(realDelta_)); }
    double time() const { return toSeconds(inPhysicsStep_ ? physicsClock_ : gameClock_); }
    double realtimeSinceStartup() const { return toSeconds(realClock_); }
    float fixedDeltaTime() const { return static_cast<float>(toSeconds(fixedStep_)); }
    std::int64_t frameCount() const { return frame_; }

    // Reads back what was last set; the frame time follows it from the next frame.
    float timeScale() const { return requestedScale_; }
    void setTimeScale(float scale) { requestedScale_ = scale < 0 ? 0 : scale; }
    // The scale this frame's game time was computed with.
    float frameTimeScale() const { return timeScale_; }
    int targetFrameRate() const { return targetFrameRate_; }
    void setTargetFrameRate(int fps) { targetFrameRate_ = fps; }
    float maximumDeltaTime() const { return static_cast<float>(toSeconds(maxDelta_)); }
    void setMaximumDeltaTime(double seconds) { maxDelta_ = toMicros(seconds); }
    // A step of zero would never catch up with the game clock.
    void setFixedDeltaTime(double seconds) { fixedStep_ = toMicros(seconds) > 0 ? toMicros(seconds) : 1; }

    Micros gameClock() const { return gameClock_; }
    Micros realClock() const { return realClock_; }
    Micros gameDelta() const { return gameDelta_; }
    Micros physicsClock() const { return physicsClock_; }
    Micros fixedStep() const { return fixedStep_; }
    bool inPhysicsStep() const { return inPhysicsStep_; }

  private:
    friend class Engine;
    void beginFrame(Micros realDelta);

    Micros gameClock_ = 0;
    Micros realClock_ = 0;
    Micros physicsClock_ = 0;
    Micros gameDelta_ = 0;
    Micros realDelta_ = 0;
    Micros fixedStep_ = 20000;
    Micros maxDelta_ = 333333;
    float timeScale_ = 1.0f;
    float requestedScale_ = 1.0f;
    int targetFrameRate_ = -1;
    std::int64_t frame_ = 0;
    bool inPhysicsStep_ = false;
};

}  // namespace kb
