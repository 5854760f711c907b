#pragma once
// The addresses the prompts lead out to: the advertising manager's links and the social page.

#include <optional>
#include <string>

struct ManagerLinks {
    std::string moreGamesLink;
    std::string facebookLink;
    std::string PrivacyPolicyLink;
};

// The running advertising manager's links, or none when no manager is loaded (callers skip their step).
std::optional<ManagerLinks> managerLinks();

// The social page of `pageId`: in the social network's app when the device has it, else on the web.
std::string socialPageAddress(const std::string& pageId, bool appPresent);

// The app-present check for the social network's app: the phone's package, or on a desktop an
// application registered for the app's address scheme.
bool checkSocialAppIsPresent(const std::string& package);

inline constexpr const char* kSocialAppPackage = "com.facebook.katana";
