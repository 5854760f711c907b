#pragma once
// Every screen laid out from a file, with the widgets the game's code binds in it: the builders bind
// behaviour to these names, and `kerbside --check-ui` lays each out at every window shape.

#include <string>
#include <vector>

#include "platform/ui/screen_file.hpp"

namespace content::screens {

const kb::ui::ScreenSpec& pause();
const kb::ui::ScreenSpec& settings();
const kb::ui::ScreenSpec& quit();
// One yes/no prompt's layout, for the panel named `name`.
kb::ui::ScreenSpec prompt(const std::string& name);
const kb::ui::ScreenSpec& menuLoading();
const kb::ui::ScreenSpec& freeCash();
const kb::ui::ScreenSpec& levelLoading();
const kb::ui::ScreenSpec& rateStars();
const kb::ui::ScreenSpec& ratePrompt();
const kb::ui::ScreenSpec& levelSelection();
const kb::ui::ScreenSpec& storeError();
const kb::ui::ScreenSpec& garageInfo();
const kb::ui::ScreenSpec& fail();

// All of them, for the checks.
std::vector<kb::ui::ScreenSpec> all();

}  // namespace content::screens
