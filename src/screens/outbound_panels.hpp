#pragma once
// The menu's outbound prompts: privacy policy, social page and exit on the menu's prompt panels, the
// more-games prompt with the downloaded pictures, the quit panel's cross-promotion entry (from
// assets/config/cross_promotion.json), and the buttons at the right edge that open them.

#include <string>
#include <vector>

namespace content {

struct MenuOptions;

struct CrossPromotion {
    std::string title;
    std::string text;
    std::string link;
};

// The entries of the file; a bad entry is left out with one line naming the file and the entry.
std::vector<CrossPromotion> loadCrossPromotion(const std::string& path);

void addOutboundPanels(MenuOptions& menu);

}  // namespace content
