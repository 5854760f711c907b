#include "platform/store/store_flusher.hpp"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <thread>

#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/store/sqlite_prefs.hpp"
#include "platform/store/temp_dir.hpp"

namespace kb {
namespace {

using test::TempDir;

// What another process opening the file would find.
SqlitePrefs onDisk(const std::filesystem::path& file) {
    return SqlitePrefs(file);
}

class StoreFlusherTest : public ::testing::Test {
  protected:
    TempDir dir;
    std::filesystem::path file = dir.path / SqlitePrefs::kFileName;
    Engine engine;
    std::shared_ptr<SqlitePrefs> store = std::make_shared<SqlitePrefs>(file);

    StoreFlusherTest() {
        installPrefs(store);
        installStoreFlusher(engine);
        installStoreFlusher(engine);  // a second install is a no-op
    }
    ~StoreFlusherTest() override { installPrefs(nullptr); }
};

TEST_F(StoreFlusherTest, WritesInTheFrameThatEndsOneSecondAfterAChangeAndNeverWhenIdle) {
    engine.runFrames(10);
    prefs().setInt("cash", 5);
    // At 1/64 s a frame, the 64th frame after the change is the one that ends a second later.
    engine.runFrames(63);
    EXPECT_EQ(store->writeCount(), 0);
    EXPECT_FALSE(onDisk(file).hasKey("cash"));
    engine.runFrames(1);
    EXPECT_EQ(store->writeCount(), 1);
    EXPECT_EQ(onDisk(file).getInt("cash"), 5);

    engine.runFor(5.0);
    EXPECT_EQ(store->writeCount(), 1);
}

TEST_F(StoreFlusherTest, PauseQuitAndSceneChangeWriteAtOnce) {
    engine.scenes().add("Menu", [](Engine&) {});
    engine.scenes().add("Day", [](Engine&) { prefs().setString("scene", "Day"); });
    const std::pair<const char*, std::function<void()>> events[] = {
        {"pause", [&] { engine.setApplicationPaused(true); }},
        {"scene change",
         [&] {
             engine.loadScene("Day");
             engine.runFrames(1);
         }},
        {"quit", [&] { engine.quit(); }},
    };
    int value = 0;
    for (const auto& [name, trigger] : events) {
        SCOPED_TRACE(name);
        prefs().setInt("cash", ++value);
        trigger();
        EXPECT_FALSE(store->dirty());
        EXPECT_EQ(onDisk(file).getInt("cash"), value);
    }
    // What the new scene wrote while it was built went out with the switch as well.
    EXPECT_EQ(onDisk(file).getString("scene"), "Day");
    engine.setApplicationPaused(false);
    EXPECT_EQ(store->writeCount(), 4);
}

TEST_F(StoreFlusherTest, FailedWriteIsLoggedKeptAndRetriedUntilItLands) {
    prefs().setInt("cash", 1);
    prefs().flush();

    // Another process in the middle of a write holds the file's write lock.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

    LogCapture log;
    prefs().setInt("cash", 2);
    engine.runFor(2.0);
    // First attempt at 1 s, the retry a second later, the next one two seconds after that.
    EXPECT_EQ(log.count("could not write 1 change(s)"), 2);
    EXPECT_TRUE(log.contains(LogLevel::Error, file.string()));
    EXPECT_TRUE(store->dirty());
    EXPECT_EQ(prefs().getInt("cash"), 2);

    ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    EXPECT_EQ(onDisk(file).getInt("cash"), 1);
    engine.runFor(2.0);
    EXPECT_FALSE(store->dirty());
    EXPECT_TRUE(log.contains(LogLevel::Info, "after 2 failed attempt(s)"));
    EXPECT_EQ(onDisk(file).getInt("cash"), 2);
}

// Frames paced by the wall clock, as the game's loop runs them.
void runRealTime(Engine& engine, double seconds) {
    using Clock = std::chrono::steady_clock;
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    auto last = Clock::now();
    while (Clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        const auto now = Clock::now();
        engine.frame(std::chrono::duration<double>(now - last).count());
        last = now;
    }
}

TEST(StoreCrash, ProcessKilledHalfASecondAfterTheWriteDeadlineKeepsItsLastChange) {
    TempDir dir;
    const auto file = dir.path / SqlitePrefs::kFileName;
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(ready[0]);
        Engine engine;
        installPrefs(std::make_shared<SqlitePrefs>(file));
        installStoreFlusher(engine);
        prefs().setInt("cash", 100);
        runRealTime(engine, 0.3);
        prefs().setString("last", "kept");
        if (write(ready[1], "x", 1) != 1) _exit(2);
        runRealTime(engine, 30.0);  // never reached its end: the parent kills it
        _exit(3);
    }
    close(ready[1]);
    char c = 0;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    close(ready[0]);
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

    SqlitePrefs after(file);
    EXPECT_EQ(after.getInt("cash"), 100);
    EXPECT_EQ(after.getString("last"), "kept");
}

}  // namespace
}  // namespace kb
