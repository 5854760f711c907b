// The build's configuration file: the shipped file reads cleanly, and every bad file or field gets one
// clear line while the rest of the configuration still loads.
#include "state/build_config.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/core/log.hpp"
#include "platform/store/temp_dir.hpp"

namespace {

// Writes small JSON files to a temporary directory, loads them and checks both the resulting
// fields and the captured log. The password can also come from an environment variable, so the
// fixture clears that before and after each test. The house ad settings have a test of their own
// at the end, which uses no fixture and compares rejected values with a default-constructed
// settings object.
class BuildConfigFile : public ::testing::Test {
  protected:
    // A password set in the shell that runs the tests would otherwise win over the ones in the
    // test files.
    void SetUp() override { unsetenv(state::kRemotePasswordEnv); }
    void TearDown() override { unsetenv(state::kRemotePasswordEnv); }

    // Returns the full path, which the loader takes and also quotes in its log lines.
    std::string write(const std::string& text) {
        const auto path = dir.path / "build.json";
        kb::test::writeBytes(path, text);
        return path.string();
    }

    kb::test::TempDir dir;
    kb::LogCapture log;
};

TEST_F(BuildConfigFile, ShippedFileReadsWithoutComplaint) {
    const state::BuildConfig config = state::loadBuildConfig(state::buildConfigPath());
    // The streamed message is evaluated only on failure, so front() is not called on an empty
    // list.
    EXPECT_TRUE(log.lines().empty()) << log.lines().front().text;
    EXPECT_FALSE(config.packageId.empty());
    EXPECT_EQ(config.version, KB_VERSION);
    EXPECT_FALSE(config.bannerId.empty());
    EXPECT_FALSE(config.networkBGameId.empty());
}

TEST_F(BuildConfigFile, UnreadableOrMalformedFileGivesOneErrorAndSafeDefaults) {
    const std::string missing = (dir.path / "absent.json").string();
    const std::string cases[] = {missing, write("{ \"packageId\": "), write("[1, 2]")};
    for (const std::string& path : cases) {
        log.clear();
        const state::BuildConfig config = state::loadBuildConfig(path);
        // Exactly one line: a file that cannot be used brings no further warning for each field it
        // fails to supply.
        ASSERT_EQ(log.lines().size(), 1u) << path;
        EXPECT_EQ(log.lines()[0].level, kb::LogLevel::Error);
        EXPECT_NE(log.lines()[0].text.find(path), std::string::npos);
        // The package id has a built-in default, while the links below default to empty.
        EXPECT_EQ(config.packageId, "com.kerbside.citybus");
        EXPECT_EQ(config.version, KB_VERSION);
        EXPECT_TRUE(config.moreGamesLink.empty());
        EXPECT_TRUE(config.privacyPolicyLink.empty());
        EXPECT_TRUE(config.storeAddress.empty());
    }
    log.clear();
    state::loadBuildConfig(write("{\n  \"packageId\": \"x\",\n  \"bannerId\": }"));
    EXPECT_TRUE(log.contains("build.json:3:15: /bannerId: not valid JSON: expected a value"));
}

TEST_F(BuildConfigFile, BadFieldKeepsItsDefaultAndNamesItsPath) {
    const std::string path = write(R"({
        "packageId": "com.example.bus", "bannerId": 7, "moreGamesLink": "https://more.example",
        "storeAddress": "https://store.example", "version": "9.9",
        "remote": { "webServiceUrl": "http://127.0.0.1:1/exec", "password": ["x"] }
    })");
    // The fields around the two bad ones must still load, including webServiceUrl, which shares
    // its object with the bad password.
    const state::BuildConfig config = state::loadBuildConfig(path);
    EXPECT_EQ(config.packageId, "com.example.bus");
    EXPECT_EQ(config.moreGamesLink, "https://more.example");
    EXPECT_EQ(config.remote.webServiceUrl, "http://127.0.0.1:1/exec");
    EXPECT_TRUE(config.bannerId.empty());
    EXPECT_TRUE(config.remote.password.empty());
    EXPECT_EQ(config.version, KB_VERSION) << "the version is compiled in";

    // The position is that of the value, not the key: the 7 stands at column 53 of the second
    // line. Indenting the JSON text differently changes this number.
    EXPECT_TRUE(log.contains(kb::LogLevel::Error,
                             path + ":2:53: /bannerId: \"bannerId\" must be a string, not a number"));
    EXPECT_TRUE(log.contains(kb::LogLevel::Error, "\"remote.password\" must be a string, not an array"));
    EXPECT_TRUE(log.contains(kb::LogLevel::Warning, "\"privacyPolicyLink\" is missing"));
    EXPECT_TRUE(log.contains(kb::LogLevel::Warning, "\"remote.spreadsheetId\" is missing"));
    EXPECT_TRUE(log.contains(kb::LogLevel::Warning, "unknown key \"version\""));
    // The rejected field is reported once, with no extra "missing" warning.
    EXPECT_EQ(log.count("bannerId"), 1);
}

