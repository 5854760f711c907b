#pragma once
// Every screen laid out from a file, with the widgets the game's code binds in it: the builders bind
// behaviour to these names, and `kerbside --check-ui` lays each out at every window shape.

#include <string>
#include <vector>

#include "platform/ui/screen_file.hpp"

namespace content::screens {

const kb::ui::ScreenDesc& boot();
const kb::ui::ScreenDesc& updatePrompt();
const kb::ui::ScreenDesc& firstMenu();
const kb::ui::ScreenDesc& welcome();
const kb::ui::ScreenDesc& pause();
const kb::ui::ScreenDesc& settings();
const kb::ui::ScreenDesc& quit();
const kb::ui::ScreenDesc& moreGames();
const kb::ui::ScreenDesc& adsTest();
// The house ads' banner, promotion and video, on a canvas of their own over every scene.
const kb::ui::ScreenDesc& houseAds();
// One yes/no prompt's layout, for the panel named `name`.
kb::ui::ScreenDesc prompt(const std::string& name);
const kb::ui::ScreenDesc& menuLoading();
const kb::ui::ScreenDesc& freeCash();
const kb::ui::ScreenDesc& levelLoading();
const kb::ui::ScreenDesc& rateStars();
const kb::ui::ScreenDesc& ratePrompt();
const kb::ui::ScreenDesc& levelSelection();
const kb::ui::ScreenDesc& store();
const kb::ui::ScreenDesc& storeError();
const kb::ui::ScreenDesc& garage();
const kb::ui::ScreenDesc& busSelection();
const kb::ui::ScreenDesc& garageInfo();
const kb::ui::ScreenDesc& fail();
// The level's HUD: the top bar (pause, cash), the tool column (with the place "View" for the view
// button), "Next", and the grid "Fares" filled with one "CashPopup" per fare pop-up.
const kb::ui::ScreenDesc& hud();
// The pick-up counters in the HUD's bar.
const kb::ui::ScreenDesc& pickUpHud();
// The level's on-screen driving controls along the bottom: the wheel, the arrows or the tilt hint in
// one place (the code shows the chosen one), HITCH and the horn, and the pedals (the reverse lamp on
// the brake).
const kb::ui::ScreenDesc& drivingControls();
// The level's tutorial card, filled with one "Page" (or "ContinuePage") per page in its "Pages".
const kb::ui::ScreenDesc& tutorial();
// The goals card at a level's start, and the intro's skip button.
const kb::ui::ScreenDesc& goals();
const kb::ui::ScreenDesc& introSkip();
// The level's two notices and the fade over everything.
const kb::ui::ScreenDesc& infoNotice();
const kb::ui::ScreenDesc& unlockNotice();
const kb::ui::ScreenDesc& fade();
// The level's complete panel: its star row is filled with one "StarSlot" copy per star the route
// places, and the HUD's "Next" is moved into its place "Next".
const kb::ui::ScreenDesc& complete();
// What the countdown shows when its time runs out (a panel of its own: the clock sets no fail reason).
const kb::ui::ScreenDesc& timeUp();

// All of them, for the checks.
std::vector<kb::ui::ScreenDesc> all();

}  // namespace content::screens
