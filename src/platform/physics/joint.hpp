#pragma once
// A coupling between the body on this object and another body, the way a trailer's kingpin sits in a
// truck's fifth wheel: one point of each is held together and the bodies turn about it within the
// angle limits. Coupled bodies do not meet each other; after uncoupling they go on not meeting until
// they have come apart, so parts that overlap at the coupling never spring apart.

#include <cstdint>

#include "platform/core/component.hpp"
#include "platform/core/math.hpp"
#include "platform/core/ref.hpp"

namespace kb {

class Rigidbody;
namespace physics_detail {
struct JointRec;
struct WorldImpl;
}  // namespace physics_detail

class Joint final : public Component {
  public:
    Joint() = default;
    ~Joint() override;

    // `anchor` in this object's frame, `connectedAnchor` in the other body's object's frame. The
    // coupling acts from the next step on, while both bodies are in the simulation.
    void connect(Rigidbody& other, Vec3 anchor, Vec3 connectedAnchor);
    void disconnect();
    Rigidbody* connectedBody() const { return other_.get(); }
    Vec3 anchor() const { return anchor_; }
    Vec3 connectedAnchor() const { return connectedAnchor_; }

    // How far this body may turn against the other, radians: about x (pitch), y (yaw) and z (roll),
    // in the other body's frame. Equal limits lock the axis. Roll is kept within ±90 degrees.
    void setAngularLimits(Vec3 lower, Vec3 upper);
    Vec3 angularLowerLimit() const { return lower_; }
    Vec3 angularUpperLimit() const { return upper_; }

    // Whether the coupling holds in the simulation now.
    bool holding() const;

  protected:
    void onCreated() override;
    void onDestroyed() override;

  private:
    friend struct physics_detail::WorldImpl;

    Ref<Rigidbody> other_;
    Vec3 anchor_{0.0f};
    Vec3 connectedAnchor_{0.0f};
    Vec3 lower_{-0.35f, -1.4f, -0.1f};
    Vec3 upper_{0.35f, 1.4f, 0.1f};
    std::uint32_t version_ = 0;  // bumped by every change the world applies before the next step
    physics_detail::JointRec* rec_ = nullptr;  // owned by the world
};

}  // namespace kb
