#pragma once
// The game's scene list, in build order. The first scene is the boot scene.

namespace kb {
class Engine;
}

namespace content {

inline constexpr const char* kBootScene = "Boot";

struct GameplayOptions;

// The level as the game ships it; without `guidance` it has none of the player's aids (views, lamps,
// arrow, readouts, goals), which must leave what the level does exactly as it is.
GameplayOptions shippedGameplayOptions(bool guidance = true);

// Registers every scene of the game with the engine's scene list.
void registerScenes(kb::Engine& engine);

}  // namespace content
