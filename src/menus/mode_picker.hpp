#pragma once
// The first menu's mode picker, and small helpers of the progression panels: labels that follow the
// cash and the store, and a camera shown with its panel.

#include <string>
#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/ref.hpp"
#include "platform/ui/widgets.hpp"

class SoundManager;
class Store;

// One button per game mode (0 bus, 1 monster truck, 2 mini truck, 3 truck with trailer). Picking one
// stores it as the mode and loads the menu again, so every panel shows that mode's vehicles and levels.
class ModePicker : public kb::Component {
  public:
    // The buttons' images by mode: the current mode's shows selectedSprite.
    std::vector<kb::Ref<kb::Image>> modeButtons;
    kb::SpriteRef selectedSprite;
    kb::SpriteRef normalSprite;
    kb::Ref<SoundManager> soundmanager{"soundmanager"};

    void selectMode(int mode);

  protected:
    void onEnabled() override;

  private:
    void highlight(int mode);
};

// Shows the stored cash, following every change.
class CashLabel : public kb::Component {
  public:
    kb::Ref<kb::Text> text{"text"};
    std::string prefix;

  protected:
    void onEnabled() override;
    void onFrame() override;

  private:
    int shown_ = -1;
};

// Shows the name of the vehicle the store shows, and whether the player owns it.
class StoreCaption : public kb::Component {
  public:
    kb::Ref<Store> store{"store"};
    kb::Ref<kb::Text> nameText{"nameText"};
    kb::Ref<kb::Text> stateText{"stateText"};
    std::vector<std::string> names;

  protected:
    void onFrame() override;
};

// Switches a camera object on while this panel shows and off when it hides, for panels that look at
// a 3D view of their own.
class PanelCamera : public kb::Component {
  public:
    kb::Ref<kb::GameObject> camera{"camera"};

  protected:
    void onEnabled() override;
    void onDisabled() override;
};

// On the garage panel: shows the chosen vehicle's model when the panel opens, so the garage entered
// straight from the first menu shows the vehicle chosen last, as the bus selection does.
class GarageView : public kb::Component {
  public:
    kb::Ref<kb::GameObject> vehicleObj{"vehicleObj"};
    std::vector<kb::Ref<kb::GameObject>> models;

  protected:
    void onEnabled() override;
};

// Colours the paint buttons' swatches with the chosen vehicle's own paints (by paint id), so a player
// sees what each paint looks like before choosing it.
class PaintSwatches : public kb::Component {
  public:
    std::vector<std::vector<kb::Color>> paints;  // by vehicle index, then paint id
    std::vector<kb::Ref<kb::Image>> swatches;    // by paint id

  protected:
    void onLateFrame() override;
};
