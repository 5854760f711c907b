#pragma once
// Rigid bodies: mass, kinematic switch, gravity, velocities and pose. The colliders on the body's object
// and on its children (down to the next body) make up its shape.

#include <cstdint>

#include "platform/core/component.hpp"
#include "platform/core/math.hpp"

namespace kb {

class PhysicsWorld;
namespace physics_detail {
struct BodyRec;
struct WorldImpl;
}  // namespace physics_detail

enum class ForceMode {
    Force,           // newtons, over the coming step
    Acceleration,    // m/s², mass ignored
    Impulse,         // newton-seconds, at once
    VelocityChange,  // m/s, at once, mass ignored
};

// Axes the solver may not move or turn the body along; setting the pose still works.
enum RigidbodyConstraints : std::uint32_t {
    FreezeNone = 0,
    FreezePositionX = 1u << 0,
    FreezePositionY = 1u << 1,
    FreezePositionZ = 1u << 2,
    FreezeRotationX = 1u << 3,
    FreezeRotationY = 1u << 4,
    FreezeRotationZ = 1u << 5,
    FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ,
    FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ,
    FreezeAll = FreezePosition | FreezeRotation,
};

// Dynamic bodies are moved by the simulation and write their pose to the object after every step; code
// that moves their object teleports them. Kinematic bodies follow their object's transform (set by
// code, a parent, or a rewind) and push dynamic ones out of the way; forces do not move them. A
// kinematic move of more than 2 m or 45 degrees in one step is a jump and pushes nothing along.
// Bodies never sleep.
class Rigidbody final : public Component {
  public:
    Rigidbody() = default;
    ~Rigidbody() override;

    float mass() const { return mass_; }
    void setMass(float kilograms);
    bool isKinematic() const { return kinematic_; }
    // Takes effect at the next physics step. Turning dynamic again starts from rest.
    void setKinematic(bool kinematic);
    bool useGravity() const { return useGravity_; }
    void setUseGravity(bool on);
    // Fraction of velocity lost per second, 0..1.
    float drag() const { return drag_; }
    void setDrag(float drag);
    float angularDrag() const { return angularDrag_; }
    void setAngularDrag(float drag);
    std::uint32_t constraints() const { return constraints_; }
    void setConstraints(std::uint32_t constraints);
    // In the object's local frame; the body turns about this point.
    Vec3 centerOfMass() const { return centerOfMass_; }
    void setCenterOfMass(Vec3 local);
    // Collision layer of the body's solid colliders (0..31); see PhysicsWorld::setLayerCollision.
    int layer() const { return layer_; }
    void setLayer(int layer);

    // World velocities; angular in radians per second. A kinematic body reports the velocity of its
    // last scripted move.
    Vec3 velocity() const;
    void setVelocity(Vec3 v);
    Vec3 angularVelocity() const;
    void setAngularVelocity(Vec3 w);
    Vec3 pointVelocity(Vec3 worldPoint) const;

    // Teleports: the body and its object jump there, with no velocity from the jump.
    Vec3 position() const;
    void setPosition(Vec3 world);
    Quat rotation() const;
    void setRotation(Quat world);
    // Kinematic moves: the body travels there during the next step and pushes what is in the way.
    void movePosition(Vec3 world);
    void moveRotation(Quat world);

    // Applied during the next physics step (call from a per-step callback for steady forces).
    void addForce(Vec3 force, ForceMode mode = ForceMode::Force);
    void addForceAtPosition(Vec3 force, Vec3 worldPoint, ForceMode mode = ForceMode::Force);
    void addTorque(Vec3 torque, ForceMode mode = ForceMode::Force);

    // Whether the body takes part in the simulation now (its object is active and a step has run).
    bool inWorld() const;

  protected:
    void onCreated() override;
    void onDestroyed() override;

  private:
    friend struct physics_detail::WorldImpl;
    friend struct physics_detail::BodyRec;

    float mass_ = 1.0f;
    bool kinematic_ = false;
    bool useGravity_ = true;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    std::uint32_t constraints_ = FreezeNone;
    Vec3 centerOfMass_{0.0f};
    int layer_ = 0;
    Vec3 velocity_{0.0f};
    Vec3 angularVelocity_{0.0f};
    std::uint32_t settingsVersion_ = 0;  // bumped by every setter the world applies lazily

    physics_detail::BodyRec* rec_ = nullptr;  // owned by the world
};

}  // namespace kb
