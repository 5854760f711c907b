#pragma once
// The menu's outbound prompts: privacy policy, social page and exit on the menu's prompt panels, the
// more-games prompt with the downloaded pictures, the quit panel's cross-promotion entry (from
// assets/config/cross_promotion.json), and the buttons at the right edge that open them.

#include "screens/cross_promotion.hpp"

namespace content {

struct MenuOptions;

void addOutboundPanels(MenuOptions& menu);

}  // namespace content
