/*
 * Gathers the outgoing addresses and the choice between app and web, so that the prompts share one
 * rule for both.
 */
#include "rewards/outbound_links.hpp"

#include "platform/device/device.hpp"
#include "rewards/adds_manager.hpp"

std::optional<ManagerLinks> managerLinks() {
    AddsManager* m = AddsManager::Instance();
    if (!m) return std::nullopt;
    // Copies the strings, so the result stays usable whatever later happens to the manager.
    return ManagerLinks{m->moreGamesLink, m->facebookLink, m->PrivacyPolicyLink};
}

std::string socialPageAddress(const std::string& pageId, bool appPresent) {
    return (appPresent ? "fb://page/" : "https://www.facebook.com/") + pageId;
}

bool checkSocialAppIsPresent(const std::string& package) {
    return kb::device().isAppInstalled(package) || kb::device().hasSchemeHandler("fb");
}
