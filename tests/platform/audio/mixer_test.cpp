// The mixer rendered offline: the engine voice, the limiter, buses, ducking, stopping, the menu tunes
// and the audio thread's promise not to allocate.
#include "platform/audio/mixer.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "platform/audio/sound_bank.hpp"
#include "support/signal.hpp"

namespace {
std::atomic<bool> g_counting{false};
std::atomic<int> g_allocations{0};
}  // namespace

// The replaced operators pair malloc with free themselves; the compiler cannot see that.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

// Every allocation of this test program passes here, so a render can be checked for them.
void* operator new(std::size_t size) {
    if (g_counting.load()) ++g_allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
// The nothrow forms too (std::stable_sort's buffer comes from one), so every delete frees what this
// file's malloc gave.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    if (g_counting.load()) ++g_allocations;
    return std::malloc(size ? size : 1);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}

namespace kb::audio {
namespace {

using support::render;

const std::vector<float> kLoud(kSampleRate, 1.0f);

std::vector<float> engineAt(const EngineCharacter& c, float rpm, float load) {
    Mixer m;
    m.setEngineCharacter(c);
    m.setEngine(true, rpm, load, 0.0f);
    render(m, 1.0);  // settle
    return render(m, 1.0);
}

TEST(EngineVoice, FundamentalFollowsEngineSpeedForEveryClass) {
    auto bank = SoundBank::shared();
    std::printf("%-8s %6s %9s %9s\n", "class", "rpm", "expected", "measured");
    for (const char* style : {"bus", "monster", "pickup", "truck"}) {
        const EngineCharacter c = bank->engine(style);
        double previous = 0.0;
        for (float rpm : {700.0f, 1200.0f, 1800.0f, 2400.0f}) {
            const double expected = rpm / 60.0 * c.cylinders / 2.0;
            const double measured = support::strongestFrequency(engineAt(c, rpm, 0.6f), 15.0, 400.0);
            std::printf("%-8s %6.0f %9.1f %9.1f\n", style, rpm, expected, measured);
            EXPECT_NEAR(measured, expected, expected * 0.03) << style << " at " << rpm;
            EXPECT_GT(measured, previous) << style;
            previous = measured;
        }
    }
    // The classes differ: at one engine speed a four-cylinder pickup fires at half a V8's rate.
    EXPECT_NE(bank->engine("pickup").cylinders, bank->engine("monster").cylinders);
}

TEST(EngineVoice, PullingIsLouderAndBrighterThanCoasting) {
    const EngineCharacter c = SoundBank::shared()->engine("bus");
    const auto coasting = engineAt(c, 1500.0f, 0.0f);
    const auto pulling = engineAt(c, 1500.0f, 1.0f);
    EXPECT_GT(support::rms(pulling), 1.5 * support::rms(coasting));
    EXPECT_GT(support::brightness(pulling), 1.3 * support::brightness(coasting));
    // Switched off it fades to silence.
    Mixer m;
    m.setEngineCharacter(c);
    m.setEngine(true, 900.0f, 0.2f, 0.0f);
    render(m, 0.5);
    m.setEngine(false, 900.0f, 0.2f, 0.0f);
    render(m, 0.5);
    EXPECT_EQ(support::peak(render(m, 0.1)), 0.0f);
}

TEST(Mixer, LimiterKeepsEveryVoiceAtOnceInsideFullScale) {
    Mixer m;
    m.setBusGain(AudioBus::Effects, 2.0f);
    for (int i = 0; i < 24; ++i) m.play(&kLoud, AudioBus::Effects, 1.0f, 1.0f + 0.01f * i, true, &kLoud + i);
    m.setEngine(true, 5000.0f, 1.0f, 1.0f);
    const auto out = render(m, 2.0);
    EXPECT_LE(support::peak(out), Mixer::kCeiling);
    EXPECT_GT(support::rms(out), 0.5);  // turned down, not muted
    EXPECT_EQ(m.voiceCount(), 24);
}

TEST(Mixer, BusesMasterDuckingAndStop) {
    Mixer m;
    const int music = 0, effect = 0;
    std::vector<float> tone(kSampleRate);
    for (std::size_t i = 0; i < tone.size(); ++i)
        tone[i] = 0.3f * static_cast<float>(std::sin(0.05 * static_cast<double>(i)));
    m.play(&tone, AudioBus::Music, 1.0f, 1.0f, true, &music);
    render(m, 0.2);
    const double full = support::rms(render(m, 0.5));
    m.setMusicDucked(true);
    render(m, 0.5);
    EXPECT_NEAR(support::rms(render(m, 0.5)), full * 0.25, full * 0.03);  // under an ad
    m.setMusicDucked(false);
    m.play(&tone, AudioBus::Effects, 1.0f, 1.0f, true, &effect);
    m.setBusGain(AudioBus::Music, 0.0f);
    render(m, 0.3);
    EXPECT_NEAR(support::rms(render(m, 0.5)), full, full * 0.03);  // only the effect is left
    m.setMaster(0.0f);
    render(m, 0.3);
    EXPECT_EQ(support::peak(render(m, 0.5)), 0.0f);  // sound off is silence
    m.setMaster(1.0f);
    m.stop(&effect);
    render(m, 0.05);
    EXPECT_EQ(m.voiceCount(), 1);  // the silent music bus still holds its voice
    EXPECT_EQ(support::peak(render(m, 0.2)), 0.0f);
}

TEST(Mixer, OneOffsMakeWayWhenEveryVoiceIsTaken) {
    Mixer m;
    const std::vector<float> shortClip(kSampleRate / 10, 0.01f);
    for (int i = 0; i < 100; ++i) m.play(&shortClip, AudioBus::Effects, 1.0f, 1.0f, false, &shortClip);
    render(m, 0.01);
    EXPECT_EQ(m.voiceCount(), Mixer::kVoices);
    render(m, 0.2);
    EXPECT_EQ(m.voiceCount(), 0);
}

TEST(Mixer, NoCommandIsLostWhileTheDeviceIsSlowToPull) {
    Mixer m;
    int sources[600];
    for (int& s : sources) m.play(&kLoud, AudioBus::Effects, 0.01f, 1.0f, true, &s);
    for (int& s : sources) m.stop(&s);  // 1,200 commands before a single pull
    for (int frame = 0; frame < 3; ++frame) {
        render(m, 0.01);
        m.flush();  // once a frame, as the game does
    }
    render(m, 0.02);
    EXPECT_EQ(m.voiceCount(), 0);
}

TEST(Mixer, RenderingAllocatesNothing) {
    auto bank = SoundBank::shared();
    Mixer m;
    m.playTune(bank->tune("MusicBG1"), AudioBus::Music, 1.0f, true, &m);
    for (int i = 0; i < 20; ++i) m.play(&kLoud, AudioBus::Effects, 0.1f, 1.1f, i % 2 == 0, &kLoud + i);
    m.setEngine(true, 1500.0f, 0.5f, 0.5f);
    std::vector<float> out(kSampleRate);
    g_allocations = 0;
    g_counting = true;
    m.render(out.data(), static_cast<int>(out.size()));
    g_counting = false;
    EXPECT_EQ(g_allocations.load(), 0);
}

// Per window of 2 s, one level and one zero-crossing count per sixteenth of a second: two windows
// that sound alike have nearly the same numbers.
struct Fingerprints {
    static constexpr std::size_t kBlock = kSampleRate / 16;
    static constexpr std::size_t kWindow = 32;
    std::vector<double> level, crossings;
    explicit Fingerprints(const std::vector<float>& s) {
        for (std::size_t b = 0; (b + 1) * kBlock <= s.size(); ++b) {
            level.push_back(support::rms(s, b * kBlock, (b + 1) * kBlock));
            int z = 0;
            for (std::size_t i = b * kBlock + 1; i < (b + 1) * kBlock; ++i) z += (s[i - 1] < 0) != (s[i] < 0);
            crossings.push_back(z);
        }
    }
    // Mean relative difference of the two windows' numbers.
    double distance(std::size_t a, std::size_t b) const {
        double dl = 0, sl = 0, dz = 0, sz = 0;
        for (std::size_t k = 0; k < kWindow; ++k) {
            dl += std::fabs(level[a + k] - level[b + k]);
            sl += level[a + k] + level[b + k];
            dz += std::fabs(crossings[a + k] - crossings[b + k]);
            sz += crossings[a + k] + crossings[b + k];
        }
        return dl / std::max(sl, 1e-9) + dz / std::max(sz, 1e-9);
    }
    // The closest pair of windows at least `lag` blocks apart.
    double closest(std::size_t lag) const {
        double best = 1e9;
        for (std::size_t a = 0; a + lag + kWindow <= level.size(); ++a)
            for (std::size_t b = a + lag; b + kWindow <= level.size(); ++b)
                best = std::min(best, distance(a, b));
        return best;
    }
};
constexpr double kRepeat = 0.02;  // windows this close sound the same

TEST(MenuTunes, SixtySecondsWithoutARepeatedTwoSecondWindow) {
    auto bank = SoundBank::shared();
    for (const char* name : {"MusicBG1", "MusicBG2"}) {
        const Tune* tune = bank->tune(name);
        ASSERT_NE(tune, nullptr) << name;
        EXPECT_GE(tune->lengthSamples, 60u * kSampleRate) << name;
        Mixer m;
        m.playTune(tune, AudioBus::Music, 1.0f, true, &m);
        const auto out = render(m, 60.0);
        EXPECT_GT(support::rms(out), 0.02) << name;
        const double closest = Fingerprints(out).closest(8);  // half a second or more apart
        std::printf("%s: the closest two 2 s windows differ by %.3f\n", name, closest);
        EXPECT_GT(closest, kRepeat) << name;
    }
    // The measure does catch a phrase played over and over.
    Mixer m;
    m.playTune(bank->tune("MusicBG1"), AudioBus::Music, 1.0f, true, &m);
    const auto phrase = render(m, 2.0);
    std::vector<float> looped;
    for (int i = 0; i < 10; ++i) looped.insert(looped.end(), phrase.begin(), phrase.end());
    EXPECT_LT(Fingerprints(looped).closest(8), kRepeat);
}

}  // namespace
}  // namespace kb::audio
