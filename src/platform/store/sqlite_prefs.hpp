#pragma once
// The device's preference store: values live in memory, changes are written behind to an SQLite file.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/store/memory_prefs.hpp"

namespace kb {

// Reads never touch the disk. Changed keys are remembered and written in one transaction by flush();
// StoreFlusher calls it within a second of a change and at pause, quit and scene changes.
//
// Saved progress is never given up for a passing fault. Only a file that SQLite itself finds damaged or
// not a database, confirmed by a second, read-only look, is moved aside (once) and replaced. A file that
// cannot be opened, read or written right now (permission, busy, locked, read-only, full, out of memory)
// is left as it is and tried again: read-only when that is all it allows, so the saved values still show.
// Until the saved values are read, a change never replaces a value the file holds: the file's value is
// kept (logged), except that updateInt() steps are repeated on it. Main thread only.
class SqlitePrefs final : public MemoryPrefs {
  public:
    static constexpr const char* kFileName = "prefs.sqlite3";

    enum class Access { ReadWrite, ReadOnly };

    // Opens or creates the database at `file` (and its directory) and loads every stored value. With
    // Access::ReadOnly the file is only read, and changes stay in memory: for a game that could not
    // make sure it is the only one on the folder.
    explicit SqlitePrefs(std::filesystem::path file, Access access = Access::ReadWrite);
    // Writes what is still pending.
    ~SqlitePrefs() override;
    SqlitePrefs(const SqlitePrefs&) = delete;
    SqlitePrefs& operator=(const SqlitePrefs&) = delete;

    void updateInt(std::string_view key, std::int32_t fallback,
                   const std::function<std::int32_t(std::int32_t)>& step) override;

    // Writes every pending change in one transaction; does nothing when nothing changed. While the saved
    // values are not read yet it tries to read them even with nothing to write. False when a change
    // could not be written (it stays pending), or a value was refused (it keeps its saved value).
    bool flush() override;

    // Something changed since the last successful write.
    bool dirty() const { return clearPending_ || !dirtyKeys_.empty(); }
    // The saved values have been read (or there were none): changes from now on are the player's.
    bool loaded() const { return loaded_; }
    // The file can be written now; false while it is unreachable or only readable.
    bool writable() const { return db_ != nullptr; }
    // flush() has something to do: a change to write, or saved values still to read.
    bool needsFlush() const { return dirty() || !loaded_; }
    // Transactions committed so far: a flush with nothing to write does not count.
    std::int64_t writeCount() const { return writes_; }
    const std::filesystem::path& file() const { return file_; }
    // Asked before the file is opened for writing: empty when this game may write it, else why not
    // (another game holds the folder now). The file is then only read.
    void setWriteGuard(std::function<std::string()> guard) { writeGuard_ = std::move(guard); }
    // The longest string value written from now on; a longer one is refused and keeps its saved value.
    void setMaxValueBytes(int bytes);

  protected:
    void changed(std::string_view key) override;
    void cleared() override;

  private:
    struct Connection;
    using Step = std::function<std::int32_t(std::int32_t)>;
    enum class Opened { Ok, ReadOnly, Damaged, Unavailable };

    Opened open(std::string& why);
    bool connect(std::string& why);
    bool moveAside(const std::string& why, const std::string& outcome);
    void adopt(std::map<std::string, PrefValue, std::less<>> stored);
    int write(std::string& why, std::vector<std::string>& refused);
    // After a write that found the file damaged, or removed or renamed under us (the player cleared the
    // data directory): starts a fresh file and marks every value for it.
    bool replaceFile(int rc, const std::string& why);
    void markAllDirty();

    std::filesystem::path file_;
    Access access_ = Access::ReadWrite;
    std::function<std::string()> writeGuard_;
    std::unique_ptr<Connection> db_;
    std::set<std::string, std::less<>> dirtyKeys_;
    bool clearPending_ = false;
    bool loaded_ = false;
    bool movedAside_ = false;
    bool reportedReadOnly_ = false;
    int maxValueBytes_ = -1;
    // Before the saved values are read: the updateInt() steps per key, and the keys set or deleted
    // outright, whose saved value wins.
    std::map<std::string, std::vector<Step>, std::less<>> pendingSteps_;
    std::set<std::string, std::less<>> setBeforeLoad_;
    bool inUpdate_ = false;
    int opened_ = 0;  // open attempts so far
    std::int64_t writes_ = 0;
    int failedWrites_ = 0;
};

// The store in the data directory (see dataDirectory()), ready for installPrefs().
std::shared_ptr<SqlitePrefs> openSqlitePrefs(
    std::optional<std::filesystem::path> dataDirOverride = std::nullopt,
    SqlitePrefs::Access access = SqlitePrefs::Access::ReadWrite);

}  // namespace kb
