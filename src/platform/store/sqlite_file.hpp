#pragma once
// The save file's SQLite plumbing, private to the store: result codes, statements, reading a file
// (also read-only, to confirm damage), the journal mode and binding values. Used by sqlite_prefs.cpp.

#include <sqlite3.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/store/memory_prefs.hpp"

namespace kb::sqlite_file {

// At start-up another process may be finishing a write; during play (writes, and opens tried again) a
// busy file is retried a second later instead of stalling the frame.
constexpr int kOpenBusyMs = 1000;
constexpr int kWriteBusyMs = 50;

// The type column keeps the three kinds apart even where SQLite's own storage class would not
// (a NaN float is stored as NULL).
enum StoredType : int { kInt = 0, kFloat = 1, kString = 2 };

struct Statement {
    sqlite3_stmt* s = nullptr;
    Statement() = default;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement() { sqlite3_finalize(s); }
};

using StoredValues = std::map<std::string, PrefValue, std::less<>>;

struct LoadReport {
    int skipped = 0;
    std::string firstSkipped;
};

bool isCorruption(int rc);
bool isBusy(int rc);
// A value SQLite will not take however often it is tried; the other values of the flush still go.
bool isRefusal(int rc);
// The reason, taken while it is still there: finalising the failed statement would reset it.
int failure(sqlite3* db, int rc, std::string& why);
std::string quoted(const std::filesystem::path& p);
std::string utcStamp();
std::filesystem::path withSuffix(std::filesystem::path p, const std::string& suffix);
int stepOnce(sqlite3_stmt* s, std::string& why);
std::optional<PrefValue> readValue(sqlite3_stmt* s);
int prepare(sqlite3* db, const char* sql, sqlite3_stmt** out);
// Reading the whole file is what finds out whether it is a database at all.
int checkIntegrity(sqlite3* db, std::string& why);
int loadValues(sqlite3* db, StoredValues& out, LoadReport& report, std::string& why);
void reportSkipped(const LoadReport& report, const std::filesystem::path& file);
// Everything the file holds, checked first: reading the whole file is what finds out whether it is a
// database at all.
int readAll(sqlite3* db, StoredValues& out, LoadReport& report, std::string& why);
bool walWaiting(const std::filesystem::path& file);
std::string fileUri(const std::filesystem::path& file, const char* query);
// Reads the file without changing it (or only checks it, with no `out`). With no write-ahead log
// waiting to be replayed the file alone is the whole truth, and it is read as immutable: that leaves
// no shared-memory file behind, which a later writer could only open read-only.
int readOnly(const std::filesystem::path& file, int busyMs, StoredValues* out, LoadReport& report,
             std::string& why);
// What SQLite says of the file when only reading it: damaged or not a database, or something else.
bool confirmedDamaged(const std::filesystem::path& file, int busyMs, std::string& why);
// WAL with synchronous=NORMAL: a commit survives a crash of the process without waiting for the disk,
// and a power cut can only lose the last commits, never the file. Where WAL is not possible (no shared
// memory, a read-only file) the rollback journal with full syncs is as safe, only slower.
int useSafeJournal(sqlite3* db, std::string& why);
int bindText(sqlite3_stmt* s, int column, const std::string& text);
int bindValue(sqlite3_stmt* s, const PrefValue& value);
std::string keyList(const std::vector<std::string>& keys);

}  // namespace kb::sqlite_file
