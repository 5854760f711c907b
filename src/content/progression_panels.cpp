#include "content/progression_panels.hpp"

#include "content/meshes.hpp"
#include "content/mode_vehicles.hpp"
#include "content/progression_detail.hpp"
#include "menus/mode_picker.hpp"
#include "menus/sound_manager.hpp"
#include "platform/media/audio.hpp"
#include "platform/media/render_model.hpp"
#include "state/game_data.hpp"

namespace content {

// Linear search in build order, skipping entries whose button is gone. If two buttons share a
// name, the one built first is returned; an unknown name gives null, so callers must check.
kb::Button* ProgressionPanels::button(const std::string& name) const {
    for (const auto& b : buttons)
        if (b && b->gameObject().name() == name) return b.get();
    return nullptr;
}

// The builders all append to the same result, so their order here is also the order in which
// button() searches.
ProgressionPanels buildProgressionPanels(const ProgressionHost& host) {
    ProgressionPanels out;
    detail::buildStorePanels(host, out);
    detail::buildLevelPanel(host, out);
    detail::buildGaragePanels(host, out);
    detail::buildModePicker(host, out);
    return out;
}

ProgressionPanels addStandInProgression(kb::Engine& e, kb::GameObject& canvas, kb::GameObject& firstMenu,
                                        kb::GameObject& BGCamera) {
    auto* soundObject = e.createObject("SoundManager");
    soundObject->addComponent<kb::AudioSource>();
    auto* sound = soundObject->addComponent<SoundManager>();
    sound->btnSoundClip = kb::makeClip("click", 0.15);
    for (int i = 1; i <= 2; ++i) {
        auto* music = e.createObject("MusicBG" + std::to_string(i), soundObject);
        // Both tracks start inactive, so neither is heard until something activates its object.
        music->setActive(false);
        (i == 1 ? sound->MusicBG1 : sound->MusicBG2) = music;
    }
    kb::GameObject* music = e.createObject("MenuMusic");
    music->setTag("BG");
    auto* source = music->addComponent<kb::AudioSource>();
    source->clip = kb::makeClip("menu music", 120.0);
    source->loop = true;
    source->playOnAwake = true;
    kb::GameObject* dragCamera = e.createObject("DragCamera");
    dragCamera->addComponent<kb::Camera>()->depth = 1;
    // Starts off; the garage button below turns it on in the same click that turns the background
    // camera off.
    dragCamera->setActive(false);

    auto* cash =
        ui::text(e, "Cash", &firstMenu, "", {300.0f, 40.0f}, {30.0f, ui::kGold}, ui::kTop, {0.0f, -230.0f});
    firstMenu.addComponent<CashLabel>()->text = cash;
    kb::GameObject* picker =
        ui::widget(e, "ModePicker", &firstMenu, {520.0f, 180.0f}, ui::kCentre, {0.0f, 90.0f});

    // Every field must be filled before the build call, since the builders read the host straight
    // away. Without modePickerParent, for instance, the mode picker is silently left out.
    ProgressionHost host;
    host.engine = &e;
    host.canvas = &canvas;
    host.firstMenu = &firstMenu;
    host.BGCamera = &BGCamera;
    host.dragCamera = dragCamera;
    host.music = music;
    host.modePickerParent = picker;
    ProgressionPanels out = buildProgressionPanels(host);

    // The first menu's ways in, as the panel switcher's "btnStore" and "btnBusSelection" rows do it.
    kb::Button* store = detail::namedButton(out, e, "btnStore", &firstMenu, "Store", {300.0f, 72.0f},
                                            ui::kAccent, ui::kCentre, {0.0f, -90.0f}, 28.0f);
    // The listener keeps its own copy of the panel handle, because the local result struct does
    // not outlive this function. The panel must already be built when the capture is made.
    store->addListener(
        "btnStore", sound,
        [first = kb::Ref<kb::GameObject>(&firstMenu), panel = out.storePanel](SoundManager& m) {
            first->setActive(false);
            panel->setActive(true);
            m.btnClickSound();
        });
    kb::Button* garage = detail::namedButton(out, e, "btnBusSelection", &firstMenu, "Garage", {300.0f, 72.0f},
                                             ui::kAccent, ui::kCentre, {0.0f, -180.0f}, 28.0f);
    garage->addListener("btnBusSelection", sound,
                        [first = kb::Ref<kb::GameObject>(&firstMenu), panel = out.busSelectionPanel,
                         bg = kb::Ref<kb::GameObject>(&BGCamera),
                         drag = kb::Ref<kb::GameObject>(dragCamera)](SoundManager& m) {
                            first->setActive(false);
                            panel->setActive(true);
                            bg->setActive(false);
                            drag->setActive(true);
                            m.btnClickSound();
                        });
    return out;
}

namespace detail {

// Panels are created hidden, so whoever opens one must activate it. A backdrop with zero alpha
// adds no box at all; any other is three times the canvas size, so it reaches past the canvas
// edges.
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
    // Recording the button here is what lets button() find it later; one made directly with
    // ui::button would be missed.
    out.buttons.emplace_back(b);
    return b;
}

kb::GameObject* panelCamera(kb::Engine& e, kb::GameObject& panel, kb::Vec3 from, kb::Vec3 target) {
    // Not under the canvas: a camera there draws as a map inset.
    kb::GameObject* o = e.createObject(panel.name() + "Camera");
    // Switched off before the camera component is added, and left off on return; the panel's
    // PanelCamera holds the handle to it.
    o->setActive(false);
    panel.addComponent<PanelCamera>()->camera = o;
    o->setPosition(from);
    // Aiming comes after placing, since the direction to the target depends on where the camera
    // stands.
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
    // The floor is 0.2 thick and centred at -0.1, so its top lies at the room's own height zero.
    // The ring's top is at -0.08 and the ground's at -0.2, which keeps the surfaces from
    // overlapping in one plane.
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

// The mode line is read once, when the header is built, and nothing here refreshes it after a mode
// change. The returned back button has no listener yet; the caller adds it.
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
    ui::text(e, "ModeCaption", parent, "GAME MODE", {300.0f, 24.0f}, ui::kCaption, ui::kCentre,
             {0.0f, 72.0f});
    for (int m = 0; m < kModeCount; ++m) {
        // Two columns by odd or even, two rows by m < 2: mode 1 sits at (125, 28), mode 2 at
        // (-125, -36). A fifth mode would land on top of mode 2, so raising kModeCount needs a new
        // layout.
        const kb::Vec2 at{m % 2 == 0 ? -125.0f : 125.0f, m < 2 ? 28.0f : -36.0f};
        kb::Button* b = namedButton(out, e, "Mode" + std::to_string(m), parent, modeName(m), {240.0f, 56.0f},
                                    kb::colors::white, ui::kCentre, at, 19.0f);
        // The index is captured by value, so each button keeps its own mode after the loop moves
        // on.
        b->addListener("selectMode", picker, [m](ModePicker& p) { p.selectMode(m); });
        // Images are added in mode order, so an image's index in modeButtons equals its mode
        // number.
        picker->modeButtons.emplace_back(b->gameObject().getComponent<kb::Image>());
    }
    out.modePicker = picker;
}

}  // namespace detail
}  // namespace content
