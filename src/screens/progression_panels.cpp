/*
 * Builds the store, level, garage and mode-picker parts of the menu and joins them to the main
 * menu. addProgressionPanels gathers what the builders need into a ProgressionHost, settles the
 * current vehicle, and has buildProgressionPanels run the builders, which share one
 * ProgressionPanels result. It then hands the panels to Main_menu, copies their buttons into the
 * build and registers each panel with the back key. The detail functions at the end supply the
 * cameras, showrooms and mode buttons.
 */
#include "screens/progression_panels.hpp"

#include "menus/back_key.hpp"
#include "menus/garage.hpp"
#include "menus/main_menu.hpp"
#include "menus/mode_picker.hpp"
#include "menus/sound_manager.hpp"
#include "platform/media/audio.hpp"
#include "platform/media/render_model.hpp"
#include "platform/ui/theme.hpp"
#include "screens/menu_build.hpp"
#include "screens/progression_detail.hpp"
#include "state/game_data.hpp"
#include "state/global_constant.hpp"
#include "state/vehicle_choice.hpp"
#include "vehicles/mode_vehicles.hpp"
#include "world/meshes.hpp"

namespace content {

kb::Button* ProgressionPanels::button(const std::string& name) const {
    // The first match wins, and buttons that no longer exist are passed over.
    for (const auto& b : buttons)
        if (b && b->gameObject().name() == name) return b.get();
    return nullptr;
}

ProgressionPanels buildProgressionPanels(const ProgressionHost& host) {
    ProgressionPanels out;
    // The store comes before the levels: buildLevelPanel reads out.store to give the store its
    // level panel and to let LevelsBack return to it. Run the other way round, both links would be
    // left empty.
    detail::buildStorePanels(host, out);
    detail::buildLevelPanel(host, out);
    detail::buildGaragePanels(host, out);
    detail::buildModePicker(host, out);
    return out;
}

void addProgressionPanels(MenuBuild& b) {
    kb::Engine& e = *b.engine;
    Main_menu& menu = b.menu.required();
    kb::GameObject* picker = b.firstScreen.find("ModePicker");

    ProgressionHost host;
    host.engine = &e;
    host.canvas = b.canvas;
    host.firstMenu = b.firstMenu;
    host.BGCamera = menu.BGCamera;
    host.dragCamera = menu.dragCamera;
    // The loop does not stop at a match, so with several objects tagged "BG" the last one is used.
    for (kb::GameObject* o : e.objects())
        if (o->compareTag("BG")) host.music = o;
    host.btnClick = [m = b.menu](const std::string& name) {
        if (Main_menu* x = m.get()) x->BtnClick(name);
    };
    host.modePickerParent = picker;
    host.menuScreen = &b.firstScreen;
    // A vehicle the player does not own in this mode (another mode's index) is not the one PLAY and
    // the garage drive; the garage's own choice stays.
    const int mode = GameData::Instance().getMode();
    // Set before the panels are built, so a builder that reads CarIndex sees the adjusted value.
    // The number of vehicles in this mode is passed along so that the index can be judged against
    // it.
    GlobalConstant::CarIndex = state::playableVehicle(GlobalConstant::CarIndex, mode,
                                                      static_cast<int>(modeVehicles(mode).vehicles.size()));
    const ProgressionPanels out = buildProgressionPanels(host);

    // Main_menu switches panels through these fields, so they have to point at the new panels
    // before a button can open them.
    menu.storePanel = out.storePanel;
    menu.busSelection = out.busSelectionPanel;
    menu.garagePanelBus = out.garagePanel;
    addMenuButton(b, "btnStore", "Store");
    addMenuButton(b, "btnBusSelection", "Garage");
    addMenuButton(b, "btnGarageBus", "Paint shop");
    // Lets MenuBuild::button find the panels' buttons by name too.
    for (const auto& button : out.buttons) b.buttons.push_back(button);

    // The back key closes the top panel the way its own back button does.
    auto backOf = [&out](const char* name) {
        // `out` is captured by reference only while backOf is being called here. The function it
        // returns holds its own Ref to the button, so it can outlive `out`, which ends with this
        // method.
        return [button = kb::Ref<kb::Button>(out.button(name))] {
            // Goes through the button's own listeners, so the key and the button cannot come to
            // behave differently.
            if (kb::Button* x = button.get()) x->click();
        };
    };
    MenuBackKey& backKey = b.backKey.required();
    backKey.addPanel(out.storePanel.required(), backOf("StoreBack"));
    backKey.addPanel(out.levelPanel.required(), backOf("LevelsBack"));
    backKey.addPanel(out.busSelectionPanel.required(), backOf("BusSelectionBack"));
    backKey.addPanel(out.garagePanel.required(), backOf("GarageBack"));
    backKey.addPanel(out.errorPanel.required(), backOf("ErrorBack"));
    // The info panel is optional, unlike the five above, whose required() calls demand that they
    // exist.
    if (kb::GameObject* info = out.selection->infoPanel.get()) backKey.addPanel(*info, backOf("InfoOk"));
}

namespace detail {

kb::GameObject* panelCamera(kb::Engine& e, kb::GameObject& panel, kb::Vec3 from, kb::Vec3 target) {
    // Not under the canvas: a camera there draws as a map inset.
    kb::GameObject* o = e.createObject(panel.name() + "Camera");
    // Starts switched off, and the PanelCamera on the panel is given the object to control. The
    // camera is not a child of the panel, so it would not follow the panel's visibility by itself.
    o->setActive(false);
    panel.addComponent<PanelCamera>()->camera = o;
    o->setPosition(from);
    o->lookAt(target);
    auto* lens = o->addComponent<kb::Camera>();
    // The higher depth is what draws it over the menu's own cameras.
    lens->depth = 5;
    lens->nearClip = 0.5f;
    lens->farClip = 200.0f;
    return o;
}

kb::GameObject* showroom(kb::Engine& e, const std::string& name, kb::Vec3 at) {
    kb::GameObject* room = e.createObject(name);
    room->setPosition(at);
    meshPart(*room, "Floor", kb::MeshShape::Cylinder, {18.0f, 0.2f, 18.0f}, {0.0f, -0.1f, 0.0f},
             {0.30f, 0.32f, 0.36f, 1.0f});
    // The ring is 0.6 wider than the floor and centred 0.04 lower, so it shows as a rim around the
    // edge and its surface does not coincide with the floor's.
    meshPart(*room, "Ring", kb::MeshShape::Cylinder, {18.6f, 0.12f, 18.6f}, {0.0f, -0.14f, 0.0f},
             ui::kAccent);
    meshPart(*room, "Wall", kb::MeshShape::Box, {60.0f, 30.0f, 1.0f}, {0.0f, 10.0f, -16.0f},
             {0.16f, 0.18f, 0.22f, 1.0f});
    meshPart(*room, "Ground", kb::MeshShape::Box, {80.0f, 0.2f, 60.0f}, {0.0f, -0.3f, 0.0f},
             {0.12f, 0.13f, 0.15f, 1.0f});
    return room;
}

const std::string& modeName(int mode) {
    // Returns a reference into the mode's own data, not a copy.
    return modeVehicles(mode).name;
}

void buildModePicker(const ProgressionHost& host, ProgressionPanels& out) {
    kb::GameObject* parent = host.modePickerParent.get();
    // Both are needed: the parent to hold the buttons and the screen for their template. Without
    // either, out.modePicker stays empty.
    if (!parent || !host.menuScreen) return;
    auto* picker = parent->addComponent<ModePicker>();
    const kb::Color* chosen = kb::ui::theme().color("accent");
    const kb::Color* other = kb::ui::theme().color("light");
    // The theme may lack a colour, in which case the built-in accent or light colour takes its
    // place.
    picker->selectedSprite = kb::makeSprite("mode_selected", chosen ? *chosen : ui::kAccent);
    picker->normalSprite = kb::makeSprite("mode_normal", other ? *other : ui::kLight);
    for (int m = 0; m < kModeCount; ++m)
        for (kb::GameObject* o : host.menuScreen->instantiate("ModeButton", *parent, "Modes")) {
            o->setName("Mode" + std::to_string(m));
            if (kb::GameObject* label = o->find("Label")) label->getComponent<kb::Text>()->text = modeName(m);
            kb::Button* b = o->getComponent<kb::Button>();
            out.buttons.emplace_back(b);
            b->addListener("selectMode", picker, [m](ModePicker& p) { p.selectMode(m); });
            // Images are added in mode order, so with one object per copy modeButtons[2] belongs
            // to the button that selects mode 2.
            picker->modeButtons.emplace_back(o->getComponent<kb::Image>());
        }
    out.modePicker = picker;
}

}  // namespace detail
}  // namespace content
