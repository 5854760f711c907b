#pragma once
// The minimap: a top-down camera over the vehicle the game says it drives, drawn on its own canvas.
// The game switches the canvas on and off; the zoom height lasts across runs in the preference store.

#include <functional>
#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/ref.hpp"
#include "platform/ui/widgets.hpp"

namespace kb {

class Minimap : public Component {
  public:
    static constexpr const char* kHeightKey = "MinimapCameraHeight";

    // The vehicles it can follow and which of them: the game gives the index (its chosen vehicle).
    std::vector<Ref<GameObject>> vehicles;
    std::function<int()> vehicleIndex;
    // The drawing surface; taken from the own object when not set.
    Ref<Canvas> canvas{"Minimap.canvas"};
    // A widget on the map's canvas whose rectangle the map fills; unset, the window picks a corner.
    Ref<GameObject> frame;
    // The object of the map's camera; moved above the followed vehicle after every frame.
    Ref<GameObject> mapCamera;
    // Height used until the player zooms (then the stored one).
    float configuredHeight = 60.0f;
    float minHeight = 20.0f;
    float maxHeight = 200.0f;
    float zoomStep = 10.0f;

    void setCanvasEnabled(bool on);
    bool canvasEnabled() const;
    float height() const { return height_; }
    // Limited to minHeight..maxHeight and stored.
    void setHeight(float height);
    void zoomIn() { setHeight(height_ - zoomStep); }
    void zoomOut() { setHeight(height_ + zoomStep); }
    // The vehicle followed now, or none (index outside the list, vehicle gone).
    GameObject* followed() const;

  protected:
    void onCreated() override;
    void onLateFrame() override;

  private:
    float height_ = 60.0f;
};

}  // namespace kb
