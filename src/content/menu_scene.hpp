#pragma once
// The menu scene: the main menu over a 3D background (a bus on a slowly turning platform), the cash
// balance, the settings and quit panels, the prompt panels, the first-screen overlay and the loader.
//
// The other menu panels come in through hooks, without touching this file:
//   MenuOptions menu;
//   menu.panels.push_back([](MenuBuild& b) {
//       kb::GameObject* store = ...;              // built under b.canvas, inactive
//       b.menu->storePanel = store;               // the rows of Main_menu::BtnClick switch it
//       addMenuButton(b, "btnStore", "Store");    // a first-menu button calling BtnClick("btnStore")
//       b.backKey->addPanel(*store, [m = b.menu] { if (m) m->BtnClick("btnStoreBack"); });
//   });
//   content::registerMenuScene(engine, menu);
// Hooks run while the scene is built, so nothing they create gets callbacks until it all exists.
// Buttons a hook puts on the first menu at its top-left or top-right anchor are stacked afterwards
// into one column per side, under the title area, in the order of their heights.

#include <functional>
#include <string>
#include <vector>

#include "platform/core/engine.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/ref.hpp"
#include "platform/ui/widgets.hpp"

class Main_menu;
class MainMenuButton;
class MenuBackKey;
class ControllSelection;
class Loading;
class LoadingGame_Manager;
class SoundManager;

namespace content {

inline constexpr const char* kMenuScene = "Menu";

// Handles to what one build of the menu scene made; they read as missing once it is unloaded.
struct MenuBuild {
    kb::Engine* engine = nullptr;
    kb::Ref<Main_menu> menu;
    kb::Ref<MainMenuButton> promptButtons;
    kb::Ref<MenuBackKey> backKey;
    kb::Ref<ControllSelection> settings;
    kb::Ref<SoundManager> sound;
    kb::Ref<Loading> loader;               // the loading panel: loader->LoadLevel("gameplay", 0.2f)
    kb::Ref<LoadingGame_Manager> overlay;  // the first-screen overlay
    kb::Ref<kb::GameObject> canvas;        // the UI root; panels go under it
    kb::Ref<kb::GameObject> firstMenu;
    kb::Ref<kb::GameObject> menuButtons;  // the first menu's button column (addMenuButton)
    kb::Ref<kb::GameObject> menuBus;      // the bus on the platform, in the background
    kb::Ref<kb::GameObject> platform;     // the turning platform under it
    // Named buttons, bound to their operations.
    std::vector<kb::Ref<kb::Button>> buttons;

    kb::Button* button(const std::string& name) const;
};

using MenuHook = std::function<void(MenuBuild&)>;

struct MenuOptions {
    // Panels of the store, level selection, garage, rewards and prompts; run in order, after the
    // first menu and settings exist and before the overlays that lie above everything.
    std::vector<MenuHook> panels;
};

MenuBuild buildMenuScene(kb::Engine& engine, const MenuOptions& options = {});
int registerMenuScene(kb::Engine& engine, MenuOptions options = {});

// A first-menu button named `name` that calls Main_menu::BtnClick(name), below the ones already there.
kb::Button* addMenuButton(MenuBuild& build, const std::string& name, const std::string& caption);

}  // namespace content
