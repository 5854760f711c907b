#pragma once
// The game's one mixer: sample voices, the menu tune's sequencer, the engine and tyre voice and the
// ambient bed, summed on four buses (music, effects, engine, ambience) under a master level and a
// limiter. The game thread sends commands through a fixed ring; render() runs on the audio thread and
// neither allocates nor locks.

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

#include "platform/audio/tune.hpp"
#include "platform/media/audio.hpp"

namespace kb::audio {

inline constexpr int kSampleRate = 44100;
// Sample data stays alive for as long as the mixer may read it: the caller keeps it (the sound bank
// holds every clip it made for the life of the output).
using Samples = std::vector<float>;

// How one class of engine sounds: the firing pulse, its brightness and what load does to it.
struct EngineCharacter {
    float cylinders = 6.0f;   // firing pulses per two revolutions
    float cutoffHz = 900.0f;  // brightness at idle
    float loadCutoff = 2.0f;  // brightness multiplied by 1 + this at full load
    float rumble = 0.3f;      // share of combustion noise
    float lope = 0.1f;        // uneven firing: a half-order under the pulse
    float gain = 0.8f;
};

class Mixer {
  public:
    static constexpr int kVoices = 32;
    static constexpr int kBlock = 256;
    static constexpr float kCeiling = 0.95f;  // the limiter keeps every sample inside this

    Mixer();
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    // Game thread. A source is whatever the caller uses to stop its sounds again.
    void play(const Samples* samples, AudioBus bus, float gain, float pitch, bool loop, const void* source);
    void playTune(const Tune* tune, AudioBus bus, float gain, bool loop, const void* source);
    void stop(const void* source);
    void setEngineCharacter(const EngineCharacter& character);
    void setEngine(bool running, float rpm, float load, float skid);
    void setBusGain(AudioBus bus, float gain) { busGain_[static_cast<int>(bus)].store(gain); }
    void setMaster(float gain) { master_.store(gain); }
    void setMusicDucked(bool ducked) { ducked_.store(ducked); }
    // Sends commands that waited for room in the ring; the game thread calls it once a frame.
    void flush();
    // Sounding voices after the last render (engine not counted).
    int voiceCount() const { return voiceCount_.load(); }

    // Audio thread: `frames` mono samples.
    void render(float* out, int frames);

  private:
    struct Command {
        enum class Kind : std::uint8_t { Play, PlayTune, Stop, Character } kind = Kind::Play;
        AudioBus bus = AudioBus::Effects;
        bool loop = false;
        float gain = 1.0f;
        float pitch = 1.0f;
        const Samples* samples = nullptr;
        const Tune* tune = nullptr;
        const void* source = nullptr;
        EngineCharacter character;
    };
    struct Ringing {
        const TuneNote* note = nullptr;
        std::uint32_t age = 0;
        float phase = 0.0f;
        float phase2 = 0.0f;
        float env = 0.0f;
        float filter = 0.0f;
        bool releasing = false;
    };
    struct Voice {
        bool active = false;
        bool stopping = false;
        AudioBus bus = AudioBus::Effects;
        bool loop = false;
        float gain = 1.0f;
        float fade = 1.0f;
        double position = 0.0;
        double step = 1.0;
        std::uint32_t started = 0;
        const Samples* samples = nullptr;
        const void* source = nullptr;
        // Sequencer state when the voice plays a tune.
        const Tune* tune = nullptr;
        std::uint32_t time = 0;
        std::size_t next = 0;
        std::array<Ringing, 24> ringing{};
        int ringingCount = 0;
    };
    struct EngineVoice {
        EngineCharacter character;
        float rpm = 0.0f, load = 0.0f, skid = 0.0f, level = 0.0f;
        float phase = 0.0f, lp1 = 0.0f, lp2 = 0.0f;
        float skidLp = 0.0f, skidHp = 0.0f, squeal = 0.0f;
        bool odd = false;  // which revolution of the two the firing pulse is in
    };

    void push(const Command& c);
    void apply(const Command& c);
    Voice* freeVoice();
    void renderSamples(Voice& v, float* bus, int n);
    void renderTune(Voice& v, float* bus, int n);
    void renderEngine(float* bus, int n);
    float noise();

    std::array<Command, 512> ring_{};
    std::vector<Command> backlog_;        // game thread: commands waiting for room in the ring
    std::atomic<std::uint32_t> head_{0};  // written by the game thread
    std::atomic<std::uint32_t> tail_{0};  // written by the audio thread
    std::array<Voice, kVoices> voices_{};
    std::array<std::atomic<float>, kAudioBusCount> busGain_;
    std::array<float, kAudioBusCount> busNow_{};
    std::atomic<float> master_{1.0f};
    std::atomic<bool> ducked_{false};
    std::atomic<bool> engineRunning_{false};
    std::atomic<float> engineRpm_{0.0f}, engineLoad_{0.0f}, engineSkid_{0.0f};
    std::atomic<int> voiceCount_{0};
    bool started_ = false;  // the first render takes the levels as they are, without a fade
    float masterNow_ = 1.0f;
    float duckNow_ = 1.0f;
    float limiter_ = 1.0f;
    std::uint32_t clock_ = 0;
    std::uint32_t noise_ = 0x9e3779b9u;
    EngineVoice engine_;
    std::array<std::array<float, kBlock>, kAudioBusCount> busBuffer_{};
};

}  // namespace kb::audio
