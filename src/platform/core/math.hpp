#pragma once
// Transform vocabulary: left-handed, +x right, +y up, +z forward, angles in degrees.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace kb {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

inline constexpr Vec3 kForward{0.0f, 0.0f, 1.0f};
inline constexpr Vec3 kRight{1.0f, 0.0f, 0.0f};
inline constexpr Vec3 kUp{0.0f, 1.0f, 0.0f};

// Euler (x, y, z) in degrees: z about Z first, then x about X, then y about Y (R = Ry * Rx * Rz).
Quat euler(Vec3 degrees);
inline Quat euler(float x, float y, float z) {
    return euler(Vec3{x, y, z});
}
// Angles in 0..360 that give back the rotation (not necessarily those that were written).
Vec3 eulerAngles(const Quat& q);
// Rotation whose forward is `forward` and whose up is as close to `up` as possible.
Quat lookRotation(Vec3 forward, Vec3 up = kUp);
// Angle between two rotations in degrees.
float angleBetween(const Quat& a, const Quat& b);

}  // namespace kb
