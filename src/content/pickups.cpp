/*
 * Supplies the things a bus meets on its route and the parts that answer to them. Pick-ups,
 * finish, fail zones and obstacles are templates, functions that fill in an empty object when
 * instantiated; barrier, stone trap, turntable and the others are built at once and handed back to
 * the caller. addPickUpContent joins part of this to a level through two hooks: the first places
 * pick-ups in each layout, the second builds the HUD and then gives each vehicle the components
 * that use it.
 */
#include "content/pickups.hpp"

#include "content/level_fixture.hpp"
#include "level/props.hpp"
#include "level/small_components.hpp"
#include "level/timer.hpp"
#include "level/vehicle_script.hpp"
#include "platform/media/animation.hpp"
#include "platform/media/render_model.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/vehicle/chase_camera.hpp"
#include "platform/vehicle/touch_input.hpp"
#include "platform/vehicle/vehicle.hpp"
#include "state/global_constant.hpp"

#include <functional>
#include <string>

namespace content {
namespace {

// The tables here are indexed by the numeric value of PickUp, so their order must match the enum.
// Index 4 is the star, which is treated apart from the gems.
constexpr const char* kTags[] = {"smallGems", "mediumGems", "largeGems", "extraLarge", "star"};
constexpr const char* kNames[] = {"SmallGem", "MediumGem", "LargeGem", "ExtraLargeGem", "Star"};
const kb::Color kColors[] = {{0.3f, 0.9f, 1.0f, 1.0f},
                             {0.3f, 1.0f, 0.4f, 1.0f},
                             {1.0f, 0.3f, 0.9f, 1.0f},
                             {1.0f, 0.2f, 0.2f, 1.0f},
                             {1.0f, 0.9f, 0.1f, 1.0f}};

kb::MeshRenderer* addMesh(kb::GameObject& o, kb::MeshShape shape, kb::Vec3 size, const std::string& material,
                          kb::Color color) {
    auto* mesh = o.addComponent<kb::MeshRenderer>();
    mesh->shape = shape;
    mesh->size = size;
    mesh->setMaterial(kb::makeMaterial(material, color));
    return mesh;
}

// Sets a size and a position relative to the parent, and no anchor.
kb::GameObject* widget(kb::Engine& e, const std::string& name, kb::GameObject* parent, kb::Vec2 size,
                       kb::Vec3 position) {
    kb::GameObject* o = e.createObject(name, parent);
    o->addComponent<kb::RectTransform>()->size = size;
    o->setLocalPosition(position);
    return o;
}

kb::Text* text(kb::Engine& e, const std::string& name, kb::GameObject* parent, kb::Vec3 position,
               const std::string& initial = "") {
    auto* t = widget(e, name, parent, {160.0f, 40.0f}, position)->addComponent<kb::Text>();
    t->text = initial;
    return t;
}

// Hidden once its text is in place; whoever receives the pointer has to show it.
kb::GameObject* panel(kb::Engine& e, const std::string& name, kb::GameObject* parent, const std::string& caption) {
    kb::GameObject* o = widget(e, name, parent, {420.0f, 260.0f}, {0.0f, 0.0f, 0.0f});
    o->addComponent<kb::Image>()->color = kb::Color{0.0f, 0.0f, 0.0f, 0.6f};
    text(e, "Text", o, {0.0f, 60.0f, 0.0f}, caption);
    o->setActive(false);
    return o;
}

// The returned function copies the pointers `name` and `tag`, not their characters, so pass string
// literals or other strings that outlive every use of the template.
kb::Engine::Template volume(const char* name, const char* tag, kb::Vec3 size, kb::Color color) {
    return [=](kb::GameObject& root) {
        root.setName(name);
        root.setTag(tag);
        // Centred at half its height, so the box stands on the root's origin: a size of 4 in y
        // covers 0 to 4. The last argument makes it a trigger that vehicles pass through.
        root.addComponent<kb::BoxCollider>(size, kb::Vec3{0.0f, size.y * 0.5f, 0.0f}, true);
        auto* mark = root.engine().createObject("Mark", &root);
        // Raised by 5 cm so that the mark does not lie in the same plane as the ground.
        mark->setLocalPosition({0.0f, 0.05f, 0.0f});
        addMesh(*mark, kb::MeshShape::Plane, {size.x, 0.0f, size.z}, std::string(name) + "Mark", color);
    };
}

}  // namespace

const char* pickUpTag(PickUp kind) { return kTags[static_cast<int>(kind)]; }

// Nothing is created until the template is instantiated. The kind is used as an index without a
// range check, so it must be one of the five values.
kb::Engine::Template pickUpTemplate(PickUp kind) {
    const int k = static_cast<int>(kind);
    return [k](kb::GameObject& root) {
        root.setName(kNames[k]);
        root.setTag(kTags[k]);
        // From the road up to the roof of a bus, so every vehicle drives into it.
        root.addComponent<kb::BoxCollider>(kb::Vec3{1.6f, 3.2f, 1.6f}, kb::Vec3{0.0f, 1.6f, 0.0f}, true);
        // The visible part is a child, so Rotate is attached to it and not to the root that
        // carries the trigger box.
        auto* gem = root.engine().createObject("Gem", &root);
        gem->setLocalPosition({0.0f, 1.4f, 0.0f});
        // Gems grow with their index: 0.5, 0.65, 0.8 and 0.95 for 0 to 3. The star is a box with
        // sides of 1.0.
        const float s = k == 4 ? 1.0f : 0.5f + 0.15f * static_cast<float>(k);
        addMesh(*gem, k == 4 ? kb::MeshShape::Box : kb::MeshShape::Sphere, kb::Vec3{s}, kNames[k], kColors[k]);
        gem->addComponent<Rotate>();
    };
}

kb::Engine::Template finishTemplate(kb::Vec3 size) {
    return volume("Finish", "finish", size, kb::Color{1.0f, 1.0f, 1.0f, 0.8f});
}

kb::Engine::Template failedTemplate(kb::Vec3 size) {
    return volume("Failed", "failed", size, kb::Color{1.0f, 0.1f, 0.1f, 0.8f});
}

// The collider is solid here, in contrast to the finish and fail volumes, so a vehicle hits it
// instead of passing through.
kb::Engine::Template obstacleTemplate(kb::Vec3 size, bool stopCollider) {
    return [=](kb::GameObject& root) {
        root.setName(stopCollider ? "SoftObstacle" : "Obstacle");
        // A plain obstacle keeps the default tag, so code that compares tags can tell the two
        // kinds apart.
        if (stopCollider) root.setTag("stopCollider");
        root.addComponent<kb::BoxCollider>(size, kb::Vec3{0.0f, size.y * 0.5f, 0.0f});
        addMesh(root, kb::MeshShape::Box, size, "obstacle", kb::Color{0.5f, 0.5f, 0.5f, 1.0f});
    };
}

// Positions count from the middle of a 540 by 960 area, so y 440 is 40 below its upper edge. The
// returned handles are needed by addPickUpHandling and addCollisionCounter, so this has to run
// first.
PickUpHud buildPickUpHud(kb::Engine& e, kb::GameObject& canvas) {
    PickUpHud hud;
    auto* root = widget(e, "PickUpHud", &canvas, {540.0f, 960.0f}, {0.0f, 0.0f, 0.0f});
    hud.gemsText = text(e, "GemsText", root, {-180.0f, 440.0f, 0.0f});
    hud.starText = text(e, "StarText", root, {-20.0f, 440.0f, 0.0f});
    hud.hitsText = text(e, "HitsText", root, {180.0f, 440.0f, 0.0f}, "0/15");
    auto* effect = widget(e, "GemsEffect", root, {200.0f, 200.0f}, {0.0f, 200.0f, 0.0f});
    effect->addComponent<kb::Image>()->color = kb::Color{1.0f, 1.0f, 0.6f, 0.5f};
    effect->setActive(false);
    hud.effect = effect;
    for (int k = 0; k < 5; ++k) {
        auto* icon = widget(e, std::string(kNames[k]) + "Icon", root, {80.0f, 80.0f}, {0.0f, 200.0f, 0.0f});
        auto* image = icon->addComponent<kb::Image>();
        image->sprite = kb::makeSprite(std::string("icon_") + kTags[k], kColors[k]);
        // Only the image is disabled while its object stays active, so an icon is shown by
        // enabling the component.
        image->setEnabled(false);
        // Stored in the order of PickUp, the same order in which addPickUpHandling passes them on.
        hud.icons[static_cast<std::size_t>(k)] = icon;
    }
    hud.popUp = text(e, "GemsScoreText", root, {0.0f, 130.0f, 0.0f});
    // A child of the canvas, not of the HUD root, because buildGameplayScene searches the canvas
    // for this name when it stacks the overlays.
    hud.completePanel = panel(e, "CompletePanel", &canvas, "Level complete!");
    return hud;
}

// Connects one vehicle to the HUD. All vehicles may share a single HUD, since only handles are
// stored here and no widgets are made.
vehicleScript* addPickUpHandling(kb::GameObject& vehicle, const PickUpHud& hud, kb::GameObject& failPanel,
                                 int scoreTotal, int starTotal) {
    auto* v = vehicle.addComponent<vehicleScript>();
    v->failPanel = &failPanel;
    v->completePanel = hud.completePanel;
    v->gemsEffact = hud.effect;
    // Five entries on both sides, matched by index, so icon k belongs to pick-up kind k.
    for (std::size_t k = 0; k < 5; ++k) v->gemsImages[k] = hud.icons[k];
    v->gemsText = hud.gemsText;
    v->starText = hud.starText;
    v->GemsScoreText = hud.popUp;
    v->scoreTotal = scoreTotal;
    v->starTotal = starTotal;
    return v;
}

// Gives the vehicle its hit counter, which writes to the hits text of the shared HUD and holds the
// camera object passed in.
DeactivateVehicleAtDistance* addCollisionCounter(kb::GameObject& vehicle, const PickUpHud& hud,
                                                 kb::GameObject& carCamera) {
    auto* c = vehicle.addComponent<DeactivateVehicleAtDistance>();
    c->hitsText = hud.hitsText;
    c->CarCamera = &carCamera;
    return c;
}

// Camera, canvas and skip button all hang under one root, so removing that root removes the whole
// intro. The controls and the signal are passed by reference because both must exist before the
// intro is built.
IntroCamera buildIntroCamera(kb::Engine& e, float time, kb::GameObject& mobileControls,
                             kb::GameObject& signalIndicator, kb::Vec3 cameraPosition) {
    IntroCamera out;
    kb::GameObject* root = e.createObject("IntroCamera");
    auto* intro = root->addComponent<destroyGameObject>();
    intro->time = time;
    intro->mobileControls = &mobileControls;
    intro->signalIndicator = &signalIndicator;
    kb::GameObject* camera = e.createObject("Camera", root);
    camera->setPosition(cameraPosition);
    // Follows setPosition, since the direction depends on where the camera stands. The target is
    // the world's origin.
    camera->lookAt({0.0f, 0.0f, 0.0f});
    camera->addComponent<kb::Camera>()->depth = 2;  // over the driving camera while the intro runs

    // Its own small canvas, so the skip button leaves with the intro.
    kb::GameObject* canvas = e.createObject("IntroCanvas", root);
    canvas->addComponent<kb::Canvas>()->sortingOrder = 2;
    canvas->addComponent<kb::RectTransform>()->size = {540.0f, 960.0f};
    kb::GameObject* skip = widget(e, "Skip", canvas, {140.0f, 60.0f}, {190.0f, -420.0f, 0.0f});
    skip->addComponent<kb::Image>();
    text(e, "Text", skip, {0.0f, 0.0f, 0.0f}, "Skip");
    auto* button = skip->addComponent<kb::Button>();
    // The listener holds a plain pointer. Button and component belong to the same root, so they go
    // together.
    destroyGameObject* d = intro;
    button->addListener("skipCameraMove", [d] { d->skipCameraMove(); });
    intro->skipButton = skip;

    out.root = root;
    out.intro = intro;
    out.camera = camera;
    out.skip = button;
    return out;
}

// A trigger volume with an arm drawn across its full width. The arm has a mesh and no collider, so
// it does not stop a vehicle by itself. The position is set in world space, even when a parent is
// given.
kb::GameObject* buildBarrier(kb::Engine& e, kb::GameObject* parent, kb::Vec3 position, kb::Vec3 volumeSize) {
    kb::GameObject* root = e.createObject("Barrier", parent);
    root->setPosition(position);
    root->addComponent<kb::BoxCollider>(volumeSize, kb::Vec3{0.0f, volumeSize.y * 0.5f, 0.0f}, true);
    root->addComponent<kb::Animator>();
    root->addComponent<berierAnimController>();
    kb::GameObject* arm = e.createObject("Arm", root);
    arm->setLocalPosition({0.0f, 1.2f, 0.0f});
    addMesh(*arm, kb::MeshShape::Box, {volumeSize.x, 0.2f, 0.2f}, "barrierArm", kb::colors::red);
    return root;
}

// Stones are placed relative to the trap, one per offset; an empty list gives a trap with a
// trigger and no stones.
StoneTrap buildStoneTrap(kb::Engine& e, kb::GameObject* parent, kb::Vec3 position,
                         const std::vector<kb::Vec3>& stoneOffsets, kb::Vec3 volumeSize) {
    StoneTrap out;
    kb::GameObject* root = e.createObject("StoneTrap", parent);
    root->setPosition(position);
    root->addComponent<kb::BoxCollider>(volumeSize, kb::Vec3{0.0f, volumeSize.y * 0.5f, 0.0f}, true);
    auto* trigger = root->addComponent<stoneTriger>();
    for (std::size_t i = 0; i < stoneOffsets.size(); ++i) {
        kb::GameObject* stone = e.createObject("Stone" + std::to_string(i), root);
        stone->setLocalPosition(stoneOffsets[i]);
        // The radius of 0.6 matches the drawn sphere, which is 1.2 across.
        stone->addComponent<kb::SphereCollider>(0.6f);
        auto* body = stone->addComponent<kb::Rigidbody>();
        body->setMass(200.0f);
        body->setKinematic(true);  // held until released
        addMesh(*stone, kb::MeshShape::Sphere, kb::Vec3{1.2f}, "stone", kb::Color{0.45f, 0.4f, 0.35f, 1.0f});
        // The trigger and the returned handles list the same stones in the order of the offsets.
        trigger->stones.emplace_back(stone);
        out.stones.emplace_back(stone);
    }
    for (int i = 1; i <= 2; ++i) {
        kb::GameObject* p = e.createObject("P" + std::to_string(i), root);
        p->setActive(false);
        (i == 1 ? trigger->p1 : trigger->p2) = p;
        (i == 1 ? out.p1 : out.p2) = p;
    }
    out.trigger = trigger;
    return out;
}

// Builds two separate halves: the table with its trigger in the level, and a panel of buttons
// under the canvas. As the panel is not a child of the table, deactivating the table or its layout
// does not hide it.
Turntable buildTurntable(kb::Engine& e, kb::GameObject* parent, kb::Vec3 position, kb::GameObject& controls,
                         kb::GameObject& canvas, int speed, kb::Vec3 dir, kb::Vec3 volumeSize) {
    Turntable out;
    kb::GameObject* table = e.createObject("Turntable", parent);
    table->setPosition(position);
    table->addComponent<kb::BoxCollider>(volumeSize, kb::Vec3{0.0f, volumeSize.y * 0.5f, 0.0f}, true);
    auto* trigger = table->addComponent<rotatewithButton>();
    kb::GameObject* disc = e.createObject("Disc", table);
    // Lifted by half its thickness of 0.04, so the disc rests on the table's origin plane.
    disc->setLocalPosition({0.0f, 0.02f, 0.0f});
    addMesh(*disc, kb::MeshShape::Cylinder, {12.0f, 0.04f, 12.0f}, "turntable", kb::Color{0.3f, 0.3f, 0.35f, 1.0f});

    kb::GameObject* buttons = widget(e, "RotateButtons", &canvas, {200.0f, 100.0f}, {0.0f, -380.0f, 0.0f});
    auto* rotate = buttons->addComponent<rotateWithbuttons>();
    rotate->speed = speed;
    rotate->dir = dir;
    rotateWithbuttons* r = rotate;
    // The action is moved into the button, and the operation is the label it is registered under.
    auto makeButton = [&](const char* name, const char* operation, std::function<void()> action) {
        kb::GameObject* o = widget(e, name, buttons, {100.0f, 100.0f}, {0.0f, 0.0f, 0.0f});
        o->addComponent<kb::Image>();
        auto* b = o->addComponent<kb::Button>();
        b->addListener(operation, std::move(action));
        return b;
    };
    // Press and release are two buttons with one operation each, so turning begins with one and
    // ends with the other.
    out.press = makeButton("RotateDown", "start", [r] { r->start(); });
    out.release = makeButton("RotateUp", "end", [r] { r->end(); });
    buttons->setActive(false);

    trigger->Controll = &controls;
    // The trigger receives the hidden panel together with the driving controls, so it can reach
    // both.
    trigger->rotatBtn = buttons;
    out.table = table;
    out.trigger = trigger;
    out.buttons = buttons;
    out.rotate = rotate;
    return out;
}

// All cargo starts inactive, and a count of zero gives a loader with an empty list.
truckloader* buildTruckLoader(kb::Engine& e, kb::GameObject* parent, int cargoCount) {
    kb::GameObject* root = e.createObject("TruckLoader", parent);
    auto* loader = root->addComponent<truckloader>();
    for (int i = 0; i < cargoCount; ++i) {
        kb::GameObject* cargo = e.createObject("Cargo" + std::to_string(i), root);
        // Loads are only 0.1 m apart while each is 3 m long, so they nearly coincide: number 0
        // lies at z -2.0 and number 3 at -1.7. The colours repeat after four.
        cargo->setLocalPosition({0.0f, 1.5f, -2.0f + static_cast<float>(i) * 0.1f});
        addMesh(*cargo, kb::MeshShape::Box, {2.0f, 1.5f, 3.0f}, "cargo" + std::to_string(i),
                kb::Color{0.6f, 0.4f + 0.1f * static_cast<float>(i % 4), 0.2f, 1.0f});
        cargo->setActive(false);
        loader->Cargos.emplace_back(cargo);
    }
    return loader;
}

// The navigation and parking objects start inactive and the arrow starts active. All three are
// empty objects here, for the caller to fill.
euroTruckLevel* buildTrailerLevel(kb::Engine& e, kb::GameObject* parent) {
    kb::GameObject* root = e.createObject("TrailerLevel", parent);
    auto* level = root->addComponent<euroTruckLevel>();
    kb::GameObject* nav = e.createObject("MapNavigation", root);
    kb::GameObject* park = e.createObject("NextPark", root);
    kb::GameObject* arrow = e.createObject("Arrow", root);
    nav->setActive(false);
    park->setActive(false);
    level->MapNavigation = nav;
    level->nextPark = park;
    level->arrow = arrow;
    return level;
}

timer* buildCountdown(kb::Engine& e, kb::GameObject& canvas, kb::GameObject& failedPanel,
                      kb::GameObject& controllPanel) {
    kb::GameObject* root = e.createObject("Timer", &canvas);
    auto* t = root->addComponent<timer>();
    // The text is a child of the canvas, not of the Timer object, so deactivating the timer alone
    // leaves it on screen.
    t->timeTxt = text(e, "TimeText", &canvas, {0.0f, 380.0f, 0.0f});
    t->failedPanel = &failedPanel;
    t->controllPanel = &controllPanel;
    return t;
}

// Only queues two hooks; nothing is created until the scene is built. The totals are captured by
// value because the hook runs long after this call has returned.
void addPickUpContent(GameplayOptions& options, int scoreTotal, int starTotal) {
    // One of each kind in the lane between the stops of the default route, the finish past its last stop.
    options.layoutBuilders.push_back([](GameplayBuild& b, kb::GameObject& layout, int) {
        kb::GameObject* spawn = layout.find("Spawn");
        // A layout without a Spawn gets no pick-ups and no finish, and the build goes on.
        if (!spawn) return;
        // Distances along the Spawn's own heading, one per kind. From the spawn the first gem is
        // 20 m ahead, the star 135 m and the finish 188 m, whichever way the layout faces.
        constexpr float kAlong[5] = {20.0f, 28.0f, 75.0f, 85.0f, 135.0f};
        const kb::Vec3 origin = spawn->position();
        const kb::Quat facing = spawn->rotation();
        const kb::Vec3 ahead = facing * kb::kForward;
        for (int k = 0; k < 5; ++k)
            b.engine->instantiate(pickUpTemplate(static_cast<PickUp>(k)), origin + ahead * kAlong[k], facing, &layout);
        // Parented to the layout, as the pick-ups are, so it becomes active together with the
        // layout.
        b.engine->instantiate(finishTemplate({12.0f, 4.0f, 2.0f}), origin + ahead * 188.0f, facing, &layout);
    });
    options.afterBuild.push_back([scoreTotal, starTotal](GameplayBuild& b) {
        kb::Engine& e = *b.engine;
        kb::GameObject& canvas = b.canvas.required();
        kb::GameObject* failPanel = canvas.find("FailPanel");
        // Checked before anything is added, since each vehicle's handler needs the panel.
        if (!failPanel) throw kb::MissingReference("FailPanel");
        const PickUpHud hud = buildPickUpHud(e, canvas);

        // The driving camera follows the active "Player"; it is switched on when the intro hands over.
        kb::GameObject* carCamera = kb::createCameraRig(e, nullptr);
        carCamera->setName("CarCamera");
        carCamera->addComponent<kb::Camera>()->depth = 1;
        carCamera->setActive(false);
        // The on-screen driving controls, shown once the intro is over.
        kb::GameObject* controls = canvas.find("MobileControls");
        // Controls that an earlier hook put on the canvas are reused. A hook that adds its own
        // "MobileControls" must therefore be queued before this one, or there will be two.
        if (!controls) {
            controls = widget(e, "MobileControls", &canvas, {540.0f, 300.0f}, {0.0f, -330.0f, 0.0f});
            auto* input = controls->addComponent<kb::VehicleTouchInput>();
            // A vehicle without a kb::Vehicle component, such as the box bus, still adds an empty
            // entry. That keeps the list in step with the selected index.
            for (const auto& v : b.vehicles)
                if (v) input->vehicles.emplace_back(v->getComponent<kb::Vehicle>());
            input->vehicleIndex = [] { return GlobalConstant::CarIndex; };
        }
        controls->setActive(false);
        kb::GameObject* signal = widget(e, "SignalIndicator", &canvas, {60.0f, 120.0f}, {220.0f, 300.0f, 0.0f});
        signal->addComponent<kb::Image>()->color = kb::colors::green;
        signal->setActive(false);

        // Each vehicle is prepared, not just the selected one, because the controller makes its
        // choice after the build.
        for (const auto& v : b.vehicles) {
            if (!v) continue;
            addPickUpHandling(*v, hud, *failPanel, scoreTotal, starTotal);
            addCollisionCounter(*v, hud, *carCamera);
        }
        // Comes last: it needs the controls and the signal, both hidden by now, and is given 3.0
        // as its time.
        buildIntroCamera(e, 3.0f, *controls, *signal);
    });
}

}  // namespace content
