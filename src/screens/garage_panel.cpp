// Bus selection and the garage (the paint shop), with the garage's showroom of the mode's vehicles.
// The layouts are assets/ui/screens/bus_selection.json and garage.json; this binds their widgets.

#include <string>
#include <vector>

#include "menus/garage.hpp"
#include "menus/mode_picker.hpp"
#include "menus/sound_manager.hpp"
#include "platform/ui/theme.hpp"
#include "screens/progression_detail.hpp"
#include "screens/screen_list.hpp"
#include "state/game_data.hpp"
#include "state/global_constant.hpp"
#include "vehicles/mode_vehicles.hpp"

namespace content::detail {
namespace {

using kb::ui::BuiltScreen;

// Plays the click the way the panel switcher does.
void click(kb::Component& c) {
    // Without a SoundManager in the scene the press is silent.
    if (auto* sound = c.engine().findObjectOfType<SoundManager>()) sound->btnClickSound();
}

// Looks the colour up by name in the theme; a theme without that name gives the fallback.
kb::Color themeColor(const char* name, kb::Color fallback) {
    const kb::Color* c = kb::ui::theme().color(name);
    return c ? *c : fallback;
}

// Records the button in out.buttons and hands it back, so that addListener can follow in the same
// expression.
kb::Button* listed(ProgressionPanels& out, kb::Button* b) {
    out.buttons.emplace_back(b);
    return b;
}

// Names the vehicle the garage shows: the one chosen last.
class GarageCaption final : public kb::Component {
  public:
    kb::Ref<kb::Text> text;
    // In the order of the mode's vehicles, because CarIndex picks from it.
    std::vector<std::string> names;

