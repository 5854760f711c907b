#include "screens/driving_controls.hpp"

#include <string>

#include "menus/sound_manager.hpp"
#include "platform/ui/screen_file.hpp"
#include "platform/vehicle/on_screen_controls.hpp"
#include "platform/vehicle/tilt_sensor.hpp"
#include "platform/vehicle/touch_input.hpp"
#include "screens/screen_list.hpp"
#include "state/global_constant.hpp"

namespace content {
namespace {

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

// A control that is on while a finger holds it shows its style's pressed face meanwhile; several can be
// held at once (gas and an arrow), which a click button's pressed look cannot show.
class HeldFace final : public kb::Component {
  public:
    kb::Ref<kb::HoldButton> control;
    kb::Ref<kb::Image> face;
    kb::Color normal{1.0f}, pressed{1.0f};

  protected:
    void onLateFrame() override {
        const kb::HoldButton* c = control.get();
        kb::Image* f = face.get();
        if (c && f) f->color = c->held() ? pressed : normal;
    }
};

// The file lays a hold control out as a button (a finger-sized target in its style); held, not
// clicked, it drives while the finger stays on it.
kb::HoldButton* holdControl(const kb::ui::BuiltScreen& screen, const std::string& path) {
    kb::GameObject* o = screen.find(path);
    if (!o) return nullptr;
    auto* hold = o->addComponent<kb::HoldButton>();
    kb::Image* image = o->getComponent<kb::Image>();
    if (kb::Button* click = o->getComponent<kb::Button>()) {
        if (image && click->stateColors) {
            auto* look = o->addComponent<HeldFace>();
            look->control = hold;
            look->face = image;
            look->normal = click->stateColors->normal;
            look->pressed = click->stateColors->pressed;
        }
        click->setEnabled(false);
    }
    return hold;
}

}  // namespace

DrivingControls buildDrivingControls(kb::Engine& e, kb::GameObject& canvas,
                                     const std::vector<kb::Ref<kb::GameObject>>& vehicles,
                                     const kb::Ref<SoundManager>& sound) {
    DrivingControls c;
    const kb::ui::BuiltScreen screen = kb::ui::buildScreen(e, &canvas, screens::drivingControls());
    kb::GameObject* root = screen.top;
    c.root = root;
    auto* input = root->addComponent<kb::VehicleTouchInput>();
    for (const auto& v : vehicles)
        if (v) input->vehicles.emplace_back(v->getComponent<kb::Vehicle>());
    input->vehicleIndex = [] { return GlobalConstant::CarIndex; };
    c.input = input;

    // Control type 0: the wheel, turned by dragging round its hub.
    if (kb::GameObject* wheelObject = screen.find("SteeringWheel")) {
        auto* wheel = wheelObject->addComponent<kb::SteeringWheel>();
        wheel->input = input;
        input->steeringWheel = wheelObject;
        c.wheel = wheel;
    }

    // Control type 1: the arrows, shown by the touch input when chosen.
    if (kb::GameObject* arrows = screen.find("ArrowButtons")) {
        c.left = holdControl(screen, "ArrowButtons/ArrowLeft");
        c.right = holdControl(screen, "ArrowButtons/ArrowRight");
        auto* steering = arrows->addComponent<kb::SteeringArrows>();
        steering->input = input;
        steering->left = c.left;
        steering->right = c.right;
        arrows->setActive(false);
        input->arrowButtons = arrows;
        c.arrows = arrows;
    }

    c.brake = holdControl(screen, "BrakePedal");
    c.accelerator = holdControl(screen, "AcceleratorPedal");
    kb::GameObject* lamp = screen.find("BrakePedal/ReverseLamp");
    if (lamp) lamp->setActive(false);
    c.reverseLamp = lamp;
    auto* pedals = root->addComponent<kb::DrivePedals>();
    pedals->input = input;
    pedals->accelerator = c.accelerator;
    pedals->brake = c.brake;
    pedals->reverseLamp = lamp;

    if (kb::Text* hint = screen.text("TiltHint")) {
        hint->gameObject().setActive(false);
        auto* tiltHint = root->addComponent<TiltHint>();
        tiltHint->input = input;
        tiltHint->hint = hint;
    }

    // HITCH shows only where there is a trailer to couple; the trailer mode binds it.
    if (kb::GameObject* hitch = screen.find("AttachTrailer")) hitch->setActive(false);

    kb::Button* horn = screen.button("btnHorn");
    if (horn)
        if (SoundManager* s = sound.get()) horn->addListener("btnHorn", s, &SoundManager::btnHorn);
    c.horn = horn;

    return c;
}

}  // namespace content
