#pragma once
// What the menus add to the level scene: the on-screen driving controls, the fail panel's message for
// each reason, the back key that pauses and resumes, the percentage on the loading panel, and the
// screen set-up.

namespace content {

struct GameplayOptions;

// Must be added before the pick-up content, which builds on the controls it finds.
void addLevelMenuContent(GameplayOptions& options);

// The fail panel's messages, by GlobalConstant::failReason.
inline constexpr const char* kFailMessages[3] = {
    "Your score stayed below the target",
    "You missed a star on the route",
    "Too many collisions",
};

}  // namespace content
