#pragma once
// The driving camera rig: an object that trails behind and above the vehicle and looks at it. The
// camera itself (drawing, aspect) is whatever the scene puts on the rig object.

#include <string>

#include "platform/core/component.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/ref.hpp"

namespace kb {

class ChaseCamera final : public Component {
  public:
    // Followed object; when missing, the active object tagged `targetTag`.
    Ref<GameObject> target;
    std::string targetTag = "Player";
    float distance = 14.0f;   // behind the target
    float height = 6.0f;      // above the target
    float lookHeight = 1.8f;  // the point it looks at, above the target's origin
    float followRate = 4.0f;  // per second; higher follows more tightly

    // Jumps straight to the follow pose (after a spawn, a reset or a rewind).
    void snap();
    GameObject* followed() const;

  protected:
    void onStarted() override;
    void onLateFrame() override;

  private:
    void follow(float blend);
};

// Where a camera meant for `wanted` may stand when it looks from `from` (a point of the vehicle): pulled in
// along the line to `keep` metres short of the first piece of scenery (a collider without a body) in
// between, so no view ends inside a wall; `wanted` itself when nothing is in the way.
Vec3 clearOfScenery(Engine& engine, Vec3 from, Vec3 wanted, float keep = 0.4f);

// A top-level "camera rig" object with a ChaseCamera following `target`.
GameObject* createCameraRig(Engine& engine, GameObject* target);

}  // namespace kb
