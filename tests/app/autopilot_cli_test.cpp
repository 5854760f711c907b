// The autopilot and the level checker as a designer runs them: the program's exit status and lines.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/assets_dir.hpp"
#include "platform/store/temp_dir.hpp"
#include "run_game.hpp"

namespace {

using app_test::Result;
using app_test::runGame;

TEST(AutopilotCommand, PlaysALayoutToItsVerdictLineByLine) {
    const Result r = runGame("--headless --autopilot --level 3 --scene Night");
    EXPECT_EQ(r.status, 0) << r.output;
    for (const char* line : {"layout 3 \"Market Junction\": 3 stops", "stop 1: parked", "stop 3 served",
                             "fare: +", "pick-up: star +150", "verdict: complete"})
        EXPECT_NE(r.output.find(line), std::string::npos) << line << "\n" << r.output;
}

TEST(AutopilotCommand, TheCheckerNamesEachBadFileAndFailsButPlaysTheGoodOnes) {
    kb::test::TempDir dir;
    std::filesystem::copy_file(kb::assetsDir() / "levels/bus/01_high_street.json", dir.path / "01_good.json");
    std::ofstream(dir.path / "02_bad.json") << R"({"name": "Bad", "road": {"pieces": []}})";
    const Result r = runGame("--check-levels " + dir.path.string());
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_NE(r.output.find("error: " + (dir.path / "02_bad.json").string() +
                            ":1:36: /road/pieces: expected 1 to 64 entries, found 0"),
              std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find("1 of 2 level files usable"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("High Street"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("reached"), std::string::npos) << r.output;
}

}  // namespace
