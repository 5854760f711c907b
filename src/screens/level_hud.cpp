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

namespace {

// The top bar, the tool column and the fare pop-ups, bound to the controller.
kb::GameObject* bindHud(GameplayBuild& b, GameManager& manager, int cashSlots) {
    kb::Engine& e = *b.engine;
    const kb::ui::BuiltScreen hud = kb::ui::buildScreen(e, &b.canvas.required(), screens::hud());
    bindHudButton(b, hud.button("Pause"), "gamePause",
                  onManager(manager, [](GameManager& m) { m.gamePause(); }));
    // The lift raises the vehicle and shifts it aside; "Stop" ends a rewind, which is held: its press
    // and its release reach the controller separately.
    bindHudButton(b, hud.button("Reset"), "restVehicle",
                  onManager(manager, [](GameManager& m) { m.restVehicle(); }));
    if (kb::Text* lift = hud.text("Reset/Label"))
        lift->text = GameData::Instance().getMode() == 0 ? "\u2191 Bus" : "\u2191 Truck";
    bindHudButton(b, hud.button("RewindDown"), "StartRewind",
                  onManager(manager, [](GameManager& m) { m.StartRewind(); }));
    bindHudButton(b, hud.button("RewindUp"), "StopRewind",
                  onManager(manager, [](GameManager& m) { m.StopRewind(); }));
    kb::Button* mapOn = hud.button("MapOn");
    kb::Button* mapOff = hud.button("MapOff");
    bindHudButton(b, mapOn, "MiniMapEnableDisable",
                  onManager(manager, [](GameManager& m) { m.MiniMapEnableDisable(true); }));
    bindHudButton(b, mapOff, "MiniMapEnableDisable",
                  onManager(manager, [](GameManager& m) { m.MiniMapEnableDisable(false); }));
    auto* mapToggle = hud.top->addComponent<MapToggle>();
    mapToggle->manager = &manager;
    mapToggle->mapOn = &mapOn->gameObject();
    mapToggle->mapOff = &mapOff->gameObject();
    bindHudButton(b, hud.button("Next"), "nextLevel",
                  onManager(manager, [](GameManager& m) { m.nextLevel(); }));

    for (int i = 0; i < cashSlots; ++i)
        for (kb::GameObject* popup : hud.instantiate("CashPopup", *hud.top, "Fares")) {
            popup->setName("CashPopup" + std::to_string(i));
            popup->setActive(false);
            manager.cashGameObjet.emplace_back(popup);
            manager.cashText.emplace_back(popup->find("Amount")->getComponent<kb::Text>());
        }
    manager.cashRewardText = hud.text("CashRewardText");
    return hud.top;
}

// The pause, fail and time-up panels, each button bound to the controller.
void bindPanels(GameplayBuild& b, GameManager& manager) {
    kb::Engine& e = *b.engine;
    kb::GameObject* canvas = &b.canvas.required();
    const kb::ui::BuiltScreen pause = kb::ui::buildScreen(e, canvas, screens::pause());
    bindHudButton(b, pause.button("Resume"), "gameResume",
                  onManager(manager, [](GameManager& m) { m.gameResume(); }));
    bindHudButton(b, pause.button("Restart"), "restart",
                  onManager(manager, [](GameManager& m) { m.restart(); }));
    bindHudButton(b, pause.button("Menu"), "menu", onManager(manager, [](GameManager& m) { m.menu(); }));
    manager.pausePanel = pause.top;
    // The countdown's own panel says the time ran out, whatever failed the last run.
    for (const kb::ui::ScreenDesc* desc : {&screens::fail(), &screens::timeUp()}) {
        const kb::ui::BuiltScreen panel = kb::ui::buildScreen(e, canvas, *desc);
        bindHudButton(b, panel.button("FailRestart"), "restart",
                      onManager(manager, [](GameManager& m) { m.restart(); }));
        bindHudButton(b, panel.button("FailMenu"), "menu",
                      onManager(manager, [](GameManager& m) { m.menu(); }));
        if (desc == &screens::fail()) manager.failPanel = panel.top;
    }
}

// The tutorial: a narrow card above the steering, beside the bus, one page at a time, in the words of the
// control type the player picked and the bay's own colours; the second page (of more than two) continues.
kb::GameObject* bindTutorial(GameplayBuild& b, int pages) {
    const kb::ui::BuiltScreen card =
        kb::ui::buildScreen(*b.engine, &b.canvas.required(), screens::tutorial());
    auto* tutorial = card.top->addComponent<toturial>();
    const std::string words[] = {
        steeringPage(), "Drive into the white bay: a lamp turns green for each edge that is in",
        "All six green: hold still a second and the door opens", "Hold rewind to drive back along your path"};
    for (int i = 0; i < pages; ++i) {
        const bool withButton = i == 1 && pages > 2;
        for (kb::GameObject* page :
             card.instantiate(withButton ? "ContinuePage" : "Page", *card.top, "Pages")) {
            page->setName("Page" + std::to_string(i));
            page->find("Text")->getComponent<kb::Text>()->text = words[i % 4];
            page->setActive(false);
            tutorial->Objects.emplace_back(page);
            if (withButton)
                bindHudButton(b, page->find("Continue")->getComponent<kb::Button>(), "Contrinue",
                              kb::bind(tutorial, [](toturial& t) { t.Contrinue(2); }));
        }
    }
    return card.top;
}

}  // namespace

void buildLevelHud(GameplayBuild& b, GameManager& manager, int cashSlots, int tutorialPages) {
    kb::Engine& e = *b.engine;
    kb::GameObject* canvas = &b.canvas.required();
    bindHud(b, manager, cashSlots);
    bindPanels(b, manager);

    manager.infoPanel = kb::ui::buildScreen(e, canvas, screens::infoNotice()).top;
    const kb::ui::BuiltScreen unlock = kb::ui::buildScreen(e, canvas, screens::unlockNotice());
    const std::string vehicle = GameData::Instance().getMode() == 0 ? "bus" : "truck";
    unlock.text("Text")->text = "You can now buy a new " + vehicle + " in the store!";
    manager.unlockBusInfo = unlock.top;
    manager.toturialPanel = bindTutorial(b, tutorialPages);
    manager.loadingPanel = kb::ui::buildScreen(e, canvas, screens::levelLoading()).top;

    // Full-screen fade overlay driven by the intro camera.
    kb::GameObject* fade = kb::ui::buildScreen(e, canvas, screens::fade()).top;
    fade->addComponent<kb::CanvasGroup>()->alpha = 1.0f;
    fade->addComponent<UIFade>();
}

}  // namespace content
