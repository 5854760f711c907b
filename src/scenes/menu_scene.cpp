/*
 * Builds the main menu as a tree of engine objects and returns a MenuBuild with the parts later
 * steps need. buildMenuScene runs the steps in a fixed order: root components and sound first,
 * because the panels copy b.sound into their callbacks and add themselves to b.backKey, then the
 * background, canvas, loader, panels and prompts, then the hooks, and last the hiding of unbound
 * buttons, the overlay and the stacking. Lambdas that capture scene objects hold references and
 * test them when called, so a click whose target is gone does nothing. registerMenuScene stores
 * the options and repeats the build whenever the scene is entered.
 */
#include "scenes/menu_scene.hpp"

#include <algorithm>
#include <cctype>
#include <string>
#include <utility>
#include <vector>

#include "level/small_components.hpp"
#include "menus/back_key.hpp"
#include "menus/garage.hpp"
#include "menus/main_menu.hpp"
#include "menus/scene_loading.hpp"
#include "menus/screen.hpp"
#include "menus/settings.hpp"
#include "menus/sound_manager.hpp"
#include "menus/vehicle_view.hpp"
#include "platform/core/log.hpp"
#include "platform/media/audio.hpp"
#include "platform/media/render_model.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/vehicle/tilt_sensor.hpp"
#include "rewards/adds_manager.hpp"
#include "scenes/level_fixture.hpp"
#include "scenes/sound_player.hpp"
#include "screens/screen_list.hpp"
#include "screens/ui_style.hpp"
#include "state/game_data.hpp"
#include "state/global_constant.hpp"
#include "state/vehicle_choice.hpp"
#include "vehicles/mode_vehicles.hpp"
#include "world/meshes.hpp"

namespace content {
namespace {

// kChosen and kNotChosen tint the pictures of the three steering choices, kSwitchOn and kSwitchOff
// those of the music and sound switches. The tint is handed to makeSprite together with the
// picture's name, so on and off differ in both.
constexpr kb::Color kChosen = ui::kAccent;
constexpr kb::Color kNotChosen{0.55f, 0.58f, 0.63f, 1.0f};
constexpr kb::Color kSwitchOn{0.27f, 0.74f, 0.42f, 1.0f};
constexpr kb::Color kSwitchOff{0.36f, 0.38f, 0.42f, 1.0f};
constexpr kb::Color kMenuGround{0.25f, 0.27f, 0.30f, 1.0f};
constexpr kb::Color kPlatform{0.62f, 0.64f, 0.68f, 1.0f};
constexpr kb::Color kRing{1.0f, 0.77f, 0.16f, 1.0f};

// Shows the caption that goes with the picture its image shows now, so a switch reads "ON" or "OFF".
class SpriteCaption final : public kb::Component {
  public:
    kb::Ref<kb::Image> image;
    kb::Ref<kb::Text> caption;
    std::vector<std::pair<kb::SpriteRef, std::string>> captions;

  protected:
    // Looks the image's current sprite up in the pairs and copies the words of the match. A sprite
    // that is in no pair leaves the caption as it was, and a missing image or text ends the call
    // early.
    void onLateFrame() override {
        const kb::Image* i = image.get();
        kb::Text* t = caption.get();
        if (!i || !t) return;
        for (const auto& [sprite, words] : captions)
            if (sprite == i->sprite) t->text = words;
    }
};

// Shown while no tilt sensor reports, so a player who picks tilt knows why nothing steers.
class TiltSensorNote final : public kb::Component {
  public:
    kb::Ref<kb::Text> note;

