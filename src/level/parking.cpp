/*
 * Decides when the bus stands correctly in a bay, then hands over to the passenger drop-off.
 * Corner and end triggers write flags into their ParkingManager, whose onFrame starts one-second
 * checks while all six flags hold. The first check to succeed freezes the vehicle, opens its door
 * and, a second later, starts the level handler's dropPassenger. levelComplete clears the flags
 * and latches, which readies the bay for another round.
 */
#include "level/parking.hpp"

#include "level/game_manager.hpp"
#include "level/passengers.hpp"
#include "level/time_body.hpp"
#include "menus/sound_manager.hpp"
#include "platform/core/engine.hpp"
#include "platform/media/animation.hpp"
#include "platform/physics/rigidbody.hpp"

namespace {

constexpr const char* kHoldCheck = "CheckTimeToFinisheD";

template <class T>
T& requiredOn(const kb::GameObject& object, const char* what) {
    T* c = object.getComponent<T>();
    if (!c) throw kb::MissingReference(what);
    return *c;
}

}  // namespace

// ---------------------------------------------------------------- ParkingManager

void ParkingManager::onEnabled() {
    soundManager = engine().findObjectOfType<SoundManager>();
    // The bay enabled last takes over Instance, which is why onDestroyed clears it only if it
    // still points to this bay.
    Instance = this;
    isLast = false;
    levelhandler->InstantiatePassanger(parkingNo);
}

void ParkingManager::onDestroyed() {
    if (Instance.get() == this) Instance.reset();
}

void ParkingManager::onFrame() {
    // After a successful check nothing is evaluated or repainted until levelComplete resets this
    // latch.
    if (FinisheD) return;
    if (t0 && t1 && t2 && t3 && tFront && tBack) {
        // A new check every held frame; any break cancels them all, so the one that succeeds is the
        // one started when the unbroken hold began.
        startSequence(kHoldCheck, CheckTimeToFinisheD());
        isFinish = true;
        paint(kb::colors::green, true);
    } else if (tbackrevers && tfrontreverse) {
        // Set again only by a new entry into a marker: one hint per wrong-way entry.
        tbackrevers = false;
        tfrontreverse = false;
        GameManager::Instance->info();
    } else {
        stopSequence(kHoldCheck);
        isFinish = false;
        paint(kb::colors::white, true);
    }
}

kb::Sequence ParkingManager::CheckTimeToFinisheD() {
    co_await kb::waitSeconds(1.0);
    // Checks started on later held frames are still waiting when the first succeeds, about 60 of
    // them at 60 frames a second. Score turns those away, so the drop-off starts once.
    if (!isFinish || Score) co_return;
    FinisheD = true;
    Score = true;
    // Bay number 1 also marks the level as not complete and switches off every layout but its own.
    if (parkingNo == 1) {
        levelhandler->levelComplete = false;
        GameManager::Instance->disableAllLevel(levelNo);
    }
    freezeVehicle();
    co_await kb::waitSeconds(1.0);
    levelHandler& handler = levelhandler.required();
    // Started on the handler, so the sequence belongs to it and not to this bay.
    handler.startSequence("dropPassenger", handler.dropPassenger());
}

// Counterpart of GameManager::activeVehicle, which turns the rewind component back on and closes
// the door.
void ParkingManager::freezeVehicle() {
    BusObj = engine().findWithTag("Player");
    kb::GameObject& bus = BusObj.required();
    // While enabled, the rewind component makes the body movable again every frame.
    requiredOn<TimeBody>(bus, "BusObj.TimeBody").setEnabled(false);
    requiredOn<kb::Animator>(bus, "BusObj.Animator").setBool("isOpen", true);
    soundManager->btnbusDoor();
    requiredOn<kb::Rigidbody>(bus, "BusObj.Rigidbody").setKinematic(true);
}

void ParkingManager::levelComplete() {
    if (isLast) {
        levelhandler->levelComplete = true;
        GameManager::Instance->disableLevel(levelNo);
    }
    // Resets the base colour only; the emission colour keeps its last value until onFrame paints
    // again.
    paint(kb::colors::white, false);
    // Score and FinisheD have to be cleared together: one blocks the check, the other blocks
    // onFrame.
    Score = false;
    isFinish = false;
    FinisheD = false;
    // A bus still in the bay sets its corner flags again through onTriggerStay, but front and back
    // return only with a new entry, so standing still cannot complete the bay twice.
    tFront = false;
    tBack = false;
    t0 = false;
    t1 = false;
    t2 = false;
    t3 = false;
}

void ParkingManager::paint(kb::Color color, bool emission) {
    kb::MaterialRef material = ParkRenderer->material();
    if (!material) throw kb::MissingReference("ParkRenderer.material");
    material->setColor(color);
    if (emission) material->setColor("_EmissionColor", color);
}

// ---------------------------------------------------------------- ParkingTrigger

void ParkingTrigger::onTriggerStay(const kb::Contact& contact) {
    // Uses the stay event, so the flag is renewed for as long as the collider is inside, even
    // after a reset.
    if (contact.compareTag("collider")) setFlag(true);
}

void ParkingTrigger::onTriggerExit(const kb::Contact& contact) {
    if (contact.compareTag("collider")) setFlag(false);
}

void ParkingTrigger::setFlag(bool value) {
    // Corner 1 is t0, 2 is t1, 3 is t2, 4 is t3; any other number sets nothing.
    if (tNum < 1 || tNum > 4) return;
    ParkingManager& m = tManager.required();
    bool* flags[] = {&m.t0, &m.t1, &m.t2, &m.t3};
    *flags[tNum - 1] = value;
}

// ---------------------------------------------------------------- TriggerFrontBack

void TriggerFrontBack::onTriggerEnter(const kb::Contact& contact) {
    apply(contact, true);
}

void TriggerFrontBack::onTriggerExit(const kb::Contact& contact) {
    apply(contact, false);
}

void TriggerFrontBack::apply(const kb::Contact& contact, bool inside) {
    const bool front = triggerType == TriggerType::Front;
    // The arrow is hidden while the vehicle's collider is inside this marker and returns when it
    // leaves.
    if (contact.compareTag("collider")) arrow->setActive(!inside);
    if (front && contact.compareTag("front")) manager->tFront = inside;
    if (!front && contact.compareTag("back")) manager->tBack = inside;
    // The bus's back in the front marker is half of the wrong-way sign; its front in the back
    // marker is the other half. onFrame needs both before it shows the hint.
    if (front && contact.compareTag("back")) manager->tfrontreverse = inside;
    if (!front && contact.compareTag("front")) manager->tbackrevers = inside;
}
