#pragma once
// The boot scene: the game's title and a bar that fills while the boot step waits to load the menu.

namespace kb {
class Engine;
}

namespace content {

void buildBootScene(kb::Engine& engine);

}  // namespace content
