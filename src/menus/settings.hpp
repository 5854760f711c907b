#pragma once
// The settings panel: which on-screen control steers (wheel, arrows or tilt), and the music and sound
// switches. Sound acts through the master volume, which lasts for the run; music switches the menu's
// music object.

#include "platform/core/component.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/ref.hpp"
#include "platform/ui/widgets.hpp"
#include "state/store_keys.hpp"

class ControllSelection : public kb::Component {
  public:
    static constexpr const char* kControlTypeKey = keys::controlType.name;

    kb::Ref<kb::Button> wheel{"wheel"};
    kb::Ref<kb::Button> arrow{"arrow"};
    kb::Ref<kb::Button> tilt{"tilt"};
    kb::SpriteRef wheelSpriteDisable;
    kb::SpriteRef arrowSpriteDisable;
    kb::SpriteRef tiltSpriteDisable;
    kb::SpriteRef wheelSpriteEnalbe;
    kb::SpriteRef arrowSpriteEnalbe;
    kb::SpriteRef tiltSpriteEnalbe;
    kb::Ref<kb::GameObject> music{"music"};
    kb::Ref<kb::GameObject> musicOnOff{"musicOnOff"};
    kb::Ref<kb::GameObject> soundOnOff{"soundOnOff"};
    kb::SpriteRef musicOffSprite;
    kb::SpriteRef musicOnSprite;
    kb::SpriteRef soundOffSprite;
    kb::SpriteRef soundOnSprite;

    // Bound to the three control buttons with 0, 1 and 2.
    void SelectControl(int id);
    void gameMusic();
    void gameSound();

  protected:
    void onStarted() override;

  private:
    void showControl();
};
