/*
 * Switches the menu scene's panels by button name and keeps the cash text current. On starting,
 * the menu publishes itself as the instance, registers as the cash display and looks up the sound
 * manager that the click sounds need. BtnClick then maps a name to a fixed set of panel and camera
 * switches. The MainMenuButton handlers work apart from it: they open popups directly, and reach
 * the rating panel through a lookup function installed at run time.
 */
#include "menus/main_menu.hpp"

#include "menus/sound_manager.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/random.hpp"
#include "platform/device/device.hpp"
#include "rewards/adds_manager.hpp"

namespace {

// A function is kept instead of the panel itself, so the panel is looked up afresh on each request
// and no object pointer is held between calls.
kb::GameObject* (*g_ratingPanel)() = nullptr;

void set(const kb::Ref<kb::GameObject>& panel, bool on) {
    panel->setActive(on);
}

}  // namespace

// Null has two causes: no lookup has been installed, or the installed one found no panel. Callers
// have to check for it.
kb::GameObject* ratingPromptPanel() {
    return g_ratingPanel ? g_ratingPanel() : nullptr;
}

void setRatingPromptPanel(kb::GameObject* (*lookup)()) {
    g_ratingPanel = lookup;
}

void Main_menu::onStarted() {
    instance = this;
    CashDisplay::show(this, aliveToken());
    // Fills the text at once, so the label does not wait for the next cash change.
    updateCash();
    soundManager = engine().findObjectOfType<SoundManager>();
}

void Main_menu::updateCash() {
    cash_text->text = kb::text::whole(GameData::Instance().getCash());
}

void Main_menu::clickSound() {
    soundManager->btnClickSound();
}

// A row changes only the objects it names and assumes nothing about the rest. Opening and back
// rows therefore have to mirror each other: btnGarageBus and btnGarageBusBack set the same four
// objects to opposite values. btnSetting, by contrast, leaves firstMenu showing beneath its panel.
void Main_menu::BtnClick(std::string_view name) {
    if (name == "btnStore") {
        set(firstMenu, false);
        set(storePanel, true);
        clickSound();
    } else if (name == "btnSetting") {
        set(settingPannel, true);
        clickSound();
    } else if (name == "btnBusSelection") {
        set(firstMenu, false);
        set(busSelection, true);
        set(BGCamera, false);
        set(dragCamera, true);
        clickSound();
    } else if (name == "btnBusSelectionBack") {
        set(firstMenu, true);
        set(busSelection, false);
        clickSound();
    } else if (name == "btnlevelBusBack") {
        set(BGCamera, true);
        set(dragCamera, false);
        set(firstMenu, true);
        set(busSelection, false);
        // Closes the same panel as btnBusSelectionBack but also hands the view back to BGCamera,
        // undoing all four switches of btnBusSelection.
        clickSound();
    } else if (name == "btnGarageBus") {
        set(firstMenu, false);
        set(BGCamera, false);
        set(dragCamera, true);
        set(garagePanelBus, true);
        clickSound();
    } else if (name == "btnGarageBusBack") {
        set(firstMenu, true);
        set(BGCamera, true);
        set(dragCamera, false);
        set(garagePanelBus, false);
        clickSound();
    } else if (name == "btnRateUs") {
        set(rateUSPanel, true);
        clickSound();
    } else if (name == "btnRateUsBack") {
        set(firstMenu, true);
        set(rateUSPanel, false);
        clickSound();
    } else if (name == "btnUpdateCash") {
        updateCash();
    } else if (name == "btnQuit") {
        set(quitPannel, true);
        // The quit panel is opened first and does not depend on AddsManager, which may be absent.
        if (AddsManager* ads = AddsManager::Instance()) ads->Exit();
    } else if (name == "btnQuitYes") {
        kb::device().quit();
    } else if (name == "btnMoreGames") {
        // The link is held by AddsManager, so without one this row does nothing.
        if (AddsManager* ads = AddsManager::Instance()) {
            kb::device().openUrl(ads->moreGamesLink);
            ads->MoreGames();
        }
    }
}

void Main_menu::moreGame() {
    if (AddsManager* ads = AddsManager::Instance()) kb::device().openUrl(ads->moreGamesLink);
}

void Main_menu::PRIVACYpOLICY() {
    if (AddsManager* ads = AddsManager::Instance()) kb::device().openUrl(ads->PrivacyPolicyLink);
}

// ---------------------------------------------------------------- MainMenuButton

void MainMenuButton::OnClickExit() {
    popupExit->setActive(true);
    if (AddsManager* ads = AddsManager::Instance()) ads->Exit();
}

void MainMenuButton::OnClickRateus() {
    // Until a rating panel can be found, the button has no effect.
    if (kb::GameObject* panel = ratingPromptPanel()) panel->setActive(true);
}

void MainMenuButton::OnClickMoreGames() {
    popupMoreGame->setActive(true);
    if (AddsManager* ads = AddsManager::Instance()) ads->MoreGames();
}

void MainMenuButton::OnClickPrivcyPolicy() {
    popupPrivcyPolicy->setActive(true);
}

void MainMenuButton::OnclickFacebook() {
    popupFacebook->setActive(true);
}

void MainMenuButton::OnClickbtnFreeCash() {
    popupFreeCash->setActive(true);
}
