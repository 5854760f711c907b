/*
 * Lays tyre marks and dust puffs from two fixed pools of scene objects, made once at start and
 * reused in a ring, so nothing is created while driving. Each late frame first ages what is
 * showing, then reads the vehicle's input, speed and wheels to decide whether the rear wheels
 * leave marks or raise dust. A slot with a positive life is in use, and one shared count of such
 * slots lets an idle vehicle skip the ageing. The pools depend on the settings as they stand at
 * start.
 */
#include "vehicles/tyre_trails.hpp"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

#include "platform/core/engine.hpp"
#include "platform/media/lighting.hpp"
#include "platform/media/render_model.hpp"
#include "platform/physics/raycast_vehicle.hpp"
#include "platform/vehicle/vehicle.hpp"
#include "world/road_surface.hpp"

namespace content {
namespace {

// A mark lies just over the asphalt, under the shadows and the lamps' light.
constexpr float kMarkLift = 0.03f;
// Marks are laid in pieces about this long.
constexpr float kMarkPiece = 0.8f;

// Touches the material only when the clamped colour differs, so repeated calls with the same value
// cost no update.
void setOpacity(kb::GameObject& o, kb::Color colour, float opacity) {
    auto* mesh = o.getComponent<kb::MeshRenderer>();
    colour.a = std::clamp(opacity, 0.0f, 1.0f);
    if (mesh->material()->color() != colour) mesh->material()->setColor(colour);
}

}  // namespace

// Steps a generator that wraps at 32 bits and keeps its top 24, which a float holds exactly: the
// result runs from 0 up to, but never reaching, 1.
float TyreTrails::dice() {
    dice_ = dice_ * 1664525u + 1013904223u;
    return static_cast<float>(dice_ >> 8) / static_cast<float>(1u << 24);
}

void TyreTrails::onStarted() {
    vehicle_ = gameObject().getComponent<kb::Vehicle>();
    if (kb::Vehicle* v = vehicle_.get()) wheels_ = v->wheels();
    // In the world, not on the vehicle: marks stay where they were laid.
    kb::GameObject* holder = engine().createObject(gameObject().name() + " tyre trails");
    // The holder is no child of the vehicle, so it would outlive it; onDestroyed removes it
    // through this reference.
    holder_ = holder;
    auto make = [&](const char* name, kb::MeshShape shape, int count, std::vector<Trace>& out) {
        for (int i = 0; i < count; ++i) {
            kb::GameObject* o = engine().createObject(name, holder);
            auto* mesh = o->addComponent<kb::MeshRenderer>();
            mesh->shape = shape;
            mesh->castsShadow = false;
            // Clear until used: the renderer skips what is clear and unlit.
            mesh->setMaterial(kb::makeMaterial(name, {0.0f, 0.0f, 0.0f, 0.0f}));
            out.push_back({o});
        }
    };
    if (marks) make("TyreMark", kb::MeshShape::Box, kMarks, marks_);
    if (dust > 0.0f) make("Dust", kb::MeshShape::Sphere, kPuffs, puffs_);
}

void TyreTrails::onDestroyed() {
    if (kb::GameObject* holder = holder_.get()) engine().destroy(holder);
}

int TyreTrails::marksShowing() const {
    return static_cast<int>(
        std::count_if(marks_.begin(), marks_.end(), [](const Trace& t) { return t.life > 0; }));
}

int TyreTrails::puffsShowing() const {
    return static_cast<int>(
        std::count_if(puffs_.begin(), puffs_.end(), [](const Trace& t) { return t.life > 0; }));
}

// Takes the next slot in the ring, overwriting the oldest mark once all 96 are used: with two
// wheels marking, that is 48 pieces each, at least 38 m. The two points must differ, since the
// direction is divided by their distance; the caller lays nothing shorter than kMarkPiece.
void TyreTrails::layMark(kb::Vec3 from, kb::Vec3 to, float strength) {
    Trace& t = marks_[static_cast<std::size_t>(nextMark_)];
    nextMark_ = (nextMark_ + 1) % kMarks;
    // A slot still showing is already counted; counting it again would keep the total from
    // returning to 0.
    if (t.life <= 0.0f) ++showing_;
    const kb::Vec3 along = to - from;
    const float length = glm::length(along);
    t.object->setPositionAndRotation((from + to) * 0.5f, kb::lookRotation(along / length));
    t.object->getComponent<kb::MeshRenderer>()->size = {tyreWidth * 0.8f, 0.01f, length};
    t.age = 0.0f;
    t.life = markSeconds;
    // Stored without the scene colour's alpha, which fade multiplies in again from the current
    // lighting.
    t.opacity = strength;
    setOpacity(*t.object, kb::sceneLighting(engine()).tyreMark,
               strength * kb::sceneLighting(engine()).tyreMark.a);
}

void TyreTrails::puff(kb::Vec3 at, kb::Vec3 drift) {
    Trace& t = puffs_[static_cast<std::size_t>(nextPuff_)];
    nextPuff_ = (nextPuff_ + 1) % kPuffs;
    if (t.life <= 0.0f) ++showing_;
    t.object->setPosition(at);
    t.age = 0.0f;
    t.life = dustSeconds * (0.8f + 0.4f * dice());
    t.opacity = 0.4f * dust;
    t.velocity = drift + kb::Vec3{(dice() - 0.5f) * 0.8f, 0.5f + 0.5f * dice(), (dice() - 0.5f) * 0.8f};
    t.size = wheelRadius * (0.45f + 0.35f * dice());
    t.object->setLocalScale(kb::Vec3{t.size});
}

void TyreTrails::fade(Trace& t, float dt, bool rising) {
    if (t.life <= 0.0f) return;
    t.age += dt;
    const kb::Lighting& light = kb::sceneLighting(engine());
    if (t.age >= t.life) {
        t.life = 0.0f;
        --showing_;
        // Cleared explicitly, as later calls return at once for a slot with no life.
        setOpacity(*t.object, rising ? light.dust : light.tyreMark, 0.0f);
        return;
    }
    const float left = 1.0f - t.age / t.life;
    if (rising) {
        // A puff drifts up and out, growing as it thins.
        t.object->setPosition(t.object->position() + t.velocity * dt);
        // The floor at 0 keeps a long frame, over two thirds of a second, from turning the drift
        // around.
        t.velocity *= std::max(0.0f, 1.0f - 1.5f * dt);
        t.object->setLocalScale(kb::Vec3{t.size * (1.0f + 2.2f * (1.0f - left))});
        setOpacity(*t.object, light.dust, t.opacity * left);
    } else if (static_cast<int>(t.age * 10.0f) != static_cast<int>((t.age - dt) * 10.0f)) {
        // Marks fade in steps of a tenth of a second: no colour to send in between.
        setOpacity(*t.object, light.tyreMark, t.opacity * light.tyreMark.a * std::min(1.0f, 2.0f * left));
    }
}

void TyreTrails::onLateFrame() {
    const float dt = engine().time().deltaTime();
    if (dt <= 0.0f) return;
    if (showing_ > 0) {
        for (Trace& t : marks_) fade(t, dt, false);
        for (Trace& t : puffs_) fade(t, dt, true);
    }
    const kb::Vehicle* vehicle = vehicle_.get();
    const kb::RaycastVehicle* wheels = wheels_.get();
    // The rear wheels are read as indices 2 and 3, so fewer than four wheels leave nothing.
    if (!wheels || wheels->wheelCount() < 4) return;
    const kb::VehicleInput& input = vehicle->input();
    const float speed = vehicle->speed();
    const float pace = std::abs(speed);
    const kb::Vec3 back = -gameObject().forward();
    // The handbrake counts as full braking; the pedal's own value sets both whether a mark is laid
    // and how dark it is.
    const float markStrength = input.handbrake ? 1.0f : input.brake;
    const bool skids = marks && pace > markSpeed && markStrength >= markBrake;
    // Dust off the road, the more the faster; and from wheels spinning away from a standstill.
    float raised = 0.0f;
    if (dust > 0.0f) {
        const RoadSurface* road = RoadSurface::of(engine());
        const bool offRoad =
            road && wheels->wheelOnGround(2) &&
            (!road->onRoad(wheels->wheelPosition(2)) || !road->onRoad(wheels->wheelPosition(3)));
        const float spin = input.throttle > 0.8f && pace < 3.0f ? 0.5f : 0.0f;
        // Off the road dust starts at 0.5 m/s, is half at 3.5 and full from 6.5; wheelspin gives
        // half at least.
        raised = std::max(offRoad ? std::clamp((pace - 0.5f) / 6.0f, 0.0f, 1.0f) : 0.0f, spin);
    }
    // Fractions of a puff carry over between frames, so the rate doesn't depend on the frame rate:
    // full dust owes 28 a second, about 0.47 a frame at 60 frames a second.
    puffDebt_ += dust * raised * 28.0f * dt;
    for (int k = 0; k < 2; ++k) {
        const int w = 2 + k;  // the rear wheels
        if (!wheels->wheelOnGround(w)) {
            // Forgetting the last contact keeps a mark from being drawn across the gap when the
            // wheel lands again.
            lastContact_[static_cast<std::size_t>(k)].reset();
            continue;
        }
        kb::Vec3 contact = wheels->wheelPosition(w);
        contact.y -= wheelRadius - kMarkLift;
        auto& last = lastContact_[static_cast<std::size_t>(k)];
        if (!skids) {
            last.reset();
        } else if (!last) {
            last = contact;
        } else if (glm::distance(*last, contact) >= kMarkPiece) {
            // Each piece starts where the last one ended, so the line has no gaps: at 20 m/s and
            // 60 frames a second a wheel moves 0.33 m a frame and lays a 1 m piece every third
            // frame.
            layMark(*last, contact, std::clamp(markStrength, 0.0f, 1.0f));
            last = contact;
        }
    }
    while (puffDebt_ >= 1.0f && !puffs_.empty()) {
        puffDebt_ -= 1.0f;
        const int w = 2 + static_cast<int>(dice() * 2.0f) % 2;
        // The puff is already paid for, so a wheel in the air drops it and the loop still ends.
        if (!wheels->wheelOnGround(w)) continue;
        const kb::Vec3 at = wheels->wheelPosition(w) + back * (wheelRadius * 0.8f) +
                            kb::Vec3{0.0f, -wheelRadius * 0.5f, 0.0f};
        // Going forward at 10 m/s this is 3 back less 2 forward: the dust trails off at 1 m/s.
        puff(at, back * (0.3f * pace) + gameObject().forward() * (0.2f * speed));
    }
    // With no pool the loop above can't pay the debt off, so it is dropped here.
    if (puffs_.empty()) puffDebt_ = 0.0f;
}

TyreTrails* addTyreTrails(kb::GameObject& vehicle, const kb::VehicleShape& shape,
                          const kb::VehicleTuning& tuning) {
    // Returns null without adding a component, so callers must allow for that.
    if (shape.dust <= 0.0f && !shape.tyreMarks) return nullptr;
    auto* trails = vehicle.addComponent<TyreTrails>();
    trails->dust = shape.dust;
    trails->marks = shape.tyreMarks;
    trails->tyreWidth = shape.wheelWidth;
    trails->wheelRadius = tuning.wheelRadius;
    return trails;
}

}  // namespace content
