#include "level/level_results.hpp"

#include <algorithm>
#include <string>

#include "level/game_manager.hpp"
#include "level/vehicle_script.hpp"
#include "menus/sound_manager.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/random.hpp"
#include "state/game_data.hpp"
#include "state/global_constant.hpp"
#include "state/level_results.hpp"
#include "state/run_choice.hpp"

void LevelResults::onEnabled() {
    // The panel shows once per run of a level; a second show must not count the run twice.
    if (recorded_) return;
    recorded_ = true;
    GameManager& gm = GameManager::Instance.required();
    level_ = gm.localLevel;
    int stars = 0;
    int placed = static_cast<int>(starIcons.size());
    if (gm.carIndex >= 0 && static_cast<std::size_t>(gm.carIndex) < gm.vehicles.size())
        if (kb::GameObject* vehicle = gm.vehicles[static_cast<std::size_t>(gm.carIndex)].get())
            if (auto* script = vehicle->getComponent<vehicleScript>()) {
                stars = script->star;
                placed = script->starTotal;
            }
    const int mode = GameData::Instance().getMode();
    const state::LevelRecord best =
        state::recordLevelResult(level_, mode, stars, gm.levelCash, levelCount - 1);

    // One slot per star the level places (as many as there are icons at most), lit for those found: a
    // level with one star shows one, not one of three.
    if (makeStarSlots && starIcons.empty()) makeStarSlots(*this, std::clamp(placed, 0, kMaxStarSlots));
    const int slots = std::min(placed, static_cast<int>(starIcons.size()));
    for (std::size_t i = 0; i < starIcons.size(); ++i) {
        const int k = static_cast<int>(i);
        starIcons[i]->setActive(k < stars && k < slots);
        if (i < starSlots.size() && starSlots[i]) starSlots[i]->setActive(k < slots);
    }
    if (kb::GameObject* caption = starCaption.get()) caption->setActive(slots > 0);
    // What the level keeps: its best run so far, this one included.
    if (summaryText)
        summaryText->text =
            "Best: \u2605 " + kb::text::whole(best.stars) + "   fares " + kb::text::whole(best.cash);
}

void LevelResults::playNext() {
    GameManager& gm = GameManager::Instance.required();
    const int next = level_ + 1;
    if (next >= levelCount) {
        gm.nextLevel();
        return;
    }
    if (gm.soundManager) gm.soundManager->btnClickSound();
    engine().time().setTimeScale(1.0f);
    playRunChoice(engine(),
                  RunChoice{GameData::Instance().getMode(), GlobalConstant::CarIndex, next, "gameplay"});
}
