#pragma once
// The hub of the menu scene: the cash display and the panel switcher that every panel button calls
// with its own name, and the second set of buttons that open the prompts.

#include <string>
#include <string_view>

#include "platform/core/component.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/ref.hpp"
#include "platform/ui/widgets.hpp"
#include "state/game_data.hpp"

class SoundManager;

class Main_menu : public kb::Component, public CashDisplay {
  public:
    kb::Ref<kb::GameObject> firstMenu{"firstMenu"};
    kb::Ref<kb::GameObject> garagePanelBus{"garagePanelBus"};
    kb::Ref<kb::GameObject> settingPannel{"settingPannel"};
    kb::Ref<kb::GameObject> storePanel{"storePanel"};
    kb::Ref<kb::GameObject> rateUSPanel{"rateUSPanel"};
    kb::Ref<kb::GameObject> quitPannel{"quitPannel"};
    kb::Ref<kb::GameObject> BGCamera{"BGCamera"};
    kb::Ref<kb::GameObject> busSelection{"busSelection"};
    kb::Ref<kb::GameObject> dragCamera{"dragCamera"};
    kb::Ref<kb::Text> cash_text{"cash_text"};
    kb::Ref<SoundManager> soundManager{"soundManager"};

    // The main menu of the current menu scene, set when it starts; missing once that scene is gone.
    static inline kb::Ref<Main_menu> instance{"Main_menu.instance"};

    // The panel switcher: `name` picks the row, exactly (case matters); unknown names do nothing.
    void BtnClick(std::string_view name);
    void updateCash() override;
    void moreGame();
    void PRIVACYpOLICY();

  protected:
    void onStarted() override;

  private:
    void clickSound();
};

// Menu buttons that open the prompts; none of them plays a sound.
class MainMenuButton : public kb::Component {
  public:
    kb::Ref<kb::GameObject> popupMoreGame{"popupMoreGame"};
    kb::Ref<kb::GameObject> popupPrivcyPolicy{"popupPrivcyPolicy"};
    kb::Ref<kb::GameObject> popupFacebook{"popupFacebook"};
    kb::Ref<kb::GameObject> popupFreeCash{"popupFreeCash"};
    kb::Ref<kb::GameObject> popupExit{"popupExit"};

    void OnClickExit();
    void OnClickRateus();
    void OnClickMoreGames();
    void OnClickPrivcyPolicy();
    void OnclickFacebook();
    void OnClickbtnFreeCash();
};

// The rating prompt's panel, once the rating prompt is in the scene; none until then.
kb::GameObject* ratingPromptPanel();
// Installed by the rating prompt: where its panel is.
void setRatingPromptPanel(kb::GameObject* (*lookup)());
