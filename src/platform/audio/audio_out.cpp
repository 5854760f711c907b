#include "platform/audio/audio_out.hpp"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "platform/audio/audio_synth.hpp"
#include "platform/core/log.hpp"

namespace kb::render {
namespace {

// One short tone per click should not pile up into a roar: beyond this the oldest voice goes.
constexpr std::size_t kMaxVoices = 24;

SDL_AudioDeviceID openDevice(SDL_AudioSpec& want) {
    SDL_AudioSpec have;
    return SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
}

// No sound card and no sound server: probing the real drivers would only fill the terminal with the
// sound library's complaints before failing.
bool plainlySoundless() {
    if (std::getenv("SDL_AUDIODRIVER") || std::getenv("PULSE_SERVER")) return false;
    std::error_code ec;
    if (std::filesystem::exists("/dev/snd", ec)) return false;
    if (const char* run = std::getenv("XDG_RUNTIME_DIR")) {
        const std::filesystem::path dir(run);
        if (std::filesystem::exists(dir / "pulse" / "native", ec) ||
            std::filesystem::exists(dir / "pipewire-0", ec))
            return false;
    }
    return true;
}

}  // namespace

std::shared_ptr<SdlAudioOutput> SdlAudioOutput::open() {
    SDL_AudioSpec want{};
    want.freq = kSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = 1024;
    want.callback = &SdlAudioOutput::mix;

    // The user data must be the output itself, so the object exists before the device.
    std::shared_ptr<SdlAudioOutput> out(new SdlAudioOutput(0, false));
    want.userdata = out.get();

    SDL_AudioDeviceID device = 0;
    std::string why = "no sound card or sound server";
    if (!plainlySoundless() && SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
        device = openDevice(want);
        if (device == 0) {
            why = SDL_GetError();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        }
    }
    if (device == 0) {
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
            device = openDevice(want);
            if (device == 0) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        }
        if (device == 0) {
            log::warning("Sound is off: no audio device (" + why + ")");
            return nullptr;
        }
        log::info("No sound card: audio runs silent");
    }
    const char* driver = SDL_GetCurrentAudioDriver();
    out->dummy_ = driver && std::string_view(driver) == "dummy";
    out->device_ = device;
    SDL_PauseAudioDevice(device, 0);
    return out;
}

SdlAudioOutput::~SdlAudioOutput() {
    if (device_ != 0) {
        SDL_CloseAudioDevice(device_);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

std::shared_ptr<const std::vector<float>> SdlAudioOutput::samplesFor(const AudioClip& clip, bool loop) {
    const std::string key = clip.name + (loop ? "#loop" : "#") + std::to_string(clip.length);
    auto& slot = cache_[key];
    if (!slot)
        slot = std::make_shared<const std::vector<float>>(synthesizeClip(clip.name, clip.length, loop));
    return slot;
}

void SdlAudioOutput::play(const AudioClip& clip, float volume, bool loop, const void* source) {
    Voice v{samplesFor(clip, loop), 0, std::clamp(volume, 0.0f, 1.0f), loop, source};
    if (v.samples->empty()) return;
    SDL_LockAudioDevice(device_);
    // Playing a looped clip again replaces it, as a source has only one main clip.
    if (loop) std::erase_if(voices_, [&](const Voice& o) { return o.loop && o.source == source; });
    if (voices_.size() >= kMaxVoices) voices_.erase(voices_.begin());
    voices_.push_back(std::move(v));
    SDL_UnlockAudioDevice(device_);
}

void SdlAudioOutput::stop(const void* source) {
    SDL_LockAudioDevice(device_);
    std::erase_if(voices_, [&](const Voice& v) { return v.source == source; });
    SDL_UnlockAudioDevice(device_);
}

int SdlAudioOutput::voiceCount() const {
    SDL_LockAudioDevice(device_);
    const int n = static_cast<int>(voices_.size());
    SDL_UnlockAudioDevice(device_);
    return n;
}

void SdlAudioOutput::mix(void* self, unsigned char* stream, int bytes) {
    auto& out = *static_cast<SdlAudioOutput*>(self);
    auto* samples = reinterpret_cast<float*>(stream);
    const auto n = static_cast<std::size_t>(bytes) / sizeof(float);
    std::fill(samples, samples + n, 0.0f);
    const float master = out.master_.load();
    for (Voice& v : out.voices_) {
        const std::vector<float>& src = *v.samples;
        const float gain = v.volume * master;
        for (std::size_t i = 0; i < n; ++i) {
            if (v.position >= src.size()) {
                if (!v.loop) break;
                v.position = 0;
            }
            samples[i] += gain * src[v.position++];
        }
    }
    std::erase_if(out.voices_, [](const Voice& v) { return !v.loop && v.position >= v.samples->size(); });
    for (std::size_t i = 0; i < n; ++i) samples[i] = std::clamp(samples[i], -1.0f, 1.0f);
}

}  // namespace kb::render
