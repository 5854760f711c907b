#pragma once
// Parts every vehicle look shares, shaped by the vehicle's VehicleShape: tyres with spokes on the
// wheel objects (so their spin and steering read), a drawn second rear axle, side mirrors and lights.

#include <string>

#include "platform/core/component.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/math.hpp"
#include "platform/core/ref.hpp"
#include "platform/vehicle/vehicle_file.hpp"

namespace content {

// One tyre on `wheel`, its axle along the wheel's x and `out` metres along it, with crossed spokes on
// the hub that show its turning.
kb::GameObject* addTyre(kb::GameObject& wheel, const std::string& name, float out, float diameter,
                        float width);

// Tyres on the vehicle's four wheel objects, and the extra pair behind the rear axle when the shape
// asks for six wheels.
void addTyres(kb::GameObject& vehicle, float wheelRadius, const kb::VehicleShape& shape);

// Mirrors on arms reaching out from both front corners: `side` half the body's width, `y` their height,
// `z` how far forward.
void addMirrors(kb::GameObject& look, float side, float y, float z);

// Head and tail lights in the shape's colours on both sides, `nose` half the body's length.
void addLights(kb::GameObject& look, const kb::VehicleShape& shape, kb::Vec2 size, float side, float y,
               float nose);

// Poses a drawn wheel behind a rear wheel object each frame: the same turn, `spacing` metres back.
class TrailingWheel final : public kb::Component {
  public:
    kb::Ref<kb::GameObject> lead{"TrailingWheel.lead"};
    float spacing = 1.3f;

  protected:
    void onLateFrame() override;
};

}  // namespace content
