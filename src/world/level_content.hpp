#pragma once
// What a plan places along its road when the layout starts: pick-ups, props and the finish, in the
// frame of the layout's "Spawn".

#include "platform/core/game_object.hpp"
#include "world/level_plan.hpp"

namespace content {

// Places `plan`'s pick-ups and props under `level` and its finish under `finishParent` (or `level`);
// `canvas` takes the widgets of turntables and countdowns.
void placeLevelContent(kb::GameObject& level, const LevelPlan& plan, kb::GameObject* finishParent,
                       kb::GameObject* canvas);

}  // namespace content
