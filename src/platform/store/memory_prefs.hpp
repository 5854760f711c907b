#pragma once
// A preference store that keeps values in memory only: for tests, and the base of the SQLite store.

#include <map>
#include <variant>

#include "platform/store/prefs.hpp"

namespace kb {

using PrefValue = std::variant<std::int32_t, float, std::string>;

class MemoryPrefs : public PrefStore {
  public:
    std::int32_t getInt(std::string_view key, std::int32_t fallback = 0) const override;
    float getFloat(std::string_view key, float fallback = 0.0f) const override;
    std::string getString(std::string_view key, std::string_view fallback = "") const override;
    void setInt(std::string_view key, std::int32_t value) override;
    void setFloat(std::string_view key, float value) override;
    void setString(std::string_view key, std::string_view value) override;
    bool hasKey(std::string_view key) const override;
    void deleteKey(std::string_view key) override;
    void deleteAll() override;
    void updateInt(std::string_view key, std::int32_t fallback,
                   const std::function<std::int32_t(std::int32_t)>& step) override;

    const std::map<std::string, PrefValue, std::less<>>& values() const { return values_; }

  protected:
    // Called after every change of one key (set to a new value, or deleted).
    virtual void changed(std::string_view /*key*/) {}
    // Called after delete-all. Kept apart from changed() because "" is a valid key; the default still
    // reports it as changed("") for stores written before the split.
    virtual void cleared() { changed(""); }
    std::map<std::string, PrefValue, std::less<>> values_;

  private:
    void set(std::string_view key, PrefValue value);
};

}  // namespace kb
