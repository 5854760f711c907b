/*
 * Turns a JSON document into the program's settings, starting from built-in defaults and replacing
 * a field only when its value passes a check. Loading by path and parsing from memory meet in
 * readBuildConfig, which fills the config through a FieldReader, reports keys nobody asked for,
 * then lets an environment variable override the remote password. The process-wide copy sits in an
 * optional inside current(): buildConfig() loads it on first use unless setBuildConfig() has
 * filled it already. An unreadable document ends in a log line and defaults, not in a failure for
 * the caller.
 */
#include "state/build_config.hpp"

#include <cstdlib>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "platform/core/assets_dir.hpp"
#include "platform/core/data_file.hpp"
#include "platform/core/json.hpp"
#include "platform/core/log.hpp"

namespace state {
namespace {

// Fields not set here keep their member initialisers, such as 64 for remote.maxVersionBytes and
// empty text for the links.
BuildConfig defaults() {
    BuildConfig config;
    config.packageId = "com.kerbside.citybus";
    config.version = KB_VERSION;
    return config;
}

// Prints a limit for a log line. std::to_string gives six decimals, so 0.5 arrives as 0.500000 and
// loses its zeros, while 3600 shrinks to "3600." and then drops the point. That point stops the
// erase, so the zeros of the whole part survive.
std::string trim(double v) {
    std::string t = std::to_string(v);
    t.erase(t.find_last_not_of('0') + 1);
    if (!t.empty() && t.back() == '.') t.pop_back();
    return t;
}

const char* kindName(const kb::json::Value& v) {
    switch (v.kind()) {
        case kb::json::Value::Kind::String:
            return "a string";
        case kb::json::Value::Kind::Number:
            return "a number";
        case kb::json::Value::Kind::Bool:
            return "a boolean";
        case kb::json::Value::Kind::Null:
            return "null";
        case kb::json::Value::Kind::Object:
            return "an object";
        case kb::json::Value::Kind::Array:
            return "an array";
    }
    return "?";
}

// "houseAds.networkA.fillRate" as a JSON pointer.
std::string pointerOf(const std::string& key) {
    std::string out = "/";
    for (char c : key) out += c == '.' ? '/' : c;
    return out;
}

// Reads the fields by dotted key; a missing key or a value of another kind keeps the default with one
// line naming the file, the JSON path and where it stands.
class FieldReader {
  public:
    explicit FieldReader(const kb::data::Document& doc) : doc_(doc) {}

    // An empty string is a valid value and replaces the default. The error message names the kind
    // of value found, not the value itself, so a password written as a number is not echoed by it.
    void text(const std::string& key, std::string& field) {
        const kb::json::Value* v = find(key);
        if (!v) {
            say(kb::LogLevel::Warning, key, "is missing; using the built-in default");
            return;
        }
        if (!v->isString()) {
            say(kb::LogLevel::Error, key,
                std::string("must be a string, not ") + kindName(*v) + "; using the built-in default");
            return;
        }
        field = v->string();
    }

    // A number within [low, high]; anything else keeps the default with one line.
    void number(const std::string& key, double& field, double low, double high, bool required = true) {
        const kb::json::Value* v = find(key);
        if (!v) {
            if (required) say(kb::LogLevel::Warning, key, "is missing; using the built-in default");
            return;
        }
        // The range test is written as a negated "inside", so a NaN, which fails both comparisons,
        // is rejected too. Both bounds are accepted: for 0 to 1, 1 passes and 1.01 does not.
        if (!v->isNumber() || !(v->number() >= low && v->number() <= high)) {
            say(kb::LogLevel::Error, key,
                "must be a number from " + trim(low) + " to " + trim(high) + ", not " +
                    (v->isNumber() ? v->string() : std::string(kindName(*v))) +
                    "; using the built-in default");
            return;
        }
        field = v->number();
    }

    // Gates the reads of nested fields: on false the caller skips them, so a missing section costs
    // one log line instead of one per field. Only a key that really holds an object is remembered
    // for reportUnknown.
    bool object(const std::string& key) {
        const kb::json::Value* v = find(key);
        if (v && v->isObject()) {
            objects_.push_back(key);
            return true;
        }
        if (!v)
            say(kb::LogLevel::Warning, key, "is missing; using the built-in defaults");
        else
            say(kb::LogLevel::Error, key,
                std::string("must be an object, not ") + kindName(*v) + "; using the built-in defaults");
        return false;
    }

    // Keys nobody reads in the objects that were read are most likely misspelt ones.
    void reportUnknown() const {
        // Each parent here was found to be an object when it was recorded, and the document is
        // held const, so the lookup finds it again. It starts with the empty key, which stands for
        // the root.
        for (const std::string& parent : objects_) {
            const kb::json::Value* o = parent.empty() ? &doc_.root() : lookup(parent);
            for (const auto& [name, v] : o->members()) {
                const std::string key = parent.empty() ? name : parent + "." + name;
                if (known_.count(key)) continue;
                kb::log::warning("build configuration " +
                                 doc_.problem(pointerOf(key), "unknown key \"" + key + "\" ignored"));
            }
        }
    }

