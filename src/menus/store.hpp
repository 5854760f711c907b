#pragma once
// The vehicle store panel: the current mode's vehicles one at a time, with model, card strip, ratings,
// prices and buy, or select for an owned vehicle, which opens level selection.

#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/math.hpp"
#include "platform/core/ref.hpp"
#include "platform/core/sequence.hpp"
#include "platform/ui/widgets.hpp"

class SoundManager;

class Store : public kb::Component {
  public:
    // The sliding strip of vehicle cards.
    kb::Ref<kb::GameObject> CarSlidPanel{"CarSlidPanel"};
    // One model per vehicle; its length is the number of vehicles. The lists below follow its order.
    std::vector<kb::Ref<kb::GameObject>> CarsModel;
    std::vector<int> enginPower;
    std::vector<int> breakPower;
    std::vector<int> accelerationPower;
    std::vector<int> carCashPrice;
    // Shown only; there is no gold balance to pay from.
    std::vector<int> carGoldPrice;
    // The strip's x that centres each vehicle's card.
    std::vector<float> sliderPositions;
    kb::Ref<kb::Image> enginSlider{"enginSlider"};
    kb::Ref<kb::Image> breakeSlider{"breakeSlider"};
    kb::Ref<kb::Image> accelerationSlider{"accelerationSlider"};
    int index = 0;
    kb::Ref<kb::GameObject> purchasePanel{"purchasePanel"};
    kb::Ref<kb::GameObject> errorPannel{"errorPannel"};
    kb::Ref<kb::GameObject> mainCamera{"mainCamera"};
    kb::Ref<kb::GameObject> selectButton{"selectButton"};
    kb::Ref<kb::Text> totalCashText{"totalCashText"};
    kb::Ref<kb::Text> totalGoldText{"totalGoldText"};
    kb::Ref<kb::Button> nextBtn{"nextBtn"};
    kb::Ref<kb::Button> previousBtn{"previousBtn"};
    kb::Ref<SoundManager> soundmanager{"soundmanager"};
    std::vector<kb::Ref<kb::Image>> allCarsBtnImage;
    kb::SpriteRef hoverImageBtn;
    kb::SpriteRef normalImageBtn;
    kb::Vec3 end{0.0f};
    kb::Ref<kb::GameObject> BGCamera{"BGCamera"};
    kb::Ref<kb::GameObject> levelPanel{"levelPanel"};

    // Shows vehicle CarIndex; the cards call it with their own index.
    void SelectedCar(int CarIndex);
    // -1 the previous vehicle, 1 the next, anything else the current one again.
    void nextCarShow(int BtnType);
    void Buy();
    // Takes the shown vehicle and opens level selection.
    void loadLevel();
    // The error panel's way back: the store again, on the vehicle the player tried to buy.
    void backFromError();

    // Slides objectToMove's layout rectangle to the local position (end_x, end_y, end_z).
    kb::Sequence lerpCourten(float end_x, float end_y, float end_z, kb::Ref<kb::GameObject> objectToMove,
                             float speed);

    int vehicleCount() const { return static_cast<int>(CarsModel.size()); }

  protected:
    void onEnabled() override;
};
