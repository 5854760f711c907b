/*
 * Reactivates the hidden driving controls when a contact tagged Player leaves the trigger, and
 * skips controls that are already active.
 */
#include "world/turntable_exit.hpp"

namespace content {

void TurntableExit::onTriggerExit(const kb::Contact& contact) {
    if (!contact.other || !contact.compareTag("Player")) return;
    giveBack();
}

void TurntableExit::giveBack() {
    if (kb::GameObject* c = controls.get(); c && !c->activeSelf()) c->setActive(true);
}

}  // namespace content
