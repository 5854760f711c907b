/*
 * Opens the level pages at the player's progress, turns them, and starts the level scene for a
 * picked level. Paging keeps levelGroupId, the visible page and the two arrow buttons in step.
 * Picking a level fills picked_ at once, and a delayed sequence hands it on. Each level button
 * refreshes itself separately, from the same modeProgress value that chooses the first page.
 */
#include "menus/level_selection.hpp"

#include "menus/sound_manager.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/random.hpp"
#include "platform/media/audio.hpp"
#include "state/game_data.hpp"
#include "state/global_constant.hpp"
#include "state/level_results.hpp"
#include "state/run_choice.hpp"

using state::modeProgress;

namespace {

// Seven pages of four: the furthest level a progress can point at.
constexpr int kLastPagedLevel = 27;
constexpr int kLevelsPerPage = 4;

}  // namespace

// With no pages lastPage() is -1, so every id throws, including the 0 that onStarted falls back
// to.
kb::GameObject& LevelSelectionController::page(int id) const {
    if (id < 0 || id > lastPage()) throw kb::MissingReference("levelGroup");
    return levelGroup[static_cast<std::size_t>(id)].required();
}

// Progress 9 gives 9 / 4 = page 2, which holds levels 8 to 11. In other modes, or with progress
// outside 0..27, levelGroupId keeps its scene value. Only the chosen page is switched on here, so
// the others must be authored hidden.
void LevelSelectionController::onStarted() {
    soundmanager = engine().findObjectOfType<SoundManager>();
    const int mode = GameData::Instance().getMode();
    if (mode >= 1 && mode <= 3) {
        const int progress = modeProgress(mode);
        if (progress >= 0 && progress <= kLastPagedLevel) levelGroupId = progress / kLevelsPerPage;
    }
    // A scene with fewer pages than the progress asks for shows its last one.
    if (levelGroupId > lastPage()) levelGroupId = lastPage() < 0 ? 0 : lastPage();
    page(levelGroupId).setActive(true);
    if (levelGroupId == 0) previousBtn->interactable = false;
    if (levelGroupId == lastPage()) nextBtn->interactable = false;
}

// The new page is looked up and shown before the old one is hidden, so if the lookup throws, the
// current page and index are unchanged. At the last page it returns without a sound.
void LevelSelectionController::showNextLevelGroup() {
    if (levelGroupId >= lastPage()) return;
    page(levelGroupId + 1).setActive(true);
    page(levelGroupId).setActive(false);
    levelGroupId += 1;
    previousBtn->interactable = true;
    if (levelGroupId == lastPage()) nextBtn->interactable = false;
    soundmanager->btnClickSound();
}

void LevelSelectionController::showPreviousLevelGroup() {
    if (levelGroupId <= 0) return;
    page(levelGroupId - 1).setActive(true);
    page(levelGroupId).setActive(false);
    levelGroupId -= 1;
    nextBtn->interactable = true;
    if (levelGroupId == 0) previousBtn->interactable = false;
    soundmanager->btnClickSound();
}

// Mode, vehicle and level are captured at the click, so changes to the mode or CarIndex during the
// wait do not reach this choice.
void LevelSelectionController::selectlevel(int lvl) {
    loadingPanel->setActive(true);
    // The level scene plays this level instead of a random one.
    picked_ = RunChoice{GameData::Instance().getMode(), GlobalConstant::CarIndex, lvl, "gameplay"};
    startSequence("LoadScene", LoadScene());
    soundmanager->btnClickSound();
    if (kb::GameObject* bg = engine().findWithTag("BG")) disableMusicSources(*bg);
}

kb::Sequence LevelSelectionController::LoadScene() {
    co_await kb::waitSeconds(5.5);
    playRunChoice(engine(), picked_);
}

void levelStars_XP::onEnabled() {
    GameData& data = GameData::Instance();
    mode = data.getMode();
    const int earned = data.getLevelStar(level, mode);
    data.setTargetLevlCash(level, mode, Score);
    data.setTargetLevlStar(level, mode, stars);
    // Zero cash leaves the authored text in place.
    if (const int cash = data.getLevlCash(level, mode); cash != 0) cashText->text = kb::text::whole(cash);

    if (mode >= 1 && mode <= 3) {
        const int progress = modeProgress(mode);
        anim->setActive(level == progress);
        // With progress 5, levels 0 to 5 open and only level 5 carries the marker; level 6 keeps
        // its authored lock.
        if (level <= progress) {
            locker->setActive(false);
            if (auto* button = gameObject().getComponent<kb::Button>()) button->interactable = true;
        }
    }
    // Two earned stars light entries 0 and 1 and switch the rest off, so a reused button shows no
    // stale stars.
    for (std::size_t i = 0; i < star.size(); ++i) star[i]->setActive(static_cast<int>(i) < earned);
}

void modeEnabler::onCreated() {
    Environment->setActive(true);
}
