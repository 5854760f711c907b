#pragma once
// The menu's progression panels for the current mode: the vehicle store (with its not-enough-cash
// panel), level selection, bus selection and the garage, the showroom they show vehicles in, and the
// first menu's mode picker. The menu scene that hosts them passes what they hook into.

#include <functional>
#include <string>
#include <vector>

#include "platform/core/engine.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/ref.hpp"
#include "platform/ui/screen_file.hpp"
#include "platform/ui/widgets.hpp"

class Store;
class LevelSelectionController;
class busSelection;
class garegeTexture;
class ModePicker;

namespace content {

struct MenuBuild;

// What the menu scene lends the panels.
struct ProgressionHost {
    kb::Engine* engine = nullptr;
    kb::Ref<kb::GameObject> canvas;      // the UI root; the panels go under it, inactive
    kb::Ref<kb::GameObject> firstMenu;   // the first menu, shown again by the panels' back buttons
    kb::Ref<kb::GameObject> BGCamera;    // the menu's background camera; it shows the store's models
    kb::Ref<kb::GameObject> dragCamera;  // the vehicle-view camera of bus selection and the garage
    kb::Ref<kb::GameObject> music;       // the menu music object, tagged "BG"
    // The main menu's panel switcher, for the back buttons that are rows of it; empty: the panels
    // switch the same objects themselves.
    std::function<void(const std::string&)> btnClick;
    // Where the first menu's mode picker goes (a widget under the first menu) and the screen that
    // holds it, whose "ModeButton" template gives one button per mode; none: no picker.
    kb::Ref<kb::GameObject> modePickerParent;
    const kb::ui::BuiltScreen* menuScreen = nullptr;
};

struct ProgressionPanels {
    kb::Ref<kb::GameObject> storePanel;
    kb::Ref<kb::GameObject> errorPanel;
    kb::Ref<kb::GameObject> levelPanel;
    kb::Ref<kb::GameObject> busSelectionPanel;
    kb::Ref<kb::GameObject> garagePanel;
    kb::Ref<Store> store;
    kb::Ref<LevelSelectionController> levels;
    kb::Ref<busSelection> selection;
    kb::Ref<garegeTexture> garage;
    kb::Ref<ModePicker> modePicker;
    // Named buttons ("StoreBack", "NextCar", "PreviousCar", "Buy", "Select", "Card0".., "ErrorBack",
    // "LevelsBack", "NextPage", "PreviousPage", "Level0".., "Bus0".., "BusSelectionBack", "InfoOk",
    // "Paint0", "Paint1", "GaragePlay", "GarageBack", "Mode0".."Mode3").
    std::vector<kb::Ref<kb::Button>> buttons;

    kb::Button* button(const std::string& name) const;
};

// Builds every panel for the current mode, inactive, with the showroom models.
ProgressionPanels buildProgressionPanels(const ProgressionHost& host);

// The menu scene's hook: the panels, wired to the main menu's switcher ("btnStore", "btnBusSelection"
// and the garage rows), its first-menu buttons, the mode picker and the back key.
void addProgressionPanels(MenuBuild& build);

}  // namespace content
