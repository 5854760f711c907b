#include "scenes/level_fixture.hpp"

#include <algorithm>
#include <string>

#include "level/game_manager.hpp"
#include "level/time_body.hpp"
#include "menus/sound_manager.hpp"
#include "platform/media/animation.hpp"
#include "platform/media/audio.hpp"
#include "platform/media/render_model.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/vehicle/chase_camera.hpp"
#include "platform/vehicle/minimap.hpp"
#include "scenes/sound_player.hpp"
#include "screens/level_hud.hpp"
#include "screens/ui_style.hpp"
#include "state/global_constant.hpp"
#include "world/bus_route.hpp"
#include "world/physics_layers.hpp"

namespace content {
namespace {

// Layouts sit side by side along x, this far apart.
constexpr float kLayoutSpacing = 400.0f;

}  // namespace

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

namespace {

// The driving camera: behind and above whichever vehicle is the active "Player".
kb::GameObject* buildDrivingCamera(kb::Engine& e) {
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
    camera->setPosition({0.0f, 8.5f, -16.0f});
    return camera;
}

// The street's sound bed, on from the start for as long as the scene lasts.
void addStreetBed(kb::Engine& e, const std::string& ambience) {
    auto* street = e.createObject("Ambience");
    auto* bed = street->addComponent<kb::AudioSource>();
    bed->bus = kb::AudioBus::Ambience;
    bed->clip = kb::makeClip("ambience-" + ambience, 10.0);
    bed->loop = true;
    bed->playOnAwake = true;
}

// One flat ground under every layout; its face sits a little below the collider's so that road
// paint never fights with it.
void buildGround(kb::Engine& e, int layoutCount) {
    const float span = static_cast<float>(layoutCount) * kLayoutSpacing;
    const kb::Vec3 groundSize{span + 2 * kLayoutSpacing, 1.0f, 4 * kLayoutSpacing};
    auto* ground = e.createObject("Ground");
    ground->setPosition({span / 2 - kLayoutSpacing / 2, -0.5f, 0.0f});
    ground->addComponent<kb::BoxCollider>(groundSize)->setLayer(kGroundLayer);
    applyLevelLayers(e);
    auto* grass = e.createObject("Grass", ground);
    grass->setLocalPosition({0.0f, -0.04f, 0.0f});
    auto* grassMesh = grass->addComponent<kb::MeshRenderer>();
    grassMesh->size = groundSize;
    grassMesh->setMaterial(kb::makeMaterial("grass", kb::Color{0.34f, 0.47f, 0.29f, 1.0f}));
}

// Vehicles, inactive until the controller places and activates the chosen one.
void buildVehicles(GameplayBuild& b, const GameplayOptions& o) {
    kb::Engine& e = *b.engine;
    for (int i = 0; i < o.vehicleCount; ++i) {
        auto* v = e.createObject("Vehicle" + std::to_string(i));
        if (o.vehicleBuilder) {
            o.vehicleBuilder(b, *v, i);
        } else {
            buildBoxBus(b, *v, i);
        }
        v->setTag("Player");
        useVehicleVolumeLayer(*v);
        if (!v->getComponent<kb::Animator>()) v->addComponent<kb::Animator>();
        auto* timeBody = v->getComponent<TimeBody>();
        if (!timeBody) timeBody = v->addComponent<TimeBody>();
        if (timeBody->wp.empty() && timeBody->dropWP.empty()) addPassengerPaths(*timeBody, measureBus(*v));
        v->setActive(false);
        b.vehicles.emplace_back(v);
    }
}

// Minimap: its own canvas, and a camera above the chosen vehicle.
kb::GameObject* buildMinimap(GameplayBuild& b) {
    kb::Engine& e = *b.engine;
    auto* mapObject = e.createObject("MiniMap");
    auto* mapCanvas = mapObject->addComponent<kb::Canvas>();
    mapCanvas->sortingOrder = 1;
    auto* minimap = mapObject->addComponent<kb::Minimap>();
    minimap->canvas = mapCanvas;
    auto* mapCamera = e.createObject("MapCamera", mapObject);
    auto* mapLens = mapCamera->addComponent<kb::Camera>();
    mapLens->depth = 1;
    mapLens->farClip = 400.0f;
    minimap->mapCamera = mapCamera;
    minimap->vehicles = b.vehicles;
    minimap->vehicleIndex = [] { return GlobalConstant::CarIndex; };
    b.minimap = minimap;
    return mapObject;
}

// Layouts, each with its spawn pose, spread out so they never overlap.
void buildLayouts(GameplayBuild& b, int layoutCount) {
    kb::Engine& e = *b.engine;
    auto* levelsRoot = e.createObject("Levels");
    for (int i = 0; i < layoutCount; ++i) {
        auto* layout = e.createObject("Level" + std::to_string(i), levelsRoot);
        auto* spawn = e.createObject("Spawn", layout);
        spawn->setPosition({static_cast<float>(i) * kLayoutSpacing, 0.0f, 0.0f});
        spawn->setEulerAngles({0.0f, static_cast<float>((i * 30) % 360), 0.0f});
        layout->setActive(false);
        b.layouts.emplace_back(layout);
    }
}

}  // namespace

const GameplayBuild& buildGameplayScene(kb::Engine& e, const GameplayOptions& options) {
    GameplayOptions o = options;
    for (const auto& configure : options.configure)
        if (configure) configure(o);
    o.layoutCount = std::max(o.layoutCount, static_cast<int>(o.plans.size()));
    auto* result = e.createObject("GameplayBuild")->addComponent<GameplayScene>();
    GameplayBuild& b = result->build;
    b.engine = &e;
    b.environment = o.environment;
    for (int i = 0; i < o.layoutCount; ++i)
        b.plans.push_back(static_cast<std::size_t>(i) < o.plans.size() ? o.plans[static_cast<std::size_t>(i)]
                                                                       : builtInPlan());

    b.mainCamera = buildDrivingCamera(e);

    b.sound = addSoundPlayer(e, false);
    addStreetBed(e, b.environment.ambience);

    auto* city = e.createObject("CityEnvironment");
    city->setActive(false);
    buildGround(e, o.layoutCount);
    auto* levelManager = e.createObject("LevelManager");
    levelManager->setActive(false);

    buildVehicles(b, o);

    // UI, drawn in creation order: the HUD's bar first, panels over it, the fade over everything.
    kb::GameObject* canvasObject = buildLevelCanvas(b);

    auto* manager = e.createObject("GameManager")->addComponent<GameManager>();
    b.manager = manager;
    buildLevelHud(b, *manager, o.cashSlots, o.tutorialPages);

    kb::GameObject* mapObject = buildMinimap(b);

    buildLayouts(b, o.layoutCount);

    manager->levels = b.layouts;
    manager->vehicles = b.vehicles;
    manager->miniMap = mapObject;
    manager->levelManager = levelManager;
    manager->CityEnvironment = city;

    for (std::size_t i = 0; i < b.layouts.size(); ++i)
        for (const auto& hook : o.layoutBuilders)
            if (hook) hook(b, *b.layouts[i], static_cast<int>(i));
    for (const auto& hook : o.afterBuild)
        if (hook) hook(b);
    // Notices, panels and the fade stay over whatever the hooks added to the canvas.
    for (const char* overlay : {"InfoPanel", "UnlockBusInfo", "ToturialPanel", "CompletePanel", "FailPanel",
                                "TimeUpPanel", "PausePanel", "LoadingPanel", "Fade"})
        if (kb::GameObject* widget = canvasObject->find(overlay)) ui::bringToFront(*widget);

    return b;
}

int registerGameplayScene(kb::Engine& engine, GameplayOptions options, const std::string& name) {
    return engine.scenes().add(
        name, [options = std::move(options)](kb::Engine& e) { buildGameplayScene(e, options); });
}

}  // namespace content
