#include "platform/store/sqlite_prefs.hpp"

#include <sqlite3.h>

#include <cmath>
#include <ctime>
#include <limits>

#include "platform/core/log.hpp"
#include "platform/store/data_dir.hpp"

namespace kb {
namespace {

// At start-up another instance may be finishing a write; during play a busy file is retried a second
// later instead of stalling the frame.
constexpr int kOpenBusyMs = 1000;
constexpr int kWriteBusyMs = 50;

// The type column keeps the three kinds apart even where SQLite's own storage class would not
// (a NaN float is stored as NULL).
enum StoredType : int { kInt = 0, kFloat = 1, kString = 2 };

bool isCorruption(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// Errors that say the file is not a database we can use, as opposed to one we cannot reach right now
// (busy, locked, read-only, out of memory or disk): only the first kind is moved aside.
bool isUnreadable(int rc) {
    const int primary = rc & 0xff;
    return isCorruption(rc) || primary == SQLITE_ERROR || primary == SQLITE_CANTOPEN ||
           primary == SQLITE_FORMAT || primary == SQLITE_RANGE || primary == SQLITE_MISMATCH ||
           primary == SQLITE_SCHEMA;
}

std::string quoted(const std::filesystem::path& p) {
    return "'" + p.string() + "'";
}

std::string utcStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
    return buf;
}

std::filesystem::path withSuffix(std::filesystem::path p, const std::string& suffix) {
    p += suffix;
    return p;
}

int stepOnce(sqlite3_stmt* s) {
    const int rc = sqlite3_step(s);
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    return rc;
}

std::optional<PrefValue> readValue(sqlite3_stmt* s) {
    if (sqlite3_column_type(s, 1) != SQLITE_INTEGER) return std::nullopt;
    const int valueType = sqlite3_column_type(s, 2);
    switch (sqlite3_column_int64(s, 1)) {
        case kInt: {
            if (valueType != SQLITE_INTEGER) return std::nullopt;
            const sqlite3_int64 v = sqlite3_column_int64(s, 2);
            if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
                return std::nullopt;
            return PrefValue(static_cast<std::int32_t>(v));
        }
        case kFloat:
            if (valueType == SQLITE_NULL) return PrefValue(std::numeric_limits<float>::quiet_NaN());
            if (valueType != SQLITE_FLOAT && valueType != SQLITE_INTEGER) return std::nullopt;
            return PrefValue(static_cast<float>(sqlite3_column_double(s, 2)));
        case kString: {
            if (valueType != SQLITE_TEXT && valueType != SQLITE_BLOB) return std::nullopt;
            const auto* bytes = static_cast<const char*>(sqlite3_column_blob(s, 2));
            const int n = sqlite3_column_bytes(s, 2);
            return PrefValue(std::string(bytes ? bytes : "", static_cast<std::size_t>(n)));
        }
        default:
            return std::nullopt;
    }
}

struct Statement {
    sqlite3_stmt* s = nullptr;
    Statement() = default;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement() { sqlite3_finalize(s); }
};

int prepare(sqlite3* db, const char* sql, sqlite3_stmt** out) {
    return sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, out, nullptr);
}

// Reading the whole file is what finds out whether it is a database at all.
int checkIntegrity(sqlite3* db, std::string& why) {
    Statement check;
    int rc = prepare(db, "PRAGMA quick_check", &check.s);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(check.s);
    if (rc != SQLITE_ROW) return rc;
    const auto* first = reinterpret_cast<const char*>(sqlite3_column_text(check.s, 0));
    const std::string verdict = first ? first : "";
    if (verdict == "ok") return SQLITE_OK;
    why = "damaged: " + verdict;
    return SQLITE_CORRUPT;
}

using StoredValues = std::map<std::string, PrefValue, std::less<>>;

struct LoadReport {
    int skipped = 0;
    std::string firstSkipped;
};

int loadValues(sqlite3* db, StoredValues& out, LoadReport& report) {
    Statement table;
    int rc = prepare(db, "SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = 'prefs'", &table.s);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(table.s);
    if (rc == SQLITE_DONE) return SQLITE_OK;  // a new file
    if (rc != SQLITE_ROW) return rc;

    // A table of that name with other columns fails here, and the file is not ours.
    Statement rows;
    if ((rc = prepare(db, "SELECT key, type, value FROM prefs", &rows.s)) != SQLITE_OK) return rc;
    while ((rc = sqlite3_step(rows.s)) == SQLITE_ROW) {
        const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(rows.s, 0));
        auto value = readValue(rows.s);
        if (key && value) {
            out.emplace(std::string(key, static_cast<std::size_t>(sqlite3_column_bytes(rows.s, 0))),
                        std::move(*value));
        } else if (++report.skipped == 1) {
            report.firstSkipped = key ? key : "";
        }
    }
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// WAL with synchronous=NORMAL: a commit survives a crash of the process without waiting for the disk,
// and a power cut can only lose the last commits, never the file. Where WAL is not possible (no shared
// memory, a read-only file) the rollback journal with full syncs is as safe, only slower.
int useSafeJournal(sqlite3* db) {
    std::string journal;
    {
        Statement mode;
        int rc = prepare(db, "PRAGMA journal_mode=WAL", &mode.s);
        if (rc == SQLITE_OK && (rc = sqlite3_step(mode.s)) == SQLITE_ROW) {
            if (const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(mode.s, 0)))
                journal = text;
        }
        if (isCorruption(rc)) return rc;
    }
    sqlite3_exec(db, journal == "wal" ? "PRAGMA synchronous=NORMAL" : "PRAGMA synchronous=FULL", nullptr,
                 nullptr, nullptr);
    return sqlite3_exec(db,
                        "CREATE TABLE IF NOT EXISTS prefs("
                        "key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID",
                        nullptr, nullptr, nullptr);
}

}  // namespace

