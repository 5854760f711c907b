// Faults around the save file that must never cost the player progress: the file is left as it is,
// the game goes on, and the saved values are back (with the changes made meanwhile) once the fault goes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <climits>
#include <csignal>
#include <fstream>

#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/store/child_process.hpp"
#include "platform/store/sqlite_prefs.hpp"
#include "platform/store/store_flusher.hpp"
#include "platform/store/temp_dir.hpp"
#include "state/cash.hpp"
#include "state/game_data.hpp"

namespace kb {
namespace {

using test::inChild;
using test::readBytes;
using test::TempDir;

// Looks at the direct entries of dir only, and directory_iterator throws if the folder cannot be
// read, so it is called after the fault is healed.
std::vector<std::filesystem::path> movedAside(const std::filesystem::path& dir) {
    std::vector<std::filesystem::path> out;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        if (entry.path().filename().string().find(".corrupt-") != std::string::npos)
            out.push_back(entry.path());
    return out;
}

// There is no flush call here: callers read the file right after this returns, so they depend on
// the values being on disk once p is destroyed.
void writeGoodStore(const std::filesystem::path& file) {
    SqlitePrefs p(file);
    p.setInt("cash", 9999);
    p.setString("name", "kept");
    p.setFloat("MinimapCameraHeight", 90.0f);
}

// The sum, 10239, holds only if the fare was added to the saved balance exactly once. The other
// two values show that keys nobody touched survive as well.
void expectGoodStoreWithFare(const PrefStore& p) {
    EXPECT_EQ(p.getInt("cash"), 9999 + 240);
    EXPECT_EQ(p.getString("name"), "kept");
    EXPECT_EQ(p.getFloat("MinimapCameraHeight"), 90.0f);
}

// Passes the change as a function, not a finished number, so it can be applied again to a balance
// read later. On the default of 2500 it gives 2740, and on the saved 9999 it gives 10239.
void fare(PrefStore& p) {
    p.updateInt("cash", 2500, [](int balance) { return state::addCash(balance, 240); });
}

// Makes every further open() of this process fail, as `ulimit -n` does.
struct FdLimit {
    // Filled by apply(), so lift() must come after it: before that both limits here are zero.
    rlimit saved{};
    void apply() {
        getrlimit(RLIMIT_NOFILE, &saved);
        // dup() returns the lowest free descriptor number. If 0 to 4 are open it returns 5, and a
        // limit of 5 allows only numbers below 5, which are all taken. Files already open keep
        // working.
        const int lowestFree = dup(0);
        close(lowestFree);
        rlimit tight = saved;
        // Only the soft limit is lowered. The hard one stays, so lift() can raise the soft limit
        // again without privileges.
        tight.rlim_cur = static_cast<rlim_t>(lowestFree);
        setrlimit(RLIMIT_NOFILE, &tight);
    }
    void lift() { setrlimit(RLIMIT_NOFILE, &saved); }
};

// Another process holding the file's lock past the store's wait.
struct LockHolder {
    pid_t pid = -1;
    // Write end of the hold pipe. Closing it is the signal for the other process to let go of the
    // lock.
    int release = -1;
    // Returns once the child has reported on the ready pipe, so with a true result the lock is
    // already held when the store under test opens the file.
    bool start(const std::filesystem::path& file) {
        int ready[2], hold[2];
        if (pipe(ready) != 0 || pipe(hold) != 0) return false;
        pid = fork();
        if (pid == 0) {
            close(ready[0]);
            // The child must drop its own copy of the write end, or its read below would never see
            // end of file and the lock would stay for good.
            close(hold[1]);
            sqlite3* db = nullptr;
            sqlite3_open(file.c_str(), &db);
            // In WAL mode BEGIN EXCLUSIVE alone still lets other connections read. The exclusive
            // locking mode, set before the file is first accessed, shuts readers out there too.
            const int rc =
                sqlite3_exec(db, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
            const char ok = rc == SQLITE_OK ? 'y' : 'n';
            if (write(ready[1], &ok, 1) != 1) _exit(1);
            char c;
            // Nothing is ever written to this pipe, so the read blocks until the parent closes its
            // end and then returns 0.
            while (read(hold[0], &c, 1) > 0) {
            }
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close(db);
            // _exit skips the exit handlers and buffered output copied from the parent by fork.
            _exit(0);
        }
        // With the parent's copy of the write end closed, a child that dies before reporting gives
        // end of file here instead of a read that blocks forever. ok then stays 'n' and the result
        // is false.
        close(ready[1]);
        close(hold[0]);
        release = hold[1];
        char ok = 'n';
        const bool held = read(ready[0], &ok, 1) == 1 && ok == 'y';
        close(ready[0]);
        return held;
    }
    // Waiting for the child to end guarantees that the lock is released before the caller's next
    // flush.
    void stop() {
        close(release);
        waitpid(pid, nullptr, 0);
    }
};

// A small tmpfs in a mount namespace of the child's own, where the kernel lets it have one.
bool mountSmallDisk(const std::filesystem::path& where) {
    // Read before unshare: in a new user namespace with no mapping yet, both calls would return
    // the overflow id instead of the real one.
    const uid_t uid = geteuid();
    const gid_t gid = getegid();
    // The user namespace gives an ordinary user the right to mount inside the mount namespace
    // created with it.
    if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
    // Flushes before testing the stream, because the kernel refuses a bad mapping at the write,
    // and buffered text would hide that.
    auto put = [](const char* file, const std::string& text) {
        std::ofstream out(file);
        out << text;
        return static_cast<bool>(out.flush());
    };
    // The order matters: an unprivileged process may write gid_map only after setgroups is denied.
    // Each map has one entry, so user 1000 outside becomes 0 inside with "0 1000 1".
    if (!put("/proc/self/setgroups", "deny") ||
        !put("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
        !put("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1"))
        return false;
    // Makes the mounts private, so the tmpfs mounted next does not spread to other namespaces.
    if (mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return false;
    std::filesystem::create_directories(where);
    return mount("tmpfs", where.c_str(), "tmpfs", 0, "size=512k") == 0;
}

// Writes until the disk takes no more. A short write still counts as progress, and the loop ends
// when write() fails. If the open failed, the first write on -1 ends it at once.
void fillDisk(const std::filesystem::path& filler) {
    const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const std::string block(4096, 'f');
    while (::write(fd, block.data(), block.size()) > 0) {
    }
    ::close(fd);
}

// What the steps of one fault hand to each other. It is created anew in each child, and prepare
// may point file somewhere else before the good store is written.
struct Env {
    std::filesystem::path dir;
    std::filesystem::path file;
    FdLimit fds;
    LockHolder holder;
    bool smallDisk = false;
    rlimit savedSize{};
};

// The test calls these in the order prepare, good store, change to a plain user if asked, inject,
// heal. A null prepare means there is nothing to set up.
struct Fault {
    const char* name;
    bool plainUser;                     // root is not stopped by permissions
    std::function<bool(Env&)> prepare;  // before the good store is written; false: not possible here
    std::function<bool(Env&)> inject;   // false: not possible here
    std::function<void(Env&)> heal;
};

const Fault kFaults[] = {
    {"file-descriptor limit", false, nullptr,
     [](Env& e) {
         e.fds.apply();
         return true;
     },
     [](Env& e) { e.fds.lift(); }},
    {"lock held by another process", false, nullptr, [](Env& e) { return e.holder.start(e.file); },
     [](Env& e) { e.holder.stop(); }},
    {"full disk", false,
     [](Env& e) {
         // A real full disk where a tmpfs can be mounted, else a file-size limit: the same "full" path
         // through SQLite.
         e.file = e.dir / "disk" / SqlitePrefs::kFileName;
         // Tried in a throwaway process first: a namespace half set up would leave this one unable to
         // create files at all.
         const pid_t probe = fork();
         if (probe == 0) _exit(mountSmallDisk(e.file.parent_path()) ? 0 : 1);
         // Starts at 1, which WIFEXITED does not read as a normal exit, so a failed fork or wait
         // leads to the file-size limit and not to the tmpfs.
         int status = 1;
         waitpid(probe, &status, 0);
         e.smallDisk = WIFEXITED(status) && WEXITSTATUS(status) == 0 && mountSmallDisk(e.file.parent_path());
         // Needed when no tmpfs is mounted; otherwise the folder is already there and the call
         // does nothing.
         std::filesystem::create_directories(e.file.parent_path());
         return true;
     },
     [](Env& e) {
         if (e.smallDisk) {
             fillDisk(e.file.parent_path() / "filler");
             return true;
         }
         // The default action of SIGXFSZ ends the process. When it is ignored, a write past the
         // limit fails with an error that SQLite can report.
         std::signal(SIGXFSZ, SIG_IGN);
         getrlimit(RLIMIT_FSIZE, &e.savedSize);
         rlimit tight = e.savedSize;
         // At the file's present size, existing bytes can still be rewritten but the file cannot
         // grow. The limit applies to every file this process writes.
         tight.rlim_cur = std::filesystem::file_size(e.file);
         return setrlimit(RLIMIT_FSIZE, &tight) == 0;
     },
     [](Env& e) {
         if (e.smallDisk)
             std::filesystem::remove(e.file.parent_path() / "filler");
         else
             setrlimit(RLIMIT_FSIZE, &e.savedSize);
     }},
    {"file without read permission", true, nullptr, [](Env& e) { return chmod(e.file.c_str(), 0) == 0; },
     [](Env& e) { chmod(e.file.c_str(), 0644); }},
    {"read-only file", true, nullptr, [](Env& e) { return chmod(e.file.c_str(), 0444) == 0; },
     [](Env& e) { chmod(e.file.c_str(), 0644); }},
    {"read-only folder", true, nullptr, [](Env& e) { return chmod(e.dir.c_str(), 0555) == 0; },
     [](Env& e) { chmod(e.dir.c_str(), 0755); }},
};

// Each fault gets its own folder and child process, because dropped privileges, namespaces and
// resource limits belong to the whole process and would spill over into the next case.
TEST(StoreFaults, OpenFaultsLeaveTheFileAsItIsAndTheValuesComeBackWithTheFare) {
    for (const Fault& fault : kFaults) {
        SCOPED_TRACE(fault.name);
        TempDir dir;
        const int result = inChild([&] {
            Env env;
            env.dir = dir.path;
            env.file = dir.path / SqlitePrefs::kFileName;
            if (fault.prepare && !fault.prepare(env)) GTEST_SKIP() << "not possible here";
            writeGoodStore(env.file);
            // Comes after the good store is written and before the fault, since root would pass
            // straight through the permission changes.
            if (fault.plainUser && !test::becomePlainUser(dir.path)) GTEST_SKIP() << "no plain user here";
            // Taken before the fault, while the file can still be read.
            const std::string before = readBytes(env.file);
            ASSERT_FALSE(before.empty());
            if (!fault.inject(env)) GTEST_SKIP() << "fault not possible here";

            LogCapture log;
            {
                SqlitePrefs p(env.file);
                fare(p);
                EXPECT_FALSE(p.flush());
                // A second attempt under the same fault: retrying must not damage the file or
                // claim success either.
                EXPECT_FALSE(p.flush());
                // Heals before comparing, because reading the file needs a descriptor and
                // permission too. No flush runs in between, so the bytes are those the failed
                // attempts left.
                fault.heal(env);
                EXPECT_TRUE(readBytes(env.file) == before) << "the file was changed";
                EXPECT_TRUE(movedAside(env.file.parent_path()).empty());
                EXPECT_TRUE(p.flush());
                EXPECT_TRUE(p.loaded());
                EXPECT_TRUE(p.writable());
                expectGoodStoreWithFare(p);
            }
            // The first store is closed by now, so this one shows what is really in the file and
            // not what was held in memory.
            expectGoodStoreWithFare(SqlitePrefs(env.file));
            EXPECT_TRUE(log.contains("not being saved") || log.contains("will not be saved"));
            // "not an error" is SQLite's text for a success code. Finding it in the log would mean
            // the real reason was lost.
            EXPECT_FALSE(log.contains("not an error"));
            EXPECT_FALSE(log.contains("moved it"));
        });
        // 77 is how a skipped child shows up here, and it does not fail the test.
        EXPECT_TRUE(result == 0 || result == 77) << "child ended with " << result;
        if (result == 77) std::printf("[  SKIPPED ] %s: not possible on this machine\n", fault.name);
    }
}

// The store cannot read its file at start (here: no file descriptor left), the game plays on defaults,
// and the file becomes reachable later.
TEST(StoreFaults, ChangesMadeBeforeTheSavedValuesCouldBeReadNeverReplaceThem) {
    TempDir dir;
    const auto file = dir.path / SqlitePrefs::kFileName;
    writeGoodStore(file);
    const int result = inChild([&] {
        FdLimit fds;
        fds.apply();
        LogCapture log;
        auto store = std::make_shared<SqlitePrefs>(file);
        installPrefs(store);
        GameData& data = GameData::Instance();
        // The menu's balance, showing what the store holds each time it is told to.
        struct Balance : CashDisplay {
            // Not a possible balance in this test, so it tells "never updated" from any real
            // figure.
            int shown = -1;
            void updateCash() override { shown = GameData::Instance().getCash(); }
        } balance;
        const auto menuAlive = std::make_shared<int>(0);
        CashDisplay::show(&balance, menuAlive);
        EXPECT_FALSE(store->loaded());
        EXPECT_EQ(data.getCash(), 2500) << "defaults until the saved values are read";
        // Played on the default balance: 2500 + 240 is 2740, less 2000 leaves 740.
        data.addCash(240);
        EXPECT_TRUE(data.spendCash(2000));
        EXPECT_EQ(data.getCash(), 740);
        // Three changes that must end differently: 'name' and the deleted key exist in the file,
        // so the saved values win, while 'toturial' is not in the file, so the new value stays.
        prefs().setString("name", "from defaults");
        prefs().deleteKey("MinimapCameraHeight");
        prefs().setInt("toturial", 2);
        EXPECT_FALSE(store->flush());
        EXPECT_TRUE(log.contains("not being saved"));

        fds.lift();
        // This flush first reads the saved values, then replays the cash changes on them: 9999 +
        // 240 - 2000 is 8239.
        EXPECT_TRUE(store->flush());
        EXPECT_EQ(data.getCash(), 9999 + 240 - 2000) << "the fare and the price count, on the saved balance";
        EXPECT_EQ(balance.shown, 9999 + 240 - 2000) << "the menu shows the saved balance at once";
        // balance is a local object, so it is unregistered before it goes out of scope.
        CashDisplay::show(nullptr, {});
        EXPECT_EQ(prefs().getString("name"), "kept");
        EXPECT_EQ(prefs().getFloat("MinimapCameraHeight"), 90.0f);
        EXPECT_EQ(prefs().getInt("toturial"), 2) << "a key the file did not hold is the game's";
        EXPECT_TRUE(log.contains(LogLevel::Warning, "kept the saved value of 'name' in"));
        // Drops the installed reference and then the local one, before the file is opened again
        // below.
        installPrefs(nullptr);
        store.reset();

        SqlitePrefs after(file);
        EXPECT_EQ(after.getInt("cash"), 9999 + 240 - 2000);
        EXPECT_EQ(after.getString("name"), "kept");
        EXPECT_EQ(after.getInt("toturial"), 2);
    });
    EXPECT_EQ(result, 0);
}

TEST(StoreFaults, FlusherKeepsTryingToReadTheSavedValuesWithoutWritingAnything) {
    TempDir dir;
    const auto file = dir.path / SqlitePrefs::kFileName;
    writeGoodStore(file);
    const std::string before = readBytes(file);
    const int result = inChild([&] {
        FdLimit fds;
        fds.apply();
        LogCapture log;
        Engine engine;
        auto store = std::make_shared<SqlitePrefs>(file);
        installPrefs(store);
        installStoreFlusher(engine);
        // Tries at 1 s and 3 s fall inside this run. The next one has to land before 7.5 s, the
        // end of the second run, for the later checks to hold.
        engine.runFor(3.5);
        EXPECT_FALSE(store->loaded());
        EXPECT_EQ(log.count("still cannot read"), 2) << "after 1 s, then 2 s later";
        fds.lift();
        engine.runFor(4.0);
        EXPECT_TRUE(store->loaded());
        EXPECT_EQ(prefs().getInt("cash"), 9999);
        EXPECT_TRUE(log.contains(LogLevel::Info, "read the saved progress"));
        // Reading the saved values with no change pending must not count as a write.
        EXPECT_EQ(store->writeCount(), 0);
        installPrefs(nullptr);
    });
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(readBytes(file) == before);
}

// SQLite's allocator, failing every request above a size while armed: out of memory for one value.
struct FailingMalloc {
    // Static because SQLite calls plain function pointers. install() fills it, and alloc and grow
    // pass requests on to it.
    static inline sqlite3_mem_methods real{};
    static inline int failAbove = 0;
    static void* alloc(int n) { return failAbove > 0 && n > failAbove ? nullptr : real.xMalloc(n); }
    // Returning null leaves the old block valid, as realloc does, so the caller still owns p.
    static void* grow(void* p, int n) {
        return failAbove > 0 && n > failAbove ? nullptr : real.xRealloc(p, n);
    }
    static bool install() {
        // sqlite3_config is refused while the library is initialized, so it is shut down first. No
        // connection may be open at this point.
        sqlite3_shutdown();
        if (sqlite3_config(SQLITE_CONFIG_GETMALLOC, &real) != SQLITE_OK) return false;
        // Starts from a copy, so freeing and size queries still go to the real allocator that made
        // the blocks. SQLite copies the struct, so a local one is enough.
        sqlite3_mem_methods mine = real;
        mine.xMalloc = alloc;
        mine.xRealloc = grow;
        return sqlite3_config(SQLITE_CONFIG_MALLOC, &mine) == SQLITE_OK && sqlite3_initialize() == SQLITE_OK;
    }
};

TEST(StoreFaults, OutOfMemoryForOneValueKeepsTheSavedValuesAndTriesAgain) {
    TempDir dir;
    const auto file = dir.path / SqlitePrefs::kFileName;
    writeGoodStore(file);
    const int result = inChild([&] {
        if (!FailingMalloc::install()) GTEST_SKIP() << "cannot replace SQLite's allocator";
        LogCapture log;
        {
            SqlitePrefs p(file);
            p.setString("MoreGameImageLink", std::string(200000, 'i'));
            p.setInt("cash", 5);
            // Armed only after the values are set. The 200000-byte string is over the limit, while
            // the smaller requests of ordinary work still pass.
            FailingMalloc::failAbove = 100000;
            EXPECT_FALSE(p.flush());
            EXPECT_TRUE(log.contains(LogLevel::Error, "writing 'MoreGameImageLink'"));
            EXPECT_TRUE(p.dirty());
            // The new cash value needs no large block, so 9999 here shows that the flush is all or
            // nothing.
            EXPECT_EQ(SqlitePrefs(file).getInt("cash"), 9999) << "nothing of the failed flush is written";
            FailingMalloc::failAbove = 0;
            EXPECT_TRUE(p.flush());
        }
        SqlitePrefs after(file);
        EXPECT_EQ(after.getInt("cash"), 5);
        EXPECT_EQ(after.getString("MoreGameImageLink").size(), 200000u);
        EXPECT_EQ(after.getString("name"), "kept");
    });
    EXPECT_TRUE(result == 0 || result == 77) << "child ended with " << result;
}

}  // namespace
}  // namespace kb
