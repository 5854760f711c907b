#pragma once
// What one build of the menu scene made, and the hooks through which the menu panels add themselves
// to it; the scene itself is put together by scenes/menu_scene.

#include <functional>
#include <string>
#include <vector>

#include "platform/core/engine.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/ref.hpp"
#include "platform/ui/screen_file.hpp"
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
    kb::ui::BuiltScreen firstScreen;      // the first menu's screen file, for its widgets and templates
    kb::ui::BuiltScreen quitScreen;       // the quit panel's, whose template shows a game of ours
    kb::Ref<kb::GameObject> menuButtons;  // the first menu's button rows (addMenuButton)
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

// The first menu's button `name` as its screen file places it; one the file does not know is copied
// from its "MenuButton" template, captioned `caption`, into the last row. Remembered in the build.
kb::Button* firstMenuButton(MenuBuild& build, const std::string& name, const std::string& caption);
// The same, calling Main_menu::BtnClick(name).
kb::Button* addMenuButton(MenuBuild& build, const std::string& name, const std::string& caption);

// A button that calls the panel switcher with its own name.
void bindBtnClick(kb::Button& button, const kb::Ref<Main_menu>& menu);

}  // namespace content
