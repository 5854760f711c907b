#pragma once
// The device's tilt, as the window backend reads it from an accelerometer (the handset's own, or a
// game controller's motion sensor). Without one, tilt steering has nothing to read and says so.

namespace kb {

class TiltSensor {
  public:
    // Whether a sensor reports now.
    static bool available();
    // Sideways tilt, -1 (left edge down) .. 1 (right edge down); 0 without a sensor.
    static float sideways();
    // The backend, every frame.
    static void report(bool available, float sideways);
    // Gravity along the device's x axis (m/s², +x to the right edge) as a sideways tilt.
    static float fromAcceleration(float x);

  private:
    static inline bool available_ = false;
    static inline float sideways_ = 0.0f;
};

}  // namespace kb
