#pragma once
// Colliders: boxes, spheres, capsules and static triangle meshes, solid or trigger volumes. A collider
// belongs to the nearest Rigidbody on its object or above it; without one it is static scenery.

#include <cstdint>
#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/math.hpp"

namespace kb {

class Rigidbody;
namespace physics_detail {
struct ColliderRec;
struct WorldImpl;
}  // namespace physics_detail

// What a collider's shape is, in its object's local frame before the object's scale.
struct ShapeDesc {
    enum class Kind { Box, Sphere, Capsule, Mesh } kind = Kind::Box;
    Vec3 size{1.0f};                                      // box: full edge lengths
    float radius = 0.5f;                                  // sphere, capsule
    float height = 2.0f;                                  // capsule: end to end, caps included
    int axis = 1;                                         // capsule: 0 x, 1 y, 2 z
    const std::vector<Vec3>* vertices = nullptr;          // mesh
    const std::vector<std::uint32_t>* indices = nullptr;  // mesh: three per triangle
};

class Collider : public Component {
  public:
    ~Collider() override;

    // A trigger reports overlaps and pushes nothing.
    bool isTrigger() const { return trigger_; }
    void setTrigger(bool trigger);
    // Offset of the shape from the object's origin, in the object's local frame.
    Vec3 center() const { return center_; }
    void setCenter(Vec3 center);
    float friction() const { return friction_; }
    void setFriction(float friction);
    float restitution() const { return restitution_; }
    void setRestitution(float restitution);
    // Collision layer (0..31) of a static collider or a trigger; solid colliders of a body use the
    // body's layer.
    int layer() const { return layer_; }
    void setLayer(int layer);

    // The body this collider is part of, if any.
    Rigidbody* attachedRigidbody() const;

    virtual ShapeDesc shape() const = 0;

  protected:
    void onCreated() override;
    void onEnabled() override;
    void onDisabled() override;
    void onDestroyed() override;
    // Shape parameters changed: the world rebuilds the shape before the next step.
    void shapeChanged();
    // Anything else the world placed it by changed: it is synced again before the next step.
    void settingsChanged();

  private:
    friend struct physics_detail::WorldImpl;
    friend struct physics_detail::ColliderRec;

    bool trigger_ = false;
    Vec3 center_{0.0f};
    float friction_ = 0.6f;
    float restitution_ = 0.0f;
    int layer_ = 0;
    std::uint32_t shapeVersion_ = 0;
    std::uint32_t settingsVersion_ = 0;
    physics_detail::ColliderRec* rec_ = nullptr;  // owned by the world
};

class BoxCollider final : public Collider {
  public:
    BoxCollider() = default;
    explicit BoxCollider(Vec3 size, Vec3 center = Vec3{0.0f}, bool trigger = false);
    Vec3 size() const { return size_; }
    void setSize(Vec3 size);
    ShapeDesc shape() const override;

  private:
    Vec3 size_{1.0f};
};

class SphereCollider final : public Collider {
  public:
    SphereCollider() = default;
    explicit SphereCollider(float radius, Vec3 center = Vec3{0.0f}, bool trigger = false);
    float radius() const { return radius_; }
    void setRadius(float radius);
    ShapeDesc shape() const override;

  private:
    float radius_ = 0.5f;
};

// A capsule along one local axis; height runs end to end, caps included.
class CapsuleCollider final : public Collider {
  public:
    CapsuleCollider() = default;
    CapsuleCollider(float radius, float height, Vec3 center = Vec3{0.0f}, bool trigger = false);
    float radius() const { return radius_; }
    void setRadius(float radius);
    float height() const { return height_; }
    void setHeight(float height);
    int direction() const { return axis_; }
    void setDirection(int axis);
    ShapeDesc shape() const override;

  private:
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int axis_ = 1;
};

// Static triangle-mesh scenery (ground, roads, kerbs). On a Rigidbody it is ignored with a warning.
class MeshCollider final : public Collider {
  public:
    MeshCollider() = default;
    MeshCollider(std::vector<Vec3> vertices, std::vector<std::uint32_t> indices);
    void setMesh(std::vector<Vec3> vertices, std::vector<std::uint32_t> indices);
    const std::vector<Vec3>& vertices() const { return vertices_; }
    const std::vector<std::uint32_t>& indices() const { return indices_; }
    ShapeDesc shape() const override;

  private:
    std::vector<Vec3> vertices_;
    std::vector<std::uint32_t> indices_;
};

}  // namespace kb
