#pragma once
// How much of the window's resolution the 3D world is drawn at. The widgets are always drawn at the
// window's own; the world, drawn smaller, is stretched over its view. Fixed, or following the frame
// time: where the world's pixels cost more than a frame allows (a software rasteriser in a browser),
// it steps down until the frames keep up, and tries a step up again after a while of frames at the
// full rate, waiting longer each time a step up proved too much.

#include <array>

namespace kb::render {

class WorldScale {
  public:
    // The scales it steps through, full resolution first.
    static constexpr std::array<float, 5> kSteps{1.0f, 0.875f, 0.75f, 0.625f, 0.5f};
    // Frames averaged for each decision.
    static constexpr int kWindow = 30;
    // Slower than this on average steps down; at least this fast counts as keeping up.
    static constexpr double kTooSlowFps = 50.0;
    static constexpr double kKeepingUpFps = 57.0;
    // A gap this long is a stall (a hidden page, a scene load), not a frame: the count starts over.
    static constexpr double kStallSeconds = 0.25;
    // Windows of frames that keep up before a step up; doubled after each step up that was taken back.
    static constexpr int kFirstWait = 4;
    static constexpr int kLongestWait = 64;

    // `fixed` in (0, 1]: always that scale; 0: follows the frame time, starting at full resolution.
    explicit WorldScale(float fixed = 1.0f);

    float scale() const;
    bool automatic() const { return automatic_; }
    // The time from the frame before to this one.
    void frameTook(double seconds);

  private:
    void decide(double meanSeconds);

    bool automatic_;
    float fixed_;
    int step_ = 0;
    int frames_ = 0;
    double sum_ = 0.0;
    int keptUp_ = 0;         // windows in a row at the full rate
    int wait_ = kFirstWait;  // windows to wait before the next step up
    int sinceRaise_ = -1;    // windows since the last step up, -1 when none is on trial
};

}  // namespace kb::render
