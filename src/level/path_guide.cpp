#include "level/path_guide.hpp"

#include <cmath>
#include <string>

#include "level/parking.hpp"
#include "platform/core/engine.hpp"
#include "platform/vehicle/trailer.hpp"
#include "platform/vehicle/vehicle.hpp"

namespace {

constexpr float kDashLength = 1.0f;
constexpr float kDashWidth = 0.3f;
constexpr float kOverRoad = 0.04f;

}  // namespace

kb::Vec2 pathPoint(const kb::VehicleTuning& tuning, float steerDegrees, kb::Vec2 point, float travel) {
    // Rolling without slip, the body turns about a point on the rear axle's line; the rear axle moves
    // on a circle of radius wheelbase / tan(steer) around it, every other point on its own circle.
    const kb::Vec2 fromAxle{point.x, point.y - tuning.rearAxle};
    const float curvature = std::tan(glm::radians(steerDegrees)) / tuning.wheelbase();
    const float turn = travel * curvature;  // heading change, positive to the right
    kb::Vec2 axle{0.0f, travel};
    if (std::fabs(curvature) > 1e-5f)
        axle = {(1.0f - std::cos(turn)) / curvature, std::sin(turn) / curvature};
    const kb::Vec2 along{std::sin(turn), std::cos(turn)}, across{std::cos(turn), -std::sin(turn)};
    return kb::Vec2{0.0f, tuning.rearAxle} + axle + fromAxle.x * across + fromAxle.y * along;
}

void PathGuide::show(bool on) {
    showing_ = on;
    for (const auto& d : dashes)
        if (kb::GameObject* o = d.get(); o && o->activeSelf() != on) o->setActive(on);
}

void PathGuide::onLateFrame() {
    const kb::GameObject* bus = bus_.get(engine());
    const kb::Vehicle* vehicle = bus ? bus->getComponent<kb::Vehicle>() : nullptr;
    const ParkingManager* bay = ParkingManager::Instance.get();
    const kb::MeshRenderer* marking =
        bay && bay->isActiveAndEnabled() && !bay->FinisheD ? bay->ParkRenderer.get() : nullptr;
    if (!vehicle || !marking || !paint || dashes.empty() || std::fabs(vehicle->speed()) >= slowerThan)
        return show(false);
    const kb::GameObject& mark = marking->gameObject();
    const kb::Vec3 toBay = mark.position() - bus->position();
    if (std::hypot(toBay.x, toBay.z) > reach) return show(false);

    const kb::VehicleTuning& t = vehicle->tuning();
    // The way it last went or was asked to go: standing still to change the wheel angle between two
    // moves backwards, the path stays behind it.
    const kb::VehicleInput& in = vehicle->input();
    if (vehicle->speed() < -0.3f || (in.reverse && in.throttle > 0.0f))
        backward_ = true;
    else if (vehicle->speed() > 0.3f || (!in.reverse && in.throttle > 0.0f))
        backward_ = false;
    const bool backward = backward_;
    // Backing with a trailer, where it goes is the trailer's to say, not the tractor's corners.
    if (backward && kb::trailerOf(engine(), *vehicle)) return show(false);
    show(true);
    const float end = backward ? -0.5f * t.bodySize.z : 0.5f * t.bodySize.z;
    const float travel = backward ? -ahead : ahead;
    // The vehicle's frame flattened onto the road at the marking's height.
    kb::Vec2 f{bus->forward().x, bus->forward().z};
    f = glm::length(f) > 1e-4f ? glm::normalize(f) : kb::Vec2{0.0f, 1.0f};
    const kb::Vec2 r{f.y, -f.x};
    const float y = mark.position().y + 0.5f * marking->size.y + kOverRoad;
    auto onRoad = [&](kb::Vec2 p) {
        return kb::Vec3{bus->position().x, y, bus->position().z} + kb::Vec3{r.x, 0.0f, r.y} * p.x +
               kb::Vec3{f.x, 0.0f, f.y} * p.y;
    };
    const std::size_t perSide = dashes.size() / 2;
    const float steer = vehicle->steerDegrees();
    bool inside = true;
    for (std::size_t side = 0; side < 2; ++side) {
        const kb::Vec2 corner{(side == 0 ? -0.5f : 0.5f) * t.bodySize.x, end};
        for (std::size_t k = 0; k < perSide; ++k) {
            kb::GameObject* dash = dashes[side * perSide + k].get();
            if (!dash) continue;
            const float s = travel * (static_cast<float>(k) + 0.5f) / static_cast<float>(perSide);
            const float half = 0.5f * kDashLength * (backward ? -1.0f : 1.0f);
            const kb::Vec3 from = onRoad(pathPoint(t, steer, corner, s - half));
            const kb::Vec3 to = onRoad(pathPoint(t, steer, corner, s + half));
            dash->setPositionAndRotation(0.5f * (from + to), kb::lookRotation(to - from));
        }
        const kb::Vec3 last = mark.inverseTransformPoint(onRoad(pathPoint(t, steer, corner, travel)));
        inside = inside && std::fabs(last.x) <= 0.5f * marking->size.x;
    }
    if (endsInBay_ != inside || !paint->hasProperty("_EmissionColor")) {
        endsInBay_ = inside;
        const kb::Color c = inside ? inBay : offBay;
        // Lit almost wholly by its own light, so it keeps its colour in sun, shade and at night.
        paint->setColor(kb::Color{c.r * 0.2f, c.g * 0.2f, c.b * 0.2f, c.a});
        paint->setColor("_EmissionColor", kb::Color{c.r, c.g, c.b, 1.0f} * 0.85f);
    }
}

// The dashes and their paint.
void buildPathGuide(kb::Engine& e, PathGuide& guide, int perSide) {
    guide.paint = kb::makeMaterial("pathGuide", guide.offBay);
    for (int k = 0; k < 2 * perSide; ++k) {
        kb::GameObject* o = e.createObject("PathDash" + std::to_string(k), &guide.gameObject());
        auto* mesh = o->addComponent<kb::MeshRenderer>();
        mesh->size = {kDashWidth, 0.02f, kDashLength};
        mesh->castsShadow = false;
        mesh->setMaterial(guide.paint);
        o->setActive(false);
        guide.dashes.emplace_back(o);
    }
}
