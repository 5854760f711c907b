// Sounds made from clip names, and the SDL output on the dummy driver.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/audio/audio_out.hpp"
#include "platform/audio/audio_synth.hpp"
#include "platform/core/log.hpp"

namespace kb::render {
namespace {

// Mean square of the samples, summed in double so that many small squares are not lost. An empty
// clip gives 0 instead of dividing by zero. A steady level of 0.01 gives 0.0001, the floor the
// test below uses.
double energy(const std::vector<float>& s) {
    double e = 0.0;
    for (float v : s) e += static_cast<double>(v) * v;
    return s.empty() ? 0.0 : e / static_cast<double>(s.size());
}

TEST(ClipSynth, EachNameHasItsOwnAudibleSoundOfItsLength) {
    const char* names[] = {"click", "go", "count", "win", "collision", "horn", "busdoor", "coin"};
    std::vector<std::vector<float>> sounds;
    for (const char* name : names) {
        auto s = synthesizeClip(name, 0.4, false);
        EXPECT_EQ(s.size(), static_cast<std::size_t>(0.4 * kSampleRate)) << name;
        EXPECT_GT(energy(s), 1e-4) << name;
        EXPECT_TRUE(std::all_of(s.begin(), s.end(), [](float v) { return std::fabs(v) <= 1.0f; })) << name;
        EXPECT_EQ(s, synthesizeClip(name, 0.4, false)) << name << " changes between runs";
        // Compared before it is stored, so each sound meets every earlier one and no pair is
        // missed.
        for (const auto& other : sounds) EXPECT_NE(s, other) << name;
        sounds.push_back(std::move(s));
    }
    // Lengths are kept within reason; a music clip loops a short phrase, not its two minutes.
    EXPECT_EQ(synthesizeClip("long", 60.0, false).size(), static_cast<std::size_t>(2 * kSampleRate));
    // A length of zero must still give at least one sample.
    EXPECT_FALSE(synthesizeClip("tiny", 0.0, false).empty());
    EXPECT_EQ(synthesizeClip("music1", 120.0, true).size(), static_cast<std::size_t>(2 * kSampleRate));
    EXPECT_NE(synthesizeClip("music1", 120.0, true), synthesizeClip("music2", 120.0, true));
}

TEST(SdlAudio, VoicesStartAndStopPerSourceOnTheDummyDriver) {
    // Set before open(), because SDL chooses its driver when audio is initialised.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    LogCapture log;
    auto out = SdlAudioOutput::open();
    ASSERT_NE(out, nullptr);
    EXPECT_TRUE(out->onDummyDriver());
    // Sources are told apart by address, not by value: both hold 0, yet they are two sources.
    const int a = 0;
    const int b = 0;
    const AudioClip music{"music1", 120.0};
    const AudioClip horn{"horn", 0.8};
    out->play(music, 0.5f, true, &a);
    out->play(music, 0.5f, true, &a);  // playing the main clip again restarts it, it does not add
    out->play(horn, 1.0f, false, &a);
    out->play(horn, 1.0f, false, &b);
    // The restarted music counts once, then one horn for each source, which makes three.
    EXPECT_EQ(out->voiceCount(), 3);
    out->stop(&a);
    EXPECT_EQ(out->voiceCount(), 1);
    out->stop(&b);
    EXPECT_EQ(out->voiceCount(), 0);
    // A hundred one-off horns from one source must not push the count past 24 voices.
    for (int i = 0; i < 100; ++i) out->play(horn, 1.0f, false, &b);
    EXPECT_LE(out->voiceCount(), 24);
}

}  // namespace
}  // namespace kb::render
