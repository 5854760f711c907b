#include "rewards/free_cash.hpp"

#include <string>

#include "rewards/adds_manager.hpp"

void FreeCash::onEnabled() {
    popupViewAddsConfirmation->setActive(true);
    popupRewardNotAvailble->setActive(false);
    popupGetReward->setActive(false);
}

void FreeCash::btnViewAdd() {
    AddsManager* ads = AddsManager::Instance();
    // The cash itself comes from the manager once the video reports that it finished.
    if (ads && ads->ShowRewardedAd("cash", reward)) {
        cash->text = std::to_string(reward);
        popupGetReward->setActive(true);
    } else {
        popupRewardNotAvailble->setActive(true);
    }
    popupViewAddsConfirmation->setActive(false);
}

void FreeCash::btnClosePopup() {
    gameObject().setActive(false);
}
