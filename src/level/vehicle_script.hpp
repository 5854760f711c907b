#pragma once
// The player's vehicle against the volumes along the road: gems and stars raise the score and the
// stars, the finish judges the level one second later, the fail volume fails it at once.

#include <array>

#include "platform/core/component.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/ref.hpp"
#include "platform/core/sequence.hpp"
#include "platform/ui/widgets.hpp"

class SoundManager;

class vehicleScript : public kb::Component {
  public:
    kb::Ref<kb::GameObject> failPanel{"failPanel"};
    kb::Ref<kb::GameObject> completePanel{"completePanel"};
    // Shown for a second after each pick-up.
    kb::Ref<kb::GameObject> gemsEffact{"gemsEffact"};
    // Icons by kind, each with an Image: small, medium, large, extra-large gem, star.
    std::array<kb::Ref<kb::GameObject>, 5> gemsImages{
        kb::Ref<kb::GameObject>{"gemsImages"}, kb::Ref<kb::GameObject>{"gemsImages"},
        kb::Ref<kb::GameObject>{"gemsImages"}, kb::Ref<kb::GameObject>{"gemsImages"},
        kb::Ref<kb::GameObject>{"gemsImages"}};
    kb::Ref<kb::Text> gemsText{"gemsText"};
    kb::Ref<kb::Text> starText{"starText"};
    kb::Ref<kb::Text> GemsScoreText{"GemsScoreText"};
    int gems = 0;
    int star = 0;
    int scoreTotal = 0;
    int starTotal = 0;
    kb::Ref<SoundManager> soundManager{"soundManager"};

    // Hides icon `str` and the effect one second later.
    kb::Sequence setFalse(int str);
    // The verdict against scoreTotal and starTotal; called by name a second after the finish.
    void Complete();

  protected:
    void onStarted() override;
    void onTriggerEnter(const kb::Contact& contact) override;

  private:
    void pickUp(kb::GameObject& volume, int score, int stars, const char* popUp, int icon);
    void writeCounters();
    kb::Image& iconImage(int k) const;
};
