#pragma once
// On the level's fail panel: shows the message for the reason of the last failure.

#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/ref.hpp"

class texts : public kb::Component {
  public:
    // Message objects, indexed by GlobalConstant::failReason.
    std::vector<kb::Ref<kb::GameObject>> txt;

  protected:
    void onEnabled() override;
};