  protected:
    // Asks the sensor again each frame, so the note disappears if a sensor starts reporting while
    // the panel is open. It switches the text component and not an object, and this component sits
    // on the panel, so hiding the note does not stop the check.
    void onFrame() override {
        if (kb::Text* t = note.get()) t->setEnabled(!kb::TiltSensor::available());
    }
};

// Adds a click listener that hides the panel and then plays the click sound. An empty `sound` is
// allowed and leaves the button silent, which is how promptShell uses it.
void hideOnClick(kb::Button& button, kb::GameObject& panel, const kb::Ref<SoundManager>& sound) {
    button.addListener("SetActive", [target = kb::Ref<kb::GameObject>(&panel), sound] {
        if (kb::GameObject* p = target.get()) p->setActive(false);
        if (SoundManager* s = sound.get()) s->btnClickSound();
    });
}

// "Monster Truck" -> "Monster truck driver": the first menu's subtitle names the mode being played.
std::string modeSubtitle(const std::string& modeName) {
    // Without this a nameless mode would give " driver", with a leading blank and a small letter.
    if (modeName.empty()) return "Driver";
    std::string out = modeName;
    // Starts at 1 so the first letter keeps its case. The cast to unsigned char matters because
    // std::tolower is undefined for negative values, which a plain char can hold for bytes outside
    // ASCII.
    for (std::size_t i = 1; i < out.size(); ++i)
        out[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(out[i])));
    return out + " driver";
}

// ---------------------------------------------------------------- background

void buildBackground(MenuBuild& b) {
    // Needs b.engine and b.menu to be set; fills the menu's two camera fields, b.platform and
    // b.menuBus.
    kb::Engine& e = *b.engine;
    auto* bgCamera = e.createObject("BGCamera");
    bgCamera->setTag("MainCamera");
    auto* lens = bgCamera->addComponent<kb::Camera>();
    lens->fieldOfView = 40.0f;
    lens->nearClip = 0.5f;
    lens->farClip = 400.0f;
    bgCamera->setPosition({0.0f, 11.0f, -42.0f});
    bgCamera->lookAt({0.0f, 2.6f, 0.0f});
    b.menu->BGCamera = bgCamera;

    // The vehicle view of the bus selection and the garage; their panels switch it on.
    auto* dragCamera = e.createObject("dragCamera");
    dragCamera->setTag("MainCamera");
    auto* dragLens = dragCamera->addComponent<kb::Camera>();
    dragLens->fieldOfView = 40.0f;
    dragLens->nearClip = 0.5f;
    dragCamera->setPosition({-18.0f, 6.0f, -18.0f});
    dragCamera->lookAt({0.0f, 1.5f, 0.0f});
    // Both cameras carry the MainCamera tag, so this one starts off and leaves the background
    // camera as the only active one of the two.
    dragCamera->setActive(false);
    b.menu->dragCamera = dragCamera;

    auto* ground = e.createObject("Ground");
    // The box is 1 high and centred at -0.5, which puts its top at y = 0, the level the platform
    // stands on.
    ground->setPosition({0.0f, -0.5f, 0.0f});
    ground->addComponent<kb::BoxCollider>(kb::Vec3{200.0f, 1.0f, 200.0f});
    meshPart(*ground, "Asphalt", kb::MeshShape::Box, {200.0f, 1.0f, 200.0f}, kb::Vec3{0.0f}, kMenuGround);
    // A row of buildings behind the platform gives the view depth.
    const kb::Color fronts[] = {{0.80f, 0.62f, 0.45f, 1.0f},
                                {0.58f, 0.66f, 0.74f, 1.0f},
                                {0.86f, 0.80f, 0.66f, 1.0f},
                                {0.64f, 0.52f, 0.50f, 1.0f}};
    for (int i = 0; i < 8; ++i) {
        // (i * 7) % 5 gives 0, 2, 4, 1, 3, 0, 2, 4 for i = 0 to 7, so the heights are 10, 18, 26,
        // 14, 22, 10, 18, 26. Neighbours differ without a random source, and the row is the same
        // at each build.
        const float h = 10.0f + static_cast<float>((i * 7) % 5) * 4.0f;
        // The extra 0.5 makes up for the ground object sitting at y = -0.5: a building of height
        // 10 gets the local centre 5.5, so 5.0 in the world, and its foot rests at 0. Along x the
        // centres run from -42 to 42 in steps of 12, which leaves a gap of 1 between fronts 11
        // wide.
        meshPart(*ground, "Building" + std::to_string(i), kb::MeshShape::Box, {11.0f, h, 9.0f},
                 {-42.0f + static_cast<float>(i) * 12.0f, h * 0.5f + 0.5f, 34.0f}, fronts[i % 4]);
    }

    auto* platform = e.createObject("Platform");
    meshPart(*platform, "Disc", kb::MeshShape::Cylinder, {17.0f, 0.3f, 17.0f}, {0.0f, 0.15f, 0.0f},
             kPlatform);
    // Wider than the disc by 0.6 and lower by 0.1, so it shows as a rim around the disc without
    // covering its top.
    meshPart(*platform, "Ring", kb::MeshShape::Cylinder, {17.6f, 0.2f, 17.6f}, {0.0f, 0.1f, 0.0f}, kRing);
    auto* turn = platform->addComponent<Rotator>();
    turn->dir = {0.0f, 1.0f, 0.0f};
    turn->speed = 12.0f;
    b.platform = platform;

    // The chosen mode's chosen vehicle in its saved paint, turning with the platform. Picking another
    // mode builds the menu again, so this always shows the mode now played.
    auto* bus = e.createObject("MenuBus", platform);
    const int mode = GameData::Instance().getMode();
    const kb::VehicleMode& vehicles = modeVehicles(mode);
    // A mode with no vehicles leaves MenuBus without a model, but the object is still placed and
    // stored in b.menuBus.
    if (!vehicles.vehicles.empty()) {
        const int count = static_cast<int>(vehicles.vehicles.size());
        // The result is used as an index without another check, so it has to lie between 0 and
        // count - 1. The empty list is ruled out above because it has no such index.
        const int chosen = state::playableVehicle(GameData::Instance().GetSelectedCar(mode), mode, count);
        busTexture* paint = buildVehicleModel(*bus, vehicles.vehicles[static_cast<std::size_t>(chosen)]);
        if (paint) {
            // Painted by a direct call, since the component does not live long enough to do it in
            // a frame of its own.
            paint->paint(GameData::Instance().getMetrialID(chosen));
            // Its look is settled here: switched off, it never repaints itself with another vehicle's
            // paint when the scene turns it on, nor takes the panels' paint choices.
            paint->setEnabled(false);
            // The shared instance must not go on naming a component that is about to be destroyed.
            // It is cleared only if it is this one; an instance belonging to another vehicle
            // stays.
            if (busTexture::instance.get() == paint) busTexture::instance.reset();
            e.destroy(paint);
        }
    }
    // 0.3 is the top of the disc, which is 0.3 high and centred at 0.15. Position and angle are
    // relative to the platform, so the 35 degrees are only where the turning starts.
    bus->setLocalPosition({0.0f, 0.3f, 0.0f});
    bus->setLocalEulerAngles({0.0f, 35.0f, 0.0f});
    b.menuBus = bus;
}

// ---------------------------------------------------------------- panels

kb::GameObject* buildFirstMenu(MenuBuild& b, kb::GameObject& canvas) {
    b.firstScreen = kb::ui::buildScreen(*b.engine, &canvas, screens::firstMenu());
    const kb::ui::BuiltScreen& screen = b.firstScreen;
    b.menu->cash_text = screen.text("cash_text");
    screen.text("Subtitle")->text = modeSubtitle(modeVehicles(GameData::Instance().getMode()).name);
    // firstMenuButton is given only b, so the screen, its button holder and its top object are
    // stored there before the first button is made.
    b.menuButtons = screen.find("MenuButtons");
    b.firstMenu = screen.top;
    kb::Button* play = firstMenuButton(b, "btnPlay", "\u25B6  PLAY");
    // Both references are copied from b as they stand now. If the loader is gone by the time of
    // the click, the button only makes its sound.
    play->addListener("LoadLevel", [loader = b.loader, sound = b.sound] {
        if (SoundManager* s = sound.get()) s->btnClickSound();
        if (Loading* l = loader.get()) l->LoadLevel("gameplay", 0.25f);
    });
    return screen.top;
}

// Builds the panel, fills the fields of ControllSelection and routes the buttons to it. `music` is
// the object that holds the tunes, as returned by buildSound; b.sound and b.backKey must be set
// already.
kb::GameObject* buildSettings(MenuBuild& b, kb::GameObject& canvas, kb::GameObject& music) {
    kb::Engine& e = *b.engine;
    const kb::ui::BuiltScreen screen = kb::ui::buildScreen(e, &canvas, screens::settings());
    kb::GameObject* panel = screen.top;

    // The component sits on an object that is always active, so a stored choice of silence holds from
    // the first frame of the menu, not only once the panel has been opened.
    auto* settings = e.createObject("ControllSelection")->addComponent<ControllSelection>();
    b.settings = settings;
    // The sprite fields come first because bindSwitch below takes its pictures from them.
    // SpriteCaption compares sprites for equality, so it has to be given the same ones the
    // component holds.
    settings->wheelSpriteEnalbe = kb::makeSprite("settings/wheel-on", kChosen);
    settings->arrowSpriteEnalbe = kb::makeSprite("settings/arrow-on", kChosen);
    settings->tiltSpriteEnalbe = kb::makeSprite("settings/tilt-on", kChosen);
    settings->wheelSpriteDisable = kb::makeSprite("settings/wheel-off", kNotChosen);
    settings->arrowSpriteDisable = kb::makeSprite("settings/arrow-off", kNotChosen);
    settings->tiltSpriteDisable = kb::makeSprite("settings/tilt-off", kNotChosen);
    settings->musicOnSprite = kb::makeSprite("settings/music-on", kSwitchOn);
    settings->musicOffSprite = kb::makeSprite("settings/music-off", kSwitchOff);
    settings->soundOnSprite = kb::makeSprite("settings/sound-on", kSwitchOn);
    settings->soundOffSprite = kb::makeSprite("settings/sound-off", kSwitchOff);
    settings->music = &music;

    kb::Ref<ControllSelection> ref = settings;
    kb::Button* close = screen.button("btnSettingClose");
    b.buttons.emplace_back(close);
    // The position in this array is the number passed to SelectControl: 0 for the wheel, 1 for the
    // arrows, 2 for tilt. The choice of field at the end of the loop follows the same order, so a
    // change to one needs the other changed too.
    const char* names[3] = {"btnWheel", "btnArrow", "btnTilt"};
    for (int i = 0; i < 3; ++i) {
        kb::Button* choice = screen.button(names[i]);
        b.buttons.emplace_back(choice);
        // `ref` and `i` are captured by value because the listener outlives both the loop and this
        // function.
        choice->addListener("SelectControl", [ref, i] {
            if (ControllSelection* s = ref.get()) s->SelectControl(i);
        });
        (i == 0 ? settings->wheel : i == 1 ? settings->arrow : settings->tilt) = choice;
    }
    panel->addComponent<TiltSensorNote>()->note = screen.text("TiltNote");

    // A switch shows its state in its picture and in words.
    auto bindSwitch = [&](const char* name, const kb::SpriteRef& on, const kb::SpriteRef& off) {
        kb::GameObject* toggle = screen.find(name);
        // Only a starting picture. SpriteCaption follows whatever the image shows later, so code
        // that swaps the sprite need not touch the words.
        toggle->getComponent<kb::Image>()->sprite = on;
        auto* caption = toggle->addComponent<SpriteCaption>();
        caption->image = toggle->getComponent<kb::Image>();
        // The path starts with the switch's own name, as in "musicOnOff/State", because both
        // switches have a child called State.
        caption->caption = screen.text(std::string(name) + "/State");
        caption->captions = {{on, "ON"}, {off, "OFF"}};
        b.buttons.emplace_back(toggle->getComponent<kb::Button>());
        return toggle;
    };
    kb::GameObject* musicSwitch = bindSwitch("musicOnOff", settings->musicOnSprite, settings->musicOffSprite);
    kb::GameObject* soundSwitch = bindSwitch("soundOnOff", settings->soundOnSprite, settings->soundOffSprite);
    settings->musicOnOff = musicSwitch;
    settings->soundOnOff = soundSwitch;
    musicSwitch->getComponent<kb::Button>()->addListener("gameMusic", [ref] {
        if (ControllSelection* s = ref.get()) s->gameMusic();
    });
    soundSwitch->getComponent<kb::Button>()->addListener("gameSound", [ref] {
        if (ControllSelection* s = ref.get()) s->gameSound();
    });

    kb::Button* done = screen.button("btnSettingDone");
    b.buttons.emplace_back(done);
    hideOnClick(*close, *panel, b.sound);
    hideOnClick(*done, *panel, b.sound);
    // The back key does what the two closing buttons do, sound included, but through its own
    // lambda, so a change in hideOnClick does not reach it.
    b.backKey->addPanel(*panel, [p = kb::Ref<kb::GameObject>(panel), sound = b.sound] {
        if (kb::GameObject* o = p.get()) o->setActive(false);
        if (SoundManager* s = sound.get()) s->btnClickSound();
    });
    return panel;
}

// Unlike the settings screen, this one is kept in b, so a hook can still look up its widgets.
// "Yes" is handed to Main_menu through bindBtnClick, while "No" only hides the panel.
kb::GameObject* buildQuitPanel(MenuBuild& b, kb::GameObject& canvas) {
    b.quitScreen = kb::ui::buildScreen(*b.engine, &canvas, screens::quit());
    const kb::ui::BuiltScreen& screen = b.quitScreen;
    kb::GameObject* panel = screen.top;
    kb::Button* yes = screen.button("btnQuitYes");
    b.buttons.emplace_back(yes);
    bindBtnClick(*yes, b.menu);
    kb::Button* no = screen.button("btnQuitNo");
    b.buttons.emplace_back(no);
    hideOnClick(*no, *panel, b.sound);
    // Hides the panel without the click sound that the "No" button plays.
    b.backKey->addPanel(*panel, [p = kb::Ref<kb::GameObject>(panel)] {
        if (kb::GameObject* o = p.get()) o->setActive(false);
    });
    return panel;
}

// A prompt's panel: a title, a text and yes/no buttons. The prompt's own component comes with the
// prompts; until then "No" (and the back key) close it.
kb::GameObject* promptShell(MenuBuild& b, kb::GameObject& canvas, const std::string& name, const char* title,
                            const char* text, const char* yes = "Yes", const char* no = "No") {
    const kb::ui::BuiltScreen screen = kb::ui::buildScreen(*b.engine, &canvas, screens::prompt(name));
    kb::GameObject* panel = screen.top;
    // Title and Description are used without a test, so the prompt screen must contain both. The
    // button labels below are optional.
    screen.text("Title")->text = title;
    screen.text("Description")->text = text;
    if (kb::Text* t = screen.text("btnYes/Label")) t->text = yes;
    if (kb::Text* t = screen.text("btnNo/Label")) t->text = no;
    b.buttons.emplace_back(screen.button("btnYes"));
    kb::Button* close = screen.button("btnNo");
    b.buttons.emplace_back(close);
    hideOnClick(*close, *panel, {});
    b.backKey->addPanel(*panel, [p = kb::Ref<kb::GameObject>(panel)] {
        if (kb::GameObject* o = p.get()) o->setActive(false);
    });
    return panel;
}

// Stores the rating prompt in Main_menu and the other five in MainMenuButton, so b.menu and
// b.promptButtons must be set before the call.
void buildPrompts(MenuBuild& b, kb::GameObject& canvas) {
    Main_menu& m = *b.menu;
    kb::GameObject* rate = promptShell(b, canvas, "rateUSPanel", "Enjoying Kerbside?",
                                       "Tell us with a rating.", "Rate", "Later");
    m.rateUSPanel = rate;
    // Renamed only after promptShell is done, because that looks the button up as "btnNo". The
    // listener and the entry in b.buttons belong to the button itself and are not affected by the
    // new name.
    if (kb::GameObject* later = rate->find("btnNo")) later->setName("btnRateUsBack");
    MainMenuButton& prompts = *b.promptButtons;
    prompts.popupExit = promptShell(b, canvas, "popupExit", "Exit", "Do you want to leave the game?");
    prompts.popupMoreGame = promptShell(b, canvas, "popupMoreGame", "More games", "See more games by us?");
    prompts.popupPrivcyPolicy =
        promptShell(b, canvas, "popupPrivcyPolicy", "Privacy policy", "Read our privacy policy?");
    prompts.popupFacebook = promptShell(b, canvas, "popupFacebook", "Follow us", "Visit our social page?");
    prompts.popupFreeCash =
        promptShell(b, canvas, "popupFreeCash", "Free cash", "Watch a video for free cash?");
}

// Puts Loading on the screen's top object and gives it the bar's fill image and the counter text.
// "Bar/Fill" must exist, as the result of the search is used without a test.
void buildLoader(MenuBuild& b, kb::GameObject& canvas) {
    const kb::ui::BuiltScreen screen = kb::ui::buildScreen(*b.engine, &canvas, screens::menuLoading());
    auto* loader = screen.top->addComponent<Loading>();
    loader->loadingBar = screen.find("Bar/Fill")->getComponent<kb::Image>();
    loader->LoadingCounter = screen.text("Counter");
    b.loader = loader;
}

void buildOverlay(MenuBuild& b, kb::GameObject& canvas) {
    const kb::ui::BuiltScreen screen = kb::ui::buildScreen(*b.engine, &canvas, screens::welcome());
    auto* manager = screen.top->addComponent<LoadingGame_Manager>();
    b.overlay = manager;
    kb::Button* play = screen.button("btnOverlayPlay");
    b.buttons.emplace_back(play);
    play->addListener("btnPlayClick", manager, &LoadingGame_Manager::btnPlayClick);
    // Links out come from the advertising manager's configuration, when one is running.
    const AddsManager* ads = AddsManager::Instance();
    // With no advertising manager both addresses are empty. They are copied as strings, so the
    // listeners do not need the manager later on.
    const std::pair<const char*, std::string> links[] = {
        {"Link Privacy policy", ads ? ads->PrivacyPolicyLink : std::string()},
        {"Link More games", ads ? ads->moreGamesLink : std::string()}};
    for (const auto& [name, url] : links) {
        kb::Button* link = screen.button(name);
        // A link without an address is hidden, and the `continue` below also keeps it out of
        // b.buttons and leaves it without a listener.
        link->gameObject().setActive(!url.empty());
        if (url.empty()) continue;
        b.buttons.emplace_back(link);
        // The listener needs its own copy of the address because `links` ends with this function.
        // The copy gets a new name since C++17 does not let a lambda capture a structured binding
        // directly.
        link->addListener("OpenLink", manager,
                          [address = url](LoadingGame_Manager& m) { m.OpenLink(address); });
    }
}

// The sound player, with the menu's music object "BG" holding its two tunes.
kb::GameObject* buildSound(MenuBuild& b) {
    // `true` asks for the "BG" holder that the next line looks up; without it the tunes would hang
    // directly under the sound object.
    b.sound = addSoundPlayer(*b.engine, true);
    return b.sound->gameObject().find("BG");
}

// A first-menu button the file shows but no part of the game took is hidden rather than left dead.
void hideUnboundButtons(const kb::GameObject& o) {
    // Goes through the whole tree below `o`, including the children of a button it has just
    // hidden. `o` itself is not tested.
    for (kb::GameObject* c : o.children()) {
        if (const kb::Button* button = c->getComponent<kb::Button>();
            button && button->boundOperations().empty()) {
            kb::log::warning("The first menu's " + c->name() + " does nothing in this build; it is hidden");
            c->setActive(false);
        }
        hideUnboundButtons(*c);
    }
}

}  // namespace

