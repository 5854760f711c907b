#include "screens/driving_controls.hpp"

#include <string>

#include "menus/sound_manager.hpp"
#include "platform/vehicle/on_screen_controls.hpp"
#include "platform/vehicle/tilt_sensor.hpp"
#include "platform/vehicle/touch_input.hpp"
#include "screens/ui_style.hpp"
#include "state/global_constant.hpp"

namespace content {
namespace {

// A band just above the house-ad banner's strip, below the tutorial card and the notices.
constexpr kb::Vec2 kRootSize{540.0f, 120.0f};
constexpr float kRootCentre = ui::kBannerStrip + 60.0f;  // above the bottom edge
constexpr kb::Color kPad{0.90f, 0.91f, 0.93f, 0.88f};
constexpr kb::Color kGas{0.27f, 0.74f, 0.42f, 0.92f};
constexpr kb::Color kBrake{0.86f, 0.30f, 0.26f, 0.92f};

// Offsets from the band's centre: steering on the left, horn and reverse lamp in the middle, pedals
// on the right.
constexpr kb::Vec2 kWheelAt{-200.0f, 2.0f}, kWheelSize{112.0f, 112.0f};
constexpr kb::Vec2 kLeftAt{-215.0f, 0.0f}, kRightAt{-110.0f, 0.0f}, kArrowSize{96.0f, 96.0f};
constexpr kb::Vec2 kBrakeAt{115.0f, 0.0f}, kBrakeSize{84.0f, 104.0f};
constexpr kb::Vec2 kGasAt{210.0f, 2.0f}, kGasSize{84.0f, 110.0f};
constexpr kb::Vec2 kHornAt{0.0f, -12.0f}, kHornSize{90.0f, 60.0f};
constexpr kb::Vec2 kLampAt{0.0f, 40.0f}, kLampSize{64.0f, 28.0f};
constexpr kb::Vec2 kHintAt{-165.0f, 0.0f}, kHintSize{200.0f, 100.0f};

// With tilt chosen neither wheel nor arrows show: a line in their place says how to steer.
class TiltHint final : public kb::Component {
  public:
    kb::Ref<kb::VehicleTouchInput> input;
    kb::Ref<kb::Text> hint;

  protected:
    void onLateFrame() override {
        const kb::VehicleTouchInput* in = input.get();
        kb::Text* t = hint.get();
        if (!in || !t) return;
        const bool tilt = in->mode() == kb::ControlMode::Tilt;
        if (t->gameObject().activeSelf() != tilt) t->gameObject().setActive(tilt);
        t->text = kb::TiltSensor::available() ? "Tilt to steer" : "No tilt sensor: steer with the keys";
    }
};

kb::HoldButton* holdButton(kb::Engine& e, const std::string& name, kb::GameObject* parent, kb::Vec2 at,
                           kb::Vec2 size, kb::Color color, const char* symbol, const char* word) {
    kb::GameObject* o = ui::box(e, name, parent, size, color, ui::kCentre, at);
    ui::text(e, "Symbol", o, symbol, {size.x, 44.0f}, {30.0f, ui::kInk}, ui::kCentre,
             {0.0f, word ? 12.0f : 0.0f});
    if (word) ui::text(e, "Label", o, word, {size.x, 22.0f}, {15.0f, ui::kInk}, ui::kCentre, {0.0f, -28.0f});
    return o->addComponent<kb::HoldButton>();
}

}  // namespace

const std::vector<ControlArea>& drivingControlAreas() {
    static const std::vector<ControlArea> areas = [] {
        auto at = [](kb::Vec2 offset) { return kb::Vec2{offset.x, kRootCentre + offset.y}; };
        return std::vector<ControlArea>{
            {"SteeringWheel", at(kWheelAt), kWheelSize}, {"ArrowLeft", at(kLeftAt), kArrowSize},
            {"ArrowRight", at(kRightAt), kArrowSize},    {"BrakePedal", at(kBrakeAt), kBrakeSize},
            {"AcceleratorPedal", at(kGasAt), kGasSize},  {"ReverseLamp", at(kLampAt), kLampSize},
            {"btnHorn", at(kHornAt), kHornSize},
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
    auto* steering = arrows->addComponent<kb::SteeringArrows>();
    steering->input = input;
    steering->left = c.left;
    steering->right = c.right;
    arrows->setActive(false);
    input->arrowButtons = arrows;
    c.arrows = arrows;

    c.brake = holdButton(e, "BrakePedal", root, kBrakeAt, kBrakeSize, kBrake, "\u25BC", "BRAKE \u2193");
    c.accelerator = holdButton(e, "AcceleratorPedal", root, kGasAt, kGasSize, kGas, "\u25B2", "GAS \u2191");
    kb::GameObject* lamp =
        ui::box(e, "ReverseLamp", root, kLampSize, {0.95f, 0.95f, 0.95f, 0.95f}, ui::kCentre, kLampAt);
    ui::text(e, "Text", lamp, "R", kLampSize, {22.0f, kBrake});
    lamp->setActive(false);
    c.reverseLamp = lamp;
    auto* pedals = root->addComponent<kb::DrivePedals>();
    pedals->input = input;
    pedals->accelerator = c.accelerator;
    pedals->brake = c.brake;
    pedals->reverseLamp = lamp;

    kb::Text* hint =
        ui::text(e, "TiltHint", root, "", kHintSize, {18.0f, kb::colors::white}, ui::kCentre, kHintAt);
    hint->gameObject().setActive(false);
    auto* tiltHint = root->addComponent<TiltHint>();
    tiltHint->input = input;
    tiltHint->hint = hint;

    kb::Button* horn = ui::button(e, "btnHorn", root, "HORN", kHornSize, kPad, ui::kCentre, kHornAt, 17.0f);
    if (SoundManager* s = sound.get()) horn->addListener("btnHorn", s, &SoundManager::btnHorn);
    c.horn = horn;

    return c;
}

}  // namespace content
