#pragma once
// The back key in the menu: it closes the topmost open panel; on the first menu it opens the quit
// panel. The first-screen overlay closes itself, and a press that closed it does nothing more.

#include <functional>
#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/ref.hpp"

class Main_menu;
class LoadingGame_Manager;

class MenuBackKey : public kb::Component {
  public:
    kb::Ref<Main_menu> menu{"MenuBackKey.menu"};
    kb::Ref<LoadingGame_Manager> overlay;

    // A panel the back key closes while it is shown. Panels added later lie on top and close first.
    void addPanel(kb::GameObject& panel, std::function<void()> close);
    // What the back key does now; false when it has nothing to do.
    bool back();

  protected:
    void onFrame() override;

  private:
    struct Panel {
        kb::Ref<kb::GameObject> panel;
        std::function<void()> close;
    };
    std::vector<Panel> panels_;
};
