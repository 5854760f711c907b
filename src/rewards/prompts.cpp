/*
 * Handles the buttons of the prompts that lead out of the game. Links come from the advertising
 * manager or the build configuration and are handed to the device to open. Prompts that need the
 * manager do nothing with the link when there is none.
 */
#include "rewards/prompts.hpp"

#include "platform/core/game_object.hpp"
#include "platform/core/log.hpp"
#include "platform/core/random.hpp"
#include "platform/device/device.hpp"
#include "platform/ui/widgets.hpp"
#include "rewards/outbound_links.hpp"
#include "state/build_config.hpp"

void DescriptionPrompt::onEnabled() {
    if (!showRandomDescriptions) return;
    // An empty list must stop here, as there would be no element to index below.
    if (descritions.empty()) {
        kb::log::error(gameObject().name() + ": no descriptions to pick from");
        return;
    }
    descriptionText->text =
        descritions[static_cast<std::size_t>(kb::Random::range(0, static_cast<int>(descritions.size())))];
}

void DescriptionPrompt::close() {
    gameObject().setActive(false);
}

void DescriptionPrompt::btnNo() {
    close();
}

void PrivacyPolicy::btnYes() {
    const auto links = managerLinks();
    // Returns before close(), so without a manager the prompt stays open.
    if (!links) return;
    kb::device().openUrl(links->PrivacyPolicyLink);
    close();
}

void _MoreGames::btnYes() {
    const auto links = managerLinks();
    if (!links) return;
    kb::device().openUrl(links->moreGamesLink);
    close();
}

void facebook::btnYes() {
    // Closes first, so this prompt goes away even when FacebookClick finds no manager and opens
    // nothing.
    close();
    FacebookClick();
}

void facebook::FacebookClick() {
    const auto links = managerLinks();
    if (!links) return;
    // The manager's facebookLink serves as a page id here: socialPageAddress puts the app or web
    // prefix in front of it.
    kb::device().openUrl(socialPageAddress(links->facebookLink, checkPackageAppIsPresent(kSocialAppPackage)));
}

bool facebook::checkPackageAppIsPresent(const std::string& package) {
    return checkSocialAppIsPresent(package);
}

void popupExit::btnYes() {
    kb::device().quit();
}

void FacebookPage::ButtonClick() {
    kb::device().openUrl(
        socialPageAddress(state::buildConfig().socialPageId, checkPackageAppIsPresent(kSocialAppPackage)));
}

bool FacebookPage::checkPackageAppIsPresent(const std::string& package) {
    return checkSocialAppIsPresent(package);
}

void QuitGame_Manager::onEnabled() {
    if (Games.empty()) {
        kb::log::error(gameObject().name() + ": no cross-promotion entries to show");
        return;
    }
    // Hides all entries first, since the one picked at the last opening may still be active.
    for (auto& game : Games) game->setActive(false);
    Games[static_cast<std::size_t>(kb::Random::range(0, static_cast<int>(Games.size())))]->setActive(true);
}

void QuitGame_Manager::OpenLink(const std::string& url) {
    kb::device().openUrl(url);
}
