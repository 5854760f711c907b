#pragma once
// The build's configuration: package identity, ad network ids, outbound links and the remote
// configuration service, read from assets/config/build.json.

#include <string>
#include <string_view>

#include "platform/ads/house_ad_settings.hpp"

namespace state {

struct RemoteService {  // the publisher's configuration web service
    std::string webServiceUrl;
    std::string spreadsheetId;
    std::string worksheetName;
    std::string password;  // never logged or shown
    // The longest texts kept from its answer: the version, and each of the two more-games lists.
    double maxVersionBytes = 64;
    double maxLinksBytes = 8192;
};

struct BuildConfig {
    std::string packageId;  // the application's package identifier
    std::string version;    // KB_VERSION (CMake defines it from the project version)
    std::string networkAAppId, bannerId, interstitialId;         // network A
    std::string networkBGameId;                                  // network B (`TarvoID`)
    std::string moreGamesLink, facebookLink, privacyPolicyLink;  // the three links
    std::string storeAddress;  // store page = storeAddress + "/store/apps/details?id=" + packageId
    std::string socialPageId;
    RemoteService remote;
    // The desktop build's house ads: load times, fill rates, video lengths, promotion texts.
    kb::ads::HouseAdSettings houseAds;
};

// Overrides the remote service's password from the file, so it need not sit in the shipped assets.
inline constexpr const char* kRemotePasswordEnv = "KERBSIDE_REMOTE_PASSWORD";

// Reads the file; each problem is one log line naming the file and the JSON path, and leaves the safe
// built-in default for that field (an empty link: nothing opens).
BuildConfig loadBuildConfig(const std::string& path);
// The same for a document in memory; `name` names it in the lines.
BuildConfig parseBuildConfig(std::string_view text, const std::string& name);
// This run's configuration (assets/config/build.json, read at first use); tests replace it.
const BuildConfig& buildConfig();
void setBuildConfig(BuildConfig config);
// Where the shipped configuration file lives.
std::string buildConfigPath();

// A developer build (CMake option KB_DEVELOPMENT_BUILD): developer switches and test panels work
// only there, never in a shipped build.
bool isDevelopmentBuild();

}  // namespace state
