#pragma once
// A drawn part of the scenery or a vehicle: a child object with one mesh renderer and its own material.

#include <string>

#include "platform/core/game_object.hpp"
#include "platform/core/math.hpp"
#include "platform/media/render_model.hpp"

namespace content {

// A child of `parent` at local `at`, drawing `shape` at `size`; a glow other than black is the
// material's emission colour, so it shows in shade too.
kb::GameObject* meshPart(kb::GameObject& parent, const std::string& name, kb::MeshShape shape, kb::Vec3 size,
                         kb::Vec3 at, kb::Color color, kb::Color glow = kb::colors::black);

// A mesh renderer with a material of its own on `o` itself.
kb::MeshRenderer* addMesh(kb::GameObject& o, kb::MeshShape shape, kb::Vec3 size, const std::string& material,
                          kb::Color color);

// A box part: the vehicles' bodies, windows and trim are built of these.
inline kb::GameObject* block(kb::GameObject& parent, const std::string& name, kb::Vec3 size, kb::Vec3 at,
                             kb::Color color, kb::Color glow = kb::colors::black) {
    return meshPart(parent, name, kb::MeshShape::Box, size, at, color, glow);
}

// The colours every vehicle shares.
inline constexpr kb::Color kGlass{0.13f, 0.17f, 0.23f, 1.0f};
inline constexpr kb::Color kTrim{0.14f, 0.14f, 0.15f, 1.0f};
inline constexpr kb::Color kTyre{0.08f, 0.08f, 0.09f, 1.0f};
inline constexpr kb::Color kHub{0.70f, 0.71f, 0.73f, 1.0f};

// The colour darker or lighter by `factor`, its opacity kept.
inline kb::Color shaded(kb::Color c, float factor) {
    return {c.r * factor, c.g * factor, c.b * factor, c.a};
}

}  // namespace content
