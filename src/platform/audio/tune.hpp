#pragma once
// A menu tune as note data: tracks of notes on a beat grid, each played by one of the sequencer's own
// instruments. Read from assets/sounds/music/*.json (format in assets/sounds/README.md).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kb::audio {

enum class Instrument : std::uint8_t { Lead, Pluck, Bass, Pad, Kick, Snare, Hat };

struct TuneNote {
    std::uint32_t start = 0;   // sample
    std::uint32_t length = 0;  // samples the key is held
    float frequency = 440.0f;
    float gain = 1.0f;
    Instrument instrument = Instrument::Lead;
};

struct Tune {
    std::string name;
    std::uint32_t lengthSamples = 0;
    std::vector<TuneNote> notes;  // by start
};

struct TuneFileResult {
    std::optional<Tune> tune;
    std::vector<std::string> errors;  // each "file: /path: what"
};

TuneFileResult parseTune(std::string_view text, const std::string& file);
TuneFileResult loadTuneFile(const std::string& path);

}  // namespace kb::audio
