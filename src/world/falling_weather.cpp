/*
 * Fills a box with particles once, when the component starts, then moves them on each late frame.
 * flakes_ holds the motion and the renderer's list holds what is drawn; the two are filled
 * together and matched by index, so neither may be reordered or resized alone. With no main camera
 * the flakes simply stand still.
 */
#include "world/falling_weather.hpp"

#include <cmath>
#include <glm/geometric.hpp>
#include <iterator>

#include "platform/core/engine.hpp"

namespace content {

float FallingWeather::dice() {
    // Its own small generator: the level's seeded dice are never touched.
    dice_ = dice_ * 1664525u + 1013904223u;
    // The upper 24 bits fit a float exactly, so the result is at least 0 and always below 1.
    return static_cast<float>(dice_ >> 8) / static_cast<float>(1u << 24);
}

// Reads kind and count once, so addFallingWeather sets them before the component starts; a later
// change of count adds no flakes.
void FallingWeather::onStarted() {
    const bool snow = kind == WeatherKind::Snow;
    const kb::Color leafColours[] = {
        {0.78f, 0.36f, 0.10f, 1.0f}, {0.86f, 0.58f, 0.14f, 1.0f}, {0.60f, 0.22f, 0.08f, 1.0f}};
    const kb::Color snowColour{0.96f, 0.97f, 1.0f, 1.0f};
    const kb::Color snowGlow{0.25f, 0.25f, 0.28f, 1.0f};
    particles_ = gameObject().addComponent<kb::ParticleRenderer>();
    particles_->shape = kb::MeshShape::Box;
    for (int i = 0; i < count; ++i) {
        kb::ParticleRenderer::Particle p;
        if (snow) {
            p.size = kb::Vec3{0.07f + 0.04f * dice()};
            p.color = snowColour;
            p.glow = snowGlow;
        } else {
            p.size = {0.16f, 0.015f, 0.11f};
            p.color = leafColours[static_cast<std::size_t>(i) % std::size(leafColours)];
            const float x = 360.0f * dice(), y = 360.0f * dice(), z = 360.0f * dice();
            p.rotation = kb::euler({x, y, z});
        }
        const float x = (dice() - 0.5f) * boxSide, y = dice() * boxHeight, z = (dice() - 0.5f) * boxSide;
        const kb::Vec3 at{x, y, z};
        const float fall = snow ? 0.8f + 0.6f * dice() : 1.1f + 0.9f * dice();
        // A random phase of up to about one full turn keeps the flakes from swaying in step.
        flakes_.push_back({at, fall, 6.28f * dice()});
        p.position = at;
        particles_->particles.push_back(p);
    }
}

void FallingWeather::onLateFrame() {
    const kb::Camera* camera = kb::Camera::main();
    if (!camera || flakes_.empty() || !particles_) return;
    const float dt = engine().time().deltaTime();
    clock_ += dt;
    const kb::Vec3 eye = camera->gameObject().position();
    const bool snow = kind == WeatherKind::Snow;
    const float sway = snow ? 0.35f : 0.9f;
    // Flakes live in a box that wraps around the camera: what drifts out of one side comes in at the other.
    auto wrap = [&](float v, float centre) {
        const float half = 0.5f * boxSide;
        // fmod keeps the sign of its input, hence the added side and second fmod. With side 44 and
        // centre 100, v 77 gives -1, then 43, and lands at 121.
        return centre + std::fmod(std::fmod(v - centre + half, boxSide) + boxSide, boxSide) - half;
    };
    const kb::Quat tumble = kb::euler({90.0f * dt, 40.0f * dt, 0.0f});
    for (std::size_t i = 0; i < flakes_.size(); ++i) {
        Flake& f = flakes_[i];
        f.at.y -= f.fall * dt;
        // Adding the height instead of setting it keeps the overshoot: -0.02 becomes 15.98, so
        // flakes stay spread out.
        if (f.at.y < 0.0f) f.at.y += boxHeight;
        const float drift = sway * std::sin(1.3f * clock_ + f.phase);
        f.at.x = wrap(f.at.x + drift * dt, eye.x);
        f.at.z = wrap(f.at.z + 0.6f * drift * dt, eye.z);
        kb::ParticleRenderer::Particle& p = particles_->particles[i];
        p.position = f.at;
        // Normalised each frame, as rounding errors from repeated multiplication would otherwise
        // build up.
        if (!snow) p.rotation = glm::normalize(p.rotation * tumble);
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