struct SqlitePrefs::Connection {
    sqlite3* db = nullptr;
    sqlite3_stmt* begin = nullptr;
    sqlite3_stmt* commit = nullptr;
    sqlite3_stmt* rollback = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* remove = nullptr;
    sqlite3_stmt* removeAll = nullptr;

    Connection() = default;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection() {
        for (sqlite3_stmt* s : {begin, commit, rollback, upsert, remove, removeAll}) sqlite3_finalize(s);
        sqlite3_close_v2(db);
    }

    int prepareWrites() {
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
        return rc;
    }
    std::string error() const { return sqlite3_errmsg(db); }
};

SqlitePrefs::SqlitePrefs(std::filesystem::path file) : file_(std::move(file)) {
    std::string why;
    if (!connect(why))
        log::error("prefs: cannot open " + quoted(file_) + " (" + why +
                   "); the game goes on with default values and tries again when something changes");
}

SqlitePrefs::~SqlitePrefs() {
    if (dirty()) flush();
}

SqlitePrefs::Opened SqlitePrefs::open(std::string& why) {
    db_.reset();
    std::error_code ec;
    if (file_.has_parent_path()) std::filesystem::create_directories(file_.parent_path(), ec);
    if (ec) {
        why = "cannot create " + quoted(file_.parent_path()) + ": " + ec.message();
        return Opened::Unavailable;
    }

    auto c = std::make_unique<Connection>();
    int rc = sqlite3_open_v2(file_.c_str(), &c->db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        why = c->db ? c->error() : sqlite3_errstr(rc);
        // Nothing to move aside when the file is not there: the directory is the problem.
        return std::filesystem::exists(file_, ec) ? Opened::Unreadable : Opened::Unavailable;
    }
    sqlite3_extended_result_codes(c->db, 1);
    sqlite3_busy_timeout(c->db, kOpenBusyMs);
    auto failed = [&](int code) {
        if (why.empty()) why = c->error();
        return isUnreadable(code) ? Opened::Unreadable : Opened::Unavailable;
    };

    // Nothing may change the file before it is known to be ours: it could be moved aside yet.
    StoredValues stored;
    LoadReport report;
    why.clear();
    if ((rc = checkIntegrity(c->db, why)) != SQLITE_OK) return failed(rc);
    if ((rc = loadValues(c->db, stored, report)) != SQLITE_OK) return failed(rc);
    if ((rc = useSafeJournal(c->db)) != SQLITE_OK) return failed(rc);
    if ((rc = c->prepareWrites()) != SQLITE_OK) return failed(rc);
    sqlite3_busy_timeout(c->db, kWriteBusyMs);

    if (report.skipped > 0)
        log::warning("prefs: ignored " + std::to_string(report.skipped) +
                     " stored value(s) of an unknown form in " + quoted(file_) + " (first: '" +
                     report.firstSkipped + "'); they read as defaults");
    db_ = std::move(c);
    adopt(stored);
    return Opened::Ok;
}

