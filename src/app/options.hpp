#pragma once
// The game's command line: every option in one struct, read and checked in one place.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct Options {
    std::uint64_t seed = 1;
    int frames = 600;
    bool headless = false;
    std::string dataDir;
    std::string scene;
    std::string screenshot;
    int screenshotAfter = 120;
    // The scripted driver plays a level headless (autopilot.hpp); the level checker.
    bool autopilot = false;
    int level = -1;
    bool checkLevels = false;
    // The human-like driver plays a level headless (human_driver.hpp), of this mode's levels.
    bool humanDriver = false;
    int mode = -1;
    bool checkUi = false;  // lay out every screen file at every window shape and report problems
    std::string levelDir;
    // The share of the window's resolution the 3D world is drawn at, 0.5 to 1, or 0 for "auto" (follow
    // the frame time); none: full.
    std::optional<float> renderScale;
    // Headless: what a player would hear, rendered in step with the game, as a WAV file.
    std::string recordAudio;
};

// What reading the command line came to: options to run with, or an exit status (0 after --help or
// --version, 2 for a bad argument) once the text for the player has been printed.
struct ParsedCommandLine {
    std::optional<Options> options;
    int exitStatus = 0;
};

// `scenes` are the names --scene accepts, listed by --help.
ParsedCommandLine parseCommandLine(int argc, char** argv, const std::vector<std::string>& scenes);

}  // namespace app
