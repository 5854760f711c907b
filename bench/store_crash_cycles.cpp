// Crash cycles: a process writing the save file is killed with SIGKILL at a random moment, 100 times
// over. Every value it had committed must be there afterwards and the file must never be damaged.
// Prints the lost values and the damaged files; both must be 0. Not a speed figure: one iteration.

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include "platform/core/log.hpp"
#include "platform/store/sqlite_prefs.hpp"

namespace {

constexpr int kCycles = 100;
constexpr int kKeys = 20;

// Keys of the progress written once before the first cycle; no cycle changes them.
void writeProgress(const std::filesystem::path& file) {
    kb::SqlitePrefs p(file);
    p.setInt("cash", 0);
    p.setString("UnlockChestTime", "-8584911118854775808");
    p.setFloat("MinimapCameraHeight", 90.0f);
}

bool progressIntact(const kb::SqlitePrefs& p) {
    return p.getString("UnlockChestTime") == "-8584911118854775808" &&
           p.getFloat("MinimapCameraHeight") == 90.0f;
}

// The writing game: goes on from the stored counter, changes a save's worth of keys, writes them and
// tells the parent each counter that is committed, until it is killed.
[[noreturn]] void writer(const std::filesystem::path& file, int report) {
    kb::log::setSink([](kb::LogLevel, std::string_view) {});
    kb::SqlitePrefs p(file);
    for (int n = p.getInt("cash") + 1;; ++n) {
        for (int k = 0; k < kKeys; ++k) p.setString("k" + std::to_string(k), std::string(64, 'a' + n % 26));
        p.setInt("cash", n);
        if (p.flush() && write(report, &n, sizeof n) != sizeof n) _exit(2);
    }
}

bool damaged(const std::filesystem::path& file) {
    sqlite3* db = nullptr;
    bool bad = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK;
    sqlite3_stmt* s = nullptr;
    if (!bad) bad = sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &s, nullptr) != SQLITE_OK;
    if (!bad) {
        bad = sqlite3_step(s) != SQLITE_ROW;
        const auto* verdict = bad ? nullptr : reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        bad = bad || !verdict || std::string(verdict) != "ok";
    }
    sqlite3_finalize(s);
    sqlite3_close(db);
    return bad;
}

void BM_StoreCrashCycles(benchmark::State& state) {
    std::string pattern = (std::filesystem::temp_directory_path() / "kerbside-crash-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        state.SkipWithError("no scratch directory");
        return;
    }
    const std::filesystem::path dir = pattern;
    const auto file = dir / kb::SqlitePrefs::kFileName;
    std::mt19937 rng(20261223);
    std::uniform_int_distribution<int> killAfterMs(5, 300);
    int lost = 0, damagedFiles = 0, committed = 0;

    const auto previousSink = kb::log::setSink([](kb::LogLevel, std::string_view) {});
    for (auto _ : state) {
        writeProgress(file);
        for (int cycle = 0; cycle < kCycles; ++cycle) {
            int pipeFds[2];
            if (pipe(pipeFds) != 0) break;
            const pid_t child = fork();
            if (child == 0) {
                close(pipeFds[0]);
                writer(file, pipeFds[1]);
            }
            close(pipeFds[1]);
            std::this_thread::sleep_for(std::chrono::milliseconds(killAfterMs(rng)));
            kill(child, SIGKILL);
            waitpid(child, nullptr, 0);
            int last = -1, n = 0;
            while (read(pipeFds[0], &n, sizeof n) == sizeof n) last = n;
            close(pipeFds[0]);

            if (damaged(file)) ++damagedFiles;
            for (const auto& entry : std::filesystem::directory_iterator(dir))
                if (entry.path().filename().string().find(".corrupt-") != std::string::npos) ++damagedFiles;
            const kb::SqlitePrefs after(file);
            if (last >= 0) {
                ++committed;
                if (after.getInt("cash") < last) ++lost;
                for (int k = 0; k < kKeys && after.getInt("cash") == last; ++k)
                    if (after.getString("k" + std::to_string(k)) != std::string(64, 'a' + last % 26)) ++lost;
            }
            if (!progressIntact(after)) ++lost;
        }
    }
    kb::log::setSink(previousSink);
    std::printf("crash cycles: %d (%d with a commit before the kill), lost values: %d, damaged files: %d\n",
                kCycles, committed, lost, damagedFiles);
    state.counters["cycles"] = kCycles;
    state.counters["lost_values"] = lost;
    state.counters["damaged_files"] = damagedFiles;
    if (lost != 0 || damagedFiles != 0) state.SkipWithError("progress was lost or the file damaged");
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}
BENCHMARK(BM_StoreCrashCycles)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
