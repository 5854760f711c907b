#include "platform/store/sqlite_file.hpp"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <limits>

#include "platform/core/log.hpp"

namespace kb::sqlite_file {
bool isCorruption(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

bool isBusy(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

// A value SQLite will not take however often it is tried; the other values of the flush still go.
bool isRefusal(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_TOOBIG || primary == SQLITE_RANGE;
}

// The reason, taken while it is still there: finalising the failed statement would reset it.
int failure(sqlite3* db, int rc, std::string& why) {
    if (why.empty()) why = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    return rc;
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

int stepOnce(sqlite3_stmt* s, std::string& why) {
    int rc = sqlite3_step(s);
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) failure(sqlite3_db_handle(s), rc, why);
    const int reset = sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    if ((rc == SQLITE_DONE || rc == SQLITE_ROW) && reset != SQLITE_OK)
        rc = failure(sqlite3_db_handle(s), reset, why);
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

int prepare(sqlite3* db, const char* sql, sqlite3_stmt** out) {
    return sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, out, nullptr);
}

// Reading the whole file is what finds out whether it is a database at all.
int checkIntegrity(sqlite3* db, std::string& why) {
    Statement check;
    int rc = prepare(db, "PRAGMA quick_check", &check.s);
    if (rc != SQLITE_OK) return failure(db, rc, why);
    rc = sqlite3_step(check.s);
    if (rc != SQLITE_ROW) return failure(db, rc, why);
    const auto* first = reinterpret_cast<const char*>(sqlite3_column_text(check.s, 0));
    const std::string verdict = first ? first : "";
    if (verdict == "ok") return SQLITE_OK;
    why = "damaged: " + verdict;
    return SQLITE_CORRUPT;
}

int loadValues(sqlite3* db, StoredValues& out, LoadReport& report, std::string& why) {
    Statement table;
    int rc = prepare(db, "SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = 'prefs'", &table.s);
    if (rc != SQLITE_OK) return failure(db, rc, why);
    rc = sqlite3_step(table.s);
    if (rc == SQLITE_DONE) return SQLITE_OK;  // a new file
    if (rc != SQLITE_ROW) return failure(db, rc, why);

    // A table of that name with other columns fails here: a database, but not one we can use.
    Statement rows;
    if ((rc = prepare(db, "SELECT key, type, value FROM prefs", &rows.s)) != SQLITE_OK)
        return failure(db, rc, why);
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
    return rc == SQLITE_DONE ? SQLITE_OK : failure(db, rc, why);
}

void reportSkipped(const LoadReport& report, const std::filesystem::path& file) {
    if (report.skipped > 0)
        log::warning("prefs: ignored " + std::to_string(report.skipped) +
                     " stored value(s) of an unknown form in " + quoted(file) + " (first: '" +
                     report.firstSkipped + "'); they read as defaults");
}

// Everything the file holds, checked first: reading the whole file is what finds out whether it is a
// database at all.
int readAll(sqlite3* db, StoredValues& out, LoadReport& report, std::string& why) {
    const int rc = checkIntegrity(db, why);
    return rc != SQLITE_OK ? rc : loadValues(db, out, report, why);
}

bool walWaiting(const std::filesystem::path& file) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(withSuffix(file, "-wal"), ec);
    return !ec && size > 0;
}

std::string fileUri(const std::filesystem::path& file, const char* query) {
    std::string out = "file:";
    for (const unsigned char ch : file.string()) {
        if (std::isalnum(ch) || ch == '/' || ch == '-' || ch == '_' || ch == '.' || ch == '~') {
            out += static_cast<char>(ch);
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", ch);
            out += hex;
        }
    }
    return out + "?" + query;
}

// Reads the file without changing it (or only checks it, with no `out`). With no write-ahead log
// waiting to be replayed the file alone is the whole truth, and it is read as immutable: that leaves
// no shared-memory file behind, which a later writer could only open read-only.
int readOnly(const std::filesystem::path& file, int busyMs, StoredValues* out, LoadReport& report,
             std::string& why) {
    sqlite3* db = nullptr;
    const char* query = walWaiting(file) ? "mode=ro" : "immutable=1";
    int rc =
        sqlite3_open_v2(fileUri(file, query).c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_extended_result_codes(db, 1);
        sqlite3_busy_timeout(db, busyMs);
        StoredValues values;
        rc = out ? readAll(db, values, report, why) : checkIntegrity(db, why);
        if (rc == SQLITE_OK && out) *out = std::move(values);
    } else {
        failure(db, rc, why);
    }
    sqlite3_close_v2(db);
    return rc;
}

// What SQLite says of the file when only reading it: damaged or not a database, or something else.
bool confirmedDamaged(const std::filesystem::path& file, int busyMs, std::string& why) {
    LoadReport ignored;
    std::string check;
    const int rc = readOnly(file, busyMs, nullptr, ignored, check);
    if (!isCorruption(rc)) {
        why += "; reading it alone gives: " + (rc == SQLITE_OK ? std::string("no fault") : check);
        return false;
    }
    return true;
}

// WAL with synchronous=NORMAL: a commit survives a crash of the process without waiting for the disk,
// and a power cut can only lose the last commits, never the file. Where WAL is not possible (no shared
// memory, a read-only file) the rollback journal with full syncs is as safe, only slower.
int useSafeJournal(sqlite3* db, std::string& why) {
    std::string journal;
    {
        Statement mode;
        int rc = prepare(db, "PRAGMA journal_mode=WAL", &mode.s);
        if (rc == SQLITE_OK && (rc = sqlite3_step(mode.s)) == SQLITE_ROW) {
            if (const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(mode.s, 0)))
                journal = text;
        }
        if (isCorruption(rc)) return failure(db, rc, why);
    }
    sqlite3_exec(db, journal == "wal" ? "PRAGMA synchronous=NORMAL" : "PRAGMA synchronous=FULL", nullptr,
                 nullptr, nullptr);
    const int rc = sqlite3_exec(db,
                                "CREATE TABLE IF NOT EXISTS prefs("
                                "key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID",
                                nullptr, nullptr, nullptr);
    return rc == SQLITE_OK ? rc : failure(db, rc, why);
}

int bindText(sqlite3_stmt* s, int column, const std::string& text) {
    return sqlite3_bind_text64(s, column, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
}

int bindValue(sqlite3_stmt* s, const PrefValue& value) {
    if (const auto* i = std::get_if<std::int32_t>(&value)) {
        const int rc = sqlite3_bind_int(s, 2, kInt);
        return rc != SQLITE_OK ? rc : sqlite3_bind_int(s, 3, *i);
    }
    if (const auto* f = std::get_if<float>(&value)) {
        const int rc = sqlite3_bind_int(s, 2, kFloat);
        return rc != SQLITE_OK ? rc : sqlite3_bind_double(s, 3, static_cast<double>(*f));
    }
    const int rc = sqlite3_bind_int(s, 2, kString);
    return rc != SQLITE_OK ? rc : bindText(s, 3, std::get<std::string>(value));
}

std::string keyList(const std::vector<std::string>& keys) {
    std::string out;
    for (const auto& k : keys) out += (out.empty() ? "'" : ", '") + k + "'";
    return out;
}

}  // namespace kb::sqlite_file
