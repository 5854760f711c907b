#include "screens/level_hud.hpp"

#include <string>
#include <utility>

#include "level/game_manager.hpp"
#include "level/small_components.hpp"
#include "platform/core/ref.hpp"
#include "platform/ui/screen_file.hpp"
#include "platform/vehicle/minimap.hpp"
#include "platform/vehicle/touch_input.hpp"
#include "screens/screen_list.hpp"
#include "screens/ui_style.hpp"
#include "state/game_data.hpp"
#include "state/store_keys.hpp"
#include "world/gameplay_build.hpp"

namespace content {
namespace {

constexpr kb::Vec2 kColumnButton{84.0f, 48.0f};
// The tool column's x on the left edge, and its rows: lift, rewind, stop, view, map.
constexpr float kColumnX = 52.0f;

// A click that reaches the controller only while it lives: the button holds a weak handle, and a
// press after the controller is gone is a scene error naming the binding.
template <class F>
kb::Binding onManager(GameManager& manager, F call) {
    return kb::bind(&manager, std::move(call));
}

// The first tutorial page, for the steering the player picked in the settings.
std::string steeringPage() {
    switch (keys::read(keys::controlType)) {
        case 1:
            return "Steer with the \u25C0 \u25B6 buttons (or the arrow keys)";
        case 2:
            return "Tilt the phone to steer (or use the arrow keys)";
        default:
            return "Turn the wheel to steer (or use the arrow keys)";
    }
}

// A notice in the upper middle of the screen, above the street and clear of the HUD.
kb::GameObject* makeNotice(kb::Engine& e, const std::string& name, kb::GameObject* parent,
                           const std::string& text, kb::Color color, float y) {
    kb::GameObject* o = ui::box(e, name, parent, {480.0f, 56.0f}, color, ui::kTop, {0.0f, y});
    ui::text(e, "Text", o, text, {460.0f, 52.0f}, {19.0f, kb::colors::white});
    o->setActive(false);
    return o;
}

// One map toggle: of the two map buttons only the one that changes something shows, an empty box
// while the minimap is hidden (press to show it) and a filled one while it is up.
class MapToggle final : public kb::Component {
  public:
    kb::Ref<GameManager> manager;
    kb::Ref<kb::GameObject> mapOn;
    kb::Ref<kb::GameObject> mapOff;

