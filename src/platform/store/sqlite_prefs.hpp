#pragma once
// The device's preference store: values live in memory, changes are written behind to an SQLite file.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "platform/store/memory_prefs.hpp"

namespace kb {

// Reads never touch the disk. Changed keys are remembered and written in one transaction by flush();
// StoreFlusher calls it within a second of a change and at pause, quit and scene changes. A file that is
// not a readable database is moved aside (logged) and replaced by a fresh one; a write that fails is
// logged and the changes stay pending for the next flush. Main thread only.
class SqlitePrefs final : public MemoryPrefs {
  public:
    static constexpr const char* kFileName = "prefs.sqlite3";

    // Opens or creates the database at `file` (and its directory) and loads every stored value.
    explicit SqlitePrefs(std::filesystem::path file);
    // Writes what is still pending.
    ~SqlitePrefs() override;
    SqlitePrefs(const SqlitePrefs&) = delete;
    SqlitePrefs& operator=(const SqlitePrefs&) = delete;

    // Writes every pending change in one transaction; does nothing when nothing changed.
    void flush() override;

    // Something changed since the last successful write.
    bool dirty() const { return clearPending_ || !dirtyKeys_.empty(); }
    // Transactions committed so far: a flush with nothing to write does not count.
    std::int64_t writeCount() const { return writes_; }
    const std::filesystem::path& file() const { return file_; }

  protected:
    void changed(std::string_view key) override;
    void cleared() override;

  private:
    struct Connection;
    enum class Opened { Ok, Unreadable, Unavailable };

    Opened open(std::string& why);
    bool connect(std::string& why);
    bool moveAside(const std::string& why, const std::string& outcome);
    void adopt(const std::map<std::string, PrefValue, std::less<>>& stored);
    int write(std::string& why);
    // After a write that found the file damaged, or removed or renamed under us (the player cleared the
    // data directory): starts a fresh file and marks every value for it.
    bool replaceFile(int rc, const std::string& why);
    void markAllDirty();

    std::filesystem::path file_;
    std::unique_ptr<Connection> db_;
    std::set<std::string, std::less<>> dirtyKeys_;
    bool clearPending_ = false;
    std::int64_t writes_ = 0;
    int failedWrites_ = 0;
};

// The store in the data directory (see dataDirectory()), ready for installPrefs().
std::shared_ptr<SqlitePrefs> openSqlitePrefs(
    std::optional<std::filesystem::path> dataDirOverride = std::nullopt);

}  // namespace kb
