/*
 * Builds the interactive props of a level as small object trees and wires them to the components
 * that run them. A builder typically creates a root, adds its component, creates the child objects
 * or widgets, and stores references to them in the component, so the component can later show,
 * release or write them. Objects meant to appear later are left inactive here. The builders share
 * no state and can run in any order, but the canvas, panels and controls passed in must already
 * exist.
 */
#include "world/road_props.hpp"

#include <algorithm>
#include <functional>
#include <string>

#include "level/game_manager.hpp"
#include "level/props.hpp"
#include "level/small_components.hpp"
#include "level/timer.hpp"
#include "level/vehicle_script.hpp"
#include "platform/media/animation.hpp"
#include "platform/media/render_model.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/ui/screen_file.hpp"
#include "platform/vehicle/chase_camera.hpp"
#include "platform/vehicle/touch_input.hpp"
#include "platform/vehicle/vehicle.hpp"
#include "screens/level_hud.hpp"
#include "screens/ui_style.hpp"
#include "state/global_constant.hpp"
#include "world/bus_route.hpp"
#include "world/gameplay_build.hpp"
#include "world/level_content.hpp"
#include "world/meshes.hpp"

namespace content {

// The volume's centre is raised by half its height, so the box stands on the given position: a 4 m
// tall one covers heights 0 to 4. The stone trap and turntable place theirs the same way. The arm
// is as wide as the volume and hangs 1.2 m above the root.
kb::GameObject* buildBarrier(kb::Engine& e, kb::GameObject* parent, kb::Vec3 position, kb::Vec3 volumeSize) {
    kb::GameObject* root = e.createObject("Barrier", parent);
    root->setPosition(position);
    root->addComponent<kb::BoxCollider>(volumeSize, kb::Vec3{0.0f, volumeSize.y * 0.5f, 0.0f}, true);
    root->addComponent<kb::Animator>();
    root->addComponent<berierAnimController>();
    kb::GameObject* arm = e.createObject("Arm", root);
    arm->setLocalPosition({0.0f, 1.2f, 0.0f});
    addMesh(*arm, kb::MeshShape::Box, {volumeSize.x, 0.2f, 0.2f}, "barrierArm", kb::colors::red);
    return root;
}

// Stone offsets are relative to the trap's root. The default volume reaches 4 m up and a stone's
// radius is 0.6 m, so a stone straight above it needs an offset higher than 4.6 to stay clear. An
// empty list builds a trap without stones.
StoneTrap buildStoneTrap(kb::Engine& e, kb::GameObject* parent, kb::Vec3 position,
                         const std::vector<kb::Vec3>& stoneOffsets, kb::Vec3 volumeSize) {
    StoneTrap out;
    kb::GameObject* root = e.createObject("StoneTrap", parent);
    root->setPosition(position);
    root->addComponent<kb::BoxCollider>(volumeSize, kb::Vec3{0.0f, volumeSize.y * 0.5f, 0.0f}, true);
    auto* trigger = root->addComponent<stoneTriger>();
    for (std::size_t i = 0; i < stoneOffsets.size(); ++i) {
        kb::GameObject* stone = e.createObject("Stone" + std::to_string(i), root);
        stone->setLocalPosition(stoneOffsets[i]);
        stone->addComponent<kb::SphereCollider>(0.6f);
        auto* body = stone->addComponent<kb::Rigidbody>();
        body->setMass(200.0f);
        body->setKinematic(true);  // held until released
        addMesh(*stone, kb::MeshShape::Sphere, kb::Vec3{1.2f}, "stone", kb::Color{0.45f, 0.4f, 0.35f, 1.0f});
        // The component and the returned struct refer to the same stones, in the order of the
        // offsets; the p1 and p2 objects below are shared in the same way.
        trigger->stones.emplace_back(stone);
        out.stones.emplace_back(stone);
    }
    for (int i = 1; i <= 2; ++i) {
        kb::GameObject* p = e.createObject("P" + std::to_string(i), root);
        p->setActive(false);
        (i == 1 ? trigger->p1 : trigger->p2) = p;
        (i == 1 ? out.p1 : out.p2) = p;
    }
    out.trigger = trigger;
    return out;
}

Turntable buildTurntable(kb::Engine& e, kb::GameObject* parent, kb::Vec3 position, kb::GameObject& controls,
                         kb::GameObject& canvas, int speed, kb::Vec3 dir, kb::Vec3 volumeSize) {
    Turntable out;
    kb::GameObject* table = e.createObject("Turntable", parent);
    table->setPosition(position);
    table->addComponent<kb::BoxCollider>(volumeSize, kb::Vec3{0.0f, volumeSize.y * 0.5f, 0.0f}, true);
    auto* trigger = table->addComponent<rotatewithButton>();
    kb::GameObject* disc = e.createObject("Disc", table);
    // Half the disc's thickness, so its underside rests at the table's own height.
    disc->setLocalPosition({0.0f, 0.02f, 0.0f});
    addMesh(*disc, kb::MeshShape::Cylinder, {12.0f, 0.04f, 12.0f}, "turntable",
            kb::Color{0.3f, 0.3f, 0.35f, 1.0f});

    // The buttons hang under the canvas and not under the table, so hiding or removing the table
    // does not by itself take them along.
    kb::GameObject* buttons =
        ui::widget(e, "RotateButtons", &canvas, {230.0f, 90.0f}, ui::kBottom, {0.0f, 260.0f});
    auto* rotate = buttons->addComponent<rotateWithbuttons>();
    rotate->speed = speed;
    rotate->dir = dir;
    auto makeButton = [&](const char* name, const char* caption, float x, const char* operation,
                          void (rotateWithbuttons::*action)()) {
        // Two buttons 105 wide, centred at -60 and 60, cover -112.5 to -7.5 and 7.5 to 112.5,
        // which fits the 230 wide panel with a gap of 15 between them. A change to one of these
        // sizes needs the others checked.
        kb::Button* b =
            ui::button(e, name, buttons, caption, {105.0f, 80.0f}, ui::kAccent, ui::kCentre, {x, 0.0f});
        b->addListener(operation, rotate, action);
        return b;
    };
    out.press = makeButton("RotateDown", "Turn", -60.0f, "start", &rotateWithbuttons::start);
    out.release = makeButton("RotateUp", "Stop", 60.0f, "end", &rotateWithbuttons::end);
    // Only the panel is switched off; the buttons inside come and go with it, so the trigger needs
    // just this one reference.
    buttons->setActive(false);

    trigger->Controll = &controls;
    trigger->rotatBtn = buttons;
    out.table = table;
    out.trigger = trigger;
    out.buttons = buttons;
    out.rotate = rotate;
    return out;
}

truckloader* buildTruckLoader(kb::Engine& e, kb::GameObject* parent, int cargoCount) {
    kb::GameObject* root = e.createObject("TruckLoader", parent);
    auto* loader = root->addComponent<truckloader>();
    for (int i = 0; i < cargoCount; ++i) {
        kb::GameObject* cargo = e.createObject("Cargo" + std::to_string(i), root);
        // Neighbouring boxes sit 0.1 m apart but are 3 m long, so they overlap almost fully and
        // are meant to be shown one at a time. Cargo 3 lies at z -1.7.
        cargo->setLocalPosition({0.0f, 1.5f, -2.0f + static_cast<float>(i) * 0.1f});
        // The shade repeats after four boxes: cargo 1 and cargo 5 both get a green of 0.5.
        addMesh(*cargo, kb::MeshShape::Box, {2.0f, 1.5f, 3.0f}, "cargo" + std::to_string(i),
                kb::Color{0.6f, 0.4f + 0.1f * static_cast<float>(i % 4), 0.2f, 1.0f});
        cargo->setActive(false);
        loader->Cargos.emplace_back(cargo);
    }
    return loader;
}

euroTruckLevel* buildTrailerLevel(kb::Engine& e, kb::GameObject* parent, kb::GameObject* canvas,
                                  kb::GameObject* nextPark) {
    kb::GameObject* root = e.createObject("TrailerLevel", parent);
    auto* level = root->addComponent<euroTruckLevel>();
    kb::GameObject* nav = e.createObject("MapNavigation", root);
    kb::GameObject* park = nextPark ? nextPark : e.createObject("NextPark", root);
    kb::GameObject* arrow = nullptr;
    if (canvas) {
        // Below the side columns and the speed readout, gone once the trailer is coupled.
        arrow = ui::box(e, "TrailerHint", canvas, {430.0f, 44.0f}, ui::kBar, ui::kTop, {0.0f, -458.0f});
        ui::text(e, "Text", arrow, "Back up under the trailer, then press HITCH", {420.0f, 40.0f},
                 {19.0f, kb::colors::white});
    } else {
        arrow = e.createObject("Arrow", root);
    }
    nav->setActive(false);
    // This also hides an object the caller passed in, along with what hangs under it, so whatever
    // must be visible from the start should not be placed there. The arrow or hint is left active.
    park->setActive(false);
    level->MapNavigation = nav;
    level->nextPark = park;
    level->arrow = arrow;
    return level;
}

timer* buildCountdown(kb::Engine& e, kb::GameObject& canvas, kb::GameObject& failedPanel,
                      kb::GameObject& controllPanel) {
    // The component sits on its own object directly under the canvas, apart from its text. Hiding
    // the HUD therefore hides the digits without switching off the object that counts.
    kb::GameObject* root = e.createObject("Timer", &canvas);
    auto* t = root->addComponent<timer>();
    // Beside the start signal: the arrow, its distance and the fare pop-ups hold the top middle. With
    // the HUD, under the panels: the fail panel opens over the last "00".
    kb::GameObject* hud = canvas.find("HUD");
    // The position given here is the fallback: it stays in force when there is no HUD, or when the
    // HUD has no built screen with a top part to take the clock.
    t->timeTxt = ui::text(e, "TimeText", hud ? hud : &canvas, "", {90.0f, 50.0f}, {40.0f, ui::kGold},
                          ui::kTopLeft, {110.0f, -441.0f});
    t->timeTxt->gameObject().addComponent<kb::Image>()->color = ui::kBar;  // readable over a bright sky
    // Beside the start signal, where the HUD's file keeps a place for it.
    if (hud)
        if (const kb::ui::BuiltScreen screen = kb::ui::screenOf(*hud); screen.top)
            kb::ui::moveIntoSlot(t->timeTxt->gameObject(), screen, "Clock");
    t->failedPanel = &failedPanel;
    t->controllPanel = &controllPanel;
    return t;
}

}  // namespace content
