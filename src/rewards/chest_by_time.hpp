#pragma once
// The timed chest of the main menu: it opens at a stored moment, counts down to it every second of
// real time, and when claimed pays its cash and locks itself again for a fixed number of hours.

#include "platform/core/component.hpp"
#include "platform/core/date_time.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/ref.hpp"
#include "platform/ui/widgets.hpp"
#include "state/store_keys.hpp"

class ChestByTime : public kb::Component {
  public:
    int rewardCash = 0;
    double timeInHours = 0;
    kb::Ref<kb::GameObject> lockedObject{"lockedObject"};
    kb::Ref<kb::GameObject> unlockedObject{"unlockedObject"};
    kb::Ref<kb::Text> cashDisplayerText{"cashDisplayerText"};
    kb::Ref<kb::Text> hours{"hours"};
    kb::Ref<kb::Text> min{"min"};
    kb::Ref<kb::Text> sec{"sec"};
    kb::Ref<kb::Text> chestInfo{"chestInfo"};
    kb::Ref<kb::Text> recievedCash{"recievedCash"};
    // Development switch: clears the whole store at start, in a developer build only.
    bool clearPrefs = false;
    // Local moments: of the last comparison, and of the unlock.
    kb::datetime::Ticks currentDate = 0;
    kb::datetime::Ticks targetDate = 0;

    static constexpr const char* kUnlockKey = keys::unlockChestTime.name;

    // The claim button of the open chest.
    void GetReward();

  protected:
    void onCreated() override;
    // Hiding the chest's object ends the ticker; shown again while locked, it counts on.
    void onEnabled() override;

  private:
    kb::Sequence ticker();
    void compare();
    void lockFromNow();
};
