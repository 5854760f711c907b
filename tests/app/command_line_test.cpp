// The game binary as a player starts it: boot to the menu headless, and refuse bad arguments clearly.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "run_game.hpp"

namespace {

using app_test::Result;
using app_test::runGame;

}  // namespace

TEST(CommandLine, HeadlessBootReachesTheMenu) {
    const Result r = runGame("--headless --frames 240 --seed 7 --data-dir " +
                             std::string(KB_TEST_BINARY_DIR) + "/app-test-data");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("Scene 'Boot' loaded"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("Scene 'Menu' loaded"), std::string::npos) << r.output;
}

TEST(CommandLine, BadArgumentsAreRefusedWithAMessage) {
    for (const char* args : {"--frames 0", "--frames lots", "--no-such-option"}) {
        const Result r = runGame(args);
        EXPECT_NE(r.status, 0) << args;
        EXPECT_NE(r.output.find("--"), std::string::npos) << args << ": " << r.output;
    }
}

// The X11 path of the window build, on a virtual display: the level draws and the PNG is written.
TEST(CommandLine, WindowOnAVirtualX11DisplaySavesAScreenshot) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
    const std::string dir = std::string(KB_TEST_BINARY_DIR) + "/app-xvfb";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string png = dir + "/level.png";
    const Result r =
        runGame("--scene gameplay --screenshot " + png + " --screenshot-after 30 --data-dir " + dir + "/data",
                "env -u SDL_VIDEODRIVER -u DISPLAY xvfb-run -a -s '-screen 0 540x960x24' ");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("Screenshot saved"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("offscreen"), std::string::npos) << "fell back to offscreen: " << r.output;
    EXPECT_TRUE(std::filesystem::exists(png));
    EXPECT_GT(std::filesystem::file_size(png), 10000u);
}
