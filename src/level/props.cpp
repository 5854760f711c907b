/*
 * Drives a level's set pieces, from the intro camera and the collision limit to the turntable and
 * the trailer. They react to contacts or run timed sequences, and several pass state through
 * statics. The intro raises GlobalConstant::iscamera, which the collision counter consumes to
 * switch on the driving camera. The turntable's trigger publishes the caught vehicle and its
 * ground, which the rotating component copies when it starts, so the vehicle has to be caught
 * first.
 */
#include "level/props.hpp"

#include "level/game_manager.hpp"
#include "level/small_components.hpp"
#include "menus/sound_manager.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/random.hpp"
#include "platform/device/device.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/vehicle/touch_input.hpp"
#include "state/global_constant.hpp"

// ---------------------------------------------------------------- intro camera

void destroyGameObject::onStarted() {
    startSequence("intro", cameraMove(false));
}

// Runs under its own name beside the intro, which notices isSkip when its first wait ends and
// stops there.
void destroyGameObject::skipCameraMove() {
    startSequence("skipCameraMove", cameraMove(true));
}

// The intro and the skip may both reach the hand-over; the first to finish destroys the object, which
// ends the other.
kb::Sequence destroyGameObject::cameraMove(bool skipping) {
    if (skipping) {
        isSkip = true;
    } else {
        co_await kb::waitSeconds(time);
        if (isSkip) co_return;  // the skip sequence has taken over
        skipButton->setActive(false);
    }
    // The two fade flags are flipped as a pair, here and again once the camera is off. From this
    // point the controls appear after 1 + 0.3 + 4 = 5.3 seconds.
    UIFade::fadeOut = false;
    UIFade::fadeIn = true;
    co_await kb::waitSeconds(1.0);

    kb::GameObject* camera = gameObject().find("Camera");
    if (!camera) throw kb::MissingReference("Camera");
    camera->setActive(false);
    GlobalConstant::iscamera = true;
    UIFade::fadeOut = true;
    UIFade::fadeIn = false;
    co_await kb::waitSeconds(0.3);

    signalIndicator->setActive(true);
    co_await kb::waitSeconds(4.0);

    mobileControls->setActive(true);
    engine().destroy(&gameObject());
}

// ---------------------------------------------------------------- collision counter

void DeactivateVehicleAtDistance::onEnabled() {
    GlobalConstant::hits = 0;
}

void DeactivateVehicleAtDistance::onStarted() {
    soundManager = engine().findObjectOfType<SoundManager>();
}

void DeactivateVehicleAtDistance::onFrame() {
    // A one-shot signal: it is cleared once used, so the camera is switched on once per hand-over.
    if (GlobalConstant::iscamera) {
        CarCamera->setActive(true);
        GlobalConstant::iscamera = false;
    }
}

void DeactivateVehicleAtDistance::onCollisionBegin(const kb::Collision& collision) {
    countCollision(collision);
}

void DeactivateVehicleAtDistance::countCollision(const kb::Collision& collision) {
    // isCollide means that a hit may count. A counted hit clears it and setBool restores it 3
    // seconds later, so a scrape with five contacts in that time adds one hit, not five.
    if (!collision.compareTag("stopCollider") && isCollide) {
        ++GlobalConstant::hits;
        isCollide = false;
        startSequence("setBool", setBool());
        kb::device().vibrate();
        soundManager->btnCollision();
    }
    hitsText->text = kb::text::whole(GlobalConstant::hits) + "/15";
    if (GlobalConstant::hits >= 15) GameManager::Instance->levelFail();
}

kb::Sequence DeactivateVehicleAtDistance::setBool() {
    co_await kb::waitSeconds(3.0);
    isCollide = true;
}

// ---------------------------------------------------------------- barrier

namespace {
// The vehicle's own collider carries the "Player" tag; its tagged child volumes do not, so a vehicle
// entering counts once.
bool isPlayer(const kb::Contact& contact) {
    return contact.other && contact.compareTag("Player");
}
}  // namespace

void berierAnimController::onStarted() {
    anim = gameObject().getComponent<kb::Animator>();
}

void berierAnimController::onTriggerEnter(const kb::Contact& contact) {
    if (isPlayer(contact)) anim->setBool("isOpen", true);
}

void berierAnimController::onTriggerExit(const kb::Contact& contact) {
    if (isPlayer(contact)) anim->setBool("isOpen", false);
}

// ---------------------------------------------------------------- falling stones

