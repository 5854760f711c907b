#pragma once
// Snow or leaves falling around the camera: a few hundred small flakes that drift down through a box
// that follows the view and start again at its top, all drawn by one particle renderer. Only looks: no
// bodies, no colliders, and its own dice, so nothing of the level's play or its seeded randomness
// changes.

#include <cstdint>
#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/math.hpp"
#include "platform/media/render_model.hpp"

namespace content {

enum class WeatherKind { None, Snow, Leaves };

class FallingWeather final : public kb::Component {
  public:
    WeatherKind kind = WeatherKind::Snow;
    int count = 240;
    float boxSide = 44.0f;    // metres around the camera the flakes fill
    float boxHeight = 16.0f;  // from the ground up

    int flakeCount() const { return static_cast<int>(flakes_.size()); }
    // Where each flake is now, in the weather object's frame.
    const kb::ParticleRenderer* particles() const { return particles_; }

  protected:
    void onStarted() override;
    void onLateFrame() override;

  private:
    struct Flake {
        kb::Vec3 at;
        float fall;   // metres a second
        float phase;  // of its sway
    };
    float dice();
    std::vector<Flake> flakes_;
    kb::ParticleRenderer* particles_ = nullptr;
    std::uint32_t dice_ = 0x9e3779b9u;
    float clock_ = 0.0f;
};

// Adds the falling weather under `parent` (nothing for None).
FallingWeather* addFallingWeather(kb::GameObject& parent, WeatherKind kind, int count);

}  // namespace content
