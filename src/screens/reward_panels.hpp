#pragma once
// The rewards' scene objects: the advertising manager of the boot scene, the free-cash popup, the
// timed chest, the rating prompt and the star panel of the menu, and the developer's ad test panel.

#include "platform/core/engine.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/math.hpp"

class FreeCash;
class ChestByTime;
class RateUS_Popup;
class rateUSButtonClick;

namespace content {

struct MenuOptions;

// The menu's rewards: the free-cash popup, the star panel, the chest and the rating prompt in place of
// the menu's placeholder panels, with first-menu buttons for free cash and rating (and, in a developer
// build, the ad test panel).
void addRewardPanels(MenuOptions& menu);

// The boot scene's advertising manager, with the build's ids and links.
kb::GameObject* addAdsManager(kb::Engine& e);

// The free-cash popup (inactive): question, reward-on-its-way and not-available panels.
kb::GameObject* buildFreeCashPopup(kb::Engine& e, kb::GameObject* canvas);
// Starts the timed chest on its strip as a screen file lays it out (the strip inactive, with its
// locked and unlocked views, countdown texts and claim button).
kb::GameObject* bindChest(kb::GameObject& card);
// The rating prompt: a top-level object with its own canvas that survives scene changes (a second
// one destroys itself), and a scene object that gives it a chance to show each time the scene starts.
// Its panel starts hidden.
kb::GameObject* buildRatePrompt(kb::Engine& e);
// The star panel (inactive): five stars that light one by one, then close it.
kb::GameObject* buildStarPanel(kb::Engine& e, kb::GameObject* canvas);
// The ad test panel with its four buttons (inactive); only a developer build offers it.
kb::GameObject* buildAdsTestPanel(kb::Engine& e, kb::GameObject* canvas);

}  // namespace content
