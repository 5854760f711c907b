#pragma once
// SIGTERM, SIGINT and SIGHUP end the game as quitting does: the store writes what it holds first.

#include "platform/core/engine.hpp"

namespace kb {

// Installs the handlers (they only set a flag) and a system that quits the engine at the end of the
// frame in which a signal arrived. Both frame loops stop on engine.quitRequested().
void watchQuitSignals(Engine& engine);

// The signal that arrived, or 0.
int quitSignal();

}  // namespace kb
