#include "world/countdown_stretch.hpp"

namespace content {

void CountdownGate::onTriggerEnter(const kb::Contact& contact) {
    if (!contact.other || !contact.compareTag("Player")) return;
    kb::GameObject* timerObject = countdown.get();
    if (start) {
        if (timerObject && !timerObject->activeSelf()) timerObject->setActive(true);
        return;
    }
    // Reached in time: the countdown stops where it stood and its text goes.
    if (timerObject) timerObject->setActive(false);
    if (kb::Text* t = text.get()) t->text.clear();
}

}  // namespace content
