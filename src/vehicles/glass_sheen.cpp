/*
 * Gathers a vehicle's glass parts once, then turns the scene's lighting and the main camera's
 * position into an emission colour for each active pane. addGlassSheen walks the object tree and
 * hands the list to the component, which does the rest in its late frame. Glass added later is not
 * picked up, so the look must be complete before that call. glows_ runs parallel to panes and
 * remembers the last colour written.
 */
#include "vehicles/glass_sheen.hpp"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

#include "platform/core/engine.hpp"
#include "platform/media/lighting.hpp"
#include "world/meshes.hpp"

namespace content {
namespace {

kb::Vec3 rgb(kb::Color c) {
    return {c.r, c.g, c.b};
}

void findGlass(kb::GameObject& o, std::vector<GlassSheen::Pane>& out) {
    for (kb::GameObject* child : o.children()) {
        if (const auto* mesh = child->getComponent<kb::MeshRenderer>();
            mesh && mesh->material() && mesh->material()->color() == kGlass) {
            // A flat pane faces along its own up; a box pane across its thinnest side; a band of side
            // windows through the body faces out of both sides.
            const kb::Vec3 s = mesh->size;
            // A band is wide across the body, so its thinnest side would mislead: at 2.5 x 0.9 x 8
            // that is y, which would make the side windows face the sky.
            const bool band = child->name() == "Windows" || child->name() == "SideWindows";
            const int thin = mesh->shape == kb::MeshShape::Plane  ? 1
                             : band || (s.x <= s.y && s.x <= s.z) ? 0
                                                                  : (s.y <= s.z ? 1 : 2);
            kb::Vec3 n{0.0f};
            n[thin] = 1.0f;
            out.push_back({child, n, const_cast<kb::MeshRenderer*>(mesh)});
        }
        findGlass(*child, out);
    }
}

}  // namespace

void GlassSheen::onLateFrame() {
    skip_ = !skip_;
    // The size test lets the first frame through, and keeps trying each frame while no camera
    // exists, because glows_ is sized only after one is found.
    if (skip_ && glows_.size() == panes.size()) return;
    const kb::Camera* camera = kb::Camera::main();
    if (!camera) return;
    const kb::Lighting& light = kb::sceneLighting(engine());
    const kb::Vec3 eye = camera->gameObject().position();
    const kb::Vec3 toSun = glm::length(light.toSun) > 1e-4f ? glm::normalize(light.toSun) : kb::kUp;
    const kb::Vec3 horizon = rgb(light.skyGradient ? light.skyHorizon : light.fog);
    const kb::Vec3 zenith = rgb(light.skyGradient ? light.skyZenith : light.sky);
    const kb::Vec3 sun = rgb(light.sun) * light.sunStrength;
    const kb::Vec3 cabin = rgb(light.cabinLight);
    const float sheen = std::clamp(light.glassSheen, 0.0f, 1.0f);
    glows_.resize(panes.size(), kb::colors::black);
    for (std::size_t i = 0; i < panes.size(); ++i) {
        kb::GameObject* pane = panes[i].object.get();
        if (!pane || !pane->activeInHierarchy()) continue;
        kb::MeshRenderer* mesh = panes[i].mesh.get();
        if (!mesh || !mesh->material()) continue;
        const kb::Vec3 centre = pane->position();
        kb::Vec3 n = pane->rotation() * panes[i].normal;
        const kb::Vec3 toEye = eye - centre;
        const float distance = glm::length(toEye);
        if (distance < 1e-3f) continue;
        const kb::Vec3 v = toEye / distance;
        if (glm::dot(n, v) < 0.0f) n = -n;
        const float facing = std::clamp(glm::dot(n, v), 0.0f, 1.0f);
        // More of the sky the flatter the glass is seen; what it mirrors is the sky above or the
        // darker street below.
        const float grazing = 1.0f - facing;
        // Seen head-on a pane mirrors a quarter of the sheen, edge-on all of it; at a facing of
        // 0.5 it is 0.25 + 0.75 * 0.125, about 0.34.
        const float reflects = sheen * (0.25f + 0.75f * grazing * grazing * grazing);
        const kb::Vec3 mirrored = glm::reflect(-v, n);
        const kb::Vec3 seen = mirrored.y >= 0.0f ? glm::mix(horizon, zenith, std::sqrt(mirrored.y))
                                                 : rgb(light.ambientGround) * 0.6f;
        // Cutting negatives off matters because an even power would make glass mirroring away from
        // the sun glint too. The lobe is narrow: a dot of 0.99 leaves about 0.67, 0.9 about 0.015.
        const float glint = std::pow(std::max(glm::dot(mirrored, toSun), 0.0f), 40.0f);
        const kb::Vec3 glow = cabin + seen * reflects + sun * (glint * sheen * 1.5f);
        const kb::Color c{glow.x, glow.y, glow.z, 1.0f};
        // Only a change worth seeing is written: a pane seen the same way keeps its cached colours.
        const kb::Color& was = glows_[i];
        // The comparison is with the last colour written, so slow drift adds up until it passes
        // the threshold. The property test forces a first write even for a nearly black glow.
        if (std::abs(was.r - c.r) + std::abs(was.g - c.g) + std::abs(was.b - c.b) < 0.004f &&
            mesh->material()->hasProperty("_EmissionColor"))
            continue;
        glows_[i] = c;
        mesh->material()->setColor("_EmissionColor", c);
    }
}

GlassSheen* addGlassSheen(kb::GameObject& vehicle) {
    std::vector<GlassSheen::Pane> panes;
    findGlass(vehicle, panes);
    if (panes.empty()) return nullptr;
    auto* sheen = vehicle.addComponent<GlassSheen>();
    sheen->panes = std::move(panes);
    return sheen;
}

}  // namespace content
