/*
 * Turns a press of the back key into a pause or a resume, judging by which of the game manager's
 * panels are visible.
 */
#include "level/pause_back_key.hpp"

#include "level/game_manager.hpp"
#include "platform/core/engine.hpp"
#include "platform/device/device.hpp"

namespace {

bool shown(const kb::Ref<kb::GameObject>& panel) {
    const kb::GameObject* o = panel.get();
    return o && o->activeInHierarchy();
}

}  // namespace

void PauseBackKey::onFrame() {
    if (kb::device().backKeyPressed()) back();
}

bool PauseBackKey::back() {
    GameManager* gm = GameManager::Instance.get();
    if (!gm) return false;
    // Tested first, so an open pause panel resumes the game whatever else is showing.
    if (shown(gm->pausePanel)) {
        gm->gameResume();
        return true;
    }
    kb::GameObject* complete = engine().find("CompletePanel");
    if (shown(gm->failPanel) || shown(gm->loadingPanel) || (complete && complete->activeInHierarchy()))
        return false;
    gm->gamePause();
    return true;
}
