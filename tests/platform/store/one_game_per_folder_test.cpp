// The game binary guarding its data folder: a second game on it is refused, and the quit signals
// end a headless run as quitting does, with the last change saved.
#include <gtest/gtest.h>

#include <functional>

#include "platform/core/log.hpp"
#include "platform/store/game_process.hpp"
#include "platform/store/instance_lock.hpp"
#include "platform/store/sqlite_prefs.hpp"
#include "platform/store/temp_dir.hpp"

namespace kb {
namespace {

using test::GameProcess;
using test::TempDir;

std::vector<std::string> headlessLevel(const std::filesystem::path& dir) {
    return {"--headless", "--scene", "gameplay", "--frames", "1000000000", "--data-dir", dir.string()};
}

TEST(OneGamePerFolder, SecondGameOnTheSameFolderIsRefusedAndTheFirstKeepsRunning) {
    TempDir dir;
    { SqlitePrefs(dir.path / SqlitePrefs::kFileName).setInt("cash", 9999); }
    GameProcess first(headlessLevel(dir.path));
    ASSERT_TRUE(first.waitFor("Scene 'gameplay' loaded")) << first.output();

    GameProcess second(headlessLevel(dir.path));
    const int status = second.wait();
    ASSERT_TRUE(WIFEXITED(status)) << second.output();
    EXPECT_NE(WEXITSTATUS(status), 0);
    EXPECT_NE(second.output().find("already running with the data folder '" + dir.path.string() + "'"),
              std::string::npos)
        << second.output();
    EXPECT_EQ(second.output().find("Scene"), std::string::npos) << "the second game started anyway";

    // Another folder is another player: that game starts.
    TempDir other;
    GameProcess third(headlessLevel(other.path));
    EXPECT_TRUE(third.waitFor("Scene 'gameplay' loaded")) << third.output();

    kill(first.pid(), SIGTERM);
    EXPECT_EQ(first.wait(), 0) << first.output();
    EXPECT_EQ(SqlitePrefs(dir.path / SqlitePrefs::kFileName).getInt("cash"), 9999);
}

// What a player or another program may do to the folder while a game runs: none lets a second game
// write the first one's progress.
TEST(OneGamePerFolder, TamperingWithTheFolderWhileAGameRunsNeverMakesTwoWriters) {
    const struct {
        const char* what;
        std::function<void(const std::filesystem::path&)> tamper;
    } cases[] = {
        {"every file in it deleted",
         [](const std::filesystem::path& d) {
             for (const auto& e : std::filesystem::directory_iterator(d))
                 std::filesystem::remove_all(e.path());
         }},
        {"a directory where the old lock file stood",
         [](const std::filesystem::path& d) {
             std::filesystem::remove_all(d / "kerbside.lock");
             std::filesystem::create_directory(d / "kerbside.lock");
         }},
        {"the folder made read-only",
         [](const std::filesystem::path& d) {
             std::filesystem::permissions(
                 d, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const auto folder = dir.path / "data";
        GameProcess first(headlessLevel(folder));
        ASSERT_TRUE(first.waitFor("Scene 'gameplay' loaded")) << first.output();
        c.tamper(folder);
        GameProcess second(headlessLevel(folder));
        const int status = second.wait();
        ASSERT_TRUE(WIFEXITED(status)) << second.output();
        EXPECT_EQ(WEXITSTATUS(status), 3) << second.output();
        EXPECT_NE(second.output().find("already running with the data folder"), std::string::npos)
            << second.output();
        kill(first.pid(), SIGTERM);
        EXPECT_EQ(first.wait(), 0) << first.output();
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
    }
}

TEST(OneGamePerFolder, AFolderReplacedWhileHeldIsWrittenOnlyWhenNoOtherGameHoldsTheNewOne) {
    TempDir dir;
    const auto folder = dir.path / "data";
    InstanceLock first(folder);
    ASSERT_TRUE(first.allowsWriting());
    EXPECT_TRUE(first.holdsFolder());

    // Replaced and free: the lock moves to the new folder, and another game is refused there.
    std::filesystem::rename(folder, dir.path / "data.1");
    std::filesystem::create_directory(folder);
    EXPECT_TRUE(first.holdsFolder());
    EXPECT_EQ(InstanceLock(folder).state(), InstanceLock::State::HeldByOther);

    // Replaced and taken by another game first: this one may not write there.
    std::filesystem::rename(folder, dir.path / "data.2");
    std::filesystem::create_directory(folder);
    InstanceLock second(folder);
    ASSERT_TRUE(second.allowsWriting());
    EXPECT_FALSE(first.holdsFolder());
}

TEST(OneGamePerFolder, WithoutALockTheSaveIsOnlyRead) {
    TempDir dir;
    const auto file = dir.path / SqlitePrefs::kFileName;
    { SqlitePrefs(file).setInt("cash", 9999); }
    // A file where the folder should be cannot be locked.
    test::writeBytes(dir.path / "not-a-folder", "x");
    InstanceLock none(dir.path / "not-a-folder");
    EXPECT_EQ(none.state(), InstanceLock::State::Unavailable);
    EXPECT_FALSE(none.allowsWriting());
    LogCapture log;
    EXPECT_TRUE(none.allowsStart());
    EXPECT_TRUE(
        log.contains(LogLevel::Warning, "cannot be locked (cannot open the folder: Not a directory)"));
    {
        SqlitePrefs readOnly(file, SqlitePrefs::Access::ReadOnly);
        EXPECT_EQ(readOnly.getInt("cash"), 9999);
        readOnly.setInt("cash", 1);
        EXPECT_FALSE(readOnly.flush());
    }
    EXPECT_EQ(SqlitePrefs(file).getInt("cash"), 9999);
}

TEST(OneGamePerFolder, LockIsFreedWhenTheHolderEnds) {
    TempDir dir;
    {
        InstanceLock held(dir.path);
        EXPECT_EQ(held.state(), InstanceLock::State::Held);
        EXPECT_TRUE(held.allowsStart());
        GameProcess refused(headlessLevel(dir.path));
        EXPECT_NE(refused.wait(), 0) << refused.output();
    }
    InstanceLock again(dir.path);
    EXPECT_EQ(again.state(), InstanceLock::State::Held);
}

TEST(QuitSignals, EachEndsARunCleanlyWithItsLastChangeSaved) {
    struct Case {
        bool window;
        int sig;
    };
    // The window draws offscreen; SDL catches SIGINT and SIGTERM itself unless we got there first.
    for (const Case c : {Case{false, SIGTERM}, Case{false, SIGINT}, Case{false, SIGHUP}, Case{true, SIGTERM},
                         Case{true, SIGHUP}}) {
        SCOPED_TRACE(std::string(c.window ? "window " : "headless ") + sigabbrev_np(c.sig));
        TempDir dir;
        const auto file = dir.path / SqlitePrefs::kFileName;
        { SqlitePrefs(file).setInt("cash", 9999); }
        auto args = headlessLevel(dir.path);
        if (c.window) {
            setenv("SDL_VIDEODRIVER", "offscreen", 1);
            args.erase(args.begin());
        }
        GameProcess game(args);
        // The level marks the tutorial as shown when it starts.
        ASSERT_TRUE(game.waitFor("Scene 'gameplay' loaded")) << game.output();
        kill(game.pid(), c.sig);
        const int status = game.wait();
        ASSERT_TRUE(WIFEXITED(status)) << "ended by the signal: " << game.output();
        EXPECT_EQ(WEXITSTATUS(status), 0) << game.output();
        EXPECT_NE(game.output().find(std::string("Received SIG") + sigabbrev_np(c.sig)), std::string::npos)
            << game.output();
        SqlitePrefs after(file);
        EXPECT_EQ(after.getInt("toturial"), 2);
        EXPECT_EQ(after.getInt("cash"), 9999);
    }
}

}  // namespace
}  // namespace kb
