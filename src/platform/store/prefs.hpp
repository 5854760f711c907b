#pragma once
// The preference store: 32-bit ints, 32-bit floats and strings under case-sensitive keys.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace kb {

class PrefStore {
  public:
    virtual ~PrefStore() = default;

    // A missing key, or one stored with another type, reads as the default.
    virtual std::int32_t getInt(std::string_view key, std::int32_t fallback = 0) const = 0;
    virtual float getFloat(std::string_view key, float fallback = 0.0f) const = 0;
    virtual std::string getString(std::string_view key, std::string_view fallback = "") const = 0;
    virtual void setInt(std::string_view key, std::int32_t value) = 0;
    virtual void setFloat(std::string_view key, float value) = 0;
    virtual void setString(std::string_view key, std::string_view value) = 0;
    virtual bool hasKey(std::string_view key) const = 0;
    virtual void deleteKey(std::string_view key) = 0;
    virtual void deleteAll() = 0;
    // Replaces an int with step(current) in one go, for values the game changes by an amount (cash).
    // A store that has not read its saved values yet keeps the step and repeats it on the saved value
    // once it has, so neither the change nor the saved value is lost.
    virtual void updateInt(std::string_view key, std::int32_t fallback,
                           const std::function<std::int32_t(std::int32_t)>& step) = 0;
    // Writes what changed to the device, if it keeps anything there; false when something could not be.
    virtual bool flush() { return true; }
};

// The store of this process. Until one is installed it is an in-memory store.
PrefStore& prefs();
// Installs a store and returns the previous one.
std::shared_ptr<PrefStore> installPrefs(std::shared_ptr<PrefStore> store);

// Whoever shows a stored value (the menu's balance) hears when a store that could not read its file at
// start has read it since: what it showed may have changed under it. Listeners last for the process.
void onSavedValuesRead(std::function<void()> listener);
// Called by such a store once it has taken the saved values in.
void savedValuesRead();

}  // namespace kb
