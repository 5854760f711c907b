#pragma once
// Every screen laid out from a file, with the widgets the game's code binds in it: the builders bind
// behaviour to these names, and `kerbside --check-ui` lays each out at every window shape.

#include <vector>

#include "platform/ui/screen_file.hpp"

namespace content::screens {

const kb::ui::ScreenSpec& pause();

// All of them, for the checks.
std::vector<kb::ui::ScreenSpec> all();

}  // namespace content::screens
