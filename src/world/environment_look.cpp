#include "world/environment_look.hpp"

#include "platform/core/engine.hpp"
#include "platform/media/lighting.hpp"
#include "world/gameplay_build.hpp"
#include "world/meshes.hpp"

namespace content {
namespace {

void findNamed(kb::GameObject& o, std::string_view name, std::vector<kb::GameObject*>& out) {
    for (kb::GameObject* child : o.children()) {
        if (child->name() == name) out.push_back(child);
        findNamed(*child, name, out);
    }
}

}  // namespace

void applyEnvironment(GameplayBuild& b) {
    kb::Engine& e = *b.engine;
    const Environment& env = b.environment;
    kb::Lighting* light =
        &e.createObject("Environment " + env.name)->addComponent<kb::SceneLighting>()->lighting;
    light->sky = env.sky;
    light->fog = env.fog;
    light->fogStart = env.fogStart;
    light->fogEnd = env.fogEnd;
    light->toSun = env.toSun;
    light->sun = env.sun;
    light->sunStrength = env.sunStrength;
    light->ambientSky = env.ambientSky;
    light->ambientGround = env.ambientGround;

    // The scene is still being built, so look the ground up by name among all its objects.
    for (kb::GameObject* o : e.objects())
        if (o->name() == "Grass")
            if (auto* mesh = o->getComponent<kb::MeshRenderer>()) mesh->material()->setColor(env.ground);

    // At night the buses drive with their lamps on, throwing light on the road ahead.
    for (const auto& v : b.vehicles) {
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
        if (env.night) {
            kb::GameObject* beam =
                meshPart(*v, "HeadlightBeam", kb::MeshShape::Box, {3.2f, 0.01f, 9.0f}, {0.0f, 0.06f, 10.5f},
                         {0.9f, 0.85f, 0.6f, 0.25f}, {0.45f, 0.42f, 0.28f, 1.0f});
            beam->setLocalEulerAngles({0.0f, 0.0f, 0.0f});
        }
    }
}

void addEnvironmentLook(GameplayOptions& options) {
    options.afterBuild.push_back(applyEnvironment);
}

}  // namespace content
