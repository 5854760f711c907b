#include "content/level_fixture.hpp"

#include "level/game_manager.hpp"
#include "level/small_components.hpp"
#include "level/time_body.hpp"
#include "menus/sound_manager.hpp"
#include "platform/media/animation.hpp"
#include "platform/media/audio.hpp"
#include "platform/media/render_model.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/vehicle/minimap.hpp"
#include "state/global_constant.hpp"

#include <string>

namespace content {
namespace {

GameplayBuild g_last;
// Layouts sit side by side along x, this far apart.
constexpr float kLayoutSpacing = 400.0f;

kb::GameObject* makeText(kb::Engine& e, const std::string& name, kb::GameObject* parent, const std::string& text,
                         kb::Text** out = nullptr) {
    kb::GameObject* o = e.createObject(name, parent);
    o->addComponent<kb::RectTransform>();
    auto* t = o->addComponent<kb::Text>();
    t->text = text;
    if (out) *out = t;
    return o;
}

kb::GameObject* makePanel(kb::Engine& e, const std::string& name, kb::GameObject* parent) {
    kb::GameObject* o = e.createObject(name, parent);
    o->addComponent<kb::RectTransform>();
    o->addComponent<kb::Image>()->color = kb::Color{0.0f, 0.0f, 0.0f, 0.6f};
    o->setActive(false);
    return o;
}

kb::Button* makeButton(GameplayBuild& b, const std::string& name, kb::GameObject* parent, const std::string& operation,
                       std::function<void()> action) {
    kb::GameObject* o = b.engine->createObject(name, parent);
    o->addComponent<kb::RectTransform>();
    o->addComponent<kb::Image>();
    auto* button = o->addComponent<kb::Button>();
    button->addListener(operation, std::move(action));
    b.buttons.emplace_back(button);
    return button;
}

kb::GameObject* point(kb::Engine& e, const std::string& name, kb::GameObject* parent, kb::Vec3 local) {
    kb::GameObject* o = e.createObject(name, parent);
    o->setLocalPosition(local);
    return o;
}

// The passengers' paths on the vehicle: the door is on the right, a little ahead of the middle.
void addPassengerPaths(kb::Engine& e, kb::GameObject& vehicle, TimeBody& timeBody) {
    const kb::Vec3 boarding[] = {{1.8f, 0.0f, 2.5f}, {0.8f, 0.0f, 2.5f}, {0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, -2.0f}};
    for (int i = 0; i < 4; ++i)
        timeBody.wp.emplace_back(point(e, "wp" + std::to_string(i), &vehicle, boarding[i]));
    const kb::Vec3 drop[] = {{0.0f, 0.0f, -1.0f}, {0.8f, 0.0f, 2.5f}, {1.8f, 0.0f, 2.5f}, {4.0f, 0.0f, 2.5f}};
    for (int i = 0; i < 4; ++i)
        timeBody.dropWP.emplace_back(point(e, "dropWP" + std::to_string(i), &vehicle, drop[i]));
}

}  // namespace

kb::Button* GameplayBuild::button(const std::string& name) const {
    for (const auto& b : buttons)
        if (b && b->gameObject().name() == name) return b.get();
    return nullptr;
}

void buildBoxBus(GameplayBuild& build, kb::GameObject& vehicle, int index) {
    kb::Engine& e = *build.engine;
    const kb::Vec3 size{2.5f, 3.0f, 10.0f};
    const kb::Vec3 middle{0.0f, size.y / 2, 0.0f};
    auto* rb = vehicle.addComponent<kb::Rigidbody>();
    rb->setMass(8000.0f);
    rb->setCenterOfMass({0.0f, 0.8f, 0.0f});
    vehicle.addComponent<kb::BoxCollider>(size, middle);

    auto* look = e.createObject("Body", &vehicle);
    auto* mesh = look->addComponent<kb::MeshRenderer>();
    mesh->size = size;
    mesh->setMaterial(kb::makeMaterial("bus" + std::to_string(index), kb::Color{1.0f, 0.8f, 0.1f, 1.0f}));
    look->setLocalPosition(middle);

    // The tagged volumes the stops and bays react to: the whole body, its nose and its tail.
    auto volume = [&](const char* tag, kb::Vec3 boxSize, kb::Vec3 at) {
        auto* o = e.createObject(tag, &vehicle);
        o->setTag(tag);
        o->setLocalPosition(at);
        o->addComponent<kb::BoxCollider>(boxSize, kb::Vec3{0.0f}, true);
    };
    volume("collider", size, middle);
    volume("front", {size.x - 0.2f, 1.0f, 0.6f}, {0.0f, 1.0f, size.z / 2 - 0.3f});
    volume("back", {size.x - 0.2f, 1.0f, 0.6f}, {0.0f, 1.0f, -size.z / 2 + 0.3f});
}

GameplayBuild buildGameplayScene(kb::Engine& e, const GameplayOptions& o) {
    GameplayBuild b;
    b.engine = &e;

    auto* camera = e.createObject("Main Camera");
    camera->setTag("MainCamera");
    camera->addComponent<kb::Camera>();
    camera->setPosition({0.0f, 8.0f, -15.0f});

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
    city->setActive(false);
    // One flat ground under every layout.
    const float span = static_cast<float>(o.layoutCount) * kLayoutSpacing;
    auto* ground = e.createObject("Ground");
    ground->setPosition({span / 2 - kLayoutSpacing / 2, -0.5f, 0.0f});
    ground->addComponent<kb::BoxCollider>(kb::Vec3{span + 2 * kLayoutSpacing, 1.0f, 4 * kLayoutSpacing});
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
        v->setTag("Player");
        if (!v->getComponent<kb::Animator>()) v->addComponent<kb::Animator>();
        auto* timeBody = v->getComponent<TimeBody>();
        if (!timeBody) timeBody = v->addComponent<TimeBody>();
        if (timeBody->wp.empty() && timeBody->dropWP.empty()) addPassengerPaths(e, *v, *timeBody);
        v->setActive(false);
        b.vehicles.emplace_back(v);
    }

