/*
 * Lays out the on-screen driving controls and wires them to the vehicles. One set of offsets,
 * counted from the centre of a strip at the bottom of the canvas, feeds both the widgets and a
 * static table of the areas they take up, so the two agree as long as both use the same constants.
 * The builder makes the root and its touch input first, because the wheel, the arrows and the
 * pedals are then given a pointer to that input. Wheel and arrows share the left side as
 * alternatives, and the arrows start hidden.
 */
#include "content/driving_controls.hpp"

#include <string>

#include "content/ui_style.hpp"
#include "menus/sound_manager.hpp"
#include "platform/vehicle/on_screen_controls.hpp"
#include "platform/vehicle/touch_input.hpp"
#include "state/global_constant.hpp"

namespace content {
namespace {

constexpr kb::Vec2 kRootSize{540.0f, 320.0f};
// Half the root's height of 320, so the strip runs from the canvas's bottom edge up to 320.
constexpr float kRootCentre = 160.0f;  // above the bottom edge
constexpr kb::Color kPad{0.90f, 0.91f, 0.93f, 0.88f};
constexpr kb::Color kGas{0.27f, 0.74f, 0.42f, 0.92f};
constexpr kb::Color kBrake{0.86f, 0.30f, 0.26f, 0.92f};

// Offsets from the controls' centre.
constexpr kb::Vec2 kWheelAt{-140.0f, 0.0f}, kWheelSize{220.0f, 220.0f};
// The arrows span x -250 to -140 and -130 to -20, over the wheel's -250 to -30, so the two kinds
// of steering can't be shown together.
constexpr kb::Vec2 kLeftAt{-195.0f, -10.0f}, kRightAt{-75.0f, -10.0f}, kArrowSize{110.0f, 110.0f};
// Brake and gas both have their lower edge at y -90 (-20 - 70 and -5 - 85), with 9 units between
// them sideways.
constexpr kb::Vec2 kBrakeAt{100.0f, -20.0f}, kBrakeSize{96.0f, 140.0f};
constexpr kb::Vec2 kGasAt{205.0f, -5.0f}, kGasSize{96.0f, 170.0f};
constexpr kb::Vec2 kLampAt{152.0f, 110.0f}, kLampSize{72.0f, 40.0f};
// Spans y 115 to 159: just above the wheel's top at 110 and just inside the root's top at 160.
constexpr kb::Vec2 kHornAt{-140.0f, 137.0f}, kHornSize{110.0f, 44.0f};
// The lower edge is -148 - 12 = -160, flush with the bottom of the root.
constexpr kb::Vec2 kHintAt{0.0f, -148.0f}, kHintSize{540.0f, 24.0f};

// With a word, the symbol moves up 14 to make room for the label below it; a null word leaves the
// symbol centred and adds no label.
kb::HoldButton* holdButton(kb::Engine& e, const std::string& name, kb::GameObject* parent, kb::Vec2 at,
                           kb::Vec2 size, kb::Color color, const char* symbol, const char* word) {
    kb::GameObject* o = ui::box(e, name, parent, size, color, ui::kCentre, at);
    ui::text(e, "Symbol", o, symbol, {size.x, 50.0f}, {34.0f, ui::kInk}, ui::kCentre,
             {0.0f, word ? 14.0f : 0.0f});
    if (word) ui::text(e, "Label", o, word, {size.x, 24.0f}, {15.0f, ui::kInk}, ui::kCentre, {0.0f, -28.0f});
    return o->addComponent<kb::HoldButton>();
}

}  // namespace

// Built on the first call and shared afterwards. Positions are centres, with x from the canvas's
// middle and y from its bottom edge: the gas pedal's offset (205, -5) becomes (205, 155). The
// names repeat those given to the widgets below, so rename both together. Areas are listed whether
// or not their widget is showing, so the wheel's overlaps the arrows'.
const std::vector<ControlArea>& drivingControlAreas() {
    static const std::vector<ControlArea> areas = [] {
        auto at = [](kb::Vec2 offset) { return kb::Vec2{offset.x, kRootCentre + offset.y}; };
        return std::vector<ControlArea>{
            {"SteeringWheel", at(kWheelAt), kWheelSize}, {"ArrowLeft", at(kLeftAt), kArrowSize},
            {"ArrowRight", at(kRightAt), kArrowSize},    {"BrakePedal", at(kBrakeAt), kBrakeSize},
            {"AcceleratorPedal", at(kGasAt), kGasSize},  {"ReverseLamp", at(kLampAt), kLampSize},
            {"btnHorn", at(kHornAt), kHornSize},         {"Keys", at(kHintAt), kHintSize},
        };
    }();
    return areas;
}

DrivingControls buildDrivingControls(kb::Engine& e, kb::GameObject& canvas,
                                     const std::vector<kb::Ref<kb::GameObject>>& vehicles,
                                     const kb::Ref<SoundManager>& sound) {
    DrivingControls c;
    kb::GameObject* root =
        ui::widget(e, "MobileControls", &canvas, kRootSize, ui::kBottom, {0.0f, kRootCentre});
    c.root = root;
    auto* input = root->addComponent<kb::VehicleTouchInput>();
    for (const auto& v : vehicles)
        if (v) input->vehicles.emplace_back(v->getComponent<kb::Vehicle>());
    // Reads the global on each call, so a change of car is picked up without rebuilding the
    // controls.
    input->vehicleIndex = [] { return GlobalConstant::CarIndex; };
    c.input = input;

    // Control type 0: the wheel, turned by dragging round its hub.
    kb::GameObject* wheelObject = ui::widget(e, "SteeringWheel", root, kWheelSize, ui::kCentre, kWheelAt);
    wheelObject->addComponent<kb::Image>()->sprite = kb::makeSprite("steering_wheel", kPad);
    auto* wheel = wheelObject->addComponent<kb::SteeringWheel>();
    wheel->input = input;
    input->steeringWheel = wheelObject;
    c.wheel = wheel;

    // Control type 1: the arrows.
    kb::GameObject* arrows = ui::widget(e, "ArrowButtons", root, kRootSize);
    c.left = holdButton(e, "ArrowLeft", arrows, kLeftAt, kArrowSize, kPad, "\u25C4", nullptr);
    c.right = holdButton(e, "ArrowRight", arrows, kRightAt, kArrowSize, kPad, "\u25BA", nullptr);
    // Sits on the arrows' group, not on the root, so it is switched on and off together with the
    // buttons it reads.
    auto* steering = arrows->addComponent<kb::SteeringArrows>();
    steering->input = input;
    steering->left = c.left;
    steering->right = c.right;
    arrows->setActive(false);
    input->arrowButtons = arrows;
    c.arrows = arrows;

    c.brake = holdButton(e, "BrakePedal", root, kBrakeAt, kBrakeSize, kBrake, "\u25BC", "BRAKE");
    c.accelerator = holdButton(e, "AcceleratorPedal", root, kGasAt, kGasSize, kGas, "\u25B2", "GAS");
    kb::GameObject* lamp =
        ui::box(e, "ReverseLamp", root, kLampSize, {0.95f, 0.95f, 0.95f, 0.95f}, ui::kCentre, kLampAt);
    ui::text(e, "Text", lamp, "R  \u25BC", kLampSize, {22.0f, kBrake});
    // Hidden at the start; the pedals component gets the pointer to it below.
    lamp->setActive(false);
    c.reverseLamp = lamp;
    // On the root, so the pedals don't depend on which kind of steering is active.
    auto* pedals = root->addComponent<kb::DrivePedals>();
    pedals->input = input;
    pedals->accelerator = c.accelerator;
    pedals->brake = c.brake;
    pedals->reverseLamp = lamp;

    kb::Button* horn = ui::button(e, "btnHorn", root, "HORN", kHornSize, kPad, ui::kCentre, kHornAt, 18.0f);
    // Without a sound manager the horn is still drawn and returned, but no listener is attached
    // here.
    if (SoundManager* s = sound.get()) horn->addListener("btnHorn", s, &SoundManager::btnHorn);
    c.horn = horn;

    kb::GameObject* keys =
        ui::box(e, "Keys", root, kHintSize, {0.05f, 0.06f, 0.08f, 0.55f}, ui::kCentre, kHintAt);
    ui::text(e, "Text", keys, "\u2191\u2193 drive   \u2190\u2192 steer   Space brake   R rewind   Esc pause",
             {520.0f, 22.0f}, {14.0f, ui::kMuted});
    return c;
}

}  // namespace content
