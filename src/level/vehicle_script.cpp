/*
 * Turns trigger contacts into score, stars and the level's verdict. A contact's tag is looked up
 * in the pick-up table first; a match updates the counters and shows an icon that a sequence hides
 * a second later. The finish and fail tags are tested only when no pick-up matched. The finish
 * schedules the verdict, which reads the counters when it runs, so pick-ups in that last second
 * still count.
 */
#include "level/vehicle_script.hpp"

#include <string_view>

#include "menus/sound_manager.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/random.hpp"
#include "state/global_constant.hpp"

namespace {

struct PickUpKind {
    std::string_view tag;
    int score;
    int stars;
    const char* popUp;
    int icon;
};

// The icon number indexes gemsImages, so the two orders must agree. A star adds 150 to the score
// as well as one star, though its pop-up reads only "1+".
constexpr PickUpKind kPickUps[] = {
    {"smallGems", 25, 0, "25", 0},    {"mediumGems", 50, 0, "50", 1}, {"largeGems", 75, 0, "75", 2},
    {"extraLarge", 100, 0, "100", 3}, {"star", 150, 1, "1+", 4},
};

std::string counterText(int have, int need) {
    return kb::text::whole(have) + "/" + kb::text::whole(need);
}

}  // namespace

void vehicleScript::onStarted() {
    soundManager = engine().findObjectOfType<SoundManager>();
    writeCounters();
}

void vehicleScript::writeCounters() {
    gemsText->text = counterText(gems, scoreTotal);
    starText->text = counterText(star, starTotal);
}

void vehicleScript::onTriggerEnter(const kb::Contact& contact) {
    if (!contact.other) return;
    kb::GameObject& volume = *contact.other;
    for (const PickUpKind& kind : kPickUps) {
        if (contact.otherTag == kind.tag) {
            pickUp(volume, kind.score, kind.stars, kind.popUp, kind.icon);
            return;
        }
    }
    if (contact.otherTag == "finish") {
        volume.setActive(false);
        soundManager->btnGOSound();
        invoke("Complete", 1.0, [this] { Complete(); });
    } else if (contact.otherTag == "failed") {
        // failReason stays as it was: the panel shows the last recorded reason.
        failPanel->setActive(true);
    }
}

void vehicleScript::pickUp(kb::GameObject& volume, int score, int stars, const char* popUp, int icon) {
    // Switched off first, so the other colliders of the vehicle touching it in this step do not count it.
    volume.setActive(false);
    gemsEffact->setActive(true);
    iconImage(icon).setEnabled(true);
    gems += score;
    star += stars;
    gemsText->text = counterText(gems, scoreTotal);
    if (stars != 0) starText->text = counterText(star, starTotal);
    GemsScoreText->text = popUp;
    soundManager->btnGOSound();
    startSequence("setFalse", setFalse(icon));
}

kb::Sequence vehicleScript::setFalse(int str) {
    co_await kb::waitSeconds(1.0);
    iconImage(str).setEnabled(false);
    gemsEffact->setActive(false);
}

// Throws on an index outside the five icons or an icon object without an Image, so callers get a
// usable reference.
kb::Image& vehicleScript::iconImage(int k) const {
    kb::Image* image = gemsImages.at(static_cast<std::size_t>(k))->getComponent<kb::Image>();
    if (!image) throw kb::MissingReference("gemsImages");
    return *image;
}

// Score is judged before stars: with both short, the reason recorded is 0. Reaching a total
// exactly is enough.
void vehicleScript::Complete() {
    if (gems < scoreTotal) {
        GlobalConstant::failReason = 0;
        failPanel->setActive(true);
    } else if (star < starTotal) {
        GlobalConstant::failReason = 1;
        failPanel->setActive(true);
    } else {
        completePanel->setActive(true);
    }
}
