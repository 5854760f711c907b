#include "world/pickups.hpp"

#include <algorithm>
#include <functional>
#include <string>

#include "level/game_manager.hpp"
#include "level/props.hpp"
#include "level/small_components.hpp"
#include "level/timer.hpp"
#include "level/vehicle_script.hpp"
#include "platform/media/animation.hpp"
#include "platform/media/render_model.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/ui/screen_file.hpp"
#include "platform/vehicle/chase_camera.hpp"
#include "platform/vehicle/touch_input.hpp"
#include "platform/vehicle/vehicle.hpp"
#include "screens/level_hud.hpp"
#include "screens/screen_list.hpp"
#include "screens/ui_style.hpp"
#include "state/global_constant.hpp"
#include "world/bus_route.hpp"
#include "world/gameplay_build.hpp"
#include "world/level_content.hpp"
#include "world/meshes.hpp"

namespace content {
namespace {

constexpr const char* kTags[] = {"smallGems", "mediumGems", "largeGems", "extraLarge", "star"};
constexpr const char* kNames[] = {"SmallGem", "MediumGem", "LargeGem", "ExtraLargeGem", "Star"};
const kb::Color kColors[] = {{0.3f, 0.9f, 1.0f, 1.0f},
                             {0.3f, 1.0f, 0.4f, 1.0f},
                             {1.0f, 0.3f, 0.9f, 1.0f},
                             {1.0f, 0.2f, 0.2f, 1.0f},
                             {1.0f, 0.9f, 0.1f, 1.0f}};

// A volume across the road, drawn as a band on the road under a gantry of two posts and a banner.
kb::Engine::Template volume(const char* name, const char* tag, kb::Vec3 size, kb::Color color) {
    return [=](kb::GameObject& root) {
        root.setName(name);
        root.setTag(tag);
        root.addComponent<kb::BoxCollider>(size, kb::Vec3{0.0f, size.y * 0.5f, 0.0f}, true);
        kb::Engine& e = root.engine();
        auto* mark = e.createObject("Mark", &root);
        mark->setLocalPosition({0.0f, 0.03f, 0.0f});
        addMesh(*mark, kb::MeshShape::Plane, {size.x, 0.0f, size.z}, std::string(name) + "Mark", color);
        const float top = std::max(size.y, 4.5f) + 0.6f;
        for (float side : {-0.5f, 0.5f}) {
            auto* post = e.createObject("Post", &root);
            post->setLocalPosition({side * (size.x + 0.6f), top * 0.5f, 0.0f});
            addMesh(*post, kb::MeshShape::Box, {0.3f, top, 0.3f}, "gantryPost",
                    kb::Color{0.3f, 0.32f, 0.35f, 1.0f});
        }
        auto* banner = e.createObject("Banner", &root);
        banner->setLocalPosition({0.0f, top - 0.5f, 0.0f});
        kb::MeshRenderer* cloth = addMesh(*banner, kb::MeshShape::Box, {size.x + 0.9f, 1.0f, 0.2f},
                                          std::string(name) + "Banner", color);
        cloth->material()->setColor("_EmissionColor", color * 0.25f);
    };
}

// The layout's name heads the goals card, so the start shows one card that says where and what. With
// no goals card it stands low on the intro's own canvas, so it leaves with the intro.
void showLevelTitle(kb::Engine& e, const LevelPlan& plan, kb::GameObject* hudCanvas) {
    if (kb::GameObject* title = hudCanvas ? hudCanvas->find("GoalsCard/Title") : nullptr) {
        if (auto* text = title->getComponent<kb::Text>()) {
            text->text = plan.name;
            return;
        }
    }
    kb::GameObject* intro = e.find("IntroCamera");
    kb::GameObject* canvas = intro ? intro->find("IntroCanvas") : nullptr;
    if (!canvas) return;
    kb::GameObject* card =
        ui::box(e, "LevelTitle", canvas, {440.0f, 60.0f}, ui::kBar, ui::kBottom, {0.0f, 150.0f});
    ui::text(e, "Name", card, plan.name, {420.0f, 50.0f}, {32.0f, ui::kGold});
}

// The targets are the picked layout's.
void setPlanTargets(const std::vector<kb::Ref<kb::GameObject>>& vehicles, const LevelPlan& plan) {
    for (const auto& v : vehicles) {
        if (!v) continue;
        if (auto* script = v->getComponent<vehicleScript>()) {
            script->scoreTotal = plan.scoreTarget;
            script->starTotal = plan.starTarget;
            if (kb::Text* t = script->gemsText.get())
                t->text = std::to_string(script->gems) + "/" + std::to_string(script->scoreTotal);
            if (kb::Text* t = script->starText.get())
                t->text = std::to_string(script->star) + "/" + std::to_string(script->starTotal);
        }
    }
}

// The driving camera follows the active "Player"; the intro hands over to it.
kb::GameObject* drivingCamera(GameplayBuild& b) {
    kb::Engine& e = *b.engine;
    kb::GameObject* carCamera = b.mainCamera.get();
    if (!carCamera) {
        carCamera = kb::createCameraRig(e, nullptr);
        carCamera->setName("CarCamera");
        carCamera->setTag("MainCamera");
        carCamera->addComponent<kb::Camera>();
    }
    if (auto* lens = carCamera->getComponent<kb::Camera>()) lens->depth = 1;
    carCamera->setActive(false);
    return carCamera;
}

// The on-screen driving controls, shown once the intro is over; the keys drive through them.
kb::GameObject* drivingControls(GameplayBuild& b, kb::GameObject& canvas) {
    kb::Engine& e = *b.engine;
    kb::GameObject* controls = canvas.find("MobileControls");
    if (!controls) {
        controls = ui::widget(e, "MobileControls", &canvas, {540.0f, 300.0f}, ui::kBottom, {0.0f, 150.0f});
        auto* input = controls->addComponent<kb::VehicleTouchInput>();
        for (const auto& v : b.vehicles)
            if (v) input->vehicles.emplace_back(v->getComponent<kb::Vehicle>());
        input->vehicleIndex = [] { return GlobalConstant::CarIndex; };
        kb::GameObject* keys = ui::box(e, "Keys", controls, {ui::kCanvasSize.x * 3.0f, 34.0f},
                                       {0.05f, 0.06f, 0.08f, 0.55f}, ui::kBottom, {0.0f, 17.0f});
        ui::text(e, "Text", keys, "\u2191\u2193 drive   \u2190\u2192 steer   Space brake   R rewind",
                 {520.0f, 30.0f}, {16.0f, ui::kMuted});
    }
    controls->setActive(false);
    return controls;
}

// The start signal, lit green when the intro hands over: a small traffic light by the controls.
kb::GameObject* startSignal(kb::Engine& e, kb::GameObject& canvas) {
    kb::GameObject* signal = ui::box(e, "SignalIndicator", &canvas, {40.0f, 100.0f},
                                     {0.06f, 0.07f, 0.08f, 0.9f}, ui::kTopLeft, {32.0f, -330.0f});
    const kb::Color lamps[] = {
        {0.35f, 0.08f, 0.07f, 1.0f}, {0.38f, 0.28f, 0.05f, 1.0f}, {0.2f, 1.0f, 0.35f, 1.0f}};
    for (int k = 0; k < 3; ++k)
        ui::box(e, "Lamp" + std::to_string(k), signal, {24.0f, 24.0f}, lamps[k], ui::kCentre,
                {0.0f, 30.0f - 30.0f * static_cast<float>(k)});
    signal->setActive(false);
    return signal;
}

// "Next" belongs on the complete panel once there is one, in the place its file keeps for it, beside
// the way back to the menu.
void putNextOnCompletePanel(GameplayBuild& b, const PickUpHud& hud) {
    kb::GameObject* panel = hud.completePanel.get();
    if (!panel) return;
    const kb::ui::BuiltScreen screen = kb::ui::screenOf(*panel);
    if (GameManager* manager = b.manager.get())
        if (kb::Button* menu = screen.button("CompleteMenu"))
            bindHudButton(b, menu, "menu", kb::bind(manager, &GameManager::menu));
    if (kb::Button* next = b.button("Next")) kb::ui::moveIntoSlot(next->gameObject(), screen, "Next");
}

}  // namespace

const char* pickUpTag(PickUp kind) {
    return kTags[static_cast<int>(kind)];
}

kb::Engine::Template pickUpTemplate(PickUp kind) {
    const int k = static_cast<int>(kind);
    return [k, kind](kb::GameObject& root) {
        root.setName(kNames[k]);
        root.setTag(kTags[k]);
        // From the road up to the roof of a bus, so every vehicle drives into it.
        root.addComponent<kb::BoxCollider>(kb::Vec3{1.6f, 3.2f, 1.6f}, kb::Vec3{0.0f, 1.6f, 0.0f}, true);
        // Each kind its own shape and colour, growing with its worth: a bead, a cut stone (a cube on
        // its corner), a lozenge, a big cut stone, and the star as a gold coin. All glow a little and
        // spin about the vertical, keeping their tilt.
        auto* gem = root.engine().createObject("Gem", &root);
        gem->setLocalPosition({0.0f, 1.5f, 0.0f});
        const float s = 0.6f + 0.15f * static_cast<float>(k);
        kb::MeshRenderer* mesh = nullptr;
        switch (kind) {
            case PickUp::SmallGem:
                mesh = addMesh(*gem, kb::MeshShape::Sphere, kb::Vec3{s}, kNames[k], kColors[k]);
                break;
            case PickUp::LargeGem:
                mesh = addMesh(*gem, kb::MeshShape::Capsule, {s * 0.7f, s * 1.4f, s * 0.7f}, kNames[k],
                               kColors[k]);
                gem->setLocalEulerAngles({0.0f, 0.0f, 30.0f});
                break;
            case PickUp::Star:
                mesh = addMesh(*gem, kb::MeshShape::Cylinder, {1.2f, 0.2f, 1.2f}, kNames[k], kColors[k]);
                gem->setLocalEulerAngles({90.0f, 0.0f, 0.0f});
                break;
            default:
                mesh = addMesh(*gem, kb::MeshShape::Box, kb::Vec3{s * 0.8f}, kNames[k], kColors[k]);
                gem->setLocalEulerAngles({45.0f, 0.0f, 35.26f});
                break;
        }
        mesh->material()->setColor("_EmissionColor", kColors[k] * 0.35f);
        gem->addComponent<Rotate>();
    };
}

kb::Engine::Template finishTemplate(kb::Vec3 size) {
    return volume("Finish", "finish", size, kb::Color{1.0f, 1.0f, 1.0f, 0.8f});
}

kb::Engine::Template failedTemplate(kb::Vec3 size) {
    return volume("Failed", "failed", size, kb::Color{1.0f, 0.1f, 0.1f, 0.8f});
}

kb::Engine::Template obstacleTemplate(kb::Vec3 size, bool stopCollider) {
    return [=](kb::GameObject& root) {
        root.setName(stopCollider ? "SoftObstacle" : "Obstacle");
        if (stopCollider) root.setTag("stopCollider");
        root.addComponent<kb::BoxCollider>(size, kb::Vec3{0.0f, size.y * 0.5f, 0.0f});
        addMesh(root, kb::MeshShape::Box, size, "obstacle", kb::Color{0.5f, 0.5f, 0.5f, 1.0f});
    };
}

PickUpHud buildPickUpHud(kb::Engine& e, kb::GameObject& canvas) {
    PickUpHud hud;
    // The counters in the HUD's bar, laid out by their file: the first is the score (stars count
    // towards it too), named as the goals card names it.
    const kb::ui::BuiltScreen counters = kb::ui::buildScreen(e, &canvas, screens::pickUpHud());
    kb::GameObject* root = counters.top;
    hud.gemsText = counters.text("GemsText");
    hud.starText = counters.text("StarText");
    hud.hitsText = counters.text("HitsText");

    // What a pick-up shows for a second: its icon on a glow, with its score above, over the bus.
    kb::GameObject* effect = ui::box(e, "GemsEffect", root, {120.0f, 120.0f}, {1.0f, 0.95f, 0.6f, 0.35f},
                                     ui::kTop, {0.0f, -500.0f});
    effect->setActive(false);
    hud.effect = effect;
    for (int k = 0; k < 5; ++k) {
        auto* icon =
            ui::widget(e, std::string(kNames[k]) + "Icon", root, {64.0f, 64.0f}, ui::kTop, {0.0f, -500.0f});
        auto* image = icon->addComponent<kb::Image>();
        image->sprite = kb::makeSprite(std::string("icon_") + kTags[k], kColors[k]);
        image->setEnabled(false);
        hud.icons[static_cast<std::size_t>(k)] = icon;
    }
    // The score rides on the effect, so it goes when the effect does.
    hud.popUp = ui::text(e, "GemsScoreText", effect, "", {200.0f, 48.0f}, {34.0f, ui::kGold}, ui::kCentre,
                         {0.0f, 85.0f});

    hud.completePanel = kb::ui::buildScreen(e, &canvas, screens::complete()).top;
    return hud;
}

vehicleScript* addPickUpHandling(kb::GameObject& vehicle, const PickUpHud& hud, kb::GameObject& failPanel,
                                 int scoreTotal, int starTotal) {
    auto* v = vehicle.addComponent<vehicleScript>();
    v->failPanel = &failPanel;
    v->completePanel = hud.completePanel;
    v->gemsEffact = hud.effect;
    for (std::size_t k = 0; k < 5; ++k) v->gemsImages[k] = hud.icons[k];
    v->gemsText = hud.gemsText;
    v->starText = hud.starText;
    v->GemsScoreText = hud.popUp;
    v->scoreTotal = scoreTotal;
    v->starTotal = starTotal;
    return v;
}

DeactivateVehicleAtDistance* addCollisionCounter(kb::GameObject& vehicle, const PickUpHud& hud,
                                                 kb::GameObject& carCamera) {
    auto* c = vehicle.addComponent<DeactivateVehicleAtDistance>();
    c->hitsText = hud.hitsText;
    c->CarCamera = &carCamera;
    return c;
}

void addPickUpContent(GameplayOptions& options, int scoreTotal, int starTotal) {
    // Each layout's pick-ups, props and finish come from its plan. They are placed when the layout
    // starts, so only in the layout the controller picks. The finish waits with what the route shows
    // once its last stop is served (the layout itself is switched off then), so the bus drives through
    // it after the route, with the pick-ups collected on the way.
    options.layoutBuilders.push_back([](GameplayBuild& b, kb::GameObject& layout, int index) {
        kb::Ref<kb::GameObject> end;
        if (index >= 0 && static_cast<std::size_t>(index) < b.routes.size())
            end = b.routes[static_cast<std::size_t>(index)].completeSign;
        const LevelPlan plan = b.plan(index);
        const std::vector<kb::Ref<kb::GameObject>> vehicles = b.vehicles;
        const kb::Ref<kb::GameObject> canvas = b.canvas;
        layout.addComponent<BuildOnStart>()->build = [plan, end, vehicles, canvas](kb::GameObject& level) {
            placeLevelContent(level, plan, end.get(), canvas.get());
            showLevelTitle(level.engine(), plan, canvas.get());
            setPlanTargets(vehicles, plan);
        };
    });
    options.afterBuild.push_back([scoreTotal, starTotal](GameplayBuild& b) {
        kb::Engine& e = *b.engine;
        kb::GameObject& canvas = b.canvas.required();
        kb::GameObject* failPanel = canvas.find("FailPanel");
        if (!failPanel) throw kb::MissingReference("FailPanel");
        const PickUpHud hud = buildPickUpHud(e, canvas);

        kb::GameObject* carCamera = drivingCamera(b);
        kb::GameObject* controls = drivingControls(b, canvas);
        kb::GameObject* signal = startSignal(e, canvas);
        putNextOnCompletePanel(b, hud);

        for (const auto& v : b.vehicles) {
            if (!v) continue;
            addPickUpHandling(*v, hud, *failPanel, scoreTotal, starTotal);
            addCollisionCounter(*v, hud, *carCamera);
        }
        constexpr float kIntroTime = 3.0f;
        IntroCamera intro = buildIntroCamera(e, kIntroTime, *controls, *signal);
        // The intro shows the street from above and comes down behind the bus as the screen darkens,
        // ending where the driving camera takes over.
        auto* flight = intro.camera->addComponent<IntroFlyover>();
        flight->duration = kIntroTime + 1.0f;
        flight->handOverTo = carCamera;
        if (auto* chase = carCamera->getComponent<kb::ChaseCamera>()) {
            flight->endDistance = chase->distance;
            flight->endHeight = chase->height;
            flight->endLookHeight = chase->lookHeight;
        }
    });
}

}  // namespace content