  protected:
    // Reads the index anew each frame, so the caption follows a change of vehicle without being
    // told. An index outside the list leaves the last name standing.
    void onLateFrame() override {
        kb::Text* t = text.get();
        const int i = GlobalConstant::CarIndex;
        if (t && i >= 0 && i < static_cast<int>(names.size())) t->text = names[static_cast<std::size_t>(i)];
    }
};

// A path that is not there, or an object without a Text, is passed over, so a layout may leave
// such a label out.
void setText(kb::GameObject& o, const char* path, const std::string& text) {
    if (kb::GameObject* t = o.find(path))
        if (auto* x = t->getComponent<kb::Text>()) x->text = text;
}

// The garage: the chosen vehicle on its platform, two paints and play.
void buildGarage(const ProgressionHost& host, const kb::VehicleMode& vehicles, ProgressionPanels& out) {
    // Fills out.garagePanel and out.garage, which buildSelection reads or adds to later.
    kb::Engine& e = *host.engine;
    const BuiltScreen screen = kb::ui::buildScreen(e, host.canvas.get(), screens::garage());
    kb::GameObject* g = screen.top;
    auto* garage = g->addComponent<garegeTexture>();
    out.garagePanel = g;
    out.garage = garage;
    // Both points are offsets from kGarageShowroom, so moving the showroom takes them along.
    panelCamera(e, *g, kGarageShowroom + kb::Vec3{-15.0f, 9.0f, 19.0f},
                kGarageShowroom + kb::Vec3{0.0f, -3.5f, 0.0f});
    screen.text("Mode")->text = modeName(GameData::Instance().getMode());
    // The listener keeps its own copy of host, since it runs long after this function has
    // returned. Where the host supplies btnClick, that call handles the whole step back; otherwise
    // the listener switches the first menu, the two cameras and this panel itself and plays the
    // click.
    listed(out, screen.button("GarageBack"))->addListener("GarageBack", garage, [host](garegeTexture& t) {
        if (host.btnClick) {
            host.btnClick("btnGarageBusBack");
            return;
        }
        host.firstMenu->setActive(true);
        if (host.BGCamera) host.BGCamera->setActive(true);
        if (host.dragCamera) host.dragCamera->setActive(false);
        t.gameObject().setActive(false);
        click(t);
    });

    // Each paint button carries a swatch of that paint on the chosen vehicle.
    auto* swatches = g->addComponent<PaintSwatches>();
    // Pointers to the garage's own refs let the loop fill skin1 and skin2 by index. For id 0 the
    // object is named "Paint0", its label reads "Paint 1", a tap calls changeBusTexture(0) and its
    // image goes into skin1.
    kb::Ref<kb::Image>* skins[] = {&garage->skin1, &garage->skin2};
    for (int id = 0; id < 2; ++id)
        for (kb::GameObject* o : screen.instantiate("Paint", *g, "Paints")) {
            o->setName("Paint" + std::to_string(id));
            setText(*o, "Label", "Paint " + std::to_string(id + 1));
            // The id is captured by value, because the loop variable is gone by the time of a tap.
            listed(out, o->getComponent<kb::Button>())
                ->addListener("changeBusTexture", garage, [id](garegeTexture& t) { t.changeBusTexture(id); });
            *skins[id] = o->getComponent<kb::Image>();
            swatches->swatches.emplace_back(o->find("Swatch")->getComponent<kb::Image>());
        }
    // One set of paints per vehicle, in the same order as the caption's names below, so one
    // vehicle index fits both.
    for (const auto& v : vehicles.vehicles) swatches->paints.push_back(v.look.paints);
    const kb::Color chosen = themeColor("accent", ui::kAccent), other = themeColor("light", ui::kLight);
    // Both paints use the same pair of colours: accent for the Enable sprite, light for the
    // Disable one. The constants from ui stand in where the theme does not name them.
    garage->skin1Enable = kb::makeSprite("skin1_on", chosen);
    garage->skin1Disable = kb::makeSprite("skin1_off", other);
    garage->skin2Enable = kb::makeSprite("skin2_on", chosen);
    garage->skin2Disable = kb::makeSprite("skin2_off", other);

    auto* caption = g->addComponent<GarageCaption>();
    caption->text = screen.text("Sheet/VehicleName");
    for (const auto& v : vehicles.vehicles) caption->names.push_back(v.tuning.name);

    listed(out, screen.button("Sheet/GaragePlay"))
        ->addListener("loadScene", garage, &garegeTexture::loadScene);
    kb::GameObject* loading = screen.find("GarageLoading");
    ui::bringToFront(*loading);
    garage->loading = loading;
    garage->soundBG = host.music;
}

// "Engine 40 · Brakes 50 · Acceleration 35": what sets the vehicles apart, on their cards.
std::string ratingsLine(const kb::VehicleEntry& v) {
    return "Engine " + std::to_string(v.listing.engine) + " \u00B7 Brakes " +
           std::to_string(v.listing.brake) + " \u00B7 Acceleration " + std::to_string(v.listing.acceleration);
}

// One vehicle's card, locked until the bus selection opens it, and its model in the showroom.
void addVehicle(const BuiltScreen& screen, kb::Engine& e, const kb::VehicleEntry& v, std::size_t i,
                busSelection& selection, ProgressionPanels& out) {
    const int id = static_cast<int>(i);
    // Each card adds one entry to buses and one to locks, and the code below adds one model. The
    // three lists share the vehicle's index only as long as the "Bus" template yields a single
    // card per call.
    for (kb::GameObject* card : screen.instantiate("Bus", *screen.top, "Vehicles")) {
        card->setName("Bus" + std::to_string(i));
        setText(*card, "Name", v.tuning.name);
        setText(*card, "Detail", ratingsLine(v));
        setText(*card, "Lock/Name", v.tuning.name);
        kb::Button* b = listed(out, card->getComponent<kb::Button>());
        b->gameObject().getComponent<kb::Image>()->sprite = kb::makeSprite("bus_locked");
        // The card itself takes no taps while locked; its "Lock" child gets a button of its own,
        // which opens the info instead.
        b->interactable = false;
        b->addListener("selectBus", &selection, [id](busSelection& x) { x.selectBus(id); });
        selection.buses.emplace_back(b);
        kb::GameObject* lock = card->find("Lock");
        lock->addComponent<kb::Button>()->addListener("lockClickInfo", &selection,
                                                      &busSelection::lockClickInfo);
        selection.locks.emplace_back(lock);
    }
    // The model hangs under selection.vehicleObj, so that ref has to be set before this function
    // is called. The model starts inactive under a holder that is inactive too, and both must be
    // switched on before it can be seen.
    kb::GameObject* model = e.createObject("GarageModel" + std::to_string(i), selection.vehicleObj.get());
    model->setLocalEulerAngles({0.0f, -125.0f, 0.0f});
    buildVehicleModel(*model, v);
    model->setActive(false);
    selection.busModel.emplace_back(model);
}

// Bus selection: one card per vehicle of the mode, open once it is owned; a locked card keeps its
// name readable on its lock and answers a tap with the info panel.
void buildSelection(const ProgressionHost& host, const kb::VehicleMode& vehicles, ProgressionPanels& out) {
    // Needs the garage panel to exist already: it is stored in the selection and given a
    // GarageView here.
    kb::Engine& e = *host.engine;
    const BuiltScreen screen = kb::ui::buildScreen(e, host.canvas.get(), screens::busSelection());
    kb::GameObject* s = screen.top;
    auto* selection = s->addComponent<busSelection>();
    out.busSelectionPanel = s;
    out.selection = selection;
    screen.text("Mode")->text = modeName(GameData::Instance().getMode());
    // Works like the garage's back button, with its own name for btnClick: the host's handler
    // takes over when there is one, else the first menu and the cameras are switched here.
    listed(out, screen.button("BusSelectionBack"))
        ->addListener("BusSelectionBack", selection, [host](busSelection& b) {
            if (host.btnClick) {
                host.btnClick("btnlevelBusBack");
                return;
            }
            if (host.BGCamera) host.BGCamera->setActive(true);
            if (host.dragCamera) host.dragCamera->setActive(false);
            host.firstMenu->setActive(true);
            b.gameObject().setActive(false);
            click(b);
        });

    kb::GameObject* room = showroom(e, "GarageShowroom", kGarageShowroom);
    kb::GameObject* holder = e.createObject("GarageVehicles", room);
    // Switching off the holder hides all the models at once, whatever their own active state.
    holder->setActive(false);
    selection->vehicleObj = holder;
    selection->garagePanel = out.garagePanel;
    selection->BGCamera = host.BGCamera;
    selection->drageCamera = host.dragCamera;
    // Open and locked cards differ by state: the theme's normal, pressed and greyed faces.
    selection->unlockedSprite = kb::makeSprite("bus_open");
    // Runs after vehicleObj is set, since the models are created under it, and in vehicle order,
    // since the lists are matched by index.
    for (std::size_t i = 0; i < vehicles.vehicles.size(); ++i)
        addVehicle(screen, e, vehicles.vehicles[i], i, *selection, out);
    auto* view = out.garagePanel->addComponent<GarageView>();
    view->vehicleObj = holder;
    // Assigned only after the loop has filled busModel; before it, the view would be given an
    // empty list.
    view->models = selection->busModel;

    const BuiltScreen infoScreen = kb::ui::buildScreen(e, host.canvas.get(), screens::garageInfo());
    kb::GameObject* info = infoScreen.top;
    // The info panel is a separate screen on the same canvas. Its listener holds a Ref to the
    // panel, because the local pointer ends with this function, and closing it leaves the bus
    // selection as it was.
    listed(out, infoScreen.button("InfoOk"))
        ->addListener("InfoOk", selection, [infoPanel = kb::Ref<kb::GameObject>(info)](busSelection&) {
            infoPanel->setActive(false);
        });
    selection->infoPanel = info;
}

}  // namespace

void buildGaragePanels(const ProgressionHost& host, ProgressionPanels& out) {
    // The mode's vehicles are looked up once, so both panels number them alike.
    const kb::VehicleMode& vehicles = modeVehicles(GameData::Instance().getMode());
    // The garage comes first: the selection stores out.garagePanel and adds a component to it.
    buildGarage(host, vehicles, out);
    buildSelection(host, vehicles, out);
}

}  // namespace content::detail
