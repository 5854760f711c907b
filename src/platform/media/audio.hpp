#pragma once
// Audio sources and the master volume. Playback goes to an output the window backend installs; the
// headless build only keeps time, so "is playing" holds for the clip's length in real time.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.hpp"

namespace kb {

struct AudioClip {
    std::string name;
    double length = 1.0;  // seconds
};
using ClipRef = std::shared_ptr<const AudioClip>;
inline ClipRef makeClip(std::string name, double length = 1.0) {
    return std::make_shared<const AudioClip>(AudioClip{std::move(name), length});
}

// The mixer's groups of sounds, each with its own level: the music, the short effects, the player's
// engine with its tyres, and the street's ambient bed.
enum class AudioBus : unsigned char { Music, Effects, Engine, Ambience };
inline constexpr int kAudioBusCount = 4;

// The player's vehicle as its engine voice hears it, sent once a frame. `style` picks the engine's
// character ("bus", "monster", "pickup", "truck").
struct EngineSound {
    std::string style = "bus";
    bool running = false;
    float rpm = 0.0f;
    float load = 0.0f;  // 0 coasting .. 1 full throttle
    float skid = 0.0f;  // 0 rolling .. 1 tyres sliding hard
};

// Where sounds go: the window backend mixes them; tests may record them.
class AudioOutput {
  public:
    virtual ~AudioOutput() = default;
    virtual void play(const AudioClip& clip, float volume, bool loop, const void* source, AudioBus bus) = 0;
    virtual void stop(const void* source) = 0;
    virtual void setEngine(const EngineSound& engine) = 0;
};
std::shared_ptr<AudioOutput> installAudioOutput(std::shared_ptr<AudioOutput> output);
// Passes the engine's state to the output, if there is one.
void sendEngineSound(const EngineSound& engine);

// The master volume of every source, 0..1; lasts for the process. While music is ducked (a full-screen
// ad is up) the music bus plays quietly under it.
class AudioListener {
  public:
    static float volume();
    static void setVolume(float v);
    static bool musicDucked();
    static void setMusicDucked(bool ducked);
};

class AudioSource : public Component {
  public:
    ClipRef clip;
    float volume = 1.0f;
    bool loop = false;
    bool mute = false;
    bool playOnAwake = false;
    AudioBus bus = AudioBus::Effects;

    struct Played {
        std::string clip;
        float volumeScale;
        bool oneShot;
    };

    // Plays `clip` from the start, replacing what it played.
    void play();
    void stop();
    // Plays on top of whatever plays, at volume × scale. Ignored while the source is disabled.
    void playOneShot(const ClipRef& oneShot, float volumeScale = 1.0f);
    bool isPlaying() const;
    // Every sound started through this source, for tests and the debug overlay.
    const std::vector<Played>& history() const { return history_; }

  protected:
    void onEnabled() override;
    void onDisabled() override;

  private:
    double playingUntil_ = -1.0;  // real time
    bool looping_ = false;
    std::vector<Played> history_;
};

}  // namespace kb
