#pragma once
// The garage: the bus selection panel (owned vehicles open), the paint buttons and play button with the
// rotation of environment scenes, and the paint of a vehicle model swapped into its material slots.

#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/ref.hpp"
#include "platform/core/sequence.hpp"
#include "platform/media/render_model.hpp"
#include "platform/ui/widgets.hpp"

// The environment scenes the garage's play button visits in turn ("SceneNo" 0..3).
inline constexpr const char* kEnvironmentScenes[4] = {"Day", "Night", "Autumn", "Snow"};

class busSelection : public kb::Component {
  public:
    // One button, lock icon and garage model per vehicle index; authored locked.
    std::vector<kb::Ref<kb::Button>> buses;
    std::vector<kb::Ref<kb::GameObject>> locks;
    std::vector<kb::Ref<kb::GameObject>> busModel;
    kb::Ref<kb::GameObject> garagePanel{"garagePanel"};
    kb::Ref<kb::GameObject> infoPanel{"infoPanel"};
    kb::Ref<kb::GameObject> BGCamera{"BGCamera"};
    kb::Ref<kb::GameObject> drageCamera{"drageCamera"};
    kb::Ref<kb::GameObject> vehicleObj{"vehicleObj"};
    kb::SpriteRef unlockedSprite;

    void selectBus(int id);
    // Bound to the locked buses.
    void lockClickInfo();

  protected:
    void onEnabled() override;
};

class garegeTexture : public kb::Component {
  public:
    // The images of the paint 0 and paint 1 buttons, and their sprites when chosen and when not.
    kb::Ref<kb::Image> skin1{"skin1"};
    kb::Ref<kb::Image> skin2{"skin2"};
    kb::SpriteRef skin1Enable;
    kb::SpriteRef skin1Disable;
    kb::SpriteRef skin2Enable;
    kb::SpriteRef skin2Disable;
    kb::Ref<kb::GameObject> loading{"loading"};
    kb::Ref<kb::GameObject> soundBG{"soundBG"};

    // Shows which paint the chosen vehicle has.
    void UpdateBTN();
    void changeBusTexture(int texture);
    // The play button: loading panel, music off, the next environment scene 5 s later.
    void loadScene();

    kb::Sequence loadNextScene();

  protected:
    void onEnabled() override;

  private:
    void showPaint(int paint);
};

class busTexture : public kb::Component {
  public:
    // The painted model that became active last.
    static inline kb::Ref<busTexture> instance{"busTexture.instance"};
    // Mesh objects and, for each, the slot of its material list that takes the paint.
    std::vector<kb::Ref<kb::GameObject>> mesh;
    std::vector<int> metrialIndex;
    // Paint materials by paint id.
    std::vector<kb::MaterialRef> MetrialTaxture;
    std::vector<kb::MaterialRef> mat;

    // Paints with textureId and records it as busid's paint.
    void changeTexture(int textureId, int busid);
    // Paints with textureId and records nothing (a model showing a stored paint).
    void paint(int textureId);

  protected:
    void onEnabled() override;
    void onDestroyed() override;
};
