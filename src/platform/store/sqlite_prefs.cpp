/*
 * Keeps preferences in memory and saves the changed ones to a SQLite file. Changes are only noted
 * at first; flush connects if needed and hands the noted keys to write as one transaction. open
 * reads the file before it prepares it for writing, and adopt merges what was read with changes
 * made before loading. A damaged file is moved aside once per run and a fresh one filled from
 * memory. db_ is set only by an open that can write, and loaded_ stays true once saved values have
 * been taken in.
 */
#include "platform/store/sqlite_prefs.hpp"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <limits>

#include "platform/core/log.hpp"
#include "platform/store/data_dir.hpp"
#include "platform/store/sqlite_file.hpp"

namespace kb {
using namespace sqlite_file;

// An open database and its prepared statements. The pointers start null, which SQLite ignores when
// finalising and closing, so one that failed halfway through open can still be destroyed.
struct SqlitePrefs::Connection {
    sqlite3* db = nullptr;
    sqlite3_stmt* begin = nullptr;
    sqlite3_stmt* commit = nullptr;
    sqlite3_stmt* rollback = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* remove = nullptr;
    sqlite3_stmt* removeAll = nullptr;
    sqlite3_stmt* select = nullptr;

    Connection() = default;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection() {
        for (sqlite3_stmt* s : {begin, commit, rollback, upsert, remove, removeAll, select})
            sqlite3_finalize(s);
        sqlite3_close_v2(db);
    }

    int prepareWrites(std::string& why) {
        // IMMEDIATE takes the write lock at once, so a busy file shows at BEGIN and not halfway
        // through the changes.
        int rc = prepare(db, "BEGIN IMMEDIATE", &begin);
        if (rc == SQLITE_OK) rc = prepare(db, "COMMIT", &commit);
        if (rc == SQLITE_OK) rc = prepare(db, "ROLLBACK", &rollback);
        if (rc == SQLITE_OK)
            rc = prepare(db,
                         "INSERT INTO prefs(key, type, value) VALUES(?1, ?2, ?3) "
                         "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value",
                         &upsert);
        if (rc == SQLITE_OK) rc = prepare(db, "DELETE FROM prefs WHERE key = ?1", &remove);
        if (rc == SQLITE_OK) rc = prepare(db, "DELETE FROM prefs", &removeAll);
        if (rc == SQLITE_OK) rc = prepare(db, "SELECT key, type, value FROM prefs WHERE key = ?1", &select);
        return rc == SQLITE_OK ? rc : failure(db, rc, why);
    }
    std::string error() const { return sqlite3_errmsg(db); }

