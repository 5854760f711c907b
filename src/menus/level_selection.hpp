#pragma once
// The level selection panel: pages of four level buttons for the current mode, each showing its stars,
// earned cash and lock, and the start of the level scene when one is picked.

#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/ref.hpp"
#include "platform/core/sequence.hpp"
#include "platform/ui/widgets.hpp"
#include "state/run_choice.hpp"

class SoundManager;

class LevelSelectionController : public kb::Component {
  public:
    // One page of level buttons each: page k holds levels 4k..4k+3.
    std::vector<kb::Ref<kb::GameObject>> levelGroup;
    kb::Ref<SoundManager> soundmanager{"soundmanager"};
    int levelGroupId = 0;
    kb::Ref<kb::Button> nextBtn{"nextBtn"};
    kb::Ref<kb::Button> previousBtn{"previousBtn"};
    kb::Ref<kb::GameObject> loadingPanel{"loadingPanel"};

    void showNextLevelGroup();
    void showPreviousLevelGroup();
    // Bound to each level button with its level.
    void selectlevel(int lvl);

    // Waits 5.5 s of game time, then loads "gameplay".
    kb::Sequence LoadScene();

  protected:
    void onStarted() override;

  private:
    RunChoice picked_;  // what selectlevel chose, handed to the level scene by LoadScene
    kb::GameObject& page(int id) const;
    int lastPage() const { return static_cast<int>(levelGroup.size()) - 1; }
};

// One per level button, on the button's object: refreshes stars, cash, lock and marker on every show.
class levelStars_XP : public kb::Component {
  public:
    kb::Ref<kb::Text> cashText{"cashText"};
    std::vector<kb::Ref<kb::GameObject>> star;
    int level = 0;
    // The level's targets, published to the store on every show.
    int Score = 0;
    int stars = 0;
    kb::Ref<kb::GameObject> locker{"locker"};
    kb::Ref<kb::GameObject> anim{"anim"};
    int mode = 0;

  protected:
    void onEnabled() override;
};

// Switches its Environment on when it is created.
class modeEnabler : public kb::Component {
  public:
    kb::Ref<kb::GameObject> Environment{"Environment"};

  protected:
    void onCreated() override;
};
