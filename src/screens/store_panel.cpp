// The vehicle store panel and its not-enough-cash panel, with the store's showroom. The layout is
// assets/ui/screens/store.json; this binds its widgets to the store.

#include <string>
#include <vector>

#include "menus/garage.hpp"
#include "menus/mode_picker.hpp"
#include "menus/sound_manager.hpp"
#include "menus/store.hpp"
#include "platform/ui/layout.hpp"
#include "platform/ui/theme.hpp"
#include "screens/progression_detail.hpp"
#include "screens/screen_list.hpp"
#include "state/game_data.hpp"
#include "state/global_constant.hpp"
#include "state/vehicle_choice.hpp"
#include "vehicles/mode_vehicles.hpp"

namespace content::detail {
namespace {

using kb::ui::BuiltScreen;

kb::Color themeColor(const char* name, kb::Color fallback) {
    const kb::Color* c = kb::ui::theme().color(name);
    return c ? *c : fallback;
}

// Records the button in out.buttons and hands the same pointer back, so a lookup, its registration
// and its listener fit in one chain.
kb::Button* listed(ProgressionPanels& out, kb::Button* b) {
    out.buttons.emplace_back(b);
    return b;
}

// The Back listener runs after this call has returned, so it copies host.firstMenu instead of
// keeping a reference to host. It reads the mode again at the click, while the Mode text is
// written once, here.
void bindHeader(const BuiltScreen& screen, const ProgressionHost& host, Store& store,
                ProgressionPanels& out) {
    screen.text("Mode")->text = modeName(GameData::Instance().getMode());
    listed(out, screen.button("StoreBack"))
        ->addListener("StoreBack", &store, [first = host.firstMenu](Store& s) {
            // Leaving without selecting: the vehicle last browsed is not the player's to drive.
            GlobalConstant::CarIndex =
                state::playableVehicle(s.index, GameData::Instance().getMode(), s.vehicleCount());
            s.gameObject().setActive(false);
            first->setActive(true);
            if (s.soundmanager) s.soundmanager->btnClickSound();
        });
    screen.top->addComponent<CashLabel>()->text = screen.text("Cash");
}

// The shown vehicle: the arrows, its name and state, the ratings, and buy or select.
void bindShownVehicle(const BuiltScreen& screen, const kb::VehicleMode& vehicles, Store& store,
                      ProgressionPanels& out) {
    store.previousBtn = listed(out, screen.button("PreviousCar"));
    store.previousBtn->addListener("nextCarShow", &store, [](Store& s) { s.nextCarShow(-1); });
    store.nextBtn = listed(out, screen.button("NextCar"));
    store.nextBtn->addListener("nextCarShow", &store, [](Store& s) { s.nextCarShow(1); });

    auto* caption = screen.top->addComponent<StoreCaption>();
    caption->store = &store;
    caption->nameText = screen.text("Sheet/VehicleName");
    caption->stateText = screen.text("Sheet/VehicleState");
    // names follows the order of vehicles.vehicles, as do the price, rating and model lists that
    // addVehicles fills, so one index serves them all.
    for (const auto& v : vehicles.vehicles) caption->names.push_back(v.tuning.name);

    auto bar = [&](const char* name) {
        return screen.find(std::string("Sheet/") + name)->getComponent<kb::Image>();
    };
    store.enginSlider = bar("ENGINEBar");
    store.breakeSlider = bar("BRAKESBar");
    store.accelerationSlider = bar("ACCELERATIONBar");

    store.purchasePanel = screen.find("Sheet/PurchasePanel");
    store.totalCashText = screen.text("Sheet/PurchasePanel/CashPrice");
    store.totalGoldText = screen.text("Sheet/PurchasePanel/GoldPrice");
    listed(out, screen.button("Sheet/PurchasePanel/Buy"))->addListener("Buy", &store, &Store::Buy);
    kb::Button* select = listed(out, screen.button("Sheet/Select"));
    select->addListener("loadLevel", &store, &Store::loadLevel);
    store.selectButton = &select->gameObject();
}

// The paint of the shown vehicle, as the garage last set it: one swatch per paint.
void bindPaints(const BuiltScreen& screen, const kb::VehicleMode& vehicles, garegeTexture& paints) {
    auto* swatches = screen.top->addComponent<PaintSwatches>();
    // Pointers to the two members let the loop fill skin1 when id is 0 and skin2 when id is 1. If
    // instantiate yields several objects for one id, the last becomes the skin, while each adds a
    // swatch.
    kb::Ref<kb::Image>* skins[] = {&paints.skin1, &paints.skin2};
    for (int id = 0; id < 2; ++id)
        for (kb::GameObject* o : screen.instantiate("Paint", *screen.find("Sheet"), "Paints")) {
            o->setName("Paint" + std::to_string(id));
            *skins[id] = o->getComponent<kb::Image>();
            swatches->swatches.emplace_back(o->find("Swatch")->getComponent<kb::Image>());
        }
    for (const auto& v : vehicles.vehicles) swatches->paints.push_back(v.look.paints);
    const kb::Color chosen = themeColor("accent", ui::kAccent);
    // Halves red, green and blue and keeps alpha: the fallback 0.68, 0.72, 0.78 becomes 0.34,
    // 0.36, 0.39, so the paint not chosen looks dimmer.
    const kb::Color other = themeColor("muted", ui::kMuted) * kb::Color{0.5f, 0.5f, 0.5f, 1.0f};
    paints.skin1Enable = kb::makeSprite("paint1_on", chosen);
    paints.skin1Disable = kb::makeSprite("paint1_off", other);
    paints.skin2Enable = kb::makeSprite("paint2_on", chosen);
    paints.skin2Disable = kb::makeSprite("paint2_off", other);
}

// Returns one horizontal shift per card, in the order of cards. The shift is the strip's centre
// minus the card's: with the strip centred at 270, a card centred at 600 gets 270 - 600 = -330,
// and one centred at 270 gets 0. A card that is null or absent from the layout keeps 0, and so do
// all cards when there is no layout or the strip has no rectangle.
std::vector<float> stripPositions(const kb::ui::BuiltScreen& screen, const kb::GameObject& strip,
                                  const std::vector<kb::Ref<kb::Image>>& cards) {
    // Laid out in the narrowest room a screen gets: when every card fits the strip stays where it is
    // and the shown card is only highlighted; otherwise the strip slides to centre the shown card.
    kb::ui::ScreenLayout* layout = screen.top->getComponent<kb::ui::ScreenLayout>();
    std::vector<float> out(cards.size(), 0.0f);
    if (!layout) return out;
    const auto rects = kb::ui::layoutRects(layout->root, {ui::kCanvasSize, 1.0f, {}, 44.0f});
    // The pointer returned leads into rects, so rects must outlive its use and stay unchanged.
    // Null means the object got no rectangle.
    auto rectOf = [&](const kb::GameObject* o) -> const kb::ui::Rect* {
        for (const auto& r : rects)
            if (r.object == o) return &r.rect;
        return nullptr;
    };
    const kb::ui::Rect* s = rectOf(&strip);
    if (!s) return out;
    bool fits = true;
    // The test is on the 540-wide canvas with both edges included: a card from 440 to 540 fits,
    // one from 550 to 650 does not. One card outside is enough to make the strip slide for the
    // others too; a null or unplaced card has no say.
    for (const auto& card : cards)
        if (const kb::ui::Rect* r = card ? rectOf(&card->gameObject()) : nullptr)
            fits = fits && r->min.x >= 0.0f && r->max().x <= ui::kCanvasSize.x;
    if (fits) return out;
    for (std::size_t i = 0; i < cards.size(); ++i)
        if (const kb::ui::Rect* r = cards[i] ? rectOf(&cards[i]->gameObject()) : nullptr)
            out[i] = s->centre().x - r->centre().x;
    return out;
}

// One card per vehicle in the strip, and the vehicle's model in the showroom.
void addVehicles(const BuiltScreen& screen, kb::Engine& e, const kb::VehicleMode& vehicles, Store& store,
                 ProgressionPanels& out) {
    kb::GameObject* strip = screen.find("Sheet/Cards/Strip");
    store.CarSlidPanel = strip;
    store.hoverImageBtn = kb::makeSprite("card_hover", themeColor("accent", ui::kAccent));
    store.normalImageBtn = kb::makeSprite("card_normal", themeColor("light", ui::kLight));
    kb::GameObject* room = showroom(e, "StoreShowroom", kStoreShowroom);
    // Each pass adds one entry to the model, rating and price lists, so position i means vehicle i
    // in all of them. Skipping a vehicle in one list would shift everything after it.
    for (std::size_t i = 0; i < vehicles.vehicles.size(); ++i) {
        const kb::VehicleEntry& v = vehicles.vehicles[i];
        const int n = static_cast<int>(i);
        kb::GameObject* model = e.createObject("StoreModel" + std::to_string(i), room);
        model->setLocalPosition({0.0f, 2.0f, 0.0f});
        model->setLocalEulerAngles({0.0f, 100.0f, 0.0f});
        buildVehicleModel(*model, v);
        // Models start hidden; they are all placed at the same spot in the room, so showing two at
        // once would overlap them.
        model->setActive(false);
        store.CarsModel.emplace_back(model);
        store.enginPower.push_back(v.listing.engine);
        store.breakPower.push_back(v.listing.brake);
        store.accelerationPower.push_back(v.listing.acceleration);
        store.carCashPrice.push_back(v.listing.price);
        store.carGoldPrice.push_back(v.listing.gold);

        for (kb::GameObject* card : screen.instantiate("Card", *strip, "Cards")) {
            card->setName("Card" + std::to_string(i));
            card->find("Name")->getComponent<kb::Text>()->text = v.tuning.name;
            // A price of 0 reads Free; 12500 would read 12500, with no separators or currency
            // sign.
            card->find("Price")->getComponent<kb::Text>()->text =
                v.listing.price == 0 ? std::string("Free") : std::to_string(v.listing.price);
            kb::Button* b = listed(out, card->getComponent<kb::Button>());
            // n is captured by value, so each card's listener keeps its own index after the loop
            // has moved on.
            b->addListener("SelectedCar", &store, [n](Store& s) {
                s.SelectedCar(n);
                if (s.soundmanager) s.soundmanager->btnClickSound();
            });
            store.allCarsBtnImage.emplace_back(card->getComponent<kb::Image>());
        }
    }
    // Has to follow the loop: the cards must be in the layout before their rectangles can be
    // worked out, and the result has one entry per card image.
    store.sliderPositions = stripPositions(screen, *strip, store.allCarsBtnImage);
}

void buildStoreError(const ProgressionHost& host, Store& store, ProgressionPanels& out) {
    // Not enough cash: the store closes and this shows, with its way back.
    kb::Engine& e = *host.engine;
    const BuiltScreen errorScreen = kb::ui::buildScreen(e, host.canvas.get(), screens::storeError());
    kb::GameObject* error = errorScreen.top;
    listed(out, errorScreen.button("ErrorBack"))->addListener("backFromError", &store, &Store::backFromError);
    // mainCamera, set below, becomes this error panel's camera; the result of the panelCamera call
    // for the store panel is not kept.
    store.errorPannel = error;
    out.errorPanel = error;
    // The error shows over the showroom seen from further back.
    store.mainCamera = panelCamera(e, *error, kStoreShowroom + kb::Vec3{0.0f, 12.0f, 30.0f}, kStoreShowroom);
    store.BGCamera = host.BGCamera;
}

}  // namespace

// Store and garegeTexture are added to the panel first because the bind steps take references to
// them and fill their fields. The vehicle list is picked by the mode at this call, so names,
// prices, models and paints belong to that mode. The error panel is a second screen on the same
// canvas, built last and tied to the same Store.
void buildStorePanels(const ProgressionHost& host, ProgressionPanels& out) {
    kb::Engine& e = *host.engine;
    const kb::VehicleMode& vehicles = modeVehicles(GameData::Instance().getMode());
    const BuiltScreen screen = kb::ui::buildScreen(e, host.canvas.get(), screens::store());
    kb::GameObject* p = screen.top;
    auto* store = p->addComponent<Store>();
    auto* paints = p->addComponent<garegeTexture>();
    out.storePanel = p;
    out.store = store;
    // Far enough back that a full-length bus fits between the arrows.
    panelCamera(e, *p, kStoreShowroom + kb::Vec3{14.0f, 10.5f, 22.0f},
                kStoreShowroom + kb::Vec3{0.0f, -3.8f, 0.0f});
    bindHeader(screen, host, *store, out);
    bindShownVehicle(screen, vehicles, *store, out);
    bindPaints(screen, vehicles, *paints);
    addVehicles(screen, e, vehicles, *store, out);
    buildStoreError(host, *store, out);
}

}  // namespace content::detail
