#pragma once
// The game's sounds as data: assets/sounds/sounds.json names every clip (its file or tune, volume,
// loop, pitch range), the levels of the four buses and each vehicle class's engine character. Sounds
// are made on first use and kept for the bank's life, because the mixer reads them from its own thread.
// A clip without a file, or whose file cannot be used, is made by the game's own synthesis.

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/mixer.hpp"
#include "platform/audio/tune.hpp"

namespace kb::audio {

struct ClipInfo {
    std::string file;     // an Ogg Vorbis file beside sounds.json, or empty
    std::string tune;     // note data for the sequencer, or empty
    double length = 1.0;  // seconds the clip counts as playing
    float volume = 1.0f;
    bool loop = false;
    float pitchLow = 1.0f, pitchHigh = 1.0f;
};

struct SoundBankFile {
    std::map<std::string, ClipInfo, std::less<>> clips;
    std::map<std::string, EngineCharacter, std::less<>> engines;
    float busGain[kAudioBusCount] = {0.55f, 1.0f, 0.6f, 0.4f};
    std::vector<std::string> errors;  // each "file: /path: what"
};
SoundBankFile parseSoundBank(std::string_view text, const std::string& file);

class SoundBank {
  public:
    // Reads `dir`/sounds.json; its problems are logged, one line each, and the sounds it could not
    // describe are synthesised with their defaults.
    explicit SoundBank(std::filesystem::path dir);
    // The shipped sounds, read once for the process.
    static std::shared_ptr<SoundBank> shared();

    const ClipInfo* info(std::string_view name) const;
    double lengthOf(std::string_view name, double fallback) const;
    float busGain(AudioBus bus) const { return file_.busGain[static_cast<int>(bus)]; }
    EngineCharacter engine(std::string_view style) const;

    // Game thread. The clip's file, or its stand-in when it has none or the file is unusable (logged
    // once, naming the file). `length` and `loop` shape a synthesised stand-in.
    const Samples* samples(const std::string& name, double length, bool loop);
    // The tune of a music clip; none when the clip has no tune or its file is unusable (logged once).
    const Tune* tune(const std::string& name);

  private:
    std::filesystem::path dir_;
    SoundBankFile file_;
    std::map<std::string, std::unique_ptr<const Samples>, std::less<>> samples_;
    std::map<std::string, std::unique_ptr<const Tune>, std::less<>> tunes_;
};

}  // namespace kb::audio
