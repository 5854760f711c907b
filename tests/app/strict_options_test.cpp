// Each bad argument is refused before anything starts, with a message naming the option and status 2;
// --version and --help answer and stop.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "run_game.hpp"

namespace {

using app_test::runGame;

// `args` goes through a shell, so its quotes and substitutions are expanded before the game sees
// them; `says` is a fragment that may stand anywhere in the output.
struct Case {
    const char* args;
    int status;
    const char* says;
};

TEST(StrictOptions, EachBadArgumentIsRefusedWithWhatIsWrong) {
    // The rows sit on the edges of each range: the largest seed is 4294967295, or 2^32 - 1, so
    // 4294967296 is out of range, while a 23-digit value is reported as no decimal number. In the
    // line-break row the shell's printf makes a real break, and the message must show a backslash
    // and an n instead.
    const Case cases[] = {
        {"--version", 0, "kerbside " KB_VERSION},
        {"--help", 0, "Scenes: Boot, Menu, gameplay"},
        {"--scene nowhere", 2, "--scene: there is no scene 'nowhere'; the scenes are Boot, Menu, gameplay"},
        // A line break in a value is shown escaped, never as a line of its own.
        {"--scene \"$(printf 'a\\nb')\"", 2, "there is no scene 'a\\nb'"},
        {"--headless --screenshot /tmp/x.png", 2, "--headless excludes --screenshot"},
        {"--seed 0x10", 2, "--seed: '0x10' is not a decimal number (0..4294967295)"},
        {"--seed -1", 2, "--seed: '-1' is not a decimal number"},
        {"--seed 4294967296", 2, "--seed: '4294967296' is out of range (0..4294967295)"},
        {"--seed 99999999999999999999999", 2, "is not a decimal number"},
        {"--frames 0", 2, "--frames: '0' is out of range (1..1000000000)"},
        {"--frames 1e3", 2, "--frames: '1e3' is not a decimal number"},
        {"--frames 010x", 2, "is not a decimal number"},
        {"--screenshot-after 0", 2, "--screenshot-after: '0' is out of range (1..100000)"},
        {"--render-scale 0.4", 2, "--render-scale: '0.4' is neither 'auto' nor a scale from 0.5 to 1"},
        {"--render-scale 1.01", 2, "is neither 'auto' nor a scale"},
        {"--render-scale -1", 2, "is neither 'auto' nor a scale"},
        {"--render-scale 1e-1", 2, "is neither 'auto' nor a scale"},
        {"--render-scale nan", 2, "is neither 'auto' nor a scale"},
        {"--data-dir ''", 2, "--data-dir: the directory is empty"},
        {"--data-dir=-x", 2, "--data-dir: '-x' reads like an option"},
        {"--no-such-option", 2, "--no-such-option"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const auto r = runGame(c.args);
        EXPECT_EQ(r.status, c.status) << r.output;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
        // --version and --help end with status 0 and are left out of this check.
        if (c.status != 0) {
            // The load lines read like "Scene 'Menu' loaded". The search is case-sensitive, so the
            // refusal "there is no scene 'nowhere'" does not match it.
            EXPECT_EQ(r.output.find("Scene '"), std::string::npos) << "started anyway";
        }
    }
}

// The accepting side of the range check: 4294967295 must run, where the table above has one more
// refused.
TEST(StrictOptions, TheWidestSeedIsAccepted) {
    const std::string dir = std::string(KB_TEST_BINARY_DIR) + "/app-strict-data";
    const auto r = runGame("--headless --frames 1 --seed 4294967295 --data-dir " + dir);
    EXPECT_EQ(r.status, 0) << r.output;
}

// Offscreen screenshot frames step 1/60 s of game time each, so 200 frames are 3.3 s in: past the
// boot scene's delay, in the menu, however slowly the software renderer draws.
TEST(StrictOptions, AnOffscreenScreenshotShowsThatManySixtiethsOfASecondIn) {
    const std::string dir = std::string(KB_TEST_BINARY_DIR) + "/app-offscreen";
    // Emptied first, so a picture left by an earlier run cannot satisfy the check that the file
    // exists.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const auto r =
        runGame("--screenshot " + dir + "/boot.png --screenshot-after 200 --data-dir " + dir + "/data",
                "env SDL_VIDEODRIVER=offscreen ");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("Scene 'Menu' loaded"), std::string::npos) << r.output;
    EXPECT_TRUE(std::filesystem::exists(dir + "/boot.png"));
}

// Unsetting all three variables for the child process leaves it no X11 or Wayland display and no
// chosen SDL driver, whatever the machine running the test has.
TEST(StrictOptions, WithoutADisplayTheMessageSaysHowToGetAWindow) {
    const std::string dir = std::string(KB_TEST_BINARY_DIR) + "/app-nodisplay";
    const auto r =
        runGame("--frames 1 --data-dir " + dir, "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ");
    // Having no display is not an error here: the run still ends with status 0, and its output
    // must name both ways on, a virtual X server through xvfb-run and SDL's offscreen driver.
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("xvfb-run make play"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("SDL_VIDEODRIVER=offscreen"), std::string::npos) << r.output;
}

}  // namespace
