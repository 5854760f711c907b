/*
 * Builds the configuration in layers: built-in defaults first, then the fields of the JSON file
 * that pass their checks, then the password from the environment. FieldReader does the middle
 * layer. It writes into a config already filled with defaults, so a refused value needs no repair,
 * and it remembers the keys asked for, which reportUnknown compares with the file at the end.
 * buildConfig() loads at first use and keeps the result, which setBuildConfig can replace.
 */
#include "state/build_config.hpp"

#include <cstdlib>
#include <optional>
#include <set>
#include <utility>

#include "platform/core/assets_dir.hpp"
#include "platform/core/json_file.hpp"
#include "platform/core/log.hpp"

namespace state {
namespace {

// Fields not set here keep their own initial values. The version comes only from the build: a
// "version" key in the file is never read and is reported as unknown.
BuildConfig defaults() {
    BuildConfig config;
    config.packageId = "com.kerbside.citybus";
    config.version = KB_VERSION;
    return config;
}

// Shortens the six decimals of std::to_string for messages: 3600 gives "3600.000000", then
// "3600.", then "3600". The search for the last non-zero character stops at the point, so the
// zeros of the whole part survive.
std::string trim(double v) {
    std::string t = std::to_string(v);
    t.erase(t.find_last_not_of('0') + 1);
    if (!t.empty() && t.back() == '.') t.pop_back();
    return t;
}

// Reads one string field; a missing key or a value of another kind keeps the default with one line.
class FieldReader {
  public:
    // Keeps references only, so the path and the parsed file must outlive the reader.
    FieldReader(const std::string& path, const kb::JsonFile& file) : path_(path), file_(file) {}

    void text(const std::string& key, std::string& field) {
        // Noted before any check, so a value of the wrong kind is not reported a second time as an
        // unknown key.
        known_.insert(key);
        const kb::JsonLeaf* leaf = file_.find(key);
        if (!leaf) {
            kb::log::warning("build configuration " + path_ + ": \"" + key +
                             "\" is missing; using the built-in default");
            return;
        }
        if (leaf->kind != kb::JsonLeaf::Kind::String) {
            kb::log::error("build configuration " + path_ + ": \"" + key + "\" must be a string, not " +
                           kb::jsonKindName(leaf->kind) + "; using the built-in default");
            return;
        }
        field = leaf->text;
    }

    // A number within [low, high]; anything else keeps the default with one line.
    void number(const std::string& key, double& field, double low, double high) {
        known_.insert(key);
        const kb::JsonLeaf* leaf = file_.find(key);
        if (!leaf) {
            kb::log::warning("build configuration " + path_ + ": \"" + key +
                             "\" is missing; using the built-in default");
            return;
        }
        // Both limits are allowed. The range test is written as a negated "inside", which also
        // refuses a NaN, since comparisons with it are false.
        if (leaf->kind != kb::JsonLeaf::Kind::Number || !(leaf->number >= low && leaf->number <= high)) {
            kb::log::error("build configuration " + path_ + ": \"" + key + "\" must be a number from " +
                           trim(low) + " to " + trim(high) + ", not " + leaf->text +
                           "; using the built-in default");
            return;
        }
        field = leaf->number;
    }

    // True only when the key holds an object. The caller skips the members otherwise, so a missing
    // section costs one line instead of one for each field in it.
    bool object(const std::string& key) {
        known_.insert(key);
        const kb::JsonLeaf* leaf = file_.find(key);
        if (leaf && leaf->kind == kb::JsonLeaf::Kind::Object) return true;
        if (!leaf)
            kb::log::warning("build configuration " + path_ + ": \"" + key +
                             "\" is missing; using the built-in defaults");
        else
            kb::log::error("build configuration " + path_ + ": \"" + key + "\" must be an object, not " +
                           kb::jsonKindName(leaf->kind) + "; using the built-in defaults");
        return false;
    }

