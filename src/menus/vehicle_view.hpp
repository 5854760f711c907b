#pragma once
// The menu's vehicle view (the bus selection and the garage): dragging across the screen turns its
// camera round the bus. The drag area is there only while the view's camera is on.

#include "platform/core/component.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/math.hpp"
#include "platform/core/ref.hpp"
#include "platform/ui/pointer.hpp"

class VehicleViewDrag : public kb::PointerHandler {
  public:
    kb::Ref<kb::GameObject> camera{"VehicleViewDrag.camera"};
    kb::Vec3 target{0.0f, 1.6f, 0.0f};
    float distance = 24.0f;
    float height = 7.0f;
    float yawDegrees = 225.0f;
    float degreesPerPixel = 0.4f;

    // Places the camera on its circle round the target, looking at it.
    void place();

  protected:
    void onPointerDown(const kb::PointerEvent& e) override;
    void onPointerDrag(const kb::PointerEvent& e) override;

  private:
    float lastX_ = 0.0f;
};

// On the view's camera: shows the drag area while the camera is on.
class VehicleViewCamera : public kb::Component {
  public:
    kb::Ref<VehicleViewDrag> drag;

  protected:
    void onEnabled() override;
    void onDisabled() override;
};