    // UI.
    auto* canvasObject = e.createObject("Canvas");
    canvasObject->addComponent<kb::Canvas>();
    canvasObject->addComponent<kb::RectTransform>()->size = {540.0f, 960.0f};
    b.canvas = canvasObject;
    e.createObject("EventSystem")->addComponent<kb::EventSystem>();

    auto* manager = e.createObject("GameManager")->addComponent<GameManager>();
    b.manager = manager;
    GameManager* gm = manager;

    kb::Text* cashText = nullptr;
    makeText(e, "CashRewardText", canvasObject, "", &cashText);
    for (int i = 0; i < o.cashSlots; ++i) {
        auto* popup = makePanel(e, "CashPopup" + std::to_string(i), canvasObject);
        kb::Text* amount = nullptr;
        makeText(e, "Amount", popup, "", &amount);
        manager->cashGameObjet.emplace_back(popup);
        manager->cashText.emplace_back(amount);
    }

    auto* hud = e.createObject("HUD", canvasObject);
    makeButton(b, "Pause", hud, "gamePause", [gm] { gm->gamePause(); });
    makeButton(b, "Reset", hud, "restVehicle", [gm] { gm->restVehicle(); });
    makeButton(b, "MapOn", hud, "MiniMapEnableDisable", [gm] { gm->MiniMapEnableDisable(true); });
    makeButton(b, "MapOff", hud, "MiniMapEnableDisable", [gm] { gm->MiniMapEnableDisable(false); });
    // The rewind control is held: its press and its release reach the controller separately.
    makeButton(b, "RewindDown", hud, "StartRewind", [gm] { gm->StartRewind(); });
    makeButton(b, "RewindUp", hud, "StopRewind", [gm] { gm->StopRewind(); });
    makeButton(b, "Next", hud, "nextLevel", [gm] { gm->nextLevel(); });

    auto* pause = makePanel(e, "PausePanel", canvasObject);
    makeText(e, "Title", pause, "Paused");
    makeButton(b, "Resume", pause, "gameResume", [gm] { gm->gameResume(); });
    makeButton(b, "Restart", pause, "restart", [gm] { gm->restart(); });
    makeButton(b, "Menu", pause, "menu", [gm] { gm->menu(); });

