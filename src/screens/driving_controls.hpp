#pragma once
// The level's on-screen driving controls, along the bottom edge: the steering wheel or the two arrow
// buttons on the left (as the settings choose), the brake and accelerator pedals on the right with the
// reverse lamp and the horn between. The keyboard and a game controller drive through them too.

#include <vector>

#include "platform/core/engine.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/ref.hpp"
#include "platform/ui/pointer.hpp"
#include "platform/ui/widgets.hpp"

class SoundManager;

namespace kb {
class VehicleTouchInput;
class SteeringWheel;
}  // namespace kb

namespace content {

struct DrivingControls {
    kb::Ref<kb::GameObject> root;  // "MobileControls"
    kb::Ref<kb::VehicleTouchInput> input;
    kb::Ref<kb::SteeringWheel> wheel;
    kb::Ref<kb::GameObject> arrows;
    kb::Ref<kb::HoldButton> left;
    kb::Ref<kb::HoldButton> right;
    kb::Ref<kb::HoldButton> accelerator;
    kb::Ref<kb::HoldButton> brake;
    kb::Ref<kb::GameObject> reverseLamp;
    kb::Ref<kb::Button> horn;
};

// Builds "MobileControls" under the canvas from its screen file; the vehicles are those of the level, by
// vehicle index.
DrivingControls buildDrivingControls(kb::Engine& engine, kb::GameObject& canvas,
                                     const std::vector<kb::Ref<kb::GameObject>>& vehicles,
                                     const kb::Ref<SoundManager>& sound);

}  // namespace content