    // What the file holds under `key` now: none when it holds nothing there, or cannot be read.
    std::optional<std::optional<PrefValue>> stored(const std::string& key) {
        // The outer optional is empty when the read failed; the inner one is empty when the file
        // has no such key, or a value readValue does not accept.
        std::optional<std::optional<PrefValue>> out;
        if (bindText(select, 1, key) == SQLITE_OK) {
            const int rc = sqlite3_step(select);
            if (rc == SQLITE_ROW) out.emplace(readValue(select));
            if (rc == SQLITE_DONE) out.emplace(std::nullopt);
        }
        sqlite3_reset(select);
        sqlite3_clear_bindings(select);
        return out;
    }
};

SqlitePrefs::SqlitePrefs(std::filesystem::path file, Access access)
    : file_(std::move(file)), access_(access) {
    std::string why;
    if (connect(why) || loaded_) return;
    log::error("prefs: cannot open " + quoted(file_) + " (" + why +
               "); the saved progress cannot be read yet, so the game shows default values and progress is "
               "not being saved; it tries again in a moment and leaves the file as it is");
}

SqlitePrefs::~SqlitePrefs() {
    if (dirty()) flush();
}

void SqlitePrefs::setMaxValueBytes(int bytes) {
    // Kept for connections opened later. A value above the limit gives SQLITE_TOOBIG, which write
    // counts as refused.
    maxValueBytes_ = bytes;
    if (db_ && bytes >= 0) sqlite3_limit(db_->db, SQLITE_LIMIT_LENGTH, bytes);
}

SqlitePrefs::Opened SqlitePrefs::open(std::string& why) {
    db_.reset();
    why.clear();
    std::error_code ec;
    if (file_.has_parent_path()) std::filesystem::create_directories(file_.parent_path(), ec);
    if (ec) {
        why = "cannot create " + quoted(file_.parent_path()) + ": " + ec.message();
        return Opened::Unavailable;
    }

    // Nothing may change the file before it is known to be ours: it could be moved aside yet.
    const int busyMs = opened_++ == 0 ? kOpenBusyMs : kWriteBusyMs;
    // Local until everything has worked, so db_ never holds a half-prepared connection.
    auto c = std::make_unique<Connection>();
    StoredValues stored;
    LoadReport report;
    // Opened for writing, a write-protected file would open read-only without a word and leave a
    // shared-memory file as protected as itself, which keeps later writers read-only too.
    const bool exists = std::filesystem::exists(file_, ec);
    // The branches that do not open the file leave rc at this, which leads past the damage check
    // to the read-only attempt below.
    int rc = SQLITE_READONLY;
    if (access_ == Access::ReadOnly) {
        why = "this game could not make sure it is the only one on the folder";
    } else if (std::string refused = writeGuard_ ? writeGuard_() : std::string(); !refused.empty()) {
        why = refused;
    } else if (exists && faccessat(AT_FDCWD, file_.c_str(), W_OK, AT_EACCESS) != 0) {
        why = "the file is read-only";
    } else if ((rc = sqlite3_open_v2(file_.c_str(), &c->db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                                     nullptr)) == SQLITE_OK) {
        sqlite3_extended_result_codes(c->db, 1);
        sqlite3_busy_timeout(c->db, busyMs);
        // Reading comes first because useSafeJournal already writes: it may switch the journal
        // mode and create the table.
        rc = readAll(c->db, stored, report, why);
        if (rc == SQLITE_OK) rc = useSafeJournal(c->db, why);
        if (rc == SQLITE_OK) rc = c->prepareWrites(why);
        if (rc == SQLITE_OK && sqlite3_db_readonly(c->db, "main") == 1) {
            rc = SQLITE_READONLY;
            why = "the file is read-only";
        }
    } else {
        failure(c->db, rc, why);
    }

    if (rc == SQLITE_OK) {
        sqlite3_busy_timeout(c->db, kWriteBusyMs);
        if (maxValueBytes_ >= 0) sqlite3_limit(c->db, SQLITE_LIMIT_LENGTH, maxValueBytes_);
        db_ = std::move(c);
        reportSkipped(report, file_);
        adopt(std::move(stored));
        return Opened::Ok;
    }
    c.reset();
    if (isCorruption(rc)) return confirmedDamaged(file_, busyMs, why) ? Opened::Damaged : Opened::Unavailable;
    // Another process is writing: reading now would wait as long again. Nothing there to read, or read
    // already: only the writing is missing.
    if (isBusy(rc) || loaded_ || !exists) return Opened::Unavailable;

    // Only writing may be what fails (permission, a read-only folder or disk, a full disk): the saved
    // values can still be shown.
    std::string readWhy;
    stored.clear();
    const int ro = readOnly(file_, busyMs, &stored, report, readWhy);
    if (ro == SQLITE_OK) {
        reportSkipped(report, file_);
        adopt(std::move(stored));
        return Opened::ReadOnly;
    }
    if (isCorruption(ro)) {
        why = readWhy;
        return Opened::Damaged;
    }
    why += "; reading it alone gives: " + readWhy;
    return Opened::Unavailable;
}

// True only with a connection that can write. A file that can just be read fills the values and
// still returns false.
bool SqlitePrefs::connect(std::string& why) {
    Opened result = open(why);
    if (result == Opened::Damaged) {
        // Once per run: a fresh file found damaged again is a fault of the device, not of this file.
        if (movedAside_) {
            why += "; a damaged file was moved aside already, this one is left as it is";
            return false;
        }
        if (!moveAside(why, "the game goes on with the values it has")) return false;
        movedAside_ = true;
        result = open(why);
        // Whatever is already in memory belongs in the fresh file.
        if (result == Opened::Ok) markAllDirty();
    }
    if (result == Opened::ReadOnly && !reportedReadOnly_) {
        reportedReadOnly_ = true;
        log::warning("prefs: " + quoted(file_) + " can only be read (" + why +
                     "); the saved progress is shown, but progress will not be saved until the file can be "
                     "written again");
    }
    if (result == Opened::Ok) reportedReadOnly_ = false;
    return result == Opened::Ok;
}

bool SqlitePrefs::moveAside(const std::string& why, const std::string& outcome) {
    db_.reset();
    std::filesystem::path aside = withSuffix(file_, ".corrupt-" + utcStamp());
    std::error_code ec;
    for (int n = 2; std::filesystem::exists(aside, ec); ++n)
        aside = withSuffix(file_, ".corrupt-" + utcStamp() + "-" + std::to_string(n));
    std::filesystem::rename(file_, aside, ec);
    if (ec) {
        log::error("prefs: " + quoted(file_) + " cannot be read (" + why +
                   ") and could not be moved aside (" + ec.message() + "); values stay in memory only");
        return false;
    }
    // Its journals belong to the old file; left in place they would be replayed into the fresh one.
    for (const char* journal : {"-wal", "-journal"}) {
        const auto from = withSuffix(file_, journal);
        if (!std::filesystem::exists(from, ec)) continue;
        std::filesystem::rename(from, withSuffix(aside, journal), ec);
        if (ec) std::filesystem::remove(from, ec);
    }
    std::filesystem::remove(withSuffix(file_, "-shm"), ec);
    log::error("prefs: " + quoted(file_) + " cannot be read (" + why + "); moved it to " + quoted(aside) +
               "; " + outcome);
    return true;
}

// Runs its merge once, on the first successful read. For a key touched before then, the value in
// memory stands if the file has none, steps are repeated on a saved int, and otherwise the saved
// value wins.
void SqlitePrefs::adopt(std::map<std::string, PrefValue, std::less<>> stored) {
    if (loaded_) return;  // what is in memory came from the file and the player's changes since
    loaded_ = true;
    // A delete-all made meanwhile is the player's own: the file is emptied by the next write.
    if (clearPending_) {
        pendingSteps_.clear();
        setBeforeLoad_.clear();
        return;
    }

    // A copy, as the loop changes dirtyKeys_ itself.
    std::set<std::string, std::less<>> touched = dirtyKeys_;
    // A step may leave the default alone and still matter: max(0, v - 50) turns 0 into 0 but a
    // saved 1200 into 1150. So keys with steps are looked at even when they are not dirty.
    for (const auto& entry : pendingSteps_) touched.insert(entry.first);
    std::vector<std::string> kept, stepped;
    for (const std::string& key : touched) {
        const auto saved = stored.find(key);
        if (saved == stored.end()) {
            // The file has nothing there: what the game wrote stands.
            if (auto mine = values_.find(key); mine != values_.end()) stored.insert(*mine);
            continue;
        }
        const auto steps = pendingSteps_.find(key);
        const auto* base = std::get_if<std::int32_t>(&saved->second);
        // A key also set outright or deleted before loading is not rebuilt: its steps did not all
        // start from the saved value.
        if (steps != pendingSteps_.end() && base && !setBeforeLoad_.contains(key)) {
            // With 1200 saved and two steps of +50 made on a default of 0, memory held 100; here
            // 1200 becomes 1250, then 1300, and the dirty mark gets that written.
            std::int32_t value = *base;
            for (const Step& step : steps->second) value = step(value);
            saved->second = value;
            dirtyKeys_.insert(key);
            stepped.push_back(key);
        } else {
            dirtyKeys_.erase(key);
            kept.push_back(key);
        }
    }
    // Assigned directly, not through the setters, so loaded values are not marked as changed.
    values_ = std::move(stored);
    pendingSteps_.clear();
    setBeforeLoad_.clear();
    // The first open runs in the constructor, when nobody can have read a default from this store
    // yet.
    if (opened_ > 1) savedValuesRead();
    if (!stepped.empty())
        log::info("prefs: the changes to " + keyList(stepped) +
                  " made before the saved progress could be read are added to the saved values");
    if (!kept.empty())
        log::warning("prefs: kept the saved value of " + keyList(kept) + " in " + quoted(file_) +
                     "; the game had changed them from defaults before the saved progress could be read");
}

void SqlitePrefs::markAllDirty() {
    for (const auto& entry : values_) dirtyKeys_.insert(entry.first);
}

// Only the key is noted. write looks the value up when it runs, so ten changes between flushes
// cost one row, and a key missing by then is deleted from the file.
void SqlitePrefs::changed(std::string_view key) {
    dirtyKeys_.emplace(key);
    if (!loaded_ && !inUpdate_) setBeforeLoad_.emplace(key);
}

// Marks made before the clear are dropped, since emptying the table covers them; keys set
// afterwards are marked again and written after it.
void SqlitePrefs::cleared() {
    dirtyKeys_.clear();
    clearPending_ = true;
    pendingSteps_.clear();
    setBeforeLoad_.clear();
}

void SqlitePrefs::updateInt(std::string_view key, std::int32_t fallback, const Step& step) {
    // Tells changed that this write is a step, not a plain set, so adopt can still repeat it.
    inUpdate_ = true;
    MemoryPrefs::updateInt(key, fallback, step);
    inUpdate_ = false;
    // The step is kept and run again in adopt, after the caller has returned, so it must not refer
    // to the caller's locals. After a delete-all there is no saved value left to repeat it on.
    if (!loaded_ && !clearPending_) pendingSteps_[std::string(key)].push_back(step);
}

// Needs an open db_. On an error the whole transaction is rolled back and the marks stay for
// another try; SQLITE_OK may still come with keys in refused.
int SqlitePrefs::write(std::string& why, std::vector<std::string>& refused) {
    Connection& c = *db_;
    auto fail = [&](int rc) {
        // Taken before the rollback, which would replace the connection's message.
        if (why.empty()) why = c.error();
        std::string ignored;
        // Autocommit is on when BEGIN failed or SQLite has rolled back by itself; a ROLLBACK then
        // would only fail.
        if (!sqlite3_get_autocommit(c.db)) stepOnce(c.rollback, ignored);
        return rc;
    };

    // Commits to a file that was deleted or renamed succeed and are lost with it: look first.
    int moved = 0;
    if (sqlite3_file_control(c.db, "main", SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK && moved) {
        why = "the file was removed or renamed";
        return SQLITE_READONLY_DBMOVED;
    }
    int rc = stepOnce(c.begin, why);
    if (rc != SQLITE_DONE) return fail(rc);
    // The emptying goes before the single keys, or it would wipe what was set after the clear.
    if (clearPending_ && (rc = stepOnce(c.removeAll, why)) != SQLITE_DONE) return fail(rc);
    std::string refusal;
    for (const std::string& key : dirtyKeys_) {
        const auto it = values_.find(key);
        sqlite3_stmt* s = it == values_.end() ? c.remove : c.upsert;
        // Bound as SQLITE_STATIC, so SQLite reads key and value in place; neither may change until
        // the bindings are cleared.
        rc = bindText(s, 1, key);
        if (rc == SQLITE_OK && it != values_.end()) rc = bindValue(s, it->second);
        if (rc == SQLITE_OK) {
            rc = stepOnce(s, why);
        } else {
            failure(c.db, rc, why);
            // stepOnce, which does this otherwise, was not reached, and the statement is needed
            // for the next key.
            sqlite3_reset(s);
            sqlite3_clear_bindings(s);
        }
        if (rc == SQLITE_DONE) continue;
        if (!isRefusal(rc)) {
            // Out of memory or disk, most likely: all of it is tried again, and the log says where.
            failure(c.db, rc, why);
            why += ", writing '" + key + "'";
            return fail(rc);
        }
        refused.push_back(key);
        refusal = why;
        // failure fills only an empty why, so a leftover refusal would hide the reason of a later
        // error.
        why.clear();
    }
    if ((rc = stepOnce(c.commit, why)) != SQLITE_DONE) return fail(rc);

    // A refused value keeps what the file holds, for the game as well.
    for (const std::string& key : refused) {
        // Read after the commit, so after a delete-all the key goes from memory as well. values_
        // is changed directly, which keeps the key from being marked dirty again.
        if (const auto held = c.stored(key)) {
            if (*held) {
                values_.insert_or_assign(key, **held);
            } else {
                values_.erase(key);
            }
        }
        log::error("prefs: the value of '" + key + "' cannot be written to " + quoted(file_) + " (" +
                   refusal + "); '" + key + "' keeps its saved value");
    }
    return SQLITE_OK;
}

// True means a new connection is open with every value marked, and the caller should write again.
// In the two cases it handles db_ is dropped first, so after a false the next flush starts with
// connect.
bool SqlitePrefs::replaceFile(int rc, const std::string& why) {
    const bool damaged = isCorruption(rc);
    if (!damaged && rc != SQLITE_READONLY_DBMOVED) return false;
    db_.reset();
    if (damaged) {
        std::string check = why;
        if (movedAside_ || !confirmedDamaged(file_, kWriteBusyMs, check)) return false;
        if (!moveAside(why, "writing every value to a fresh database")) return false;
        movedAside_ = true;
    }
    std::string reason;
    if (open(reason) != Opened::Ok) return false;
    if (!damaged)
        log::warning("prefs: " + quoted(file_) + " went away while the game ran; writing every value anew");
    markAllDirty();
    return true;
}

bool SqlitePrefs::flush() {
    if (!needsFlush()) return true;
    const std::size_t pending = dirtyKeys_.size() + (clearPending_ ? 1 : 0);
    std::string why;
    if (!db_ && !connect(why)) {
        ++failedWrites_;
        if (pending > 0) {
            log::error("prefs: could not write " + std::to_string(pending) + " change(s) to " +
                       quoted(file_) + " (" + why + "); keeping them to try again");
        } else if (!loaded_) {
            log::warning("prefs: still cannot read " + quoted(file_) + " (" + why +
                         "); progress is not being saved; trying again later");
        }
        return false;
    }
    if (!dirty()) {
        if (failedWrites_ > 0)
            log::info("prefs: read the saved progress from " + quoted(file_) + " after " +
                      std::to_string(failedWrites_) + " failed attempt(s)");
        failedWrites_ = 0;
        return true;
    }

    std::vector<std::string> refused;
    int rc = write(why, refused);
    if (rc != SQLITE_OK && replaceFile(rc, why)) {
        // write appends to refused and will go through every key again.
        refused.clear();
        why.clear();
        rc = write(why, refused);
    }
    if (rc != SQLITE_OK) {
        ++failedWrites_;
        log::error("prefs: could not write " + std::to_string(pending) + " change(s) to " + quoted(file_) +
                   " (" + why + "); keeping them to try again");
        return false;
    }
    // Only a commit clears the marks. Refused keys lose theirs too, so they are not tried again at
    // each flush; the false result tells of them.
    dirtyKeys_.clear();
    clearPending_ = false;
    ++writes_;
    if (failedWrites_ > 0)
        log::info("prefs: wrote the pending changes to " + quoted(file_) + " after " +
                  std::to_string(failedWrites_) + " failed attempt(s)");
    failedWrites_ = 0;
    return refused.empty();
}

std::shared_ptr<SqlitePrefs> openSqlitePrefs(std::optional<std::filesystem::path> dataDirOverride,
                                             SqlitePrefs::Access access) {
    // The constructor opens and loads. If that fails the store still works from memory, and a
    // later flush tries to connect.
    return std::make_shared<SqlitePrefs>(dataDirectory(std::move(dataDirOverride)) / SqlitePrefs::kFileName,
                                         access);
}

}  // namespace kb
