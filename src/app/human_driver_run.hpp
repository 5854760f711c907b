#pragma once
// The command line's human-like driver: a level played headless by a driver that only looks at the
// laid-out screen and touches it through the window's own pointer routing.

#include "app/options.hpp"

namespace app {

// Plays layout `--level` (or a random one) of `--mode`'s levels. 0 when the level is complete.
int runHumanDriver(const Options& options);

}  // namespace app
