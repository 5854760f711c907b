/*
 * Opens the sound output and feeds it from the mixer. open() tries the real audio driver, then
 * SDL's dummy driver, and returns null if neither opens a device. Once the device is unpaused,
 * SDL's own thread calls pull() until the device is closed, so the output object must outlive the
 * device.
 */
#include "platform/audio/audio_out.hpp"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "platform/core/log.hpp"

namespace kb::render {
namespace {

SDL_AudioDeviceID openDevice(SDL_AudioSpec& want) {
    SDL_AudioSpec have;
    // The last 0 allows no change of format, so SDL converts as needed, pull() gets the mono float
    // samples asked for and `have` needs no look.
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
    want.freq = audio::kSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = 1024;
    want.callback = &SdlAudioOutput::pull;

    // The user data must be the output itself, so the object exists before the device.
    std::shared_ptr<SdlAudioOutput> out(new SdlAudioOutput());
    want.userdata = out.get();

    SDL_AudioDeviceID device = 0;
    std::string why = "no sound card or sound server";
    if (!plainlySoundless() && SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
        device = openDevice(want);
        if (device == 0) {
            why = SDL_GetError();
            // Without this the next init would only raise SDL's use count and keep the driver that
            // just failed.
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
    // Asked of SDL, because SDL_AUDIODRIVER may have chosen the dummy driver at the first try.
    const char* driver = SDL_GetCurrentAudioDriver();
    out->dummy_ = driver && std::string_view(driver) == "dummy";
    out->device_ = device;
    SDL_PauseAudioDevice(device, 0);
    return out;
}

SdlAudioOutput::~SdlAudioOutput() {
    // Closing waits for a running pull() to return. A failed open() leaves 0 here, with the
    // subsystem already shut down.
    if (device_ != 0) {
        SDL_CloseAudioDevice(device_);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

void SdlAudioOutput::pull(void* self, unsigned char* stream, int bytes) {
    // The device thread: the mixer neither locks nor allocates here.
    static_cast<SdlAudioOutput*>(self)->mixer().render(reinterpret_cast<float*>(stream),
                                                       bytes / static_cast<int>(sizeof(float)));
}

}  // namespace kb::render
