#include "menus/scene_loading.hpp"

#include "platform/core/engine.hpp"

void LoadLevel::nextLevel() {
    engine().loadScene("Menu");
}

void LoadLevel::onStarted() {
    engine().time().setTimeScale(1.0f);
    invoke("nextLevel", Delay, [this] { nextLevel(); });
}
