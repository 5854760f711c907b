/*
 * Runs a timed chest whose unlock moment is kept in the store, so the countdown carries on between
 * runs. Start-up loads that moment, or sets a new one, and starts a ticker that compares it with
 * the local clock once a second. Once the moment has passed, the comparison swaps the locked
 * object for the unlocked one and ends the ticker. Claiming pays the cash, stores a new moment and
 * starts the ticker again.
 */
#include "rewards/chest_by_time.hpp"

#include <string>

#include "platform/core/log.hpp"
#include "platform/store/prefs.hpp"
#include "state/build_config.hpp"
#include "state/game_data.hpp"
#include "state/store_keys.hpp"

namespace dt = kb::datetime;

void ChestByTime::onCreated() {
    if (clearPrefs && state::isDevelopmentBuild()) kb::prefs().deleteAll();
    if (!keys::stored(keys::unlockChestTime)) {
        lockFromNow();
        kb::log::info("Chest unlocks at " + dt::text(targetDate));
    }
    // On a first run this reads back the moment just written, so new and returning players take
    // the same path.
    const std::string stored = keys::read(keys::unlockChestTime);
    std::string why;
    if (auto target = dt::fromBinaryText(stored, &why)) {
        targetDate = *target;
    } else {
        // Nothing sensible to count down to: start a full lock period rather than open the chest.
        kb::log::warning("Stored " + std::string(kUnlockKey) + " \"" + stored + "\" is " + why +
                         "; the chest locks for a new period");
        lockFromNow();
    }
    lockedObject->setActive(true);
    unlockedObject->setActive(false);
    startSequence("ticker", ticker());
}

void ChestByTime::onEnabled() {
    // An open chest has its locked object inactive and needs no ticker; the count check prevents a
    // second one.
    if (runningSequences("ticker") == 0 && lockedObject && lockedObject->activeSelf())
        startSequence("ticker", ticker());
}

void ChestByTime::lockFromNow() {
    targetDate = dt::addHours(dt::localNow(), timeInHours);
    keys::write(keys::unlockChestTime, std::to_string(dt::toBinary(targetDate)));
}

kb::Sequence ChestByTime::ticker() {
    for (;;) {
        compare();
        co_await kb::waitRealSeconds(1.0);
    }
}

void ChestByTime::compare() {
    currentDate = dt::localNow();
    const std::string cash = std::to_string(rewardCash);
    // Strictly less: at the exact unlock moment the chest still shows as locked until the next
    // tick.
    if (targetDate < currentDate) {
        lockedObject->setActive(false);
        unlockedObject->setActive(true);
        chestInfo->text = "Get " + cash + " cash Now.";
        recievedCash->text = "Recieve " + cash + " cash";
        cashDisplayerText->text = cash + " $";
        stopAllSequences();
        return;
    }
    const dt::Clock left = dt::components(targetDate - currentDate);
    const std::string h = std::to_string(left.hours), m = std::to_string(left.minutes),
                      s = std::to_string(left.seconds);
    hours->text = h;
    min->text = m;
    sec->text = s;
    chestInfo->text = "Get " + cash + " cash in " + h + " : " + m + " : " + s + " .";
}

void ChestByTime::GetReward() {
    GameData::Instance().addCash(rewardCash);
    // The new moment must be set before the ticker restarts, since comparing with the old one
    // would open the chest again.
    lockFromNow();
    lockedObject->setActive(true);
    unlockedObject->setActive(false);
    stopAllSequences();
    startSequence("ticker", ticker());
}
