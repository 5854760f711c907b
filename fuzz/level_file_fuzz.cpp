// Mutation driver for the data file reader and every reader on it (levels, environments, vehicles,
// the build configuration, cross promotion, screens and sounds), built with AddressSanitizer and
// UndefinedBehaviorSanitizer: every shipped data file is a seed, mutated (bit flips, bytes, cut, copied
// and spliced runs, hostile tokens, deep nesting) and fed to each reader. A crash or a sanitizer report
// fails the run.
//
//   build/fuzz_level_file [INPUTS] [SEED]     (default 20000 inputs, seed 1)

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "platform/core/data_file.hpp"
#include "platform/core/log.hpp"
#include "platform/vehicle/vehicle_file.hpp"
#include "screens/cross_promotion.hpp"
#include "state/build_config.hpp"
#include "world/environment.hpp"
#include "world/level_file.hpp"

namespace {

// Reads the seed texts byte for byte. A folder that is missing or fails while being walked sets
// ec, which ends that folder's loop and lets the next folder start. The result is never empty,
// because "{}" stands in when no file was found; main and mutate index the pool without checking,
// so they depend on that.
std::vector<std::string> seeds() {
    std::vector<std::string> out;
    const std::filesystem::path root = KB_ASSETS_DIR;
    for (const char* dir : {"levels", "environments", "vehicles", "config", "ui", "sounds"}) {
        std::error_code ec;
        for (auto it = std::filesystem::recursive_directory_iterator(root / dir, ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
            if (it->path().extension() != ".json") continue;
            std::ifstream in(it->path(), std::ios::binary);
            out.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
    }
    if (out.empty()) out.emplace_back("{}");
    return out;
}

// The order matters: the first 14 entries are those that may take a number's place, and case 6 of
// mutate draws from them with below(14), so a new fragment belongs after them. Among them 1e400 is
// too big for a double, 1e-400 too small, and 18446744073709551616 is one more than 64 unsigned
// bits can hold. Further down, \xff, \xc3 and \xe2\x82 are broken or cut-off UTF-8.
const char* const kTokens[] = {"1e400",
                               "-1e400",
                               "-0",
                               "NaN",
                               "Infinity",
                               "null",
                               "true",
                               "[]",
                               "{}",
                               "\"\"",
                               "18446744073709551616",
                               "-9223372036854775809",
                               "0.0000001",
                               "1e-400",
                               "\"\\u0000\"",
                               "\"\\ud800\"",
                               "\xff",
                               "\xc3",
                               "\xe2\x82",
                               "[[[[[[[[",
                               "]]]]",
                               "{\"a\":",
                               ",",
                               ":",
                               "\"type\": \"junction\"",
                               "\"radius\": 0",
                               "\"angle\": 180",
                               "\"count\": 40",
                               "\"games\": [{\"title\": 1}]",
                               "\"modes\": [{}]",
                               "\"remote\": {\"maxLinksBytes\": -1}",
                               "\u202e",
                               "\"\\u202e\""};

// Owns the run's single random stream. main draws its own choices from it through below, so an
// added, removed or reordered draw changes every input that follows for the same seed.
class Mutator {
  public:
    explicit Mutator(std::uint64_t seed) : rng_(seed) {}
    // Gives 0 to n - 1. Zero is handled apart because n - 1 would wrap round to the largest
    // size_t.
    std::size_t below(std::size_t n) {
        return n == 0 ? 0 : std::uniform_int_distribution<std::size_t>(0, n - 1)(rng_);
    }

    // Damages s in place, one to six times over. The pool must hold at least one text, since the
    // splice case picks from it.
    void mutate(std::string& s, const std::vector<std::string>& pool) {
        const std::size_t rounds = 1 + below(6);
        for (std::size_t r = 0; r < rounds; ++r) {
            // One past the last byte is allowed here, as insert and replace accept the end as a
            // position. The cases that need an existing byte draw their own index and skip an
            // empty text.
            const std::size_t at = below(s.size() + 1);
            switch (below(8)) {
                case 0:
                    if (!s.empty()) s[below(s.size())] ^= static_cast<char>(1u << below(8));
                    break;
                case 1:
                    if (!s.empty()) s[below(s.size())] = static_cast<char>(below(256));
                    break;
                case 2:
                    s.insert(at, 1, static_cast<char>(below(256)));
                    break;
                case 3:
                    // The length may run past the end, where erase simply stops.
                    if (!s.empty()) s.erase(below(s.size()), 1 + below(16));
                    break;
                case 4: {
                    if (s.empty()) break;
                    const std::size_t from = below(s.size());
                    // The run is copied out first, because the insert moves the bytes it came
                    // from.
                    const std::string run = s.substr(from, 1 + below(64));
                    s.insert(at, run);
                    break;
                }
                case 5:
                    s.insert(at, kTokens[below(std::size(kTokens))]);
                    break;
                case 6: {
                    // Replace a number with a hostile one.
                    const std::size_t digit = s.find_first_of("0123456789", at);
                    // The search only looks forward from at, so a text with no digit after that
                    // point passes this round unchanged.
                    if (digit == std::string::npos) break;
                    // Finds the end of the number. In "x": 12.5, the search starts at the 1 and
                    // stops at the comma, so all of 12.5 is replaced. A minus before the first
                    // digit stays, which turns -12.5 into, say, -1e400.
                    const std::size_t end = s.find_first_not_of("0123456789.eE+-", digit);
                    s.replace(digit, (end == std::string::npos ? s.size() : end) - digit, kTokens[below(14)]);
                    break;
                }
                default: {
                    const std::string& other = pool[below(pool.size())];
                    if (other.empty()) break;
                    const std::size_t from = below(other.size());
                    // Overwrites up to 31 bytes with up to 256 from another pool text, so the
                    // result mixes pieces of different file kinds.
                    s.replace(at, below(32), other.substr(from, 1 + below(256)));
                    break;
                }
            }
            // Caps a text at 64 KiB after each round. Mutants go back into the pool, and without
            // the cap repeated copying and splicing could make them ever longer.
            if (s.size() > (1u << 16)) s.resize(1u << 16);
        }
    }

  private:
    std::mt19937_64 rng_;
};

}  // namespace

// Each pass copies a pool text, damages it, hands the same bytes to every reader and may put the
// result back into the pool. What the readers return feeds only the counts and the choice of what
// to keep.
int main(int argc, char** argv) {
    const long inputs = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 20000;
    const std::uint64_t seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1;
    kb::log::setSink([](kb::LogLevel, std::string_view) {});
    std::vector<std::string> pool = seeds();
    // Remembered before the pool grows, so the limit below means 512 mutants on top of the shipped
    // files.
    const std::size_t seedCount = pool.size();
    Mutator m(seed);
    long usable = 0;
    long parsedAtAll = 0;
    for (long i = 0; i < inputs; ++i) {
        // Mostly from a seed, sometimes from an earlier mutant, so damage builds up.
        std::string input = pool[m.below(pool.size())];
        m.mutate(input, pool);
        // Now and then nesting far past the cap, inside a document or around it.
        if (m.below(256) == 0) input.insert(m.below(input.size() + 1), std::string(1 + m.below(100000), '['));
        const content::LevelFileResult level = content::parseLevel(input, "fuzz.json");
        const content::EnvironmentFileResult env = content::parseEnvironment(input, "fuzz.json");
        const kb::VehicleFile vehicles = kb::parseVehicleFile(input, "fuzz.json");
        state::parseBuildConfig(input, "fuzz.json");
        const auto games = content::parseCrossPromotion(input, "fuzz.json");
        bool parsed = false;
        // The parseText call stands left of the || so that it runs for both kinds; the other way
        // round, a success with Screen would skip Sounds.
        for (const kb::data::FileKind kind : {kb::data::FileKind::Screen, kb::data::FileKind::Sounds})
            parsed = kb::data::parseText(input, "fuzz.json", kind).ok() || parsed;
        // Vehicles need both modes and no errors, so a result with errors beside some modes is not
        // counted as usable.
        const bool ok =
            level.ok || env.ok || (!vehicles.modes.empty() && vehicles.errors.empty()) || !games.empty();
        usable += ok;
        parsedAtAll += parsed;
        // Usable mutants are kept while there is room, because they get past the first checks and
        // lead to deeper ones. Of the others about one in 64 is kept; that branch can move the
        // text, as nothing reads it afterwards.
        if (ok && pool.size() < seedCount + 512)
            pool.push_back(input);
        else if (m.below(64) == 0 && pool.size() < seedCount + 512)
            pool.push_back(std::move(input));
    }
    std::printf("%ld inputs, %ld still valid JSON, %ld still usable by a reader, no crash\n", inputs,
                parsedAtAll, usable);
    return 0;
}
