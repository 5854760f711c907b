/*
 * Tests the preference store against real SQLite files: what it keeps across a reopen, when it
 * writes, and what it does with files it cannot use. Most tests change values through one store,
 * flush it or let it go out of scope, then open a second store on the same path to see what
 * reached the disk. Damaged, foreign or odd content is put there beforehand as raw bytes or
 * through the SQLite API, and the captured log shows how the store reported it.
 */
#include "platform/store/sqlite_prefs.hpp"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>
#include <limits>
#include <random>

#include "platform/core/log.hpp"
#include "platform/store/temp_dir.hpp"

namespace kb {
namespace {

using test::readBytes;
using test::TempDir;
using test::writeBytes;

class SqlitePrefsTest : public ::testing::Test {
  protected:
    // Declared before `file`, whose initializer uses it; members are initialized in declaration
    // order.
    TempDir dir;
    // A directory that does not exist yet: the store creates it.
    std::filesystem::path file = dir.path / "kerbside" / SqlitePrefs::kFileName;

    // Lists the damaged files the store has renamed. A "-wal" companion is skipped, so one move
    // counts once even when its log file went along. The folder must exist, or the directory
    // iterator throws.
    std::vector<std::filesystem::path> movedAside() const {
        std::vector<std::filesystem::path> out;
        for (const auto& entry : std::filesystem::directory_iterator(file.parent_path()))
            if (const auto name = entry.path().filename().string();
                name.starts_with("prefs.sqlite3.corrupt-") && !name.ends_with("-wal"))
                out.push_back(entry.path());
        return out;
    }
};

TEST_F(SqlitePrefsTest, ValuesSurviveReopenWithTheirTypes) {
    // The length is given because the literal holds a zero byte; without it the string would end
    // after "a".
    const std::string bytes("a\0b\xff", 4);
    {
        SqlitePrefs p(file);
        p.setInt("cash", 2500);
        // Differs from the key above only in case and must stay a separate entry; "CASH", never
        // set, gives its fallback below.
        p.setInt("Cash", -7);
        p.setInt("min", std::numeric_limits<std::int32_t>::min());
        p.setFloat("zoom", 0.1f);
        p.setFloat("far", std::numeric_limits<float>::infinity());
        p.setFloat("nan", std::numeric_limits<float>::quiet_NaN());
        p.setString("name", "Kerbside \xe2\x9c\x93");
        p.setString("bytes", bytes);
        p.setString("", "empty key");
        p.setInt("retyped", 1);
        p.setString("retyped", "now text");
        p.setInt("gone", 1);
        p.deleteKey("gone");
        p.flush();
        EXPECT_FALSE(p.dirty());
    }

    SqlitePrefs q(file);
    // Twelve names would be too many: "retyped" counts once though set twice, and "gone" was
    // deleted, which leaves ten, the empty key included.
    EXPECT_EQ(q.values().size(), 10u);
    EXPECT_EQ(q.getInt("cash"), 2500);
    EXPECT_EQ(q.getInt("Cash"), -7);
    EXPECT_EQ(q.getInt("CASH", 3), 3);
    EXPECT_EQ(q.getInt("min"), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(q.getFloat("zoom"), 0.1f);
    EXPECT_EQ(q.getFloat("far"), std::numeric_limits<float>::infinity());
    // NaN is unequal even to itself, so an equality check could not pass here.
    EXPECT_TRUE(std::isnan(q.getFloat("nan")));
    EXPECT_EQ(q.getString("name"), "Kerbside \xe2\x9c\x93");
    EXPECT_EQ(q.getString("bytes"), bytes);
    EXPECT_EQ(q.getString(""), "empty key");
    EXPECT_EQ(q.getString("retyped"), "now text");
    EXPECT_FALSE(q.hasKey("gone"));
    EXPECT_TRUE(q.hasKey("zoom"));

    // A key read as another type gives the fallback of that read, after a reopen as before.
    EXPECT_EQ(q.getFloat("cash", 1.5f), 1.5f);
    EXPECT_EQ(q.getString("cash", "d"), "d");
    EXPECT_EQ(q.getInt("zoom", 9), 9);
    EXPECT_EQ(q.getInt("name"), 0);
    EXPECT_EQ(q.getFloat("name"), 0.0f);
    EXPECT_EQ(q.getInt("retyped", 4), 4);
}

TEST_F(SqlitePrefsTest, DeleteAllAndPendingChangesAreWrittenOnDestruction) {
    {
        SqlitePrefs p(file);
        p.setInt("a", 1);
        p.setInt("b", 2);
        p.flush();
        // "a" and "b" are already in the file, so the deletion has to reach the disk too, not just
        // memory. No flush follows; the destructor writes both the deletion and the key set after
        // it.
        p.deleteAll();
        p.setInt("after", 3);
    }
    SqlitePrefs q(file);
    EXPECT_EQ(q.values().size(), 1u);
    EXPECT_FALSE(q.hasKey("a"));
    EXPECT_EQ(q.getInt("after"), 3);
}

TEST_F(SqlitePrefsTest, WritesOnlyWhenSomethingChangedAndAllInOneTransaction) {
    SqlitePrefs p(file);
    p.flush();
    EXPECT_EQ(p.writeCount(), 0);
    // A hundred sets and one deletion wait in memory and cost a single write; 100 - 1 leaves the
    // 99 values counted at the end.
    for (int i = 0; i < 100; ++i) p.setInt("k" + std::to_string(i), i);
    p.deleteKey("k7");
    p.flush();
    EXPECT_EQ(p.writeCount(), 1);

    p.setInt("k1", 1);  // the same value is no change
    EXPECT_FALSE(p.dirty());
    p.flush();
    EXPECT_EQ(p.writeCount(), 1);
    EXPECT_EQ(SqlitePrefs(file).values().size(), 99u);
}

std::string randomBytes(std::size_t n) {
    // A fixed seed gives the same bytes on every run, so a failure can be repeated.
    std::mt19937 rng(42);
    std::string out(n, '\0');
    for (char& c : out) c = static_cast<char>(rng());
    return out;
}

// A real database of ours, cut short: the header promises pages that are not there.
std::string truncatedDatabase(const std::filesystem::path& scratch) {
    {
        // The scope ends before the file is read, because the values are written only when the
        // store is destroyed. At 300 values of 200 bytes the file spans many pages of SQLite's
        // default size, so half of it lacks pages the header counts.
        SqlitePrefs p(scratch);
        for (int i = 0; i < 300; ++i) p.setString("key" + std::to_string(i), std::string(200, 'x'));
    }
    std::string full = readBytes(scratch);
    return full.substr(0, full.size() / 2);
}

// A valid SQLite file that is not ours: a table of that name with other columns.
std::string foreignDatabase(const std::filesystem::path& scratch) {
    sqlite3* db = nullptr;
    sqlite3_open(scratch.c_str(), &db);
    sqlite3_exec(db, "CREATE TABLE prefs(name, data); INSERT INTO prefs VALUES('cash', 5)", nullptr, nullptr,
                 nullptr);
    // Closed before the bytes are read, so the file is complete and no handle stays open on it.
    sqlite3_close(db);
    return readBytes(scratch);
}

TEST_F(SqlitePrefsTest, UnreadableFileIsMovedAsideReportedAndReplaced) {
    const std::pair<const char*, std::string> cases[] = {
        {"text file", "cash=2500\nthis is not a database\n"},
        {"garbage", randomBytes(8192)},
        {"truncated", truncatedDatabase(dir.path / "cut.sqlite3")},
    };
    for (const auto& [name, content] : cases) {
        SCOPED_TRACE(name);
        // Starts each case with an empty folder; otherwise files moved aside by the previous case
        // would be counted in this one. The scratch database of the truncated case lies outside
        // this folder.
        std::filesystem::remove_all(file.parent_path());
        std::filesystem::create_directories(file.parent_path());
        writeBytes(file, content);

        LogCapture log;
        {
            SqlitePrefs p(file);
            EXPECT_TRUE(p.values().empty());
            EXPECT_EQ(p.getInt("cash", 2500), 2500);
            const auto aside = movedAside();
            ASSERT_EQ(aside.size(), 1u);
            // Compared as a bool, so a failure does not print the whole binary content.
            EXPECT_TRUE(readBytes(aside[0]) == content) << "the moved file was changed";
            EXPECT_TRUE(log.contains(LogLevel::Error, "moved it to '" + aside[0].string() + "'"));
            p.setInt("cash", 10);
            // The fresh file is fine: later writes move nothing more aside.
            EXPECT_TRUE(p.flush());
            p.setInt("cash", 11);
            EXPECT_TRUE(p.flush());
            EXPECT_EQ(movedAside().size(), 1u);
        }
        EXPECT_EQ(SqlitePrefs(file).getInt("cash"), 11);
        // One report for the whole case: the opening logs it, and the two flushes and the reopen
        // add none.
        EXPECT_EQ(log.count("cannot be read"), 1);
        // This is SQLite's text for a result without an error; finding it would mean the message
        // was fetched for the wrong result or too late.
        EXPECT_FALSE(log.contains("not an error"));
    }
}

// A database SQLite reads without fault is no damaged file, even when it is not of the form we write.
TEST_F(SqlitePrefsTest, ReadableDatabaseOfAnotherFormIsLeftAsItIs) {
    // sqlite3_open creates a missing file but not a missing folder.
    std::filesystem::create_directories(file.parent_path());
    const std::string content = foreignDatabase(file);
    LogCapture log;
    {
        SqlitePrefs p(file);
        p.setInt("cash", 10);
        // The store could not load the table, so it must refuse to write as well. The change is
        // still pending when the scope ends, and the byte comparison below shows that destruction
        // does not write it either.
        EXPECT_FALSE(p.flush());
        EXPECT_FALSE(p.loaded());
    }
    EXPECT_TRUE(movedAside().empty());
    EXPECT_TRUE(readBytes(file) == content);
    EXPECT_TRUE(log.contains(LogLevel::Error, "no such column"));
    EXPECT_FALSE(log.contains("not an error"));
}

TEST_F(SqlitePrefsTest, OverLongValueIsRefusedLoggedAndKeepsItsSavedValue) {
    SqlitePrefs p(file);
    p.setMaxValueBytes(1000);
    p.setString("MoreGamesLinks", "a,b");
    p.setString("fresh", "x");
    ASSERT_TRUE(p.flush());

    LogCapture log;
    // One byte over the limit of 1000. This key and "fresh" have a saved value to fall back to,
    // while "never" has none and so disappears.
    p.setString("MoreGamesLinks", std::string(1001, 'l'));
    p.setString("fresh", std::string(2000, 'f'));
    p.setString("never", std::string(2000, 'n'));
    p.setInt("cash", 5);
    EXPECT_FALSE(p.flush()) << "a refused value is a failed flush";
    EXPECT_TRUE(log.contains(LogLevel::Error, "'MoreGamesLinks'"));
    EXPECT_TRUE(log.contains(LogLevel::Error, "'never'"));
    EXPECT_EQ(p.getString("MoreGamesLinks"), "a,b");
    EXPECT_EQ(p.getString("fresh"), "x");
    EXPECT_FALSE(p.hasKey("never"));
    EXPECT_FALSE(p.dirty()) << "a value that can never be written is not retried";

    SqlitePrefs q(file);
    EXPECT_EQ(q.getString("MoreGamesLinks"), "a,b");
    EXPECT_EQ(q.getString("fresh"), "x");
    EXPECT_FALSE(q.hasKey("never"));
    EXPECT_EQ(q.getInt("cash"), 5) << "the other changes of the flush are written";
}

TEST_F(SqlitePrefsTest, FileThatCannotBeCreatedLeavesValuesInMemoryAndIsRetried) {
    // A plain file where the directory should be: nothing can be created until it goes.
    writeBytes(dir.path / "kerbside", "in the way");
    // Set up before the store, whose constructor already logs the failed open.
    LogCapture log;
    SqlitePrefs p(file);
    EXPECT_TRUE(log.contains(LogLevel::Error, "cannot open"));
    p.setInt("cash", 7);
    EXPECT_EQ(p.getInt("cash"), 7);
    p.flush();
    EXPECT_TRUE(log.contains(LogLevel::Error, "could not write 1 change(s)"));
    EXPECT_TRUE(p.dirty());

    // With the obstacle gone, the same store object must create the folder and file itself on its
    // next flush. The log counts one failed attempt, the earlier flush; the failed open in the
    // constructor is not included.
    std::filesystem::remove(dir.path / "kerbside");
    p.flush();
    EXPECT_FALSE(p.dirty());
    EXPECT_TRUE(log.contains(LogLevel::Info, "after 1 failed attempt(s)"));
    EXPECT_EQ(SqlitePrefs(file).getInt("cash"), 7);
}

TEST_F(SqlitePrefsTest, FileRemovedWhileOpenIsWrittenAnewWithEveryValue) {
    SqlitePrefs p(file);
    p.setInt("cash", 1);
    p.setString("name", "kept");
    p.flush();
    // On POSIX systems an open file can still be written after its name is removed, but the data
    // is lost when it is closed. The store therefore has to notice the loss instead of trusting a
    // write that succeeds.
    std::filesystem::remove_all(file.parent_path());

    LogCapture log;
    p.setInt("cash", 2);
    p.flush();
    EXPECT_FALSE(p.dirty());
    EXPECT_FALSE(log.contains(LogLevel::Error, ""));
    EXPECT_TRUE(log.contains(LogLevel::Warning, "went away"));
    SqlitePrefs q(file);
    EXPECT_EQ(q.getInt("cash"), 2);
    // "name" had no pending change, so writing only the changes would have lost it; the new file
    // must receive everything held in memory.
    EXPECT_EQ(q.getString("name"), "kept");
}

TEST_F(SqlitePrefsTest, StoredValuesOfAnUnknownFormReadAsDefaults) {
    { SqlitePrefs(file).setInt("cash", 1); }
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    // Three rows are unusable: 9999999999 is above the 32-bit maximum of 2147483647, 'odd' carries
    // 7 where the integer rows carry 0, and 'notint' holds text in an integer row. 'one' is well
    // formed and shows that a row inserted this way can be read.
    sqlite3_exec(db,
                 "INSERT INTO prefs VALUES('big', 0, 9999999999), ('odd', 7, 1), ('notint', 0, 'text'),"
                 "('one', 0, 1)",
                 nullptr, nullptr, nullptr);
    sqlite3_close(db);

    LogCapture log;
    SqlitePrefs p(file);
    // Bad rows do not make the file a damaged one: it stays in place, the good values load, and
    // the three others are skipped with one warning.
    EXPECT_TRUE(movedAside().empty());
    EXPECT_EQ(p.getInt("cash"), 1);
    EXPECT_EQ(p.getInt("one"), 1);
    EXPECT_EQ(p.getInt("big", -1), -1);
    EXPECT_FALSE(p.hasKey("odd"));
    EXPECT_FALSE(p.hasKey("notint"));
    EXPECT_TRUE(log.contains(LogLevel::Warning, "ignored 3 stored value(s)"));
}

}  // namespace
}  // namespace kb
