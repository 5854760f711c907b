#pragma once
// How a passenger is drawn: a figure of legs, body, arms and head that walks as its object moves. The
// walk is worked out from how far the passenger's object went since the last frame, never from the
// game's state or its random numbers, and it poses only the figure's own parts: the passenger's object,
// body and trigger are left exactly as the game logic and physics put them.

#include "platform/core/component.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/math.hpp"
#include "platform/core/ref.hpp"
#include "platform/media/animation.hpp"
#include "platform/media/render_model.hpp"

namespace content {

struct FigureColours {
    kb::Color coat;
    kb::Color trousers;
    kb::Color skin;
};

// Swings the legs and arms and bobs the body while its object walks; eases back to standing still when
// it stops. Raises an arm and waves while the object's Animator has "waving" set and it stands.
class WalkCycle final : public kb::Component {
  public:
    kb::Ref<kb::GameObject> body{"WalkCycle.body"};  // bobs; legs and arms hang from it
    kb::Ref<kb::GameObject> leftHip{"WalkCycle.leftHip"};
    kb::Ref<kb::GameObject> rightHip{"WalkCycle.rightHip"};
    kb::Ref<kb::GameObject> leftShoulder{"WalkCycle.leftShoulder"};
    kb::Ref<kb::GameObject> rightShoulder{"WalkCycle.rightShoulder"};
    float stride = 1.3f;        // metres of one full step cycle (left and right foot)
    float legSwing = 28.0f;     // degrees either way at a full walk
    float armSwing = 22.0f;     // degrees either way at a full walk
    float bob = 0.045f;         // metres the body rises at each step
    float walkingSpeed = 0.2f;  // m/s from which it walks rather than stands
    float bodyHeight = 0.0f;    // the body's height when standing

    // 0 standing .. 1 walking; how far through the step cycle, in radians.
    float walking() const { return walking_; }
    float phase() const { return phase_; }

  protected:
    void onEnabled() override;
    void onLateFrame() override;

  private:
    void pose(float wave);
    kb::Ref<kb::Animator> animator_;  // the passenger's "waving", found when enabled
    kb::Vec3 last_{0.0f};
    bool seen_ = false;
    float walking_ = 0.0f;
    float phase_ = 0.0f;
    float waveClock_ = 0.0f;
    float waving_ = 0.0f;
    kb::Vec3 swingAxis_{1.0f, 0.0f, 0.0f};  // in the object's frame, across the way it walks
    bool still_ = false;                    // posed standing, nothing left to ease
};

// Builds the figure under `root` (its feet at root's origin, `height` tall) with its WalkCycle on root.
WalkCycle* addPassengerFigure(kb::GameObject& root, float height, const FigureColours& colours);

}  // namespace content