    // Keys nobody reads are most likely misspelt ones.
    void reportUnknown() const {
        for (const auto& [key, leaf] : file_.values) {
            if (key.empty() || known_.count(key)) continue;
            // The parent is the path up to the last "." or "[": "remote.extra" has the parent
            // "remote", and a top-level key has the empty path, which is the document itself.
            const std::size_t cut = key.find_last_of(".[");
            const std::string parent = cut == std::string::npos ? "" : key.substr(0, cut);
            // Inside an unknown key or a value of the wrong kind: that one is reported already.
            if (!parent.empty() && !known_.count(parent)) continue;
            const kb::JsonLeaf* p = file_.find(parent);
            // With "remote" given as an array, its elements have a known parent that is no object;
            // the wrong kind was already reported by object().
            if (!p || p->kind != kb::JsonLeaf::Kind::Object) continue;
            kb::log::warning("build configuration " + path_ + ": unknown key \"" + key + "\" ignored");
        }
    }

  private:
    const std::string& path_;
    const kb::JsonFile& file_;
    std::set<std::string> known_;
};

// A function-local static is built on first call, so it is ready even for code that runs during
// static initialisation. It stays empty until a configuration is loaded or set.
std::optional<BuildConfig>& current() {
    static std::optional<BuildConfig> config;
    return config;
}

}  // namespace

BuildConfig loadBuildConfig(const std::string& path) {
    BuildConfig config = defaults();
    const kb::JsonFile file = kb::readJsonFile(path);
    if (!file.ok()) {
        kb::log::error("build configuration " + path + " " + file.error + "; using the built-in defaults");
    } else if (file.find("")->kind != kb::JsonLeaf::Kind::Object) {
        // The ok() test must come before find(""), whose result is dereferenced without a null
        // check.
        kb::log::error("build configuration " + path +
                       ": the document must be an object; using the built-in defaults");
    } else {
        FieldReader read(path, file);
        read.text("packageId", config.packageId);
        read.text("networkAAppId", config.networkAAppId);
        read.text("bannerId", config.bannerId);
        read.text("interstitialId", config.interstitialId);
        read.text("networkBGameId", config.networkBGameId);
        read.text("moreGamesLink", config.moreGamesLink);
        read.text("facebookLink", config.facebookLink);
        read.text("privacyPolicyLink", config.privacyPolicyLink);
        read.text("storeAddress", config.storeAddress);
        read.text("socialPageId", config.socialPageId);
        if (read.object("remote")) {
            read.text("remote.webServiceUrl", config.remote.webServiceUrl);
            read.text("remote.spreadsheetId", config.remote.spreadsheetId);
            read.text("remote.worksheetName", config.remote.worksheetName);
            read.text("remote.password", config.remote.password);
        }
        if (read.object("houseAds")) {
            kb::ads::HouseAdSettings& ads = config.houseAds;
            const std::pair<const char*, kb::ads::HouseNetworkSettings*> networks[] = {
                {"networkA", &ads.networkA}, {"networkB", &ads.networkB}, {"networkC", &ads.networkC}};
            for (const auto& [name, network] : networks) {
                const std::string key = std::string("houseAds.") + name;
                if (!read.object(key)) continue;
                // Each network is read separately, so one that is missing or malformed keeps its
                // defaults while the others still take theirs from the file.
                read.number(key + ".loadSeconds", network->loadSeconds, 0, 3600);
                read.number(key + ".fillRate", network->fillRate, 0, 1);
            }
            read.number("houseAds.rewardedVideoSeconds", ads.rewardedVideoSeconds, 1, 600);
            read.number("houseAds.videoSeconds", ads.videoSeconds, 1, 600);
            read.text("houseAds.promotionTitle", ads.promotionTitle);
            read.text("houseAds.promotionText", ads.promotionText);
        }
        read.reportUnknown();
    }
    // Done after all the branches, so the variable also counts when the file could not be read. A
    // variable that is set but empty replaces the password too.
    if (const char* password = std::getenv(kRemotePasswordEnv)) config.remote.password = password;
    return config;
}

const BuildConfig& buildConfig() {
    if (!current()) current() = loadBuildConfig(buildConfigPath());
    return *current();
}

// Called before the first buildConfig(), this also keeps the file from being read. References
// handed out earlier see the new values, as the stored object is assigned in place.
void setBuildConfig(BuildConfig config) {
    current() = std::move(config);
}

bool isDevelopmentBuild() {
#ifdef KB_DEVELOPMENT_BUILD
    return true;
#else
    return false;
#endif
}

std::string buildConfigPath() {
    return (kb::assetsDir() / "config" / "build.json").string();
}

}  // namespace state
