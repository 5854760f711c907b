// The game binary guarding its data folder: a second game on it is refused, and the quit signals
// end a headless run as quitting does, with the last change saved.
#include <gtest/gtest.h>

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
