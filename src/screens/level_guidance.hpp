#pragma once
// The level's guidance, added to the gameplay scene by one hook: the camera views and their button,
// the bay's lamps and hold ring, the arrow to the next stop, speed and gear, reverse lights, the goals
// card, the complete panel's summary and a preview of the finish. None of it changes what the level does.

namespace content {

struct GameplayOptions;

// Must come after the pick-up content (it reads the HUD counters and the complete panel).
void addLevelGuidance(GameplayOptions& options);

}  // namespace content
