// The preference store's write: a flush of 100 changed keys must stay within 1 ms, and a flush with
// nothing changed must not touch the disk.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/store/sqlite_prefs.hpp"

namespace {

// Owns one temporary directory and deletes it with its contents when it goes out of scope. Copying
// is deleted because two owners would remove the same tree. The benchmarks declare it before the
// store, so the store is destroyed first and its file is not removed while open.
class ScratchDir {
  public:
    ScratchDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "kerbside-bench-XXXXXX").string();
        // mkdtemp writes the final name over the X's in place, hence the mutable string. On
        // failure path_ stays empty, which tells the destructor to remove nothing.
        if (mkdtemp(pattern.data())) path_ = pattern;
    }
    ~ScratchDir() {
        // The error_code form reports a failed removal here instead of throwing out of a
        // destructor.
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

// A save's worth of keys in the three kinds, each given a new value per round.
void changeAll(kb::SqlitePrefs& store, const std::vector<std::string>& keys, int round) {
    for (std::size_t i = 0; i < keys.size(); ++i) {
        // Rounds lie 1000 apart, so with 100 keys no value repeats: key 5 gets 5, then 1005, then
        // 2005. Setting an equal value might leave the flush nothing to write.
        const int v = round * 1000 + static_cast<int>(i);
        switch (i % 3) {
            case 0:
                store.setInt(keys[i], v);
                break;
            case 1:
                store.setFloat(keys[i], static_cast<float>(v) * 0.25f);
                break;
            default:
                store.setString(keys[i], "value " + std::to_string(v));
                break;
        }
    }
}

void BM_Flush100ChangedKeys(benchmark::State& state) {
    ScratchDir dir;
    kb::SqlitePrefs store(dir.path() / kb::SqlitePrefs::kFileName);
    std::vector<std::string> keys;
    for (int i = 0; i < 100; ++i) keys.push_back("isPurchased" + std::to_string(i));
    int round = 0;
    // Round 0 stores the keys for the first time, outside the timing.
    changeAll(store, keys, round++);
    store.flush();

    for (auto _ : state) {
        state.PauseTiming();
        changeAll(store, keys, round++);
        state.ResumeTiming();
        store.flush();
    }
    if (store.dirty()) state.SkipWithError("the flush failed");
}
BENCHMARK(BM_Flush100ChangedKeys)->Unit(benchmark::kMicrosecond);

void BM_FlushWithNothingChanged(benchmark::State& state) {
    ScratchDir dir;
    kb::SqlitePrefs store(dir.path() / kb::SqlitePrefs::kFileName);
    store.setInt("cash", 2500);
    store.flush();
    // Taken after the setup flush, so that write is not counted against the loop.
    const auto writes = store.writeCount();
    for (auto _ : state) store.flush();
    if (store.writeCount() != writes) state.SkipWithError("a flush without changes wrote");
}
BENCHMARK(BM_FlushWithNothingChanged);

}  // namespace
