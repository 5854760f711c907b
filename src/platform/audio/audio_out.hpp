#pragma once
// The window build's sound: the game's mixer played on an SDL audio device. Without a sound card it
// runs on SDL's dummy driver, so the game never notices.

#include <memory>

#include "platform/audio/mixer_output.hpp"

namespace kb::render {

class SdlAudioOutput : public audio::MixerOutput {
  public:
    // Opens the default device, or the dummy driver when that fails; null only when even that fails.
    static std::shared_ptr<SdlAudioOutput> open();
    ~SdlAudioOutput() override;
    SdlAudioOutput(const SdlAudioOutput&) = delete;
    SdlAudioOutput& operator=(const SdlAudioOutput&) = delete;

    bool onDummyDriver() const { return dummy_; }

  private:
    SdlAudioOutput() = default;
    static void pull(void* self, unsigned char* stream, int bytes);

    unsigned device_ = 0;
    bool dummy_ = false;
};

}  // namespace kb::render
