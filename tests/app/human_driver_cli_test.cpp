// The human-like driver from the command line: on the first bay of each of the first four bus layouts it
// parks within a minute of game time in at least nine of ten seeded tries, and it completes the level;
// turntables and the trailer are driven by hand too.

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

// Through the screen alone: the monster truck's Spin Yard turns on its turntable and drives off with the
// controls given back, and the truck with trailer backs under its trailer by what HITCH says and parks.
TEST(HumanDriverCliModes, TurnsOnTheTurntableAndCouplesTheTrailer) {
    for (int seed = 1; seed <= 3; ++seed) {
        const Result spin =
            runGame("--headless --human-driver --mode 1 --level 2 --seed " + std::to_string(seed));
        EXPECT_EQ(spin.status, 0) << spin.output;
        EXPECT_NE(spin.output.find("turntable: turned to face the road out"), std::string::npos)
            << spin.output;

        const Result trailer =
            runGame("--headless --human-driver --mode 3 --level 0 --seed " + std::to_string(seed));
        EXPECT_NE(trailer.output.find("trailer coupled"), std::string::npos) << trailer.output;
        const auto at = trailer.output.find("first bay: parked after ");
        ASSERT_NE(at, std::string::npos) << trailer.output;
        EXPECT_LE(std::stod(trailer.output.substr(at + 24)), 60.0);
    }
}

// The stops that used to beat it: the bay across the road on bus layout 11 (its wheel hand slipped at
// the lock and steered off), and trailer stops after a first stop with a different passenger count.
TEST(HumanDriverCliModes, CrossesToTheFarSideBayAndServesEveryTrailerStop) {
    const char* runs[] = {"--level 11 --seed 1", "--level 11 --seed 2", "--mode 3 --level 0 --seed 4",
                          "--mode 3 --level 2 --seed 6", "--mode 3 --level 3 --seed 7"};
    for (const char* run : runs) {
        const Result r = runGame(std::string("--headless --human-driver ") + run);
        EXPECT_EQ(r.status, 0) << run << "\n" << r.output;
        EXPECT_NE(r.output.find("verdict: complete"), std::string::npos) << run << "\n" << r.output;
    }
}

TEST(HumanDriverCliOptions, WantsHeadless) {
    EXPECT_EQ(runGame("--human-driver --level 0").status, 2);
}

}  // namespace