    auto* fail = makePanel(e, "FailPanel", canvasObject);
    makeText(e, "Reason", fail, "Level failed");
    makeButton(b, "FailRestart", fail, "restart", [gm] { gm->restart(); });
    makeButton(b, "FailMenu", fail, "menu", [gm] { gm->menu(); });

    auto* infoPanel = makePanel(e, "InfoPanel", canvasObject);
    makeText(e, "Text", infoPanel, "Park facing the right way: drive in nose first");
    auto* unlock = makePanel(e, "UnlockBusInfo", canvasObject);
    makeText(e, "Text", unlock, "You can now buy a new bus in the store!");
    auto* loading = makePanel(e, "LoadingPanel", canvasObject);
    makeText(e, "Text", loading, "Loading...");

    auto* tutorialPanel = makePanel(e, "ToturialPanel", canvasObject);
    auto* tutorial = tutorialPanel->addComponent<toturial>();
    const char* pages[] = {"Steer with the wheel or the arrows", "Drive to the green bay and stop in it",
                           "Passengers get off and pay their fare", "Hold rewind to go back in time"};
    for (int i = 0; i < o.tutorialPages; ++i) {
        auto* page = makePanel(e, "Page" + std::to_string(i), tutorialPanel);
        makeText(e, "Text", page, pages[i % 4]);
        tutorial->Objects.emplace_back(page);
    }
    if (o.tutorialPages > 2) {
        toturial* t = tutorial;
        makeButton(b, "Continue", tutorial->Objects[1].get(), "Contrinue", [t] { t->Contrinue(2); });
    }

    // Full-screen fade overlay driven by the intro camera.
    auto* fade = e.createObject("Fade", canvasObject);
    fade->addComponent<kb::RectTransform>()->size = {540.0f, 960.0f};
    fade->addComponent<kb::Image>()->color = kb::colors::black;
    fade->addComponent<kb::CanvasGroup>()->alpha = 1.0f;
    fade->addComponent<UIFade>();

    // Minimap: its own canvas, and a camera above the chosen vehicle.
    auto* mapObject = e.createObject("MiniMap");
    auto* mapCanvas = mapObject->addComponent<kb::Canvas>();
    mapCanvas->sortingOrder = 1;
    auto* minimap = mapObject->addComponent<kb::Minimap>();
    minimap->canvas = mapCanvas;
    auto* mapCamera = e.createObject("MapCamera", mapObject);
    mapCamera->addComponent<kb::Camera>()->depth = 1;
    minimap->mapCamera = mapCamera;
    minimap->vehicles = b.vehicles;
    minimap->vehicleIndex = [] { return GlobalConstant::CarIndex; };
    b.minimap = minimap;

    // Layouts, each with its spawn pose, spread out so they never overlap.
    auto* levelsRoot = e.createObject("Levels");
    for (int i = 0; i < o.layoutCount; ++i) {
        auto* layout = e.createObject("Level" + std::to_string(i), levelsRoot);
        auto* spawn = e.createObject("Spawn", layout);
        spawn->setPosition({static_cast<float>(i) * kLayoutSpacing, 0.0f, 0.0f});
        spawn->setEulerAngles({0.0f, static_cast<float>((i * 30) % 360), 0.0f});
        layout->setActive(false);
        b.layouts.emplace_back(layout);
    }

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

    for (std::size_t i = 0; i < b.layouts.size(); ++i)
        for (const auto& hook : o.layoutBuilders)
            if (hook) hook(b, *b.layouts[i], static_cast<int>(i));
    for (const auto& hook : o.afterBuild)
        if (hook) hook(b);

    g_last = b;
    return b;
}

int registerGameplayScene(kb::Engine& engine, GameplayOptions options) {
    return engine.scenes().add(kGameplayScene,
                               [options = std::move(options)](kb::Engine& e) { buildGameplayScene(e, options); });
}

const GameplayBuild& lastGameplayBuild() { return g_last; }

}  // namespace content
