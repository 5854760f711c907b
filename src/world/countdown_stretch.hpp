#pragma once
// The ends of a timed stretch of road: the vehicle entering the start volume shows the countdown (its
// ten seconds start then), entering the end volume puts it away again, unexpired.

#include "platform/core/component.hpp"
#include "platform/core/contact.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/ref.hpp"
#include "platform/ui/widgets.hpp"

namespace content {

class CountdownGate final : public kb::Component {
  public:
    bool start = true;  // the start of the stretch; else its end
    kb::Ref<kb::GameObject> countdown{"CountdownGate.countdown"};
    kb::Ref<kb::Text> text{"CountdownGate.text"};

  protected:
    void onTriggerEnter(const kb::Contact& contact) override;
};

}  // namespace content
