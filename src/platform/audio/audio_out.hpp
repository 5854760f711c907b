#pragma once
// The window build's sound: an audio output on SDL that mixes the synthesized clip of every playing
// sound. Without a sound card it runs on SDL's dummy driver, so the game never notices.

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/media/audio.hpp"

namespace kb::render {

class SdlAudioOutput : public AudioOutput {
  public:
    // Opens the default device, or the dummy driver when that fails; null only when even that fails.
    static std::shared_ptr<SdlAudioOutput> open();
    ~SdlAudioOutput() override;
    SdlAudioOutput(const SdlAudioOutput&) = delete;
    SdlAudioOutput& operator=(const SdlAudioOutput&) = delete;

    void play(const AudioClip& clip, float volume, bool loop, const void* source) override;
    void stop(const void* source) override;
    // The master volume, read once a frame by the window so the mixer need not touch the game's state.
    void setMasterVolume(float volume) { master_.store(volume); }

    bool onDummyDriver() const { return dummy_; }
    int voiceCount() const;

  private:
    struct Voice {
        std::shared_ptr<const std::vector<float>> samples;
        std::size_t position = 0;
        float volume = 1.0f;
        bool loop = false;
        const void* source = nullptr;
    };

    SdlAudioOutput(unsigned device, bool dummy) : device_(device), dummy_(dummy) {}
    static void mix(void* self, unsigned char* stream, int bytes);
    std::shared_ptr<const std::vector<float>> samplesFor(const AudioClip& clip, bool loop);

    unsigned device_ = 0;
    bool dummy_ = false;
    std::atomic<float> master_{1.0f};
    std::vector<Voice> voices_;  // guarded by the SDL device lock
    std::map<std::string, std::shared_ptr<const std::vector<float>>> cache_;  // main thread only
};

}  // namespace kb::render
