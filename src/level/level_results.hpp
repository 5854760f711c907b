#pragma once
// On the level-complete panel: keeps the run's stars and cash when the panel shows, lights the stars
// earned, and its "Next" plays the level after this one.

#include <functional>
#include <vector>

#include "level/layouts.hpp"
#include "platform/core/component.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/ref.hpp"
#include "platform/ui/widgets.hpp"

class LevelResults : public kb::Component {
  public:
    // Levels of the current mode: "Next" after the last one goes back to the menu.
    int levelCount = kLayoutCount;
    // Lit for the stars collected in this run.
    std::vector<kb::Ref<kb::GameObject>> starIcons;
    // The unlit slot under each icon; only the level's own stars get one, beside `starCaption`.
    std::vector<kb::Ref<kb::GameObject>> starSlots;
    kb::Ref<kb::GameObject> starCaption{"starCaption"};
    // Where the panel's row is made when it shows: adds one icon and one slot for each of the stars
    // the level places (at most kMaxStarSlots). Without it the icons given are used.
    std::function<void(LevelResults&, int stars)> makeStarSlots;
    static constexpr int kMaxStarSlots = 5;
    kb::Ref<kb::Text> summaryText{"summaryText"};

    // Bound to the panel's "Next".
    void playNext();

    int level() const { return level_; }

  protected:
    void onEnabled() override;

  private:
    bool recorded_ = false;
    int level_ = 0;
};