// Returns the handles to what was built for callers that want to work with the scene; the
// registered builder below drops them.
MenuBuild buildMenuScene(kb::Engine& e, const MenuOptions& options) {
    MenuBuild b;
    b.engine = &e;
    auto* menuObject = e.createObject("MainMenu");
    auto* menu = menuObject->addComponent<Main_menu>();
    b.menu = menu;
    b.promptButtons = menuObject->addComponent<MainMenuButton>();
    auto* backKey = menuObject->addComponent<MenuBackKey>();
    backKey->menu = menu;
    b.backKey = backKey;

    e.createObject("Screen")->addComponent<multiRez>();
    e.createObject("SoundPoolInit")->addComponent<SoundPoolInit>();
    // Sets b.sound, which the click listeners copy when they are made, so it has to come before
    // the panels. The background follows because the drag area below needs its camera.
    kb::GameObject* music = buildSound(b);
    buildBackground(b);

    auto* canvas = e.createObject("Canvas");
    canvas->addComponent<kb::Canvas>();
    canvas->addComponent<kb::RectTransform>()->size = ui::kCanvasSize;
    b.canvas = canvas;
    // Behind every panel: dragging here turns the vehicle view while its camera is on.
    kb::GameObject* dragArea = ui::widget(e, "VehicleViewDrag", canvas, ui::kCanvasSize * 3.0f);
    auto* drag = dragArea->addComponent<VehicleViewDrag>();
    // Camera and drag area are linked both ways: the drag component gets the camera object, and
    // the component on the camera gets the drag component. Both objects start inactive.
    if (kb::GameObject* view = b.menu->dragCamera.get()) {
        drag->camera = view;
        view->addComponent<VehicleViewCamera>()->drag = drag;
    }
    dragArea->setActive(false);

    auto* events = e.createObject("EventSystem");
    auto* eventSystem = events->addComponent<kb::EventSystem>();
    events->addComponent<uiSCrollerAdjustment>()->eventSystem = eventSystem;

    // Comes before the first menu because the Play listener copies b.loader at the moment it is
    // added.
    buildLoader(b, *canvas);
    kb::GameObject* first = buildFirstMenu(b, *canvas);
    menu->firstMenu = first;
    // These two can be made before their panels exist, as the panels are needed only when a button
    // is clicked.
    addMenuButton(b, "btnSetting", "Settings");
    addMenuButton(b, "btnQuit", "Quit");
    menu->settingPannel = buildSettings(b, *canvas, *music);
    menu->quitPannel = buildQuitPanel(b, *canvas);
    buildPrompts(b, *canvas);

    // Hooks run in the order they were added and skip empty functions. They can rely on the menu,
    // sound, back key, canvas and built-in panels, but b.overlay is filled only after them.
    for (const auto& hook : options.panels)
        if (hook) hook(b);

    // Has to wait for the hooks: any earlier, a button that a hook is about to bind would be
    // hidden.
    hideUnboundButtons(*first);
    // Brought forward last in the loop below, so the overlay ends up in front of the loader, which
    // in turn lies over the quit panel and the exit prompt.
    buildOverlay(b, *canvas);
    backKey->overlay = b.overlay;
    // The quit panel, the prompts and the loader lie over whatever the hooks added.
    for (const char* top : {"quitPannel", "popupExit", "LoadingPanel", "LoadingGame_Manager"})
        if (kb::GameObject* w = canvas->find(top)) ui::bringToFront(*w);
    return b;
}

// The stored builder owns the options and runs their hooks again at each entry to the menu, so a
// hook must stand being called more than once and must not hold on to objects of an earlier build.
int registerMenuScene(kb::Engine& engine, MenuOptions options) {
    return engine.scenes().add(kMenuScene,
                               [options = std::move(options)](kb::Engine& e) { buildMenuScene(e, options); });
}

}  // namespace content
