/*
 * Sends a back-key press to one handler: the open panel registered last, or else the first menu's
 * quit button. An active loading overlay uses up the press.
 */
#include "menus/back_key.hpp"

#include "menus/main_menu.hpp"
#include "menus/scene_loading.hpp"
#include "platform/core/engine.hpp"
#include "platform/device/device.hpp"

void MenuBackKey::addPanel(kb::GameObject& panel, std::function<void()> close) {
    panels_.push_back({&panel, std::move(close)});
}

void MenuBackKey::onFrame() {
    if (!kb::device().backKeyPressed()) return;
    // An overlay hidden earlier in this same frame still blocks, so one press cannot also close a
    // panel beneath it.
    if (const LoadingGame_Manager* o = overlay.get())
        if (o->gameObject().activeInHierarchy() || o->hiddenOnFrame() == engine().time().frameCount()) return;
    back();
}

bool MenuBackKey::back() {
    for (auto it = panels_.rbegin(); it != panels_.rend(); ++it) {
        const kb::GameObject* panel = it->panel.get();
        if (panel && panel->activeInHierarchy() && it->close) {
            it->close();
            return true;
        }
    }
    Main_menu& m = menu.required();
    if (const kb::GameObject* first = m.firstMenu.get(); first && first->activeInHierarchy()) {
        m.BtnClick("btnQuit");
        return true;
    }
    return false;
}
