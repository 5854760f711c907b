// The mixer's cost: CPU time per second of sound with 24 voices sounding (one-offs at several
// pitches, looping beds, a menu tune) plus the engine and tyre voice. The budget is 2% of one core,
// i.e. 20 ms of CPU per second of sound.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/audio/mixer.hpp"
#include "platform/audio/sound_bank.hpp"

namespace {

using kb::audio::Mixer;

void BM_MixerSecondOfSound24Voices(benchmark::State& state) {
    auto bank = kb::audio::SoundBank::shared();
    Mixer mixer;
    mixer.setEngineCharacter(bank->engine("bus"));
    mixer.setEngine(true, 1400.0f, 0.6f, 0.3f);
    const char* clips[] = {
        "airbrake", "busdoor", "horn", "impact", "beeper", "indicator", "ambience-day-traffic"};
    std::vector<const kb::audio::Samples*> samples;
    for (const char* c : clips) samples.push_back(bank->samples(c, 1.0, true));
    static int sources[24];
    mixer.playTune(bank->tune("MusicBG1"), kb::AudioBus::Music, 1.0f, true, &sources[0]);
    for (int i = 1; i < 24; ++i)
        mixer.play(samples[static_cast<std::size_t>(i) % samples.size()], kb::AudioBus::Effects, 0.3f,
                   0.8f + 0.02f * static_cast<float>(i), true, &sources[i]);
    // Device-sized pulls, as the audio thread asks for them.
    std::vector<float> buffer(1024);
    constexpr int kPulls = kb::audio::kSampleRate / 1024 + 1;
    for (auto _ : state) {
        for (int i = 0; i < kPulls; ++i) mixer.render(buffer.data(), static_cast<int>(buffer.size()));
        benchmark::DoNotOptimize(buffer.data());
    }
    state.counters["voices"] = mixer.voiceCount();
    state.counters["share_of_core_pct"] =
        benchmark::Counter(static_cast<double>(state.iterations()) / 100.0,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_MixerSecondOfSound24Voices)->Unit(benchmark::kMillisecond);

}  // namespace
