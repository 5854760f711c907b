// A mutation driver for the remote configuration's answer handling: bodies grown from valid rows by
// byte and token mutations go through the parse and the row choice, and nothing may crash, write a key
// other than the three it owns, write anything for a body it refused, or log the password.
//
// A short run is part of the tests; `make fuzz` runs ten million inputs under ASan and UBSan
// (KERBSIDE_FUZZ_ITERATIONS and KERBSIDE_FUZZ_SEED choose the run).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/core/log.hpp"
#include "platform/store/memory_prefs.hpp"
#include "rewards/tarvo_data_connector.hpp"
#include "state/build_config.hpp"

namespace {

// Mutated bodies go straight into TarvoDataConnector::readAnswer, with no server or engine in
// between. A recording store and a log sink watch what each body causes, and the checks run after
// every input, so a failure names the body at fault. Accepted bodies return to the pool from which
// later ones are mutated, which lets the inputs drift away from the seeds while many still parse.
// The password is both set on the connector and mixed into the bodies, so the log check has
// something to find.
constexpr const char* kPassword = "fuzz-Pass-77";

// Records every write, whatever its value.
class WatchedPrefs : public kb::MemoryPrefs {
  public:
    // The key is noted before the base call in each override, so a write that leaves the value
    // unchanged still counts.
    void setInt(std::string_view key, std::int32_t value) override {
        written.emplace(key);
        MemoryPrefs::setInt(key, value);
    }
    void setFloat(std::string_view key, float value) override {
        written.emplace(key);
        MemoryPrefs::setFloat(key, value);
    }
    void setString(std::string_view key, std::string_view value) override {
        written.emplace(key);
        MemoryPrefs::setString(key, value);
    }
    // Deleting counts as writing: a refused body may not remove a key either.
    void deleteKey(std::string_view key) override {
        written.emplace(key);
        MemoryPrefs::deleteKey(key);
    }
    void deleteAll() override {
        // This marker is not among the owned keys, so clearing the whole store fails the key check
        // for any body.
        written.emplace("<all>");
        MemoryPrefs::deleteAll();
    }
    // Cleared before each body, so it holds the keys touched by that body alone.
    std::set<std::string, std::less<>> written;
};

// The first two literals join into one body with two rows, which makes five seeds. Among them are
// numbers and a boolean where texts are usual, a null identifier, an empty array and the service's
// quoted refusal. The list must not be empty, because the pool made from it is indexed modulo its
// size.
const std::vector<std::string> kSeeds = {
    R"([{"bundleIdentifier":"com.other","MoreGamesLink":"a,b","moreGamesImageLink":"c,d","Version":"2"},)"
    R"({"bundleIdentifier":"com.kerbside.citybus","MoreGamesLink":"e","moreGamesImageLink":"f","Version":"1.3"}])",
    R"([{"Version":1.5,"MoreGamesLink":7,"moreGamesImageLink":true,"extra":{"x":[1,2]}}])",
    R"([])",
    R"("Incorrect Password.")",
    R"([{"bundleIdentifier":null,"Version":"\u00e9\ud83d\ude00"}])",
};

const std::vector<std::string> kTokens = {"[",
                                          "]",
                                          "{",
                                          "}",
                                          "\"",
                                          ",",
                                          ":",
                                          "\\",
                                          "\"bundleIdentifier\"",
                                          "\"Version\"",
                                          "\"MoreGamesLink\"",
                                          "\"moreGamesImageLink\"",
                                          "\"com.kerbside.citybus\"",
                                          "null",
                                          "true",
                                          "1e309",
                                          "-0",
                                          "\"\\u0000\"",
                                          "\"\\ud800\"",
                                          "[[[[[[[[",
                                          "]]]]]]]]",
                                          kPassword,
                                          "\xff",
                                          "\x00"};

// Applies one to six random steps to its own copy of the input, so the pool entry it came from
// stays as it was. The result need not be valid JSON or valid UTF-8.
std::string mutate(std::string s, std::mt19937_64& rng, const std::vector<std::string>& pool) {
    // Gives an index below n, and 0 for n of 0, which avoids a remainder by zero.
    auto pick = [&](std::size_t n) { return n == 0 ? 0 : static_cast<std::size_t>(rng() % n); };
    const int steps = 1 + static_cast<int>(rng() % 6);
    for (int i = 0; i < steps; ++i) {
        switch (rng() % 7) {
            case 0:  // flip a bit
                if (!s.empty()) s[pick(s.size())] ^= static_cast<char>(1u << (rng() % 8));
                break;
            case 1:  // a random byte
                // The size plus one makes the position after the last byte a possible place to
                // insert, which also works for an empty text.
                s.insert(s.begin() + static_cast<std::ptrdiff_t>(pick(s.size() + 1)),
                         static_cast<char>(rng()));
                break;
            case 2:
            case 3:  // a token
                s.insert(pick(s.size() + 1), kTokens[pick(kTokens.size())]);
                break;
            case 4:  // cut a range
                if (!s.empty()) {
                    const std::size_t at = pick(s.size());
                    // The length runs from 1 to 16 but not past the end: with three bytes left
                    // after the position, it is 1 to 3.
                    s.erase(at, 1 + pick(std::min<std::size_t>(16, s.size() - at)));
                }
                break;
            case 5:  // repeat a range
                // Repeating stops at 4096 bytes, so this step cannot keep doubling an input that
                // is already long.
                if (!s.empty() && s.size() < 4096) {
                    const std::size_t at = pick(s.size());
                    // substr makes a copy and stops at the end of the text, so up to 32 bytes are
                    // repeated even when the source and the insertion point overlap.
                    s.insert(pick(s.size() + 1), s.substr(at, 1 + pick(32)));
                }
                break;
            default: {  // splice with another input
                const std::string& other = pool[pick(pool.size())];
                // Joins a front part of this text to a tail of the other; either part may be
                // empty.
                s = s.substr(0, pick(s.size() + 1)) + other.substr(pick(other.size() + 1));
            }
        }
    }
    return s;
}

// An unset or empty variable gives the fallback. Text that does not start with a number reads as
// 0.
std::uint64_t envNumber(const char* name, std::uint64_t fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::strtoull(v, nullptr, 10) : fallback;
}

TEST(RemoteRowsFuzz, NoBodyWritesOutsideTheThreeKeysOrLogsThePassword) {
    const std::uint64_t iterations = envNumber("KERBSIDE_FUZZ_ITERATIONS", 20000);
    // The fixed default seed makes an ordinary run draw the same random sequence each time.
    std::mt19937_64 rng(envNumber("KERBSIDE_FUZZ_SEED", 15));
    state::BuildConfig config;
    // The same identifier as in the seeds and tokens, so the row choice meets matching rows as
    // well as foreign ones.
    config.packageId = "com.kerbside.citybus";
    state::setBuildConfig(config);
    auto store = std::make_shared<WatchedPrefs>();
    auto previousStore = kb::installPrefs(store);
    bool leaked = false;
    auto previousSink = kb::log::setSink([&](kb::LogLevel, std::string_view text) {
        if (text.find(kPassword) != std::string_view::npos) {
            leaked = true;
            // Printed directly to stderr, because logging from inside the sink would call it
            // again.
            std::fprintf(stderr, "LEAK: %s\n", std::string(text).c_str());
        }
    });
    const std::set<std::string, std::less<>> owned = {"MoreGamesLinks", "MoreGameImageLink", "Version"};

    TarvoDataConnector connector;
    connector.password = kPassword;
    std::vector<std::string> pool = kSeeds;
    std::uint64_t accepted = 0;
    for (std::uint64_t i = 0; i < iterations; ++i) {
        // The seeds run unchanged as the first five inputs; after that a random pool entry is
        // mutated each time.
        const std::string body = i < kSeeds.size() ? kSeeds[i] : mutate(pool[rng() % pool.size()], rng, pool);
        store->written.clear();
        connector.readAnswer(body, 0.25f);
        // The status text is the only sign of acceptance used here. If its wording changed, the
        // first seed would count as refused and its writes would fail the check below.
        const bool ok = connector.currentStatus == "Data Successfully Retrieved!";
        for (const std::string& key : store->written)
            ASSERT_TRUE(owned.count(key)) << "wrote " << key << " for body: " << body;
        if (!ok) {
            ASSERT_TRUE(store->written.empty()) << "wrote for a refused body: " << body;
        }
        ASSERT_FALSE(leaked) << "the password reached the log for body: " << body;
        ASSERT_FALSE(connector.updating);
        // Keep bodies that parsed: they carry the structure further mutations need.
        if (ok) {
            ++accepted;
            // The pool grows to 512 bodies; from then on each accepted body replaces a random one,
            // which may be a seed, so memory stays bounded in long runs.
            if (pool.size() < 512) {
                pool.push_back(body);
            } else {
                pool[rng() % pool.size()] = body;
            }
        }
    }
    kb::log::setSink(previousSink);
    kb::installPrefs(previousStore);
    std::printf("remote rows fuzz: %llu inputs, %llu accepted as rows\n",
                static_cast<unsigned long long>(iterations), static_cast<unsigned long long>(accepted));
}

}  // namespace
