#pragma once
// The physics world of an engine: steps the simulation once per fixed step and turns its contacts into
// trigger enter/stay/exit and collision-begin callbacks. Created on first use by a body or collider.
//
// Contacts, delivered after each step (triggers first, then collisions):
// - a trigger meets any collider when at least one side belongs to a body, kinematic or not; a
//   collision needs a dynamic body on one side; scenery never meets scenery;
// - enter in the step the overlap starts, then one stay in every step it lasts (the enter step
//   included), exit in the first step it is gone;
// - receivers are both colliders' objects and, for a collider on a child, its body's object too; the
//   contact names the other collider's object and tag, and the other body's object;
// - a collider switched off (object deactivated, component disabled or destroyed) gives no exit to
//   either side, and contacts still pending with it in the same step are dropped; back on while
//   still overlapping, it enters anew;
// - Collision::relativeVelocity is the other side's velocity minus the receiver's side, as they
//   were before the step (so a crate falling onto the ground sees it coming up at it).

#include <cstdint>
#include <memory>
#include <optional>

#include "platform/core/engine.hpp"
#include "platform/core/math.hpp"

namespace kb {

class Collider;
class Rigidbody;
namespace physics_detail {
struct WorldImpl;
}

struct RaycastHit {
    Vec3 point{0.0f};
    Vec3 normal{0.0f};
    float distance = 0.0f;
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;  // the body the collider belongs to, if any
};

class PhysicsWorld final : public EngineSystem {
  public:
    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The engine's world, created and registered as a system on first call.
    static PhysicsWorld& of(Engine& engine);
    // The engine's world if it has one.
    static PhysicsWorld* find(const Engine& engine);

    Engine& engine() const { return engine_; }

    Vec3 gravity() const;
    void setGravity(Vec3 g);

    // Whether colliders on layers a and b (0..31) meet, for contacts and triggers alike. All do by
    // default. Changing it affects pairs that start meeting from the next step.
    void setLayerCollision(int a, int b, bool collide);
    bool layersCollide(int a, int b) const;

    // The nearest collider along the ray, triggers only when asked.
    std::optional<RaycastHit> raycast(Vec3 origin, Vec3 direction, float maxDistance,
                                      bool hitTriggers = false);

    // For tests and benchmarks.
    std::int64_t stepCount() const;
    int bodyCount() const;      // bodies in the simulation
    int colliderCount() const;  // colliders in the simulation
    int touchingPairs() const;  // trigger and collision pairs being tracked
    int collidersSynced() const;
    double bulletStepSeconds() const;  // time spent inside Bullet's own step so far  // colliders brought in
                                       // line with their objects before the last step

    // EngineSystem
    void physicsStep(double dt) override;

    physics_detail::WorldImpl& impl() const { return *impl_; }

  private:
    Engine& engine_;
    std::unique_ptr<physics_detail::WorldImpl> impl_;
};

}  // namespace kb
