/*
 * Builds quaternions from Euler angles or a viewing direction, and reads angles back from them.
 * euler() and eulerAngles() must keep the same order, Ry * Rx * Rz, because the second picks
 * matrix entries that fit only that product. Angles are degrees outside and radians inside.
 */
#include "platform/core/math.hpp"

#include <cmath>

namespace kb {
namespace {

Quat axisAngle(float degrees, Vec3 axis) {
    return glm::angleAxis(glm::radians(degrees), axis);
}

float wrap360(float a) {
    a = std::fmod(a, 360.0f);
    if (a < 0.0f) a += 360.0f;
    return a;
}

}  // namespace

Quat euler(Vec3 d) {
    return axisAngle(d.y, kUp) * axisAngle(d.x, kRight) * axisAngle(d.z, kForward);
}

Vec3 eulerAngles(const Quat& q) {
    // Decompose R = Ry * Rx * Rz from the rotation matrix.
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    // m[col][row]; R(1,2) = -sin(x)
    const float sx = -m[2][1];
    float x, y, z;
    // Within about 0.8 degrees of straight up or down, cos(x), a factor of all four atan2
    // arguments here, is nearly 0 and y and z can't be told apart: (90, 30, 10) comes back as (90,
    // 20, 0).
    if (std::fabs(sx) < 0.9999f) {
        x = std::asin(sx);
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: fold everything into y.
        x = sx > 0 ? glm::half_pi<float>() : -glm::half_pi<float>();
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    return {wrap360(glm::degrees(x)), wrap360(glm::degrees(y)), wrap360(glm::degrees(z))};
}

Quat lookRotation(Vec3 forward, Vec3 up) {
    const float len = glm::length(forward);
    if (len < 1e-6f) return Quat{1, 0, 0, 0};
    const Vec3 f = forward / len;
    // The order matters: +y cross +z gives +x, while swapping them would point right to the left.
    Vec3 r = glm::cross(up, f);
    if (glm::length(r) < 1e-6f) {
        // Looking straight along `up`: any right vector will do.
        r = glm::cross(std::fabs(f.x) < 0.9f ? kRight : kForward, f);
    }
    r = glm::normalize(r);
    const Vec3 u = glm::cross(f, r);
    glm::mat3 m;
    m[0] = r;
    m[1] = u;
    m[2] = f;
    return glm::normalize(glm::quat_cast(m));
}

float angleBetween(const Quat& a, const Quat& b) {
    // q and -q are the same rotation, hence fabs; the fmin below keeps a dot rounded past 1 from
    // turning acos into NaN.
    const float d = std::fabs(glm::dot(glm::normalize(a), glm::normalize(b)));
    return glm::degrees(2.0f * std::acos(std::fmin(d, 1.0f)));
}

}  // namespace kb
