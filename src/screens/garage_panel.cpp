// Bus selection and the garage, with the garage's showroom of the mode's vehicles.

#include "menus/garage.hpp"
#include "menus/mode_picker.hpp"
#include "menus/sound_manager.hpp"
#include "screens/progression_detail.hpp"
#include "screens/screen_list.hpp"
#include "state/game_data.hpp"
#include "vehicles/mode_vehicles.hpp"

namespace content::detail {
namespace {

constexpr kb::Color kLocked{0.30f, 0.32f, 0.36f, 1.0f};

// Plays the click the way the panel switcher does.
void click(kb::Component& c) {
    if (auto* sound = c.engine().findObjectOfType<SoundManager>()) sound->btnClickSound();
}

}  // namespace

void buildGaragePanels(const ProgressionHost& host, ProgressionPanels& out) {
    kb::Engine& e = *host.engine;
    kb::GameObject* canvas = host.canvas.get();
    const int mode = GameData::Instance().getMode();
    const kb::VehicleMode& vehicles = modeVehicles(mode);

    // The garage: the chosen vehicle on its platform, two paints and play.
    kb::GameObject* g = panel(e, "GaragePanel", canvas, kb::colors::clear);
    auto* garage = g->addComponent<garegeTexture>();
    out.garagePanel = g;
    out.garage = garage;
    panelCamera(e, *g, kGarageShowroom + kb::Vec3{-15.0f, 9.0f, 19.0f},
                kGarageShowroom + kb::Vec3{0.0f, -3.5f, 0.0f});
    kb::Button* garageBack = header(out, e, g, "Garage", "GarageBack");
    garageBack->addListener("GarageBack", garage, [host](garegeTexture& t) {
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
    kb::GameObject* sheet =
        ui::box(e, "Sheet", g, {ui::kCanvasSize.x * 3.0f, 300.0f}, ui::kCard, ui::kBottom, {0.0f, 150.0f});
    ui::text(e, "PaintCaption", sheet, "CHOOSE A PAINT", {300.0f, 24.0f}, ui::kCaption, ui::kTop,
             {0.0f, -26.0f});
    kb::Button* paint0 = namedButton(out, e, "Paint0", sheet, "Paint 1", {200.0f, 64.0f}, kb::colors::white,
                                     ui::kTop, {-110.0f, -80.0f});
    paint0->addListener("changeBusTexture", garage, [](garegeTexture& t) { t.changeBusTexture(0); });
    kb::Button* paint1 = namedButton(out, e, "Paint1", sheet, "Paint 2", {200.0f, 64.0f}, kb::colors::white,
                                     ui::kTop, {110.0f, -80.0f});
    paint1->addListener("changeBusTexture", garage, [](garegeTexture& t) { t.changeBusTexture(1); });
    garage->skin1 = paint0->gameObject().getComponent<kb::Image>();
    garage->skin2 = paint1->gameObject().getComponent<kb::Image>();
    // Each paint button carries a swatch of that paint on the chosen vehicle.
    auto* swatches = g->addComponent<PaintSwatches>();
    for (kb::Button* b : {paint0, paint1})
        swatches->swatches.emplace_back(ui::box(e, "Swatch", &b->gameObject(), {34.0f, 34.0f},
                                                kb::colors::white, ui::kCentre, {-66.0f, 0.0f})
                                            ->getComponent<kb::Image>());
    for (const auto& v : vehicles.vehicles) swatches->paints.push_back(v.look.paints);
    garage->skin1Enable = kb::makeSprite("skin1_on", ui::kAccent);
    garage->skin1Disable = kb::makeSprite("skin1_off", ui::kLight);
    garage->skin2Enable = kb::makeSprite("skin2_on", ui::kAccent);
    garage->skin2Disable = kb::makeSprite("skin2_off", ui::kLight);
    kb::Button* play = namedButton(out, e, "GaragePlay", sheet, "Play \u25B6", {300.0f, 76.0f}, ui::kAccent,
                                   ui::kBottom, {0.0f, 48.0f + kBannerStrip}, 28.0f);
    play->addListener("loadScene", garage, &garegeTexture::loadScene);
    kb::GameObject* loading =
        ui::box(e, "GarageLoading", g, ui::kCanvasSize * 3.0f, {0.05f, 0.06f, 0.08f, 0.96f});
    ui::text(e, "Text", loading, "Loading...", {400.0f, 60.0f}, ui::kTitle);
    loading->setActive(false);
    garage->loading = loading;
    garage->soundBG = host.music;

    // Bus selection: one button per vehicle of the mode, open once it is owned.
    kb::GameObject* s = panel(e, "BusSelectionPanel", canvas, {0.09f, 0.10f, 0.13f, 1.0f});
    auto* selection = s->addComponent<busSelection>();
    out.busSelectionPanel = s;
    out.selection = selection;
    kb::Button* back = header(out, e, s, "Your vehicles", "BusSelectionBack");
    ui::text(e, "Hint", s, "Pick one of your vehicles to paint and drive", {480.0f, 30.0f},
             {19.0f, ui::kMuted}, ui::kTop, {0.0f, -130.0f});
    back->addListener("BusSelectionBack", selection, [host](busSelection& b) {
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
    const float rows = static_cast<float>(vehicles.vehicles.size());
    const float listHeight = 90.0f * rows + 40.0f + kBannerStrip;
    kb::GameObject* list = ui::box(e, "List", s, {ui::kCanvasSize.x * 3.0f, listHeight}, ui::kCard,
                                   ui::kBottom, {0.0f, listHeight * 0.5f});
    kb::GameObject* room = showroom(e, "GarageShowroom", kGarageShowroom);
    kb::GameObject* holder = e.createObject("GarageVehicles", room);
    holder->setActive(false);
    selection->vehicleObj = holder;
    selection->garagePanel = g;
    selection->BGCamera = host.BGCamera;
    selection->drageCamera = host.dragCamera;
    selection->unlockedSprite = kb::makeSprite("bus_open", ui::kAccent);
    for (std::size_t i = 0; i < vehicles.vehicles.size(); ++i) {
        const kb::VehicleEntry& v = vehicles.vehicles[i];
        const int id = static_cast<int>(i);
        const float y = (rows - 1.0f) * 50.0f - 100.0f * static_cast<float>(i) + kBannerStrip * 0.5f;
        kb::Button* b = namedButton(out, e, "Bus" + std::to_string(i), list, v.tuning.name, {400.0f, 84.0f},
                                    kb::colors::white, ui::kCentre, {0.0f, y}, 24.0f);
        b->gameObject().getComponent<kb::Image>()->sprite = kb::makeSprite("bus_locked", kLocked);
        b->interactable = false;
        b->addListener("selectBus", selection, [id](busSelection& x) { x.selectBus(id); });
        selection->buses.emplace_back(b);
        // A locked bus answers a tap with the info panel.
        kb::GameObject* lock =
            ui::box(e, "Lock", &b->gameObject(), {400.0f, 84.0f}, {0.05f, 0.06f, 0.08f, 0.35f});
        // Under the name, not across it: the player should still read which bus is locked.
        ui::text(e, "Text", lock, "LOCKED \u00B7 buy it in the store", {340.0f, 22.0f}, {15.0f, ui::kGold},
                 ui::kCentre, {0.0f, -29.0f});
        lock->addComponent<kb::Button>()->addListener("lockClickInfo", selection,
                                                      &busSelection::lockClickInfo);
        selection->locks.emplace_back(lock);

        kb::GameObject* model = e.createObject("GarageModel" + std::to_string(i), holder);
        model->setLocalPosition({0.0f, 0.0f, 0.0f});
        model->setLocalEulerAngles({0.0f, -125.0f, 0.0f});
        buildVehicleModel(*model, v);
        model->setActive(false);
        selection->busModel.emplace_back(model);
    }
    auto* view = g->addComponent<GarageView>();
    view->vehicleObj = holder;
    view->models = selection->busModel;

    const kb::ui::BuiltScreen infoScreen = kb::ui::buildScreen(e, canvas, screens::garageInfo());
    kb::GameObject* info = infoScreen.top;
    kb::Button* ok = infoScreen.button("InfoOk");
    out.buttons.emplace_back(ok);
    ok->addListener("InfoOk", selection, [infoPanel = kb::Ref<kb::GameObject>(info)](busSelection&) {
        infoPanel->setActive(false);
    });
    selection->infoPanel = info;
}

}  // namespace content::detail
