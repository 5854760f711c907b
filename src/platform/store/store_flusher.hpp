#pragma once
// The engine system that writes the preference store behind the game: within a second of a change, and
// at pause, quit and scene changes.

#include <optional>

#include "platform/core/engine.hpp"

namespace kb {

// Calls prefs().flush() at every moment the game may be left (pause, quit, scene change) and, for an
// SQLite store with pending changes, at the end of the frame that ends a second after the change; a
// store that could not read its saved values yet is tried on the same schedule. Frames without
// pending changes never write. A failed write is retried after 1 s, then
// after twice as long each time up to 30 s, so a full disk does not fill the log.
class StoreFlusher final : public EngineSystem {
  public:
    explicit StoreFlusher(Engine& engine, double writeBehindSeconds = 1.0);

    void endOfFrame() override;
    void sceneUnloading() override;
    void sceneLoaded() override;
    void applicationPaused(bool paused) override;
    void applicationQuitting() override;

  private:
    void flushNow();

    Engine& engine_;
    Micros delay_;
    Micros retryDelay_;
    std::optional<Micros> due_;
};

// Adds the flusher to `engine` once.
void installStoreFlusher(Engine& engine);

}  // namespace kb