void stoneTriger::onTriggerEnter(const kb::Contact&) {
    kb::BoxCollider* volume = nullptr;
    // The object may carry several box colliders; the first trigger among them is the volume, and
    // solid ones are left alone.
    for (kb::BoxCollider* box : gameObject().getComponents<kb::BoxCollider>())
        if (box->isTrigger() && !volume) volume = box;
    if (!volume) throw kb::MissingReference("stoneTriger volume");
    volume->setEnabled(false);  // fires once
    for (const kb::Ref<kb::GameObject>& stone : stones) {
        kb::GameObject& s = stone.required();
        kb::Rigidbody* body = s.getComponent<kb::Rigidbody>();
        // A stone without a body gets one only now; clearing kinematic then hands it over to
        // physics.
        if (!body) body = s.addComponent<kb::Rigidbody>();
        body->setKinematic(false);
    }
    p1->setActive(true);
    p2->setActive(true);
}

// ---------------------------------------------------------------- turntable

namespace {
kb::Rigidbody& bodyOf(kb::GameObject& vehicle) {
    kb::Rigidbody* body = vehicle.getComponent<kb::Rigidbody>();
    if (!body) throw kb::MissingReference("vehicle Rigidbody");
    return *body;
}
}  // namespace

void rotatewithButton::onTriggerEnter(const kb::Contact& contact) {
    if (!isPlayer(contact)) return;
    Controll->setActive(false);
    rotatBtn->setActive(true);
    kb::GameObject& vehicle = *contact.other;
    player = &vehicle;
    ground = &gameObject();
    kb::Rigidbody& body = bodyOf(vehicle);
    // The vehicle is centred on the turntable and then made kinematic, so physics does not push it
    // while it is being turned.
    body.setPosition(gameObject().position());
    body.setKinematic(true);
}

void rotatewithButton::onTriggerExit(const kb::Contact& contact) {
    if (!isPlayer(contact)) return;
    rotatBtn->setActive(false);
    // Clears only the shared references; a rotating component that has already started keeps its
    // own copies.
    player.reset();
    ground.reset();
    // This trigger component, not its volume: contacts still reach a disabled component, so the
    // turntable catches the vehicle again if it comes back.
    setEnabled(false);
}

void rotateWithbuttons::onStarted() {
    vehicle = rotatewithButton::player;
    plane = rotatewithButton::ground;
}

void rotateWithbuttons::start() {
    istrue = true;
    // As a child of the plane, the vehicle is carried round by its rotation; end() undoes this.
    vehicle->setParent(plane.get());
    startSequence("rotate", rotate());
}

kb::Sequence rotateWithbuttons::rotate() {
    while (istrue) {
        // Scaling by frame time makes the turn independent of the frame rate: a speed of 30 gives
        // 0.6 times dir in a 0.02-second frame.
        plane->rotate(dir * static_cast<float>(speed) * engine().time().deltaTime());
        co_await kb::waitSeconds(0.0);
    }
}

void rotateWithbuttons::end() {
    vehicle->setParent(nullptr);
    // The loop in rotate() sees this at its next check and ends by itself.
    istrue = false;
    bodyOf(*vehicle).setKinematic(false);
}

// ---------------------------------------------------------------- cargo, trailer levels

void truckloader::loadCargo() {
    // With an empty list there would be nothing to pick, and the indexing below does not check its
    // bounds.
    if (Cargos.empty()) throw kb::MissingReference("Cargos");
    const int pick = kb::Random::range(0, static_cast<int>(Cargos.size()));
    Cargos[static_cast<std::size_t>(pick)]->setActive(true);
}

void euroTruckLevel::onStarted() {
    Instance = this;
    // The vehicle package's trailer control reports through this hook; outside a trailer level there is
    // no Instance and the press does nothing.
    std::function<void()>& hook = kb::VehicleTouchInput::defaultTrailerAttached();
    // An existing hook is kept. The one installed here looks up Instance on each press instead of
    // capturing this level, so it can outlive the level and serve a later one.
    if (!hook)
        hook = [] {
            if (euroTruckLevel* level = Instance.get()) level->TrailerAttachecd();
        };
}

void euroTruckLevel::onDestroyed() {
    // A newer level may have registered itself already; its entry must survive the old level's
    // destruction.
    if (Instance.get() == this) Instance.reset();
}

void euroTruckLevel::TrailerAttachecd() {
    MapNavigation->setActive(true);
    nextPark->setActive(true);
    arrow->setActive(false);
}
