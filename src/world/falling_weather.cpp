#include "world/falling_weather.hpp"

#include <cmath>
#include <string>

#include "platform/core/engine.hpp"
#include "platform/media/render_model.hpp"

namespace content {

float FallingWeather::dice() {
    // Its own small generator: the level's seeded dice are never touched.
    dice_ = dice_ * 1664525u + 1013904223u;
    return static_cast<float>(dice_ >> 8) / static_cast<float>(1u << 24);
}

void FallingWeather::onStarted() {
    const bool snow = kind == WeatherKind::Snow;
    const kb::Color leafColours[] = {
        {0.78f, 0.36f, 0.10f, 1.0f}, {0.86f, 0.58f, 0.14f, 1.0f}, {0.60f, 0.22f, 0.08f, 1.0f}};
    auto snowMaterial = kb::makeMaterial("Snowflake", {0.96f, 0.97f, 1.0f, 1.0f});
    snowMaterial->setColor("_EmissionColor", {0.25f, 0.25f, 0.28f, 1.0f});
    std::vector<kb::MaterialRef> leaves;
    for (const kb::Color& c : leafColours) leaves.push_back(kb::makeMaterial("Leaf", c));
    for (int i = 0; i < count; ++i) {
        kb::GameObject* o = engine().createObject(snow ? "Snowflake" : "Leaf", &gameObject());
        auto* mesh = o->addComponent<kb::MeshRenderer>();
        mesh->castsShadow = false;
        if (snow) {
            mesh->size = kb::Vec3{0.07f + 0.04f * dice()};
            mesh->setMaterial(snowMaterial);
        } else {
            mesh->size = {0.16f, 0.015f, 0.11f};
            mesh->setMaterial(leaves[static_cast<std::size_t>(i) % leaves.size()]);
            o->setLocalEulerAngles({360.0f * dice(), 360.0f * dice(), 360.0f * dice()});
        }
        const kb::Vec3 at{(dice() - 0.5f) * boxSide, dice() * boxHeight, (dice() - 0.5f) * boxSide};
        flakes_.push_back({o, at, snow ? 0.8f + 0.6f * dice() : 1.1f + 0.9f * dice(), 6.28f * dice()});
    }
}

void FallingWeather::onLateFrame() {
    const kb::Camera* camera = kb::Camera::main();
    if (!camera || flakes_.empty()) return;
    const float dt = engine().time().deltaTime();
    clock_ += dt;
    const kb::Vec3 eye = camera->gameObject().position();
    const bool snow = kind == WeatherKind::Snow;
    const float sway = snow ? 0.35f : 0.9f;
    // Flakes live in a box that wraps around the camera: what drifts out of one side comes in at the other.
    auto wrap = [&](float v, float centre) {
        const float half = 0.5f * boxSide;
        return centre + std::fmod(std::fmod(v - centre + half, boxSide) + boxSide, boxSide) - half;
    };
    for (Flake& f : flakes_) {
        f.at.y -= f.fall * dt;
        if (f.at.y < 0.0f) f.at.y += boxHeight;
        const float drift = sway * std::sin(1.3f * clock_ + f.phase);
        f.at.x = wrap(f.at.x + drift * dt, eye.x);
        f.at.z = wrap(f.at.z + 0.6f * drift * dt, eye.z);
        f.object->setLocalPosition(f.at);
        if (!snow) f.object->rotate({90.0f * dt, 40.0f * dt, 0.0f});
    }
}

FallingWeather* addFallingWeather(kb::GameObject& parent, WeatherKind kind, int count) {
    if (kind == WeatherKind::None || count <= 0) return nullptr;
    kb::GameObject* o = parent.engine().createObject("Weather", &parent);
    auto* weather = o->addComponent<FallingWeather>();
    weather->kind = kind;
    weather->count = count;
    return weather;
}

}  // namespace content
