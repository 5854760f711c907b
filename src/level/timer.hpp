#pragma once
// The level countdown: ten seconds of game time, then the time-out panel.

#include "platform/core/component.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/ref.hpp"
#include "platform/ui/widgets.hpp"

class timer : public kb::Component {
  public:
    kb::Ref<kb::Text> timeTxt{"timeTxt"};
    // Reset to 10 when the component starts, so a scene value has no effect.
    float time = 10.0f;
    kb::Ref<kb::GameObject> failedPanel{"failedPanel"};
    kb::Ref<kb::GameObject> controllPanel{"controllPanel"};

  protected:
    void onStarted() override;
    void onFrame() override;
};