bool SqlitePrefs::connect(std::string& why) {
    const Opened result = open(why);
    if (result == Opened::Ok) return true;
    if (result == Opened::Unavailable) return false;
    if (!moveAside(why, "the game goes on with default values")) return false;
    if (open(why) != Opened::Ok) return false;
    // Whatever is already in memory belongs in the fresh file.
    markAllDirty();
    return true;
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

void SqlitePrefs::adopt(const std::map<std::string, PrefValue, std::less<>>& stored) {
    // On a late connect, what the game changed meanwhile wins over what the file holds.
    if (clearPending_) return;
    for (const auto& [key, value] : stored)
        if (!dirtyKeys_.contains(key)) values_.emplace(key, value);
}

void SqlitePrefs::markAllDirty() {
    for (const auto& entry : values_) dirtyKeys_.insert(entry.first);
}

void SqlitePrefs::changed(std::string_view key) {
    dirtyKeys_.emplace(key);
}

void SqlitePrefs::cleared() {
    dirtyKeys_.clear();
    clearPending_ = true;
}

int SqlitePrefs::write(std::string& why) {
    Connection& c = *db_;
    auto fail = [&](int rc) {
        why = c.error();
        if (!sqlite3_get_autocommit(c.db)) stepOnce(c.rollback);
        return rc;
    };

    // Commits to a file that was deleted or renamed succeed and are lost with it: look first.
    int moved = 0;
    if (sqlite3_file_control(c.db, "main", SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK && moved) {
        why = "the file was removed or renamed";
        return SQLITE_READONLY_DBMOVED;
    }
    int rc = stepOnce(c.begin);
    if (rc != SQLITE_DONE) return fail(rc);
    if (clearPending_ && (rc = stepOnce(c.removeAll)) != SQLITE_DONE) return fail(rc);
    for (const std::string& key : dirtyKeys_) {
        const auto it = values_.find(key);
        sqlite3_stmt* s = it == values_.end() ? c.remove : c.upsert;
        sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        if (it != values_.end()) {
            if (const auto* i = std::get_if<std::int32_t>(&it->second)) {
                sqlite3_bind_int(s, 2, kInt);
                sqlite3_bind_int(s, 3, *i);
            } else if (const auto* f = std::get_if<float>(&it->second)) {
                sqlite3_bind_int(s, 2, kFloat);
                sqlite3_bind_double(s, 3, static_cast<double>(*f));
            } else {
                const auto& text = std::get<std::string>(it->second);
                sqlite3_bind_int(s, 2, kString);
                sqlite3_bind_text(s, 3, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
            }
        }
        if ((rc = stepOnce(s)) != SQLITE_DONE) return fail(rc);
    }
    if ((rc = stepOnce(c.commit)) != SQLITE_DONE) return fail(rc);
    return SQLITE_OK;
}

bool SqlitePrefs::replaceFile(int rc, const std::string& why) {
    const bool corrupt = isCorruption(rc);
    if (!corrupt && rc != SQLITE_READONLY_DBMOVED) return false;
    db_.reset();
    if (corrupt && !moveAside(why, "writing every value to a fresh database")) return false;
    std::string reason;
    if (open(reason) != Opened::Ok) return false;
    if (!corrupt)
        log::warning("prefs: " + quoted(file_) + " went away while the game ran; writing every value anew");
    markAllDirty();
    return true;
}

void SqlitePrefs::flush() {
    if (!dirty()) return;
    const std::size_t pending = dirtyKeys_.size() + (clearPending_ ? 1 : 0);
    std::string why;
    int rc = SQLITE_CANTOPEN;
    if (db_) {
        rc = write(why);
    } else if (connect(why)) {
        // A connection made now replaces one that failed or never was: the file may lack any value.
        markAllDirty();
        rc = write(why);
    }
    if (rc != SQLITE_OK && replaceFile(rc, why)) rc = write(why);
    if (rc != SQLITE_OK) {
        ++failedWrites_;
        log::error("prefs: could not write " + std::to_string(pending) + " change(s) to " + quoted(file_) +
                   " (" + why + "); keeping them to try again");
        return;
    }
    dirtyKeys_.clear();
    clearPending_ = false;
    ++writes_;
    if (failedWrites_ > 0)
        log::info("prefs: wrote the pending changes to " + quoted(file_) + " after " +
                  std::to_string(failedWrites_) + " failed attempt(s)");
    failedWrites_ = 0;
}

std::shared_ptr<SqlitePrefs> openSqlitePrefs(std::optional<std::filesystem::path> dataDirOverride) {
    return std::make_shared<SqlitePrefs>(dataDirectory(std::move(dataDirOverride)) / SqlitePrefs::kFileName);
}

}  // namespace kb
