#pragma once
// What the boot scene starts for the rest of the run that leads out of the game: the more-games cache
// with the remote configuration fetch, and the update prompt with its panel.

namespace kb {
class Engine;
}

namespace content {

// Both objects survive scene changes; the boot scene is entered once per run, so there is one of each.
void addOutboundServices(kb::Engine& e);

}  // namespace content
