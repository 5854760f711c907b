// The vehicle store panel and its not-enough-cash panel, with the store's showroom.

#include "menus/garage.hpp"
#include "menus/mode_picker.hpp"
#include "menus/sound_manager.hpp"
#include "menus/store.hpp"
#include "screens/progression_detail.hpp"
#include "screens/screen_list.hpp"
#include "state/game_data.hpp"
#include "state/global_constant.hpp"
#include "state/vehicle_choice.hpp"
#include "vehicles/mode_vehicles.hpp"

namespace content::detail {
namespace {

constexpr float kCardSpacing = 170.0f;
constexpr kb::Color kBarBack{0.22f, 0.24f, 0.28f, 1.0f};

}  // namespace

void buildStorePanels(const ProgressionHost& host, ProgressionPanels& out) {
    kb::Engine& e = *host.engine;
    kb::GameObject* canvas = host.canvas.get();
    const int mode = GameData::Instance().getMode();
    const kb::VehicleMode& vehicles = modeVehicles(mode);

    kb::GameObject* p = panel(e, "StorePanel", canvas, kb::colors::clear);
    auto* store = p->addComponent<Store>();
    auto* paints = p->addComponent<garegeTexture>();
    out.storePanel = p;
    out.store = store;
    // Far enough back that a full-length bus fits between the arrows.
    panelCamera(e, *p, kStoreShowroom + kb::Vec3{14.0f, 10.5f, 22.0f},
                kStoreShowroom + kb::Vec3{0.0f, -3.8f, 0.0f});

    kb::Button* back = header(out, e, p, "Store", "StoreBack");
    back->addListener("StoreBack", store, [first = host.firstMenu](Store& s) {
        // Leaving without selecting: the vehicle last browsed is not the player's to drive.
        GlobalConstant::CarIndex =
            state::playableVehicle(s.index, GameData::Instance().getMode(), s.vehicleCount());
        s.gameObject().setActive(false);
        first->setActive(true);
        if (s.soundmanager) s.soundmanager->btnClickSound();
    });
    auto* cash =
        ui::text(e, "Cash", p, "", {150.0f, 34.0f}, {24.0f, ui::kGold}, ui::kTopRight, {-80.0f, -46.0f});
    p->addComponent<CashLabel>()->text = cash;

    // The shown vehicle: arrows either side of the model, its name and state under it.
    kb::Button* previous = namedButton(out, e, "PreviousCar", p, "\u25C0", {64.0f, 96.0f}, ui::kLight,
                                       ui::kCentre, {-226.0f, 230.0f}, 30.0f);
    previous->addListener("nextCarShow", store, [](Store& s) { s.nextCarShow(-1); });
    kb::Button* next = namedButton(out, e, "NextCar", p, "\u25B6", {64.0f, 96.0f}, ui::kLight, ui::kCentre,
                                   {226.0f, 230.0f}, 30.0f);
    next->addListener("nextCarShow", store, [](Store& s) { s.nextCarShow(1); });
    store->previousBtn = previous;
    store->nextBtn = next;

    kb::GameObject* sheet =
        ui::box(e, "Sheet", p, {ui::kCanvasSize.x * 3.0f, 500.0f}, ui::kCard, ui::kBottom, {0.0f, 250.0f});
    auto* caption = p->addComponent<StoreCaption>();
    caption->store = store;
    caption->nameText = ui::text(e, "VehicleName", sheet, "", {330.0f, 40.0f}, {30.0f, kb::colors::white},
                                 ui::kTop, {-60.0f, -34.0f});
    caption->stateText =
        ui::text(e, "VehicleState", sheet, "", {330.0f, 24.0f}, ui::kCaption, ui::kTop, {-60.0f, -66.0f});
    for (const auto& v : vehicles.vehicles) caption->names.push_back(v.tuning.name);

    // The paint of the shown vehicle, as the garage last set it.
    ui::text(e, "PaintCaption", sheet, "PAINT", {110.0f, 20.0f}, ui::kCaption, ui::kTop, {188.0f, -24.0f});
    paints->skin1 = ui::box(e, "Paint0", sheet, {46.0f, 30.0f}, kb::colors::white, ui::kTop, {160.0f, -56.0f})
                        ->getComponent<kb::Image>();
    paints->skin2 = ui::box(e, "Paint1", sheet, {46.0f, 30.0f}, kb::colors::white, ui::kTop, {216.0f, -56.0f})
                        ->getComponent<kb::Image>();
    auto* swatches = p->addComponent<PaintSwatches>();
    for (kb::Image* frame : {paints->skin1.get(), paints->skin2.get()})
        swatches->swatches.emplace_back(
            ui::box(e, "Swatch", &frame->gameObject(), {36.0f, 20.0f}, kb::colors::white)
                ->getComponent<kb::Image>());
    for (const auto& v : vehicles.vehicles) swatches->paints.push_back(v.look.paints);
    paints->skin1Enable = kb::makeSprite("paint1_on", ui::kAccent);
    paints->skin1Disable = kb::makeSprite("paint1_off", {0.35f, 0.37f, 0.42f, 1.0f});
    paints->skin2Enable = kb::makeSprite("paint2_on", ui::kAccent);
    paints->skin2Disable = kb::makeSprite("paint2_off", {0.35f, 0.37f, 0.42f, 1.0f});

    // The card strip: one card per vehicle, slid so the shown one sits in the middle.
    kb::GameObject* window =
        ui::widget(e, "Cards", sheet, {ui::kCanvasSize.x, 100.0f}, ui::kTop, {0.0f, -140.0f});
    kb::GameObject* strip = ui::widget(e, "Strip", window, {ui::kCanvasSize.x, 100.0f});
    store->CarSlidPanel = strip;
    store->hoverImageBtn = kb::makeSprite("card_hover", ui::kAccent);
    store->normalImageBtn = kb::makeSprite("card_normal", ui::kLight);

    kb::GameObject* room = showroom(e, "StoreShowroom", kStoreShowroom);
    for (std::size_t i = 0; i < vehicles.vehicles.size(); ++i) {
        const kb::VehicleEntry& v = vehicles.vehicles[i];
        const int n = static_cast<int>(i);
        kb::GameObject* model = e.createObject("StoreModel" + std::to_string(i), room);
        model->setLocalPosition({0.0f, 2.0f, 0.0f});
        model->setLocalEulerAngles({0.0f, 100.0f, 0.0f});
        buildVehicleModel(*model, v);
        model->setActive(false);
        store->CarsModel.emplace_back(model);
        store->enginPower.push_back(v.listing.engine);
        store->breakPower.push_back(v.listing.brake);
        store->accelerationPower.push_back(v.listing.acceleration);
        store->carCashPrice.push_back(v.listing.price);
        store->carGoldPrice.push_back(v.listing.gold);
        store->sliderPositions.push_back(-kCardSpacing * static_cast<float>(n));

        kb::Button* card =
            namedButton(out, e, "Card" + std::to_string(i), strip, "", {150.0f, 84.0f}, kb::colors::white,
                        ui::kCentre, {kCardSpacing * static_cast<float>(n), 0.0f});
        card->addListener("SelectedCar", store, [n](Store& s) {
            s.SelectedCar(n);
            if (s.soundmanager) s.soundmanager->btnClickSound();
        });
        ui::text(e, "Name", &card->gameObject(), v.tuning.name, {140.0f, 30.0f}, {17.0f, ui::kInk},
                 ui::kCentre, {0.0f, 14.0f});
        ui::text(e, "Price", &card->gameObject(),
                 v.listing.price == 0 ? std::string("Free") : std::to_string(v.listing.price),
                 {140.0f, 24.0f}, {15.0f, ui::kInk}, ui::kCentre, {0.0f, -16.0f});
        store->allCarsBtnImage.emplace_back(card->gameObject().getComponent<kb::Image>());
    }

    // The three ratings.
    const char* ratings[] = {"ENGINE", "BRAKES", "ACCELERATION"};
    kb::Ref<kb::Image>* bars[] = {&store->enginSlider, &store->breakeSlider, &store->accelerationSlider};
    for (int r = 0; r < 3; ++r) {
        const float y = -226.0f - 40.0f * static_cast<float>(r);
        ui::text(e, std::string(ratings[r]) + "Caption", sheet, ratings[r], {150.0f, 24.0f},
                 {16.0f, ui::kMuted}, ui::kTop, {-170.0f, y});
        ui::box(e, std::string(ratings[r]) + "Back", sheet, {290.0f, 16.0f}, kBarBack, ui::kTop, {70.0f, y});
        *bars[r] = ui::box(e, std::string(ratings[r]) + "Bar", sheet, {290.0f, 16.0f}, ui::kAccent, ui::kTop,
                           {70.0f, y})
                       ->getComponent<kb::Image>();
    }

    // Buy with the prices for a vehicle on sale, select for one the player owns.
    kb::GameObject* purchase =
        ui::widget(e, "PurchasePanel", sheet, {540.0f, 110.0f}, ui::kBottom, {0.0f, 50.0f + kBannerStrip});
    ui::text(e, "CashCaption", purchase, "PRICE", {120.0f, 20.0f}, ui::kCaption, ui::kCentre,
             {-170.0f, 22.0f});
    store->totalCashText = ui::text(e, "CashPrice", purchase, "", {140.0f, 34.0f}, {28.0f, ui::kGold},
                                    ui::kCentre, {-170.0f, -8.0f});
    ui::text(e, "GoldCaption", purchase, "GOLD", {120.0f, 20.0f}, ui::kCaption, ui::kCentre, {-40.0f, 22.0f});
    store->totalGoldText = ui::text(e, "GoldPrice", purchase, "", {120.0f, 34.0f}, {24.0f, ui::kMuted},
                                    ui::kCentre, {-40.0f, -8.0f});
    kb::Button* buy = namedButton(out, e, "Buy", purchase, "Buy", {190.0f, 70.0f}, ui::kAccent, ui::kCentre,
                                  {145.0f, 0.0f}, 26.0f);
    buy->addListener("Buy", store, &Store::Buy);
    store->purchasePanel = purchase;
    kb::Button* select = namedButton(out, e, "Select", sheet, "Select \u25B6", {300.0f, 72.0f}, ui::kAccent,
                                     ui::kBottom, {0.0f, 50.0f + kBannerStrip}, 26.0f);
    select->addListener("loadLevel", store, &Store::loadLevel);
    store->selectButton = &select->gameObject();

    // Not enough cash: the store closes and this shows, with its way back.
    const kb::ui::BuiltScreen errorScreen = kb::ui::buildScreen(e, canvas, screens::storeError());
    kb::GameObject* error = errorScreen.top;
    kb::Button* errorBack = errorScreen.button("ErrorBack");
    out.buttons.emplace_back(errorBack);
    errorBack->addListener("backFromError", store, &Store::backFromError);
    store->errorPannel = error;
    out.errorPanel = error;
    // The error shows over the showroom seen from further back.
    kb::GameObject* errorCamera =
        panelCamera(e, *error, kStoreShowroom + kb::Vec3{0.0f, 12.0f, 30.0f}, kStoreShowroom);
    store->mainCamera = errorCamera;
    store->BGCamera = host.BGCamera;
}

}  // namespace content::detail
