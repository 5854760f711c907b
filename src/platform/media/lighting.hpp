#pragma once
// The light of a scene, read by the renderer: the sky behind everything, distance fog, the sun and the
// ambient light from above and below. Without one in the scene the renderer's day look applies.

#include "platform/core/component.hpp"
#include "platform/core/math.hpp"
#include "platform/media/render_model.hpp"

namespace kb {

struct Lighting {
    Color sky{0.53f, 0.70f, 0.86f, 1.0f};
    Color fog{0.70f, 0.78f, 0.86f, 1.0f};
    float fogStart = 150.0f;
    float fogEnd = 600.0f;
    Vec3 toSun{-0.35f, 0.85f, -0.40f};  // normalised by the renderer
    Color sun{1.0f, 0.96f, 0.88f, 1.0f};
    float sunStrength = 0.62f;
    Color ambientSky{0.46f, 0.50f, 0.58f, 1.0f};
    Color ambientGround{0.30f, 0.29f, 0.27f, 1.0f};
    // The sun's shadows: how much of its light they take away (0 none), out to how far from the camera.
    bool shadows = false;
    float shadowStrength = 0.6f;
    float shadowDistance = 70.0f;
    // Shadows lie on the flat street, this high (just over the kerbs).
    float shadowHeight = 0.16f;
    // The sky from the horizon up to straight overhead, drawn behind everything when set; without it
    // the sky is the one colour above.
    bool skyGradient = false;
    Color skyHorizon{0.70f, 0.78f, 0.86f, 1.0f};
    Color skyZenith{0.32f, 0.52f, 0.80f, 1.0f};

    // What the vehicles' looks take from the scene: how much of the sky (and the sun's glint) their
    // glass reflects (0 none), the light inside their windows (black: unlit), the colour of the dust
    // their tyres throw up and of the marks they leave braking hard (its opacity how dark at most).
    float glassSheen = 0.35f;
    Color cabinLight = colors::black;
    Color dust{0.62f, 0.55f, 0.45f, 1.0f};
    Color tyreMark{0.05f, 0.05f, 0.05f, 0.45f};
};

class SceneLighting final : public Component, public Enlisted<SceneLighting> {
  public:
    Lighting lighting;

    void onEnabled() override { enlist(this); }
    void onDisabled() override { delist(); }
};

class Engine;
// The light of the engine's scene: that of its first enabled SceneLighting, the day look without one.
const Lighting& sceneLighting(const Engine& engine);

}  // namespace kb
