#pragma once
// The way to the next stop: while the active bay (or, once the route is served, the finish) is off
// screen, an arrow at the top of the screen turns towards it and says how far it is.

#include <optional>

#include "platform/core/component.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/math.hpp"
#include "platform/core/ref.hpp"
#include "platform/core/tagged_object.hpp"
#include "platform/media/render_model.hpp"
#include "platform/ui/widgets.hpp"

class StopArrow : public kb::Component {
  public:
    // The widget that turns (drawn pointing up) and the distance under it.
    kb::Ref<kb::GameObject> arrow{"StopArrow.arrow"};
    kb::Ref<kb::Text> distanceText{"StopArrow.distanceText"};

    // Where the player should drive now: the active bay until it is served, else an active finish.
    std::optional<kb::Vec3> target() const;
    // Ground distance from the bus to the target, metres.
    float distance() const { return distance_; }
    // Angle of the target from the top of the screen, on the ground, degrees, positive to the right.
    float bearing() const { return bearing_; }
    bool showing() const { return showing_; }

    // Whether a point lies inside the main camera's view.
    static bool onScreen(const kb::GameObject& camera, float verticalFov, float aspect, kb::Vec3 point);
    // Bearing of `point` seen from `from` looking along `forward`, on the ground plane.
    static float bearingDegrees(kb::Vec3 from, kb::Vec3 forward, kb::Vec3 point);

  protected:
    void onLateFrame() override;

  private:
    const kb::Camera* mainCamera();

    kb::TaggedObject bus_{"Player", 1};
    mutable kb::TaggedObject finish_{"finish"};
    kb::Ref<kb::Camera> camera_;
    int cameraWait_ = 0;
    float distance_ = 0.0f;
    float bearing_ = 0.0f;
    bool showing_ = false;
};
