#include "rewards/outbound_links.hpp"

#include "platform/device/device.hpp"
#include "rewards/adds_manager.hpp"
#include "state/build_config.hpp"

std::optional<ManagerLinks> managerLinks() {
    if (!AddsManager::Instance()) return std::nullopt;
    // The manager's links are the build's configured ones.
    const state::BuildConfig& c = state::buildConfig();
    return ManagerLinks{c.moreGamesLink, c.facebookLink, c.privacyPolicyLink};
}

std::string storePageAddress() {
    const state::BuildConfig& c = state::buildConfig();
    return c.storeAddress + "/store/apps/details?id=" + c.packageId;
}

std::string socialPageAddress(const std::string& pageId, bool appPresent) {
    return (appPresent ? "fb://page/" : "https://www.facebook.com/") + pageId;
}

bool checkSocialAppIsPresent(const std::string& package) {
    return kb::device().isAppInstalled(package) || kb::device().hasSchemeHandler("fb");
}
