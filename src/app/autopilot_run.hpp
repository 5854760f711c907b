#pragma once
// The command line's autopilot and level checker: a level played headless by the scripted driver,
// one line per event; and every level file checked, then every layout played, as a table.

#include <string>

#include "app/options.hpp"

namespace app {

// Plays `--scene` (default "gameplay"), layout `--level` or a random one. 0 when the level is complete.
int runAutopilot(const Options& options);
// Checks every file of `dir` (empty: the shipped bus levels) and plays each usable one. 0 when every
// file loads and every layout is completed with its targets.
int checkLevels(const std::string& dir, std::uint64_t seed);

}  // namespace app
