// The autopilot and the level checker as a designer runs them: the program's exit status and lines.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/assets_dir.hpp"
#include "store/temp_dir.hpp"

namespace {

struct Result {
    int status;
    std::string output;
};

Result run(const std::string& args) {
    const std::string cmd = std::string(KB_KERBSIDE_EXE) + " " + args + " 2>&1";
    Result r{0, {}};
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return {-1, "popen failed"};
    char buf[4096];
    while (std::fgets(buf, sizeof buf, p)) r.output += buf;
    const int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

TEST(AutopilotCommand, PlaysALayoutToItsVerdictLineByLine) {
    const Result r = run("--headless --autopilot --level 3 --scene Night");
    EXPECT_EQ(r.status, 0) << r.output;
    for (const char* line : {"layout 3 \"Market Junction\": 3 stops", "stop 1: parked", "stop 3 served",
                             "fare: +", "pick-up: star +150", "verdict: complete"})
        EXPECT_NE(r.output.find(line), std::string::npos) << line << "\n" << r.output;
}

TEST(AutopilotCommand, TheCheckerNamesEachBadFileAndFailsButPlaysTheGoodOnes) {
    kb::test::TempDir dir;
    std::filesystem::copy_file(kb::assetsDir() / "levels/bus/01_high_street.json", dir.path / "01_good.json");
    std::ofstream(dir.path / "02_bad.json") << R"({"name": "Bad", "road": {"pieces": []}})";
    const Result r = run("--check-levels " + dir.path.string());
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_NE(r.output.find("error: " + (dir.path / "02_bad.json").string() +
                            ": /road/pieces: expected 1 to 64 entries, found 0"),
              std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find("1 of 2 level files usable"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("High Street"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("reached"), std::string::npos) << r.output;
}

}  // namespace
