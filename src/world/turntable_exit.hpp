#pragma once
// On a turntable: when the vehicle drives off it, the driving controls that the turntable hid come
// back, or a player would be left without a way to drive on.

#include "platform/core/component.hpp"
#include "platform/core/contact.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/ref.hpp"

namespace content {

class TurntableExit final : public kb::Component {
  public:
    kb::Ref<kb::GameObject> controls{"TurntableExit.controls"};

    // The driving controls come back: once the turn is stopped, and when the vehicle leaves the table.
    void giveBack();

  protected:
    void onTriggerExit(const kb::Contact& contact) override;
};

}  // namespace content
