// The human-like driver from the command line: on the first bay of each of the first four bus layouts it
// parks within a minute of game time in at least nine of ten seeded tries, and it completes the level.

#include <gtest/gtest.h>

#include <string>

#include "run_game.hpp"

namespace {

using app_test::Result;
using app_test::runGame;

class HumanDriverCli : public ::testing::TestWithParam<int> {};

TEST_P(HumanDriverCli, ParksTheFirstBayWithinAMinuteAndCompletesTheLevel) {
    int parked = 0;
    for (int seed = 1; seed <= 10; ++seed) {
        const Result r = runGame("--headless --human-driver --level " + std::to_string(GetParam()) +
                                 " --seed " + std::to_string(seed));
        EXPECT_EQ(r.status, 0) << "seed " << seed << "\n" << r.output;
        const auto at = r.output.find("first bay: parked after ");
        if (at != std::string::npos && std::stod(r.output.substr(at + 24)) <= 60.0) ++parked;
        EXPECT_NE(r.output.find("verdict: complete"), std::string::npos) << "seed " << seed << "\n"
                                                                         << r.output;
    }
    EXPECT_GE(parked, 9);
}

INSTANTIATE_TEST_SUITE_P(BusLayouts, HumanDriverCli, ::testing::Range(0, 4));

TEST(HumanDriverCliOptions, WantsHeadless) {
    EXPECT_EQ(runGame("--human-driver --level 0").status, 2);
}

}  // namespace
