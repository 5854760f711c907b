#pragma once
// The look of a level scene, from its environment file: sky, fog, sun and ambient light, the colours of
// the ground, foliage and roofs, snow, autumn leaves, and what is lit at night.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.hpp"
#include "platform/media/render_model.hpp"

namespace content {

struct Environment {
    std::string name = "Day";
    kb::Color sky{0.53f, 0.70f, 0.86f, 1.0f};
    kb::Color fog{0.70f, 0.78f, 0.86f, 1.0f};
    float fogStart = 150.0f;  // metres from the camera
    float fogEnd = 600.0f;
    kb::Vec3 toSun{-0.35f, 0.85f, -0.40f};
    kb::Color sun{1.0f, 0.96f, 0.88f, 1.0f};
    float sunStrength = 0.62f;
    kb::Color ambientSky{0.46f, 0.50f, 0.58f, 1.0f};
    kb::Color ambientGround{0.30f, 0.29f, 0.27f, 1.0f};
    kb::Color ground{0.34f, 0.47f, 0.29f, 1.0f};
    std::vector<kb::Color> foliage{{0.22f, 0.46f, 0.20f, 1.0f}, {0.30f, 0.52f, 0.22f, 1.0f}};
    kb::Color roof{0.45f, 0.42f, 0.40f, 1.0f};
    bool snow = false;             // white roofs, verges and tree crowns
    bool leaves = false;           // fallen leaves on the pavements and verges
    bool night = false;            // street lamps, the vehicles' head and tail lights and windows lit
    float litWindows = 0.0f;       // share of windows lit, 0 to 1
    bool shadows = false;          // the sun casts shadows
    float shadowStrength = 0.6f;   // share of the sun's light a shadow takes away
    float shadowDistance = 70.0f;  // metres from the camera that shadows reach
    std::string weather = "none";  // what falls from the sky: "none", "snow" or "leaves"
    int weatherAmount = 0;         // how many flakes or leaves fall around the view at once
    bool headlights = false;       // the vehicles' lamps throw light on the road (as at night, unless told)
    std::string ambience = "day-traffic";                // the street's sound bed: one of kAmbienceBeds
    bool skyGradient = false;                            // drawn when the file gives skyHorizon or skyZenith
    kb::Color skyHorizon{0.70f, 0.78f, 0.86f, 1.0f};     // the sky at the horizon (the fog when not given)
    kb::Color skyZenith{0.53f, 0.70f, 0.86f, 1.0f};      // straight overhead (the sky when not given)
    float glassSheen = 0.35f;                            // how much of the sky glass reflects, 0 to 1
    kb::Color cabinLight{0.0f, 0.0f, 0.0f, 1.0f};        // the light in the vehicles' windows (black: unlit)
    kb::Color dust{0.62f, 0.55f, 0.45f, 1.0f};           // what the tyres throw up
    kb::Color tyreMark{0.05f, 0.05f, 0.05f, 0.45f};      // marks braking leaves; the opacity how dark at most
    bool pathGuide = true;                               // near the bay, the path the wheel angle takes
    kb::Color pathGuideInBay{0.15f, 0.95f, 0.3f, 0.8f};  // ... where it ends within the bay's width
    kb::Color pathGuideOffBay{1.0f, 0.5f, 0.05f, 0.8f};  // ... where it ends beside it
    bool operator==(const Environment&) const = default;
};

// The street sound beds an environment may name.
inline constexpr const char* kAmbienceBeds[] = {"day-traffic", "night", "autumn-wind", "snow-quiet"};

struct EnvironmentFileResult {
    bool ok = false;
    Environment environment;
    std::vector<std::string> errors;  // each "file: /path: what"
    std::vector<std::string> warnings;
};

EnvironmentFileResult parseEnvironment(std::string_view text, const std::string& file);
EnvironmentFileResult loadEnvironmentFile(const std::filesystem::path& path);

// The environment `name` from `dir` (name + ".json"); a file that cannot be used is logged and the
// built-in day look is used instead, under that name.
Environment loadEnvironment(const std::filesystem::path& dir, const std::string& name);

}  // namespace content