  protected:
    void onLateFrame() override {
        bool shown = true;
        if (GameManager* m = manager.get())
            if (kb::GameObject* map = m->miniMap.get())
                if (const auto* minimap = map->getComponentInChildren<kb::Minimap>(true))
                    shown = minimap->canvasEnabled();
        if (kb::GameObject* on = mapOn.get()) on->setActive(!shown);
        if (kb::GameObject* off = mapOff.get()) off->setActive(shown);
    }
};

}  // namespace

kb::Button* makeHudButton(GameplayBuild& b, const std::string& name, kb::GameObject* parent,
                          const std::string& caption, kb::Vec2 size, kb::Color color, kb::Vec2 anchor,
                          kb::Vec2 offset, const std::string& operation, kb::Binding action, float fontSize) {
    kb::Button* button = ui::button(*b.engine, name, parent, caption, size, color, anchor, offset, fontSize);
    button->addListener(operation, std::move(action));
    b.buttons.emplace_back(button);
    return button;
}

void bindHudButton(GameplayBuild& b, kb::Button* button, const std::string& operation, kb::Binding action) {
    button->addListener(operation, std::move(action));
    b.buttons.emplace_back(button);
}

kb::GameObject* buildLevelCanvas(GameplayBuild& b) {
    kb::Engine& e = *b.engine;
    auto* canvasObject = e.createObject("Canvas");
    canvasObject->addComponent<kb::Canvas>();
    canvasObject->addComponent<kb::RectTransform>()->size = ui::kCanvasSize;
    b.canvas = canvasObject;
    e.createObject("EventSystem")->addComponent<kb::EventSystem>();
    return canvasObject;
}

void buildLevelHud(GameplayBuild& b, GameManager& manager, int cashSlots, int tutorialPages) {
    kb::Engine& e = *b.engine;
    kb::GameObject* canvasObject = &b.canvas.required();
    auto button = [&](const std::string& name, kb::GameObject* parent, const std::string& caption,
                      kb::Vec2 size, kb::Color color, kb::Vec2 anchor, kb::Vec2 offset,
                      const std::string& operation, kb::Binding action) {
        // The tool column's narrow buttons take a smaller type.
        const float font = size.x == kColumnButton.x && size.y == kColumnButton.y ? 17.0f : 21.0f;
        return makeHudButton(b, name, parent, caption, size, color, anchor, offset, operation,
                             std::move(action), font);
    };

    // The HUD has no rectangle of its own: its children anchor to the window's edges.
    auto* hud = e.createObject("HUD", canvasObject);
    ui::box(e, "TopBar", hud, {ui::kCanvasSize.x * 3.0f, 92.0f}, ui::kBar, ui::kTop, {0.0f, -46.0f});
    button("Pause", hud, "II", {64.0f, 64.0f}, ui::kAccent, ui::kTopLeft, {46.0f, -46.0f}, "gamePause",
           onManager(manager, [](GameManager& m) { m.gamePause(); }));
    ui::text(e, "CashCaption", hud, "CASH", {110.0f, 20.0f}, ui::kCaption, ui::kTopRight, {-70.0f, -24.0f});
    kb::Text* cashText = ui::text(e, "CashRewardText", canvasObject, "", {120.0f, 34.0f}, {24.0f, ui::kGold},
                                  ui::kTopRight, {-70.0f, -58.0f});

    // The tools in one column on the left, under the bar, each a sign and a word: the lift raises the
    // vehicle and shifts it aside, "Stop" ends a rewind; the view button joins with the guidance.
    const std::string vehicle = GameData::Instance().getMode() == 0 ? "bus" : "truck";
    button("Reset", hud, std::string("\u2191 ") + (vehicle == "bus" ? "Bus" : "Truck"), kColumnButton,
           ui::kLight, ui::kTopLeft, {kColumnX, -128.0f}, "restVehicle",
           onManager(manager, [](GameManager& m) { m.restVehicle(); }));
    // The rewind control is held: its press and its release reach the controller separately.
    button("RewindDown", hud, "\u25C0\u25C0 Back", kColumnButton, ui::kLight, ui::kTopLeft,
           {kColumnX, -184.0f}, "StartRewind", onManager(manager, [](GameManager& m) { m.StartRewind(); }));
    button("RewindUp", hud, "\u25A0 Stop", kColumnButton, ui::kLight, ui::kTopLeft, {kColumnX, -240.0f},
           "StopRewind", onManager(manager, [](GameManager& m) { m.StopRewind(); }));
    // The map toggle closes the column, under the view button.
    kb::Button* mapOn = button("MapOn", hud, "\u25A1 Map", kColumnButton, ui::kLight, ui::kTopLeft,
                               {kColumnX, -352.0f}, "MiniMapEnableDisable",
                               onManager(manager, [](GameManager& m) { m.MiniMapEnableDisable(true); }));
    kb::Button* mapOff = button("MapOff", hud, "\u25A3 Map", kColumnButton, ui::kLight, ui::kTopLeft,
                                {kColumnX, -352.0f}, "MiniMapEnableDisable",
                                onManager(manager, [](GameManager& m) { m.MiniMapEnableDisable(false); }));
    auto* mapToggle = hud->addComponent<MapToggle>();
    mapToggle->manager = &manager;
    mapToggle->mapOn = &mapOn->gameObject();
    mapToggle->mapOff = &mapOff->gameObject();
    mapOn->gameObject().setActive(false);
    button("Next", hud, "Next \u25B6", {120.0f, 48.0f}, ui::kAccent, ui::kTopRight, {-75.0f, -390.0f},
           "nextLevel", onManager(manager, [](GameManager& m) { m.nextLevel(); }));

    // Fare pop-ups, stacked between the left column and the minimap, under the way to the next stop.
    for (int i = 0; i < cashSlots; ++i) {
        kb::GameObject* popup =
            ui::box(e, "CashPopup" + std::to_string(i), canvasObject, {100.0f, 28.0f}, ui::kFare, ui::kTop,
                    {-25.0f, -210.0f - 30.0f * static_cast<float>(i)});
        ui::text(e, "Plus", popup, "+", {20.0f, 26.0f}, {20.0f, ui::kGold}, ui::kCentre, {-36.0f, 0.0f});
        kb::Text* amount = ui::text(e, "Amount", popup, "", {70.0f, 26.0f}, {20.0f, kb::colors::white},
                                    ui::kCentre, {8.0f, 0.0f});
        popup->setActive(false);
        manager.cashGameObjet.emplace_back(popup);
        manager.cashText.emplace_back(amount);
    }

    const kb::ui::BuiltScreen pauseScreen = kb::ui::buildScreen(e, canvasObject, screens::pause());
    kb::GameObject* pause = pauseScreen.top;
    bindHudButton(b, pauseScreen.button("Resume"), "gameResume",
                  onManager(manager, [](GameManager& m) { m.gameResume(); }));
    bindHudButton(b, pauseScreen.button("Restart"), "restart",
                  onManager(manager, [](GameManager& m) { m.restart(); }));
    bindHudButton(b, pauseScreen.button("Menu"), "menu",
                  onManager(manager, [](GameManager& m) { m.menu(); }));

    const kb::ui::BuiltScreen failScreen = kb::ui::buildScreen(e, canvasObject, screens::fail());
    bindHudButton(b, failScreen.button("FailRestart"), "restart",
                  onManager(manager, [](GameManager& m) { m.restart(); }));
    bindHudButton(b, failScreen.button("FailMenu"), "menu",
                  onManager(manager, [](GameManager& m) { m.menu(); }));

    // The countdown's own panel: it says the time ran out, whatever failed the last run.
    const kb::ui::BuiltScreen timeUp = kb::ui::buildScreen(e, canvasObject, screens::timeUp());
    bindHudButton(b, timeUp.button("FailRestart"), "restart",
                  onManager(manager, [](GameManager& m) { m.restart(); }));
    bindHudButton(b, timeUp.button("FailMenu"), "menu", onManager(manager, [](GameManager& m) { m.menu(); }));

    auto* infoPanel = makeNotice(e, "InfoPanel", canvasObject,
                                 "Wrong way round: drive into the bay nose first", ui::kWarning, -592.0f);
    auto* unlock = makeNotice(e, "UnlockBusInfo", canvasObject,
                              "You can now buy a new " + vehicle + " in the store!", ui::kFare, -652.0f);

    // The tutorial: a card above the intro's level title and the driving controls, one page at a time, in the
    // words of the control type the player picked and the bay's own colours.
    auto* tutorialPanel =
        ui::box(e, "ToturialPanel", canvasObject, {480.0f, 90.0f}, ui::kCard, ui::kTop, {0.0f, -731.0f});
    tutorialPanel->setActive(false);
    auto* tutorial = tutorialPanel->addComponent<toturial>();
    const std::string pages[] = {
        steeringPage(), "Drive into the white bay: a lamp turns green for each edge that is in",
        "All six green: hold still a second and the door opens", "Hold rewind to drive back along your path"};
    for (int i = 0; i < tutorialPages; ++i) {
        auto* page = ui::widget(e, "Page" + std::to_string(i), tutorialPanel, {480.0f, 90.0f});
        // The page with the Continue button keeps its text clear of it.
        const bool withButton = i == 1 && tutorialPages > 2;
        ui::text(e, "Text", page, pages[i % 4], {withButton ? 290.0f : 440.0f, 84.0f},
                 {19.0f, kb::colors::white}, ui::kCentre, {withButton ? -85.0f : 0.0f, 0.0f});
        page->setActive(false);
        tutorial->Objects.emplace_back(page);
    }
    if (tutorialPages > 2) {
        button("Continue", tutorial->Objects[1].get(), "Continue \u25B6", {150.0f, 46.0f}, ui::kAccent,
               ui::kCentre, {155.0f, 0.0f}, "Contrinue",
               kb::bind(tutorial, [](toturial& t) { t.Contrinue(2); }));
    }

    kb::GameObject* loading = kb::ui::buildScreen(e, canvasObject, screens::levelLoading()).top;

    // Full-screen fade overlay driven by the intro camera.
    auto* fade = ui::box(e, "Fade", canvasObject, ui::kCanvasSize * 3.0f, kb::colors::black);
    fade->addComponent<kb::CanvasGroup>()->alpha = 1.0f;
    fade->addComponent<UIFade>();

    manager.loadingPanel = loading;
    manager.toturialPanel = tutorialPanel;
    manager.cashRewardText = cashText;
    manager.pausePanel = pause;
    manager.failPanel = failScreen.top;
    manager.infoPanel = infoPanel;
    manager.unlockBusInfo = unlock;
}

}  // namespace content
