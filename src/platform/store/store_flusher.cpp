#include "platform/store/store_flusher.hpp"

#include <algorithm>

#include "platform/store/sqlite_prefs.hpp"

namespace kb {
namespace {
constexpr Micros kMaxRetryDelay = toMicros(30.0);
}

StoreFlusher::StoreFlusher(Engine& engine, double writeBehindSeconds)
    : engine_(engine), delay_(toMicros(writeBehindSeconds)), retryDelay_(delay_) {}

void StoreFlusher::endOfFrame() {
    auto* store = dynamic_cast<SqlitePrefs*>(&prefs());
    if (!store || !store->needsFlush()) {
        due_.reset();
        retryDelay_ = delay_;
        return;
    }
    // Real time, so a paused time scale does not hold writes back. The change was made during this
    // frame, which began at realClock(); the frame ends about one frame length later, and the write
    // goes out in the last frame that ends before the deadline would pass.
    const Time& time = engine_.time();
    const Micros start = time.realClock();
    if (!due_) due_ = start + delay_;
    if (start + toMicros(time.unscaledDeltaTime()) < *due_) return;
    store->flush();
    if (!store->needsFlush()) {
        due_.reset();
        retryDelay_ = delay_;
        return;
    }
    due_ = start + retryDelay_;
    retryDelay_ = std::min(retryDelay_ * 2, kMaxRetryDelay);
}

void StoreFlusher::flushNow() {
    prefs().flush();
}

void StoreFlusher::sceneUnloading() {
    flushNow();
}
void StoreFlusher::sceneLoaded() {
    flushNow();
}

void StoreFlusher::applicationPaused(bool paused) {
    if (paused) flushNow();
}

void StoreFlusher::applicationQuitting() {
    flushNow();
}

void installStoreFlusher(Engine& engine) {
    if (engine.system<StoreFlusher>()) return;
    engine.addSystem(std::make_shared<StoreFlusher>(engine));
}

}  // namespace kb
