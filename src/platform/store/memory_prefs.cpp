/*
 * Keeps the process-wide store and its listeners in one function-local static, and implements the
 * in-memory store over a map of typed values. The typed setters go through set(), which calls the
 * changed() hook only when a value differs. The hooks run after the map is updated, so a derived
 * store can look up the new state by key.
 */
#include "platform/store/memory_prefs.hpp"

#include <vector>

#include "platform/core/log.hpp"

namespace kb {

namespace {
struct ProcessPrefs {
    // Destroyed after the store, whose last flush may still call them.
    std::vector<std::function<void()>> listeners;
    std::shared_ptr<PrefStore> store = std::make_shared<MemoryPrefs>();
};

ProcessPrefs& process() {
    // The store installed here is destroyed at exit and may still write and report then, so the log's
    // sink must be set up first: statics go in the reverse order of their construction.
    static const bool logFirst = (log::setSink(log::setSink(nullptr)), true);
    static ProcessPrefs prefs;
    (void)logFirst;
    return prefs;
}

std::shared_ptr<PrefStore>& current() {
    return process().store;
}
}  // namespace

void onSavedValuesRead(std::function<void()> listener) {
    if (listener) process().listeners.push_back(std::move(listener));
}

void savedValuesRead() {
    const auto listeners = process().listeners;  // a listener may add another
    // A listener added during this loop is first called on the next round.
    for (const auto& listener : listeners) listener();
}

PrefStore& prefs() {
    return *current();
}

// A null store installs a fresh, empty MemoryPrefs, so prefs() still has something to refer to.
// References from earlier prefs() calls stay with the old store and last only while someone owns
// it.
std::shared_ptr<PrefStore> installPrefs(std::shared_ptr<PrefStore> store) {
    auto old = current();
    current() = store ? std::move(store) : std::make_shared<MemoryPrefs>();
    return old;
}

std::int32_t MemoryPrefs::getInt(std::string_view key, std::int32_t fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    // Nothing is converted: a stored float 2.0 read here gives the fallback, not 2.
    const auto* v = std::get_if<std::int32_t>(&it->second);
    return v ? *v : fallback;
}

float MemoryPrefs::getFloat(std::string_view key, float fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    const auto* v = std::get_if<float>(&it->second);
    return v ? *v : fallback;
}

std::string MemoryPrefs::getString(std::string_view key, std::string_view fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::string(fallback);
    const auto* v = std::get_if<std::string>(&it->second);
    return v ? *v : std::string(fallback);
}

// The comparison includes the type: int 1 over a stored float 1.0 is a change, int 1 over int 1 is
// not.
void MemoryPrefs::set(std::string_view key, PrefValue value) {
    auto it = values_.find(key);
    if (it == values_.end()) {
        values_.emplace(std::string(key), std::move(value));
    } else if (it->second == value) {
        return;  // nothing changed, nothing to write
    } else {
        it->second = std::move(value);
    }
    changed(key);
}

void MemoryPrefs::setInt(std::string_view key, std::int32_t value) {
    set(key, value);
}
void MemoryPrefs::setFloat(std::string_view key, float value) {
    set(key, value);
}
void MemoryPrefs::setString(std::string_view key, std::string_view value) {
    set(key, std::string(value));
}

bool MemoryPrefs::hasKey(std::string_view key) const {
    return values_.find(key) != values_.end();
}

void MemoryPrefs::deleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it == values_.end()) return;
    values_.erase(it);
    changed(key);
}

void MemoryPrefs::updateInt(std::string_view key, std::int32_t fallback,
                            const std::function<std::int32_t(std::int32_t)>& step) {
    // With fallback 100 and a step adding 50, a missing key becomes 150. A step that returns the
    // stored value reports no change.
    setInt(key, step(getInt(key, fallback)));
}

void MemoryPrefs::deleteAll() {
    values_.clear();
    // Called even when the map was already empty, since a derived store may have saved values it
    // has not read yet.
    cleared();
}

}  // namespace kb
