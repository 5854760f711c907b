#pragma once
// The audio output the game's sources play into: clips and tunes from the sound bank, voiced by the
// mixer. The window's device pulls samples from it; a recording renders it in step with the game.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/audio/mixer.hpp"
#include "platform/audio/sound_bank.hpp"
#include "platform/media/audio.hpp"

namespace kb::audio {

class MixerOutput : public AudioOutput {
  public:
    explicit MixerOutput(std::shared_ptr<SoundBank> bank = SoundBank::shared());

    void play(const AudioClip& clip, float volume, bool loop, const void* source, AudioBus bus) override;
    void stop(const void* source) override;
    void setEngine(const EngineSound& engine) override;
    // Takes the master volume and the ducking from the listener; once a frame on the game thread.
    void followListener();

    Mixer& mixer() { return mixer_; }
    SoundBank& bank() { return *bank_; }

  private:
    std::shared_ptr<SoundBank> bank_;
    Mixer mixer_;
    std::string engineStyle_;
    std::uint32_t random_ = 0x2545f491u;  // pitch variation; not the game's random source
};

// Renders the mixer offline in step with the game's time and writes a WAV file (16-bit mono).
class AudioRecorder : public MixerOutput {
  public:
    explicit AudioRecorder(std::string path, std::shared_ptr<SoundBank> bank = SoundBank::shared());
    ~AudioRecorder() override;
    bool ok() const { return file_ != nullptr; }
    // Renders `seconds` more sound, carrying parts of a sample to the next call.
    void advance(double seconds);
    double seconds() const { return static_cast<double>(frames_) / kSampleRate; }

  private:
    std::string path_;
    std::FILE* file_ = nullptr;
    std::uint64_t frames_ = 0;
    double owed_ = 0.0;
};

}  // namespace kb::audio
