#pragma once
// The rating prompt (one for the whole run) and the main menu's star panel, both sending the player to
// the store page of this application.

#include <string>
#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/ref.hpp"
#include "state/store_keys.hpp"

class RateUS_Popup : public kb::Component {
  public:
    static inline kb::Ref<RateUS_Popup> instance;
    int displayPopupAfter = 3;
    kb::Ref<kb::GameObject> popUp{"popUp"};
    // Calls of CheckRateUS since the prompt was last shown, this run only.
    int rateUScount = 0;
    static constexpr const char* isRated = keys::isRated.name;
    int allowedStars = 5;

    // A chance to show the prompt: every displayPopupAfter-th call until the player has rated.
    void CheckRateUS();
    void SetGameAsRated();
    void btnRateClick();
    void btnNoClick();
    void RateUs(int stars);

  protected:
    void onCreated() override;
};

// The store page of this application, from the build's configuration; empty when no store is set.
std::string storePageAddress();
// Opens the store page when one is configured.
void openStorePage();

class rateUSButtonClick : public kb::Component {
  public:
    std::vector<kb::Ref<kb::GameObject>> stars;
    std::string link;
    kb::Ref<kb::GameObject> rateUs{"rateUs"};

    // The star buttons, bound with their star count.
    void Rateing(int str);

  protected:
    void onDisabled() override;

  private:
    kb::Sequence starClick(int val);
};
