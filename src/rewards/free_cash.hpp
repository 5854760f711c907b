#pragma once
// The free-cash popup of the main menu: the player agrees to watch a rewarded video and is paid the
// popup's amount when it finishes.

#include "platform/core/component.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/ref.hpp"
#include "platform/ui/widgets.hpp"

class FreeCash : public kb::Component {
  public:
    int reward = 0;
    kb::Ref<kb::GameObject> popupGetReward{"popupGetReward"};
    kb::Ref<kb::GameObject> popupRewardNotAvailble{"popupRewardNotAvailble"};
    kb::Ref<kb::GameObject> popupViewAddsConfirmation{"popupViewAddsConfirmation"};
    kb::Ref<kb::Text> cash{"cash"};

    // The watch button.
    void btnViewAdd();
    // The close buttons: hides the whole popup.
    void btnClosePopup();

  protected:
    void onEnabled() override;
};
