/*
 * Builds all the objects of a driving level in one pass and records them in a GameplayBuild, which
 * lives in a component on a root object of the same scene. The order carries the design: plans and
 * the vehicles first, then the controller with the UI whose buttons call it, then minimap and
 * layouts, which need the finished lists. Only when the controller is fully wired do the hooks
 * run, and the overlays are stacked again after them. Later code gets at the result by searching
 * the engine for that component, so the handles last exactly as long as the scene.
 */
#include "content/level_fixture.hpp"

#include <algorithm>
#include <string>

#include "content/bus_route.hpp"
#include "content/ui_style.hpp"
#include "level/game_manager.hpp"
#include "level/small_components.hpp"
#include "level/time_body.hpp"
#include "menus/sound_manager.hpp"
#include "platform/media/animation.hpp"
#include "platform/media/audio.hpp"
#include "platform/media/render_model.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/vehicle/chase_camera.hpp"
#include "platform/vehicle/minimap.hpp"
#include "state/global_constant.hpp"

namespace content {
namespace {

// Layouts sit side by side along x, this far apart.
constexpr float kLayoutSpacing = 400.0f;

// A button bound to one of the controller's operations, listed in the build by its name.
kb::Button* makeButton(GameplayBuild& b, const std::string& name, kb::GameObject* parent,
                       const std::string& caption, kb::Vec2 size, kb::Color color, kb::Vec2 anchor,
                       kb::Vec2 offset, const std::string& operation, std::function<void()> action) {
    // The object's name is the key that GameplayBuild::button searches for, so it should differ
    // from the names already listed. The operation may repeat: "restart" is bound to a button on
    // the pause panel and to another on the fail panel.
    kb::Button* button = ui::button(*b.engine, name, parent, caption, size, color, anchor, offset);
    button->addListener(operation, std::move(action));
    b.buttons.emplace_back(button);
    return button;
}

// A notice in the upper middle of the screen, above the street and clear of the HUD.
kb::GameObject* makeNotice(kb::Engine& e, const std::string& name, kb::GameObject* parent,
                           const std::string& text, kb::Color color) {
    kb::GameObject* o = ui::box(e, name, parent, {480.0f, 76.0f}, color, ui::kTop, {0.0f, -430.0f});
    ui::text(e, "Text", o, text, {450.0f, 70.0f}, ui::kBody);
    // Starts hidden; the controller receives the returned object and is what shows it.
    o->setActive(false);
    return o;
}

}  // namespace

// Runs the deferred build at most once. The flag is raised before the call, so a start that comes
// while `build` is still running does nothing. With an empty `build` the flag stays down, and
// built() keeps answering false.
void BuildOnStart::onStarted() {
    if (built_ || !build) return;
    built_ = true;
    build(gameObject());
}

// Returns a reference in every case, so the fallback is a static made on the first call and kept
// for the rest of the program. With 12 plans, plan(11) is the last of them, while plan(12) and
// plan(-1) both give the built-in one. A reference into `plans` must not be held across a change
// to that vector.
const LevelPlan& GameplayBuild::plan(int layout) const {
    static const LevelPlan kBuiltIn = builtInPlan();
    // The sign is tested before the cast: -1 turned into an unsigned size would be a huge number,
    // not a small one.
    if (layout < 0 || static_cast<std::size_t>(layout) >= plans.size()) return kBuiltIn;
    return plans[static_cast<std::size_t>(layout)];
}

// Linear search by object name; the first match wins. References whose button is gone are skipped,
// and the result is null when no name fits.
kb::Button* GameplayBuild::button(const std::string& name) const {
    for (const auto& b : buttons)
        if (b && b->gameObject().name() == name) return b.get();
    return nullptr;
}

// The root's origin lies at ground level: collider and mesh are both raised by half the height, so
// the 3 m box is centred at y 1.5 and spans y 0 to 3. Placing the root on the ground therefore
// rests the box on it.
void buildBoxBus(GameplayBuild& build, kb::GameObject& vehicle, int index) {
    kb::Engine& e = *build.engine;
    const kb::Vec3 size{2.5f, 3.0f, 10.0f};
    const kb::Vec3 middle{0.0f, size.y / 2, 0.0f};
    auto* rb = vehicle.addComponent<kb::Rigidbody>();
    rb->setMass(8000.0f);
    // At 0.8 m the centre of mass lies well under the box's middle at 1.5 m, which makes the body
    // harder to tip over.
    rb->setCenterOfMass({0.0f, 0.8f, 0.0f});
    vehicle.addComponent<kb::BoxCollider>(size, middle);

    auto* look = e.createObject("Body", &vehicle);
    auto* mesh = look->addComponent<kb::MeshRenderer>();
    mesh->size = size;
    mesh->setMaterial(kb::makeMaterial("bus" + std::to_string(index), kb::Color{1.0f, 0.8f, 0.1f, 1.0f}));
    // The collider took its centre as an argument; the mesh has none here, so its object is moved
    // by the same amount to keep the two in line.
    look->setLocalPosition(middle);

    // The tagged volumes the stops and bays react to: the whole body, its nose and its tail.
    auto volume = [&](const char* tag, kb::Vec3 boxSize, kb::Vec3 at) {
        // The tag also serves as the child's name. The volume sits on a child because the root's
        // own tag becomes "Player" later on.
        auto* o = e.createObject(tag, &vehicle);
        o->setTag(tag);
        o->setLocalPosition(at);
        // The last argument makes the box a trigger, so it reports contact without adding to the
        // solid body.
        o->addComponent<kb::BoxCollider>(boxSize, kb::Vec3{0.0f}, true);
    };
    volume("collider", size, middle);
    // Half the length less 0.3 puts the 0.6 m deep box at z 4.4 to 5.0, flush with the nose and
    // inside the body volume. Its width of 2.3 m leaves 0.1 m free on either side.
    volume("front", {size.x - 0.2f, 1.0f, 0.6f}, {0.0f, 1.0f, size.z / 2 - 0.3f});
    // The mirror image of the nose, z -5.0 to -4.4.
    volume("back", {size.x - 0.2f, 1.0f, 0.6f}, {0.0f, 1.0f, -size.z / 2 + 0.3f});
}

// Must run while a scene is being built, since it creates its objects in the engine directly. The
// returned reference points into a component of that scene, so it must not be kept after the scene
// is unloaded.
const GameplayBuild& buildGameplayScene(kb::Engine& e, const GameplayOptions& options) {
    GameplayOptions o = options;
    // Each plan gets a layout: 14 plans raise the default 12 to 14, while 3 plans leave it at 12
    // and layouts 3 to 11 take the built-in plan. This is why the options are copied first; the
    // caller's object stays unchanged.
    o.layoutCount = std::max(o.layoutCount, static_cast<int>(o.plans.size()));
    auto* result = e.createObject("GameplayBuild")->addComponent<GameplayScene>();
    // A reference into the component, not a copy: what is stored through `b` is what the hooks and
    // later lookups see.
    GameplayBuild& b = result->build;
    b.engine = &e;
    b.environment = o.environment;
    // Afterwards `plans` has exactly one entry per layout, so a hook may ask for plan(index) with
    // the index it is given.
    for (int i = 0; i < o.layoutCount; ++i)
        b.plans.push_back(static_cast<std::size_t>(i) < o.plans.size() ? o.plans[static_cast<std::size_t>(i)]
                                                                       : builtInPlan());

    // The driving camera: behind and above whichever vehicle is the active "Player".
    auto* camera = e.createObject("Main Camera");
    camera->setTag("MainCamera");
    auto* lens = camera->addComponent<kb::Camera>();
    lens->nearClip = 0.5f;
    lens->farClip = 700.0f;
    auto* chase = camera->addComponent<kb::ChaseCamera>();
    // High and looking over the roof, so the bus sits low in the portrait view with the road ahead.
    chase->distance = 16.0f;
    chase->height = 8.5f;
    chase->lookHeight = 4.5f;
    // The same height and distance as the chase settings above, so the camera starts where the
    // chase would hold it for a vehicle at the origin facing along +z.
    camera->setPosition({0.0f, 8.5f, -16.0f});
    b.mainCamera = camera;

    // The sound player and its two music objects.
    auto* soundObject = e.createObject("SoundManager");
    soundObject->addComponent<kb::AudioSource>();
    auto* sound = soundObject->addComponent<SoundManager>();
    sound->btnSoundClip = kb::makeClip("click", 0.15);
    sound->btnSoundClip2 = kb::makeClip("go", 0.5);
    sound->count = kb::makeClip("count", 0.05);
    sound->win = kb::makeClip("win", 2.0);
    sound->collision = kb::makeClip("collision", 0.4);
    sound->Horn = kb::makeClip("horn", 0.8);
    sound->busdoor = kb::makeClip("busdoor", 1.0);
    // Both tracks are set to play on awake and loop, but their objects are left inactive, so
    // switching one of them on is what starts its music.
    for (int i = 1; i <= 2; ++i) {
        auto* music = e.createObject("MusicBG" + std::to_string(i), soundObject);
        auto* src = music->addComponent<kb::AudioSource>();
        src->clip = kb::makeClip("music" + std::to_string(i), 120.0);
        src->loop = true;
        src->playOnAwake = true;
        music->setActive(false);
        (i == 1 ? sound->MusicBG1 : sound->MusicBG2) = music;
    }
    b.sound = sound;

    auto* city = e.createObject("CityEnvironment");
    // An empty, inactive object; it is handed to the controller as its CityEnvironment further
    // down.
    city->setActive(false);
    // One flat ground under every layout; its face sits a little below the collider's so that road
    // paint never fights with it.
    const float span = static_cast<float>(o.layoutCount) * kLayoutSpacing;
    // One spacing is added at both ends. With 12 layouts the span is 4800, so the ground is 5600
    // long and 1600 deep.
    const kb::Vec3 groundSize{span + 2 * kLayoutSpacing, 1.0f, 4 * kLayoutSpacing};
    auto* ground = e.createObject("Ground");
    // The centre follows the middle of the row of spawns. For 12 layouts x is 2200 and the ground
    // covers -600 to 5000, leaving 600 m beyond the first spawn at 0 and the last at 4400. The box
    // is 1 m thick and centred at -0.5, so its top is at y 0, the height of the spawns.
    ground->setPosition({span / 2 - kLayoutSpacing / 2, -0.5f, 0.0f});
    ground->addComponent<kb::BoxCollider>(groundSize);
    auto* grass = e.createObject("Grass", ground);
    grass->setLocalPosition({0.0f, -0.04f, 0.0f});
    auto* grassMesh = grass->addComponent<kb::MeshRenderer>();
    grassMesh->size = groundSize;
    grassMesh->setMaterial(kb::makeMaterial("grass", kb::Color{0.34f, 0.47f, 0.29f, 1.0f}));
    auto* levelManager = e.createObject("LevelManager");
    levelManager->setActive(false);

    // Vehicles, inactive until the controller places and activates the chosen one.
    for (int i = 0; i < o.vehicleCount; ++i) {
        auto* v = e.createObject("Vehicle" + std::to_string(i));
        if (o.vehicleBuilder) {
            o.vehicleBuilder(b, *v, i);
        } else {
            buildBoxBus(b, *v, i);
        }
        // Set after the builder has run, so it replaces whatever tag the builder gave the root.
        v->setTag("Player");
        // An Animator or TimeBody that the builder added is kept; adding blindly would put a
        // second one on the root.
        if (!v->getComponent<kb::Animator>()) v->addComponent<kb::Animator>();
        auto* timeBody = v->getComponent<TimeBody>();
        if (!timeBody) timeBody = v->addComponent<TimeBody>();
        // Fitted paths are added only when both lists are empty, so a builder that supplies either
        // one keeps full control. This has to follow the builder, because the measurements are
        // taken from the body it made.
        if (timeBody->wp.empty() && timeBody->dropWP.empty()) addPassengerPaths(*timeBody, measureBus(*v));
        v->setActive(false);
        b.vehicles.emplace_back(v);
    }

    // UI, drawn in creation order: the HUD's bar first, panels over it, the fade over everything.
    auto* canvasObject = e.createObject("Canvas");
    canvasObject->addComponent<kb::Canvas>();
    canvasObject->addComponent<kb::RectTransform>()->size = ui::kCanvasSize;
    b.canvas = canvasObject;
    e.createObject("EventSystem")->addComponent<kb::EventSystem>();

    // Created before the UI because the button listeners below capture it.
    auto* manager = e.createObject("GameManager")->addComponent<GameManager>();
    b.manager = manager;
    GameManager* gm = manager;

    // The HUD has no rectangle of its own: its children anchor to the window's edges.
    auto* hud = e.createObject("HUD", canvasObject);
    // The offset is half the bar's height of 92, and the width is three canvas widths so that the
    // bar still reaches both edges of a window much wider than the canvas.
    ui::box(e, "TopBar", hud, {ui::kCanvasSize.x * 3.0f, 92.0f}, ui::kBar, ui::kTop, {0.0f, -46.0f});
    makeButton(b, "Pause", hud, "II", {64.0f, 64.0f}, ui::kAccent, ui::kTopLeft, {46.0f, -46.0f}, "gamePause",
               [gm] { gm->gamePause(); });
    ui::text(e, "CashCaption", hud, "CASH", {110.0f, 20.0f}, ui::kCaption, ui::kTopRight, {-70.0f, -24.0f});
    // A child of the canvas, not of the HUD, so switching the HUD object off leaves the amount in
    // place.
    kb::Text* cashText = ui::text(e, "CashRewardText", canvasObject, "", {120.0f, 34.0f}, {24.0f, ui::kGold},
                                  ui::kTopRight, {-70.0f, -58.0f});

    // Vehicle controls in a column on the left, under the bar.
    makeButton(b, "Reset", hud, "Reset", {128.0f, 48.0f}, ui::kLight, ui::kTopLeft, {78.0f, -128.0f},
               "restVehicle", [gm] { gm->restVehicle(); });
    // The rewind control is held: its press and its release reach the controller separately.
    makeButton(b, "RewindDown", hud, "\u25C0\u25C0 Rewind", {128.0f, 48.0f}, ui::kLight, ui::kTopLeft,
               {78.0f, -184.0f}, "StartRewind", [gm] { gm->StartRewind(); });
    makeButton(b, "RewindUp", hud, "\u25A0 Stop", {128.0f, 48.0f}, ui::kLight, ui::kTopLeft, {78.0f, -240.0f},
               "StopRewind", [gm] { gm->StopRewind(); });
    // The map toggles sit under the minimap's inset, which the window draws at the top right.
    makeButton(b, "MapOn", hud, "Map on", {100.0f, 40.0f}, ui::kLight, ui::kTopRight, {-170.0f, -330.0f},
               "MiniMapEnableDisable", [gm] { gm->MiniMapEnableDisable(true); });
    // Both toggles name the same operation and differ only in the value they pass, so tell them
    // apart by object name.
    makeButton(b, "MapOff", hud, "Map off", {100.0f, 40.0f}, ui::kLight, ui::kTopRight, {-65.0f, -330.0f},
               "MiniMapEnableDisable", [gm] { gm->MiniMapEnableDisable(false); });
    makeButton(b, "Next", hud, "Next \u25B6", {120.0f, 48.0f}, ui::kAccent, ui::kTopRight, {-75.0f, -390.0f},
               "nextLevel", [gm] { gm->nextLevel(); });

    // Fare pop-ups, stacked between the left column and the minimap.
    for (int i = 0; i < o.cashSlots; ++i) {
        // A step of 54 for a height of 46 leaves a gap of 8. Slot 0 sits at -130 and slot 7, the
        // last by default, at -508.
        kb::GameObject* popup =
            ui::box(e, "CashPopup" + std::to_string(i), canvasObject, {150.0f, 46.0f}, ui::kFare, ui::kTop,
                    {-40.0f, -130.0f - 54.0f * static_cast<float>(i)});
        ui::text(e, "Plus", popup, "+", {30.0f, 40.0f}, {26.0f, ui::kGold}, ui::kCentre, {-52.0f, 0.0f});
        kb::Text* amount = ui::text(e, "Amount", popup, "", {100.0f, 40.0f}, {26.0f, kb::colors::white},
                                    ui::kCentre, {10.0f, 0.0f});
        popup->setActive(false);
        // The two lists grow together, so index i means the same pop-up in both.
        manager->cashGameObjet.emplace_back(popup);
        manager->cashText.emplace_back(amount);
    }

    auto* pause = ui::modal(e, "PausePanel", canvasObject, {400.0f, 400.0f});
    ui::text(e, "Title", pause, "Paused", {360.0f, 60.0f}, ui::kTitle, ui::kCentre, {0.0f, 130.0f});
    makeButton(b, "Resume", pause, "Resume", {280.0f, 60.0f}, ui::kAccent, ui::kCentre, {0.0f, 40.0f},
               "gameResume", [gm] { gm->gameResume(); });
    makeButton(b, "Restart", pause, "Restart", {280.0f, 60.0f}, ui::kLight, ui::kCentre, {0.0f, -35.0f},
               "restart", [gm] { gm->restart(); });
    makeButton(b, "Menu", pause, "Menu", {280.0f, 60.0f}, ui::kLight, ui::kCentre, {0.0f, -110.0f}, "menu",
               [gm] { gm->menu(); });

    // Other builders look up "FailPanel" and its child "Hint" by name. Renaming the panel would
    // make the pick-up content throw, and renaming the hint would leave it showing through the
    // fail reasons.
    auto* fail = ui::modal(e, "FailPanel", canvasObject, {400.0f, 360.0f});
    ui::text(e, "Reason", fail, "Level failed", {360.0f, 60.0f}, {40.0f, ui::kFailTitle}, ui::kCentre,
             {0.0f, 110.0f});
    ui::text(e, "Hint", fail, "Try the route again", {360.0f, 40.0f}, {20.0f, ui::kMuted}, ui::kCentre,
             {0.0f, 55.0f});
    makeButton(b, "FailRestart", fail, "Try again", {280.0f, 60.0f}, ui::kAccent, ui::kCentre, {0.0f, -20.0f},
               "restart", [gm] { gm->restart(); });
    makeButton(b, "FailMenu", fail, "Menu", {280.0f, 60.0f}, ui::kLight, ui::kCentre, {0.0f, -95.0f}, "menu",
               [gm] { gm->menu(); });

    auto* infoPanel = makeNotice(e, "InfoPanel", canvasObject,
                                 "Park facing the right way: drive in nose first", ui::kWarning);
    auto* unlock =
        makeNotice(e, "UnlockBusInfo", canvasObject, "You can now buy a new bus in the store!", ui::kFare);

    // The tutorial: a card above the bottom edge, one page at a time.
    auto* tutorialPanel =
        ui::box(e, "ToturialPanel", canvasObject, {480.0f, 150.0f}, ui::kCard, ui::kBottom, {0.0f, 125.0f});
    tutorialPanel->setActive(false);
    auto* tutorial = tutorialPanel->addComponent<toturial>();
    const char* pages[] = {"Steer with the wheel or the arrows", "Drive to the green bay and stop in it",
                           "Passengers get off and pay their fare", "Hold rewind to go back in time"};
    for (int i = 0; i < o.tutorialPages; ++i) {
        // Texts repeat after four pages: page 4 shows the text of page 0 again.
        auto* page = ui::widget(e, "Page" + std::to_string(i), tutorialPanel, {480.0f, 150.0f});
        ui::text(e, "Text", page, pages[i % 4], {440.0f, 80.0f}, {24.0f, kb::colors::white}, ui::kCentre,
                 {0.0f, 25.0f});
        page->setActive(false);
        tutorial->Objects.emplace_back(page);
    }
    // The button lies on page 1 and passes 2 to the tutorial, so it is made only when an object
    // with index 2 exists.
    if (o.tutorialPages > 2) {
        toturial* t = tutorial;
        makeButton(b, "Continue", tutorial->Objects[1].get(), "Continue \u25B6", {170.0f, 46.0f}, ui::kAccent,
                   ui::kCentre, {135.0f, -40.0f}, "Contrinue", [t] { t->Contrinue(2); });
    }

    // Three canvas sizes in both directions, so that windows with other proportions are still
    // covered to their edges.
    auto* loading =
        ui::box(e, "LoadingPanel", canvasObject, ui::kCanvasSize * 3.0f, {0.05f, 0.06f, 0.08f, 0.94f});
    ui::text(e, "Text", loading, "Loading...", {400.0f, 60.0f}, ui::kTitle);
    loading->setActive(false);

    // Full-screen fade overlay driven by the intro camera.
    auto* fade = ui::box(e, "Fade", canvasObject, ui::kCanvasSize * 3.0f, kb::colors::black);
    // Fully opaque at the start, so the level is covered until something lowers the alpha.
    fade->addComponent<kb::CanvasGroup>()->alpha = 1.0f;
    fade->addComponent<UIFade>();

    // Minimap: its own canvas, and a camera above the chosen vehicle.
    auto* mapObject = e.createObject("MiniMap");
    auto* mapCanvas = mapObject->addComponent<kb::Canvas>();
    // Below the intro's canvas, which uses 2.
    mapCanvas->sortingOrder = 1;
    auto* minimap = mapObject->addComponent<kb::Minimap>();
    minimap->canvas = mapCanvas;
    auto* mapCamera = e.createObject("MapCamera", mapObject);
    auto* mapLens = mapCamera->addComponent<kb::Camera>();
    mapLens->depth = 1;
    mapLens->farClip = 400.0f;
    minimap->mapCamera = mapCamera;
    // Assigned after the vehicle loop, when the list is complete.
    minimap->vehicles = b.vehicles;
    // A function, not a number, so the index is read when the minimap asks and follows a choice
    // made after the build.
    minimap->vehicleIndex = [] { return GlobalConstant::CarIndex; };
    b.minimap = minimap;

    // Layouts, each with its spawn pose, spread out so they never overlap.
    auto* levelsRoot = e.createObject("Levels");
    for (int i = 0; i < o.layoutCount; ++i) {
        auto* layout = e.createObject("Level" + std::to_string(i), levelsRoot);
        auto* spawn = e.createObject("Spawn", layout);
        // Only the Spawn is moved; the layout's root is left where it was created. Content placed
        // relative to the root would therefore end up near the origin instead of at its own
        // layout.
        spawn->setPosition({static_cast<float>(i) * kLayoutSpacing, 0.0f, 0.0f});
        // Headings grow by 30 degrees: layout 3 stands at x 1200 facing 90 degrees, and layout 12,
        // if there is one, faces 0 again.
        spawn->setEulerAngles({0.0f, static_cast<float>((i * 30) % 360), 0.0f});
        layout->setActive(false);
        b.layouts.emplace_back(layout);
    }

    // Wired before the hooks run, so that a hook can already use the controller and override its
    // settings.
    manager->levels = b.layouts;
    manager->vehicles = b.vehicles;
    manager->miniMap = mapObject;
    manager->loadingPanel = loading;
    manager->toturialPanel = tutorialPanel;
    manager->cashRewardText = cashText;
    manager->levelManager = levelManager;
    manager->pausePanel = pause;
    manager->failPanel = fail;
    manager->infoPanel = infoPanel;
    manager->unlockBusInfo = unlock;
    manager->CityEnvironment = city;

    // All hooks run for layout 0, in the order they were added, before any runs for layout 1.
    // Empty functions are skipped.
    for (std::size_t i = 0; i < b.layouts.size(); ++i)
        for (const auto& hook : o.layoutBuilders)
            if (hook) hook(b, *b.layouts[i], static_cast<int>(i));
    // These run before the overlays are stacked again. That list goes from bottom to top, ending
    // with "Fade", and a name that is absent is passed over; "CompletePanel" exists only when a
    // hook has made it.
    for (const auto& hook : o.afterBuild)
        if (hook) hook(b);
    // Notices, panels and the fade stay over whatever the hooks added to the canvas.
    for (const char* overlay : {"InfoPanel", "UnlockBusInfo", "ToturialPanel", "CompletePanel", "FailPanel",
                                "PausePanel", "LoadingPanel", "Fade"})
        if (kb::GameObject* widget = canvasObject->find(overlay)) ui::bringToFront(*widget);

    return b;
}

// The options move into the stored function and stay constant there, and the build works on its
// own copy, so each load of the scene starts from the same settings.
int registerGameplayScene(kb::Engine& engine, GameplayOptions options, const std::string& name) {
    return engine.scenes().add(
        name, [options = std::move(options)](kb::Engine& e) { buildGameplayScene(e, options); });
}

// The pointer leads into the scene's component and dangles once that scene is unloaded, so look it
// up again instead of storing it.
const GameplayBuild* findGameplayBuild(const kb::Engine& engine) {
    const GameplayScene* scene = engine.findObjectOfType<GameplayScene>();
    return scene ? &scene->build : nullptr;
}

// For callers that cannot go on without a level; use findGameplayBuild where its absence is a
// normal case.
const GameplayBuild& gameplayBuild(const kb::Engine& engine) {
    const GameplayBuild* b = findGameplayBuild(engine);
    if (!b) throw kb::MissingReference("GameplayScene");
    return *b;
}

}  // namespace content
