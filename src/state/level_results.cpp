/*
 * Merges a finished level's result into the save, writing only what improves on it.
 * recordLevelResult reads the old values through GameData, stores better ones, and returns what
 * now stands, while the two progress functions map modes 1 to 3 onto their separate saved
 * counters.
 */
#include "state/level_results.hpp"

#include <algorithm>

#include "platform/store/prefs.hpp"
#include "state/game_data.hpp"
#include "state/store_keys.hpp"

namespace state {
int modeProgress(int mode) {
    const GameData& data = GameData::Instance();
    switch (mode) {
        case 1:
            return data.GetLevelMonster();
        case 2:
            return data.GetLevelminiTruck();
        case 3:
            return data.GetLevelEuroTruck();
        default:
            return 0;
    }
}

// Stores the level as given, even a lower one; the rule that progress never drops is kept by
// recordLevelResult.
void setModeProgress(int mode, int level) {
    GameData& data = GameData::Instance();
    switch (mode) {
        case 1:
            data.SetLevelMonster(level);
            break;
        case 2:
            data.SetLevelminiTruck(level);
            break;
        case 3:
            data.SetLevelEuroTruck(level);
            break;
        default:
            break;
    }
}

LevelRecord recordLevelResult(int level, int mode, int stars, int cash, int lastLevel) {
    GameData& data = GameData::Instance();
    LevelRecord out;
    // The store has getters only for these two; they are written under the same keys here.
    const std::string starsKey = keys::stars(level, mode);
    const std::string cashKey = keys::levelCash(level, mode);
    out.stars = data.getLevelStar(level, mode);
    out.cash = data.getLevlCash(level, mode);
    // Strictly greater, so an equal result writes nothing.
    if (stars > out.stars) {
        kb::prefs().setInt(starsKey, stars);
        out.stars = stars;
    }
    if (cash > out.cash) {
        kb::prefs().setInt(cashKey, cash);
        out.cash = cash;
    }
    out.progress = modeProgress(mode);
    if (mode >= 1 && mode <= 3) {
        // With lastLevel 10, finishing level 5 opens 6, and finishing 10 stays at 10. Replaying
        // level 2 with progress 6 gives 3, which changes nothing.
        const int opened = std::min(level + 1, lastLevel);
        if (opened > out.progress) {
            setModeProgress(mode, opened);
            out.progress = opened;
        }
    }
    return out;
}

}  // namespace state
