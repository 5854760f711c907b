#pragma once
// The game's scene list, in build order. The first scene is the boot scene.

namespace kb {
class Engine;
}

namespace content {

inline constexpr const char* kBootScene = "Boot";

// Registers every scene of the game with the engine's scene list.
void registerScenes(kb::Engine& engine);

}  // namespace content
