#include "screens/progression_panels.hpp"

#include "menus/back_key.hpp"
#include "menus/garage.hpp"
#include "menus/main_menu.hpp"
#include "menus/mode_picker.hpp"
#include "menus/sound_manager.hpp"
#include "platform/media/audio.hpp"
#include "platform/media/render_model.hpp"
#include "screens/menu_build.hpp"
#include "screens/progression_detail.hpp"
#include "state/game_data.hpp"
#include "state/global_constant.hpp"
#include "state/vehicle_choice.hpp"
#include "vehicles/mode_vehicles.hpp"
#include "world/meshes.hpp"

namespace content {

kb::Button* ProgressionPanels::button(const std::string& name) const {
    for (const auto& b : buttons)
        if (b && b->gameObject().name() == name) return b.get();
    return nullptr;
}

ProgressionPanels buildProgressionPanels(const ProgressionHost& host) {
    ProgressionPanels out;
    detail::buildStorePanels(host, out);
    detail::buildLevelPanel(host, out);
    detail::buildGaragePanels(host, out);
    detail::buildModePicker(host, out);
    return out;
}

void addProgressionPanels(MenuBuild& b) {
    kb::Engine& e = *b.engine;
    Main_menu& menu = b.menu.required();
    kb::GameObject& first = b.firstMenu.required();
    kb::GameObject* picker = ui::widget(e, "ModePicker", &first, {528.0f, 80.0f}, ui::kTop, {0.0f, -375.0f});

    ProgressionHost host;
    host.engine = &e;
    host.canvas = b.canvas;
    host.firstMenu = b.firstMenu;
    host.BGCamera = menu.BGCamera;
    host.dragCamera = menu.dragCamera;
    for (kb::GameObject* o : e.objects())
        if (o->compareTag("BG")) host.music = o;
    host.btnClick = [m = b.menu](const std::string& name) {
        if (Main_menu* x = m.get()) x->BtnClick(name);
    };
    host.modePickerParent = picker;
    // A vehicle the player does not own in this mode (another mode's index) is not the one PLAY and
    // the garage drive; the garage's own choice stays.
    const int mode = GameData::Instance().getMode();
    GlobalConstant::CarIndex = state::playableVehicle(GlobalConstant::CarIndex, mode,
                                                      static_cast<int>(modeVehicles(mode).vehicles.size()));
    const ProgressionPanels out = buildProgressionPanels(host);

    menu.storePanel = out.storePanel;
    menu.busSelection = out.busSelectionPanel;
    menu.garagePanelBus = out.garagePanel;
    addMenuButton(b, "btnStore", "Store");
    addMenuButton(b, "btnBusSelection", "Garage");
    addMenuButton(b, "btnGarageBus", "Paint shop");
    for (const auto& button : out.buttons) b.buttons.push_back(button);

    // The back key closes the top panel the way its own back button does.
    auto backOf = [&out](const char* name) {
        return [button = kb::Ref<kb::Button>(out.button(name))] {
            if (kb::Button* x = button.get()) x->click();
        };
    };
    MenuBackKey& backKey = b.backKey.required();
    backKey.addPanel(out.storePanel.required(), backOf("StoreBack"));
    backKey.addPanel(out.levelPanel.required(), backOf("LevelsBack"));
    backKey.addPanel(out.busSelectionPanel.required(), backOf("BusSelectionBack"));
    backKey.addPanel(out.garagePanel.required(), backOf("GarageBack"));
    backKey.addPanel(out.errorPanel.required(), backOf("ErrorBack"));
    if (kb::GameObject* info = out.selection->infoPanel.get()) backKey.addPanel(*info, backOf("InfoOk"));
}

namespace detail {

kb::GameObject* panel(kb::Engine& e, const std::string& name, kb::GameObject* parent, kb::Color backdrop) {
    kb::GameObject* o = ui::widget(e, name, parent, ui::kCanvasSize);
    if (backdrop.a > 0.0f) ui::box(e, "Backdrop", o, ui::kCanvasSize * 3.0f, backdrop);
    o->setActive(false);
    return o;
}

kb::Button* namedButton(ProgressionPanels& out, kb::Engine& e, const std::string& name,
                        kb::GameObject* parent, const std::string& caption, kb::Vec2 size, kb::Color color,
                        kb::Vec2 anchor, kb::Vec2 offset, float fontSize) {
    kb::Button* b = ui::button(e, name, parent, caption, size, color, anchor, offset, fontSize);
    out.buttons.emplace_back(b);
    return b;
}

kb::GameObject* panelCamera(kb::Engine& e, kb::GameObject& panel, kb::Vec3 from, kb::Vec3 target) {
    // Not under the canvas: a camera there draws as a map inset.
    kb::GameObject* o = e.createObject(panel.name() + "Camera");
    o->setActive(false);
    panel.addComponent<PanelCamera>()->camera = o;
    o->setPosition(from);
    o->lookAt(target);
    auto* lens = o->addComponent<kb::Camera>();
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
    meshPart(*room, "Ring", kb::MeshShape::Cylinder, {18.6f, 0.12f, 18.6f}, {0.0f, -0.14f, 0.0f},
             ui::kAccent);
    meshPart(*room, "Wall", kb::MeshShape::Box, {60.0f, 30.0f, 1.0f}, {0.0f, 10.0f, -16.0f},
             {0.16f, 0.18f, 0.22f, 1.0f});
    meshPart(*room, "Ground", kb::MeshShape::Box, {80.0f, 0.2f, 60.0f}, {0.0f, -0.3f, 0.0f},
             {0.12f, 0.13f, 0.15f, 1.0f});
    return room;
}

kb::Button* header(ProgressionPanels& out, kb::Engine& e, kb::GameObject* panel, const std::string& title,
                   const std::string& back) {
    ui::box(e, "TopBar", panel, {ui::kCanvasSize.x * 3.0f, 92.0f}, ui::kBar, ui::kTop, {0.0f, -46.0f});
    ui::text(e, "Title", panel, title, {260.0f, 40.0f}, {28.0f, kb::colors::white}, ui::kTop, {0.0f, -34.0f});
    // Every panel is for the current mode: it says which under the title.
    ui::text(e, "Mode", panel, modeName(GameData::Instance().getMode()), {260.0f, 22.0f},
             {15.0f, ui::kAccent}, ui::kTop, {0.0f, -70.0f});
    return namedButton(out, e, back, panel, "\u25C0 Back", {110.0f, 56.0f}, ui::kLight, ui::kTopLeft,
                       {68.0f, -46.0f});
}

const std::string& modeName(int mode) {
    return modeVehicles(mode).name;
}

void buildModePicker(const ProgressionHost& host, ProgressionPanels& out) {
    kb::GameObject* parent = host.modePickerParent.get();
    if (!parent) return;
    kb::Engine& e = *host.engine;
    auto* picker = parent->addComponent<ModePicker>();
    picker->selectedSprite = kb::makeSprite("mode_selected", ui::kAccent);
    picker->normalSprite = kb::makeSprite("mode_normal", ui::kLight);
    // One row across the screen, between the title's buttons and the vehicle on its platform.
    ui::text(e, "ModeCaption", parent, "GAME MODE", {300.0f, 20.0f}, ui::kCaption, ui::kCentre,
             {0.0f, 30.0f});
    for (int m = 0; m < kModeCount; ++m) {
        const kb::Vec2 at{-198.0f + 132.0f * static_cast<float>(m), -8.0f};
        kb::Button* b = namedButton(out, e, "Mode" + std::to_string(m), parent, modeName(m), {126.0f, 50.0f},
                                    kb::colors::white, ui::kCentre, at, 16.0f);
        b->addListener("selectMode", picker, [m](ModePicker& p) { p.selectMode(m); });
        picker->modeButtons.emplace_back(b->gameObject().getComponent<kb::Image>());
    }
    out.modePicker = picker;
}

}  // namespace detail
}  // namespace content
