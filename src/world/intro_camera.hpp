#pragma once
// The level's intro: the camera that flies down to the bus at a layout's start, with its skip button.

#include <vector>

#include "platform/core/engine.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/math.hpp"
#include "platform/core/ref.hpp"
#include "platform/ui/widgets.hpp"

class destroyGameObject;

namespace content {

// The intro camera: an object with the intro component, its child "Camera", and the skip button
// under it (it goes with the intro).
struct IntroCamera {
    kb::Ref<kb::GameObject> root;
    kb::Ref<destroyGameObject> intro;
    kb::Ref<kb::GameObject> camera;
    kb::Ref<kb::Button> skip;
};
IntroCamera buildIntroCamera(kb::Engine& engine, float time, kb::GameObject& mobileControls,
                             kb::GameObject& signalIndicator,
                             kb::Vec3 cameraPosition = {0.0f, 30.0f, -40.0f});

// On the intro's camera: holds a high view down the street ahead of the bus for `hold` seconds, then
// glides down to the driving camera's pose behind it, arriving after `duration` seconds.
class IntroFlyover final : public kb::Component {
  public:
    float duration = 4.0f;
    float hold = 1.0f;
    float startHeight = 30.0f;
    float startBack = 8.0f;
    float lookAhead = 70.0f;
    // Where it ends: the chase camera's distance behind, height above and look height.
    float endDistance = 15.0f;
    float endHeight = 7.0f;
    float endLookHeight = 2.5f;
    // The driving camera: kept on this camera's pose while it waits, so the frame it first draws, before
    // its own rig has run, already shows the view the intro ended on.
    kb::Ref<kb::GameObject> handOverTo{"IntroFlyover.handOverTo"};

  protected:
    void onStarted() override;
    void onLateFrame() override;

  private:
    void pose(float t);
    kb::Ref<kb::GameObject> target_{"IntroFlyover.target"};
    float elapsed_ = 0.0f;
};

}  // namespace content
