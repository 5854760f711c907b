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

#include "platform/core/engine.hpp"
#include "screens/menu_build.hpp"

namespace content {

MenuBuild buildMenuScene(kb::Engine& engine, const MenuOptions& options = {});
int registerMenuScene(kb::Engine& engine, MenuOptions options = {});

}  // namespace content
