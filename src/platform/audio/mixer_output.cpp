/*
 * Turns the game's sound calls into mixer commands, and can also write the mix to a WAV file. A
 * clip name is looked up in the sound bank, which supplies either a tune or samples, and the mixer
 * receives pointers that the bank keeps owning. The recorder takes the place of an audio device:
 * each advance() first passes on waiting commands and listener levels, then renders blocks on the
 * calling thread. Its header is written twice, since the length is known only at the end.
 */
#include "platform/audio/mixer_output.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "platform/core/log.hpp"

namespace kb::audio {

MixerOutput::MixerOutput(std::shared_ptr<SoundBank> bank) : bank_(std::move(bank)) {
    for (int b = 0; b < kAudioBusCount; ++b)
        mixer_.setBusGain(static_cast<AudioBus>(b), bank_->busGain(static_cast<AudioBus>(b)));
    mixer_.setEngineCharacter(bank_->engine("bus"));
    engineStyle_ = "bus";
}

void MixerOutput::play(const AudioClip& clip, float volume, bool loop, const void* source, AudioBus bus) {
    const ClipInfo* info = bank_->info(clip.name);
    const float gain = std::clamp(volume, 0.0f, 1.0f) * (info ? info->volume : 1.0f);
    // A clip with a usable tune takes this path and gets no pitch variation. A tune whose file
    // failed returns null here, so the clip goes on to the sample path below.
    if (const Tune* tune = bank_->tune(clip.name)) {
        mixer_.playTune(tune, bus, gain, loop, source);
        return;
    }
    float pitch = 1.0f;
    if (info && info->pitchHigh > info->pitchLow) {
        // Xorshift step: a state of zero would stay zero for good, so the seed must be non-zero.
        random_ ^= random_ << 13;
        random_ ^= random_ >> 17;
        random_ ^= random_ << 5;
        // The top 24 bits fit a float exactly, which keeps u below 1. With a range of 0.9 to 1.1,
        // u = 0.5 gives pitch 1.0.
        const float u = static_cast<float>(random_ >> 8) / static_cast<float>(1u << 24);
        pitch = info->pitchLow + u * (info->pitchHigh - info->pitchLow);
    }
    mixer_.play(bank_->samples(clip.name, clip.length, loop), bus, gain, pitch, loop, source);
}

void MixerOutput::stop(const void* source) {
    mixer_.stop(source);
}

void MixerOutput::setEngine(const EngineSound& engine) {
    // Compared by name so that the character is looked up and sent only on a change, while the
    // running values go out on every call.
    if (engine.style != engineStyle_) {
        engineStyle_ = engine.style;
        mixer_.setEngineCharacter(bank_->engine(engine.style));
    }
    mixer_.setEngine(engine.running, engine.rpm, engine.load, engine.skid);
}

void MixerOutput::followListener() {
    mixer_.flush();
    mixer_.setMaster(AudioListener::volume());
    mixer_.setMusicDucked(AudioListener::musicDucked());
}

namespace {
void put16(std::FILE* f, std::uint16_t v) {
    const unsigned char b[2] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8)};
    std::fwrite(b, 1, 2, f);
}
void put32(std::FILE* f, std::uint32_t v) {
    put16(f, static_cast<std::uint16_t>(v));
    put16(f, static_cast<std::uint16_t>(v >> 16));
}
void writeHeader(std::FILE* f, std::uint64_t frames) {
    // Two bytes a frame, capped so that adding 36 cannot wrap 32 bits; 36 is what follows the size
    // field before the samples. 44100 frames give 88200 data bytes and a size field of 88236.
    const auto data = static_cast<std::uint32_t>(std::min<std::uint64_t>(frames * 2, 0xffffffffu - 36));
    std::fwrite("RIFF", 1, 4, f);
    put32(f, 36 + data);
    std::fwrite("WAVEfmt ", 1, 8, f);
    put32(f, 16);
    put16(f, 1);  // PCM
    put16(f, 1);  // mono
    put32(f, kSampleRate);
    put32(f, kSampleRate * 2);
    put16(f, 2);
    put16(f, 16);
    std::fwrite("data", 1, 4, f);
    put32(f, data);
}
}  // namespace

AudioRecorder::AudioRecorder(std::string path, std::shared_ptr<SoundBank> bank)
    : MixerOutput(std::move(bank)), path_(std::move(path)) {
    file_ = std::fopen(path_.c_str(), "wb");
    if (!file_) {
        log::error("Cannot write the sound recording " + path_);
        return;
    }
    writeHeader(file_, 0);
}

AudioRecorder::~AudioRecorder() {
    if (!file_) return;
    // The header has the same 44 bytes whatever the count, so rewriting it leaves the samples
    // after it untouched.
    std::fseek(file_, 0, SEEK_SET);
    writeHeader(file_, frames_);
    if (std::fclose(file_) != 0) log::error("The sound recording " + path_ + " could not be finished");
}

void AudioRecorder::advance(double seconds) {
    followListener();
    // The fraction stays in owed_ so that rounding never drifts from game time. At 1/144 s a call
    // owes 306.25 samples: 306 are rendered, and the fourth call renders 307.
    owed_ += seconds * kSampleRate;
    auto frames = static_cast<int>(std::floor(owed_));
    owed_ -= frames;
    std::array<float, Mixer::kBlock> block{};
    std::array<unsigned char, Mixer::kBlock * 2> bytes{};
    while (frames > 0) {
        const int n = std::min(frames, Mixer::kBlock);
        mixer().render(block.data(), n);
        for (int i = 0; i < n; ++i) {
            const auto v =
                static_cast<std::int16_t>(std::lround(std::clamp(block[i], -1.0f, 1.0f) * 32767.0f));
            bytes[2 * i] = static_cast<unsigned char>(v & 0xff);
            bytes[2 * i + 1] = static_cast<unsigned char>((v >> 8) & 0xff);
        }
        if (file_) std::fwrite(bytes.data(), 1, static_cast<std::size_t>(n) * 2, file_);
        // Counted even when the file could not be opened, so seconds() still advances.
        frames_ += static_cast<std::uint64_t>(n);
        frames -= n;
    }
}

}  // namespace kb::audio
