/*
 * Decides when to ask for a rating and leads the player to the store page. Calls to CheckRateUS
 * are counted until the popup is due, and a stored flag silences it once the player has answered
 * with a rating. The star buttons light up in sequence and then hand over to the surviving prompt
 * through its static instance.
 */
#include "rewards/rate_us.hpp"

#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/device/device.hpp"
#include "rewards/adds_manager.hpp"
#include "state/build_config.hpp"
#include "state/store_keys.hpp"

void RateUS_Popup::onCreated() {
    if (!instance) {
        instance = this;
        engine().dontDestroyOnLoad(&gameObject());
    } else if (instance.get() != this) {
        // A scene entered again must not make a second prompt.
        engine().destroy(&gameObject());
    }
}

void RateUS_Popup::CheckRateUS() {
    if (keys::read(keys::isRated) != 0) return;
    // With displayPopupAfter at 3, two calls pass silently and the third shows the popup and
    // restarts the count.
    if (++rateUScount >= displayPopupAfter) {
        rateUScount = 0;
        popUp->setActive(true);
    }
}

void RateUS_Popup::SetGameAsRated() {
    keys::write(keys::isRated, 1);
}

void RateUS_Popup::btnRateClick() {
    openStorePage();
    SetGameAsRated();
    popUp->setActive(false);
}

void RateUS_Popup::btnNoClick() {
    popUp->setActive(false);
}

// Any star count marks the game as rated, but the store opens only from allowedStars up: with 4,
// three stars just close the popup.
void RateUS_Popup::RateUs(int stars) {
    if (stars >= allowedStars) openStorePage();
    SetGameAsRated();
    popUp->setActive(false);
    if (AddsManager* ads = AddsManager::Instance()) ads->LogEvent(std::to_string(stars) + "_Rates");
}

std::string storePageAddress() {
    const state::BuildConfig& config = state::buildConfig();
    if (config.storeAddress.empty() || config.packageId.empty()) return {};
    return config.storeAddress + "/store/apps/details?id=" + config.packageId;
}

void openStorePage() {
    const std::string address = storePageAddress();
    if (address.empty()) {
        kb::log::warning("No store address is configured; the store page is not opened");
        return;
    }
    kb::device().openUrl(address);
}

void rateUSButtonClick::Rateing(int str) {
    startSequence("starClick", starClick(str));
}

// Lights one star per half second, at most as many as exist, so a value of 3 takes 1.5 seconds
// before the prompt is called.
kb::Sequence rateUSButtonClick::starClick(int val) {
    for (int i = 0; i < val && i < static_cast<int>(stars.size()); ++i) {
        stars[static_cast<std::size_t>(i)]->setActive(true);
        co_await kb::waitSeconds(0.5);
    }
    if (val >= 3) {
        if (RateUS_Popup* prompt = RateUS_Popup::instance.get()) prompt->btnRateClick();
    }
    rateUs->setActive(false);
}

// Clears the stars so that the next opening starts unlit.
void rateUSButtonClick::onDisabled() {
    for (auto& star : stars)
        if (star) star->setActive(false);
}
