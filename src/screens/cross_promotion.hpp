#pragma once
// The quit panel's cross-promotion entries, from assets/config/cross_promotion.json.

#include <string>
#include <string_view>
#include <vector>

namespace content {

struct CrossPromotion {
    std::string title;
    std::string text;
    std::string link;
};

// The entries of the file; a bad entry is left out with one line naming the file and the entry, and a
// file that cannot be read gives none.
std::vector<CrossPromotion> loadCrossPromotion(const std::string& path);
// The same for a document in memory; `name` names it in the lines.
std::vector<CrossPromotion> parseCrossPromotion(std::string_view text, const std::string& name);

}  // namespace content