  private:
    const kb::json::Value* find(const std::string& key) {
        // Recorded before the lookup, so a key whose value is absent or of the wrong kind still
        // counts as known and is not reported a second time as unknown.
        known_.insert(key);
        return lookup(key);
    }

    // Walks one object per dot-separated part. For "houseAds.networkA.fillRate" it takes
    // "houseAds" from the root, "networkA" from that, then "fillRate", where no dot is left and
    // the value is returned. A missing part, or a parent that is not an object, gives null.
    const kb::json::Value* lookup(const std::string& key) const {
        const kb::json::Value* at = &doc_.root();
        std::size_t start = 0;
        for (;;) {
            const std::size_t dot = key.find('.', start);
            if (!at->isObject()) return nullptr;
            at = at->get(key.substr(start, dot == std::string::npos ? std::string::npos : dot - start));
            if (!at || dot == std::string::npos) return at;
            start = dot + 1;
        }
    }

    void say(kb::LogLevel level, const std::string& key, const std::string& what) const {
        kb::log::write(level,
                       "build configuration " + doc_.problem(pointerOf(key), "\"" + key + "\" " + what));
    }

    // Held by reference, so the document must outlive the reader; in readBuildConfig the read
    // result does.
    const kb::data::Document& doc_;
    std::set<std::string> known_;
    std::vector<std::string> objects_{""};
};

// Declared ahead because the two public entry points below call it before its definition.
BuildConfig readBuildConfig(const kb::data::ReadResult& file);

// Empty until the first buildConfig() or setBuildConfig(); being a function-local static, it is
// built on first call, whatever the order of static initialisation elsewhere.
std::optional<BuildConfig>& current() {
    static std::optional<BuildConfig> config;
    return config;
}

}  // namespace

BuildConfig loadBuildConfig(const std::string& path) {
    return readBuildConfig(kb::data::readFile(path, kb::data::FileKind::BuildConfig));
}

BuildConfig parseBuildConfig(std::string_view text, const std::string& name) {
    return readBuildConfig(kb::data::parseText(text, name, kb::data::FileKind::BuildConfig));
}

namespace {

BuildConfig readBuildConfig(const kb::data::ReadResult& file) {
    BuildConfig config = defaults();
    if (!file.ok()) {
        kb::log::error("build configuration " + file.error + "; using the built-in defaults");
    } else if (!file.document->root().isObject()) {
        kb::log::error(
            "build configuration " +
            file.document->problem("", "the document must be an object; using the built-in defaults"));
    } else {
        FieldReader read(*file.document);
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
        // The limits inside pass false for `required`: leaving them out is silent, but a value out
        // of range is still reported.
        if (read.object("remote")) {
            read.text("remote.webServiceUrl", config.remote.webServiceUrl);
            read.text("remote.spreadsheetId", config.remote.spreadsheetId);
            read.text("remote.worksheetName", config.remote.worksheetName);
            read.text("remote.password", config.remote.password);
            read.number("remote.maxVersionBytes", config.remote.maxVersionBytes, 1, 4096, false);
            read.number("remote.maxLinksBytes", config.remote.maxLinksBytes, 1, 65536, false);
        }
        if (read.object("houseAds")) {
            kb::ads::HouseAdSettings& ads = config.houseAds;
            // Pairs each JSON name with the settings it fills, so one loop serves the three
            // networks. A network without its object is skipped and keeps its defaults while the
            // others are still read.
            const std::pair<const char*, kb::ads::HouseNetworkSettings*> networks[] = {
                {"networkA", &ads.networkA}, {"networkB", &ads.networkB}, {"networkC", &ads.networkC}};
            for (const auto& [name, network] : networks) {
                const std::string key = std::string("houseAds.") + name;
                if (!read.object(key)) continue;
                read.number(key + ".loadSeconds", network->loadSeconds, 0, 3600);
                read.number(key + ".fillRate", network->fillRate, 0, 1);
            }
            read.number("houseAds.rewardedVideoSeconds", ads.rewardedVideoSeconds, 1, 600);
            read.number("houseAds.videoSeconds", ads.videoSeconds, 1, 600);
            read.number("houseAds.firstFullScreenSeconds", ads.firstFullScreenSeconds, 0, 3600);
            read.number("houseAds.fullScreenIntervalSeconds", ads.fullScreenIntervalSeconds, 0, 3600);
            read.text("houseAds.promotionTitle", ads.promotionTitle);
            read.text("houseAds.promotionText", ads.promotionText);
        }
        // Must follow the last read: a field read after this would be reported as unknown.
        read.reportUnknown();
    }
    // Applied after the branches, so it also takes effect when the document could not be used. A
    // variable that is set but empty replaces the password with an empty one.
    if (const char* password = std::getenv(kRemotePasswordEnv)) config.remote.password = password;
    return config;
}

}  // namespace

const BuildConfig& buildConfig() {
    if (!current()) current() = loadBuildConfig(buildConfigPath());
    return *current();
}

// Called before the first buildConfig(), it keeps the file from being read at all. Called later,
// it assigns into the same object, so references handed out earlier see the new values.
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