TEST_F(BuildConfigFile, RemoteThatIsNotAnObjectKeepsEveryRemoteDefault) {
    const state::BuildConfig config = state::loadBuildConfig(write(R"({"remote": "http://x"})"));
    EXPECT_TRUE(config.remote.webServiceUrl.empty());
    EXPECT_TRUE(log.contains(kb::LogLevel::Error, "\"remote\" must be an object, not a string"));
    // One line for the whole object, with none for the fields it would have held.
    EXPECT_EQ(log.count("remote"), 1);
}

TEST_F(BuildConfigFile, PasswordComesFromTheEnvironmentFirstAndIsNeverLogged) {
    // The numeric spreadsheetId is a deliberate mistake that makes the loader log something, so
    // the scan at the end has lines to look at.
    const std::string path = write(R"({"remote": {"password": "file-secret", "spreadsheetId": 3}})");
    EXPECT_EQ(state::loadBuildConfig(path).remote.password, "file-secret");
    setenv(state::kRemotePasswordEnv, "env-secret", 1);
    EXPECT_EQ(state::loadBuildConfig(path).remote.password, "env-secret");
    // Both passwords contain "secret", so one search covers the file's and the environment's.
    for (const kb::LogLine& line : log.lines()) {
        EXPECT_EQ(line.text.find("secret"), std::string::npos) << line.text;
    }
}

TEST_F(BuildConfigFile, TestsReplaceThisRunsConfiguration) {
    state::BuildConfig config;
    config.packageId = "com.example.replaced";
    // No file is involved: the object handed over is what buildConfig() returns afterwards.
    state::setBuildConfig(config);
    EXPECT_EQ(state::buildConfig().packageId, "com.example.replaced");
}

}  // namespace

namespace {

TEST(BuildConfigHouseAds, OutOfRangeTimesAndRatesKeepTheirDefaults) {
    kb::test::TempDir dir;
    const auto path = (dir.path / "build.json").string();
    kb::test::writeBytes(path, R"({"houseAds": {
        "networkA": {"loadSeconds": 0.5, "fillRate": 1.5},
        "networkB": {"loadSeconds": "fast", "fillRate": 0.25},
        "networkC": 3,
        "rewardedVideoSeconds": 0, "videoSeconds": 20, "promotionTitle": "Night line",
        "firstFullScreenSeconds": 90, "fullScreenIntervalSeconds": -5}})");
    kb::LogCapture log;
    // Rejected fields are compared with these instead of copied numbers, so most checks hold if a
    // default changes.
    const kb::ads::HouseAdSettings defaults;
    const kb::ads::HouseAdSettings read = state::loadBuildConfig(path).houseAds;
    EXPECT_EQ(read.networkA.loadSeconds, 0.5);
    // Out of range means rejected, not clamped: 1.5 gives the default, not 1. The valid
    // loadSeconds beside it is kept.
    EXPECT_EQ(read.networkA.fillRate, defaults.networkA.fillRate);
    EXPECT_EQ(read.networkB.loadSeconds, defaults.networkB.loadSeconds);
    EXPECT_EQ(read.networkB.fillRate, 0.25);
    // Zero is below the minimum of 1 for this field, though the full-screen interval accepts 0.
    EXPECT_EQ(read.rewardedVideoSeconds, defaults.rewardedVideoSeconds);
    EXPECT_EQ(read.videoSeconds, 20.0);
    EXPECT_EQ(read.promotionTitle, "Night line");
    EXPECT_EQ(read.firstFullScreenSeconds, 90.0);
    // -5 is refused, so the interval stays at its default, which the next line pins at 120.
    EXPECT_EQ(read.fullScreenIntervalSeconds, defaults.fullScreenIntervalSeconds);
    EXPECT_EQ(defaults.fullScreenIntervalSeconds, 120.0);
    EXPECT_TRUE(log.contains(kb::LogLevel::Error,
                             "\"houseAds.networkA.fillRate\" must be a number from 0 to 1, not 1.5"));
    EXPECT_TRUE(log.contains(kb::LogLevel::Error, "\"houseAds.networkB.loadSeconds\" must be a number"));
    // A network that is not an object gets one error under its own name.
    EXPECT_TRUE(log.contains(kb::LogLevel::Error, "\"houseAds.networkC\" must be an object, not a number"));
    EXPECT_TRUE(log.contains(kb::LogLevel::Error,
                             "\"houseAds.rewardedVideoSeconds\" must be a number from 1 to 600"));
    EXPECT_TRUE(log.contains(kb::LogLevel::Error,
                             "\"houseAds.fullScreenIntervalSeconds\" must be a number from 0 to 3600"));
}

}  // namespace
