/*
 * Carries an already loaded Environment over to the scene that was just built. addEnvironmentLook
 * queues applyEnvironment as an afterBuild hook, since it needs the ground and the vehicles to
 * exist. That function copies the light and sky values to a new scene object, hangs the falling
 * weather under it, then recolours the ground and the vehicles' lamps. Ground and lamps are found
 * by object name, so renaming those objects where they are built silently leaves them unchanged.
 */
#include "world/environment_look.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/engine.hpp"
#include "platform/media/lighting.hpp"
#include "world/falling_weather.hpp"
#include "world/gameplay_build.hpp"
#include "world/meshes.hpp"

namespace content {
namespace {

// Depth first through all descendants, but not `o` itself. Matches are appended, so the caller
// passes an empty list, and the search goes on below a match.
void findNamed(kb::GameObject& o, std::string_view name, std::vector<kb::GameObject*>& out) {
    for (kb::GameObject* child : o.children()) {
        if (child->name() == name) out.push_back(child);
        findNamed(*child, name, out);
    }
}

// A glow lying on the road: brightest in its middle, fading out at its rim.
void glowOnRoad(kb::GameObject& vehicle, const char* name, kb::Vec3 size, kb::Vec3 at, kb::Color light) {
    kb::GameObject* glow = meshPart(vehicle, name, kb::MeshShape::Disc, size, at, kb::colors::black, light);
    auto* mesh = glow->getComponent<kb::MeshRenderer>();
    // Additive drawing brightens the road beneath instead of covering it; a shadow cast by the
    // disc would darken the very spot it lights.
    mesh->additive = true;
    mesh->castsShadow = false;
}

// The head lamps' light thrown on the road ahead, and the tail lamps' red glow behind.
void addLightOnTheRoad(kb::GameObject& vehicle, const std::vector<kb::GameObject*>& heads,
                       const std::vector<kb::GameObject*>& tails) {
    // Lamp positions are taken into the vehicle's own frame, where +z is ahead, so the glows fit
    // vehicles of different sizes. Head lamps at x -1 and 1, z 5 give nose 5 and width 2; the beam
    // is then 4.6 wide, from 2 + 1.6 + 1, and centred at z 15.5. Without head lamps width stays 0
    // and the tail glow falls back to its minimum.
    float nose = 0.0f, tail = 0.0f, width = 0.0f;
    for (const kb::GameObject* lamp : heads) {
        const kb::Vec3 at = vehicle.inverseTransformPoint(lamp->position());
        nose = std::max(nose, at.z);
        width = std::max(width, 2.0f * std::abs(at.x));
    }
    for (const kb::GameObject* lamp : tails)
        tail = std::min(tail, vehicle.inverseTransformPoint(lamp->position()).z);
    if (!heads.empty()) {
        const float across = std::max(width + 1.6f, 3.0f);
        glowOnRoad(vehicle, "HeadlightBeam", {across + 1.0f, 1.0f, 24.0f}, {0.0f, 0.08f, nose + 10.5f},
                   {0.62f, 0.58f, 0.44f, 1.0f});
        // Lies slightly higher than the beam, so the two overlapping discs do not share a plane.
        glowOnRoad(vehicle, "HeadlightSpill", {across * 0.8f, 1.0f, 4.0f}, {0.0f, 0.09f, nose + 1.4f},
                   {0.30f, 0.28f, 0.21f, 1.0f});
    }
    if (!tails.empty())
        glowOnRoad(vehicle, "TailLightGlow", {std::max(width, 2.0f) + 0.6f, 1.0f, 2.6f},
                   {0.0f, 0.08f, tail - 1.0f}, {0.40f, 0.03f, 0.02f, 1.0f});
}

}  // namespace

// Meant to run once per build: a further call would create another environment object and, with
// headlights on, lay more glows over the first.
void applyEnvironment(GameplayBuild& b) {
    kb::Engine& e = *b.engine;
    const Environment& env = b.environment;
    kb::GameObject* environmentObject = e.createObject("Environment " + env.name);
    kb::Lighting* light = &environmentObject->addComponent<kb::SceneLighting>()->lighting;
    light->sky = env.sky;
    light->fog = env.fog;
    light->fogStart = env.fogStart;
    light->fogEnd = env.fogEnd;
    light->toSun = env.toSun;
    light->sun = env.sun;
    light->sunStrength = env.sunStrength;
    light->ambientSky = env.ambientSky;
    light->ambientGround = env.ambientGround;
    light->shadows = env.shadows;
    light->shadowStrength = env.shadowStrength;
    light->shadowDistance = env.shadowDistance;
    light->skyGradient = env.skyGradient;
    light->skyHorizon = env.skyHorizon;
    light->skyZenith = env.skyZenith;
    light->glassSheen = env.glassSheen;
    light->cabinLight = env.cabinLight;
    light->dust = env.dust;
    light->tyreMark = env.tyreMark;
    // The result may be null, when no weather is wanted or the amount is 0, and is not needed
    // here.
    addFallingWeather(*environmentObject,
                      env.weather == "snow"     ? WeatherKind::Snow
                      : env.weather == "leaves" ? WeatherKind::Leaves
                                                : WeatherKind::None,
                      env.weatherAmount);

    // The scene is still being built, so look the ground up by name among all its objects.
    for (kb::GameObject* o : e.objects())
        if (o->name() == "Grass")
            if (auto* mesh = o->getComponent<kb::MeshRenderer>()) mesh->material()->setColor(env.ground);

    // At night the buses drive with their lamps on, throwing light on the road ahead.
    for (const auto& v : b.vehicles) {
        // The handle reads as missing when its vehicle is gone.
        if (!v) continue;
        std::vector<kb::GameObject*> lamps;
        findNamed(*v, "Headlight", lamps);
        for (kb::GameObject* lamp : lamps)
            if (auto* mesh = lamp->getComponent<kb::MeshRenderer>())
                mesh->material()->setColor("_EmissionColor", env.night ? kb::Color{1.0f, 1.0f, 0.85f, 1.0f}
                                                                       : kb::Color{0.35f, 0.34f, 0.3f, 1.0f});
        std::vector<kb::GameObject*> tails;
        findNamed(*v, "TailLight", tails);
        for (kb::GameObject* lamp : tails)
            if (auto* mesh = lamp->getComponent<kb::MeshRenderer>())
                mesh->material()->setColor("_EmissionColor", env.night
                                                                 ? kb::Color{1.0f, 0.1f, 0.05f, 1.0f}
                                                                 : kb::Color{0.35f, 0.03f, 0.02f, 1.0f});
        // The lamps' own glow above follows night, while the light on the road follows headlights,
        // so a file can set them apart.
        if (env.headlights) addLightOnTheRoad(*v, lamps, tails);
    }
}

void addEnvironmentLook(GameplayOptions& options) {
    options.afterBuild.push_back(applyEnvironment);
}

}  // namespace content
