// Sounds as data: the shipped sounds.json, Ogg files good and bad, tunes, the stand-ins, and the SDL
// output on the dummy driver.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/audio/audio_out.hpp"
#include "platform/audio/clip_synth.hpp"
#include "platform/audio/ogg_clip.hpp"
#include "platform/audio/sound_bank.hpp"
#include "platform/core/assets_dir.hpp"
#include "platform/core/log.hpp"
#include "support/signal.hpp"

namespace kb::audio {
namespace {

namespace fs = std::filesystem;

// Reads the whole file as raw bytes; binary mode keeps Ogg data unchanged. A file that cannot be
// opened gives an empty string, not an error.
std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(SoundBank, ShippedFileDescribesEveryClipTheGamePlays) {
    const fs::path dir = assetsDir() / "sounds";
    const SoundBankFile f = parseSoundBank(slurp(dir / "sounds.json"), "sounds.json");
    // The message after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(f.errors.empty()) << f.errors.front();
    for (const char* name :
         {"click", "go", "count", "win", "collision", "horn", "busdoor", "airbrake", "airrelease", "gear",
          "beeper", "indicator", "impact", "ambience-day-traffic", "ambience-night", "ambience-autumn-wind",
          "ambience-snow-quiet", "MusicBG1", "MusicBG2"})
        EXPECT_TRUE(f.clips.count(name)) << name;
    for (const char* style : {"bus", "monster", "pickup", "truck"})
        EXPECT_TRUE(f.engines.count(style)) << style;
    // Every file it names is a usable Ogg Vorbis of about the length it gives.
    for (const auto& [name, clip] : f.clips) {
        // A clip need not name a file, so there is nothing to decode for these.
        if (clip.file.empty()) continue;
        const DecodedClip d = loadOggFile((dir / clip.file).string());
        // An assertion, not an expectation, because the next lines dereference the samples.
        ASSERT_TRUE(d.samples) << clip.file << ": " << d.error;
        EXPECT_NEAR(static_cast<double>(d.samples->size()) / kSampleRate, clip.length, 0.05) << name;
        EXPECT_GT(support::rms(*d.samples), 0.05) << name;
    }
}

TEST(SoundBank, BadEntriesAreNamedByPathAndLeftOut) {
    const SoundBankFile f = parseSoundBank(R"({
        "buses": {"music": 3, "drums": 1},
        "clips": {"a": {"volume": 2}, "b": {"pitch": [1.2, 0.8]}, "c": {"file": "../x.ogg"},
                  "d": {"file": "d.ogg", "tune": "d.json"}, "e": {"loud": true}, "ok": {"loop": true}},
        "engines": {"bus": {"cylinders": 0}}})",
                                           "s.json");
    // The whole list is compared, so a missing, extra or reordered message fails. Positions point
    // at the offending value, not its key; for clip d, where two fields clash, the path names the
    // clip itself.
    const std::vector<std::string> expected = {
        "s.json:2:28: /buses/music: expected a level 0 to 2",
        "s.json:2:40: /buses/drums: unknown bus; expected music, effects, engine or ambience",
        "s.json:3:35: /clips/a/volume: expected a number 0 to 1",
        "s.json:3:54: /clips/b/pitch: expected [lowest, highest] pitch, each 0.25 to 4",
        "s.json:3:81: /clips/c/file: expected a file name beside sounds.json",
        "s.json:4:24: /clips/d: a clip has a file or a tune, not both",
        "s.json:4:75: /clips/e/loud: unknown field",
        "s.json:5:42: /engines/bus/cylinders: expected a number 1 to 16"};
    EXPECT_EQ(f.errors, expected);
    // One bad field drops its whole entry, while the good entry beside it survives: of six clips
    // only ok is left, and the bus engine goes because of its cylinder count.
    EXPECT_EQ(f.clips.size(), 1u);
    EXPECT_TRUE(f.clips.at("ok").loop);
    EXPECT_TRUE(f.engines.empty());
}

TEST(SoundFiles, MissingCutOrForeignFilesGiveOneLineAndTheStandIn) {
    // The process id in the name keeps test runs going on at the same time out of each other's
    // files.
    const fs::path dir = fs::temp_directory_path() / ("kb_sounds_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string horn = slurp(assetsDir() / "sounds" / "horn.ogg");
    // Half of a real sound still begins like an Ogg file, so it gets past the check that refuses
    // text.ogg and fails later, as cut short.
    std::ofstream(dir / "cut.ogg", std::ios::binary) << horn.substr(0, horn.size() / 2);
    std::ofstream(dir / "text.ogg", std::ios::binary) << "this is not a sound";
    // Opening the stream is enough to create a file of no bytes. The file gone.ogg is named in the
    // JSON below but is not created here.
    std::ofstream(dir / "empty.ogg", std::ios::binary);
    ASSERT_EQ(::mkfifo((dir / "pipe.ogg").c_str(), 0600), 0);  // read naively, it would hang the start
    std::ofstream(dir / "sounds.json") << R"({"clips": {
        "horn": {"file": "gone.ogg", "length": 0.8}, "go": {"file": "cut.ogg", "length": 0.5},
        "count": {"file": "text.ogg"}, "click": {"file": "empty.ogg"}, "win": {"file": "pipe.ogg"}}})";

    // Capturing starts before the bank is built, so a line logged while loading is counted as well
    // as one logged on request.
    LogCapture log;
    SoundBank bank(dir);
    for (const char* name : {"horn", "go", "count", "click", "win"}) {
        const Samples* s = bank.samples(name, 0.5, false);
        ASSERT_NE(s, nullptr);
        // The samples must equal the synthesised clip exactly, which works because the synthesiser
        // gives the same output for the same name, length and loop flag.
        EXPECT_EQ(*s, synthesizeClip(name, 0.5, false)) << name << " should fall back to its stand-in";
        bank.samples(name, 0.5, false);  // asked again: no second line
    }
    // Ten requests for five bad files leave five lines, so a failure is reported once per file and
    // not once per request.
    ASSERT_EQ(log.lines().size(), 5u);
    for (const char* file : {"gone.ogg", "cut.ogg", "text.ogg", "empty.ogg", "pipe.ogg"})
        EXPECT_EQ(log.count(file), 1) << file;
    EXPECT_TRUE(log.contains("cut.ogg cut short"));
    EXPECT_TRUE(log.contains("text.ogg not an Ogg file"));
    fs::remove_all(dir);
}

TEST(Tunes, NoteDataIsCheckedNoteByNote) {
    // At 120 beats a minute a beat lasts half a second, so 4 beats are 2 seconds of samples and
    // the note on beat 2 starts at 1 second. The notes are given latest first to show that parsing
    // sorts them; MIDI note 69 is the 440 Hz A and comes out first.
    const TuneFileResult good = parseTune(
        R"({"tempo": 120, "lengthBeats": 4, "tracks": [{"instrument": "bass", "notes": [[2, 1, 57, 1], [0, 1, 69, 0.5]]}]})",
        "t.json");
    ASSERT_TRUE(good.tune) << good.errors.front();
    ASSERT_EQ(good.tune->notes.size(), 2u);
    EXPECT_EQ(good.tune->lengthSamples, 2u * kSampleRate);
    EXPECT_EQ(good.tune->notes[0].start, 0u);  // sorted by start
    EXPECT_FLOAT_EQ(good.tune->notes[0].frequency, 440.0f);
    EXPECT_EQ(good.tune->notes[1].start, static_cast<std::uint32_t>(kSampleRate));

    // Checking goes on after the first error: the unknown instrument in track 0 does not hide the
    // notes of track 1. There the first note starts on beat 5 of a 4-beat tune, and the second has
    // three numbers where four are needed.
    const TuneFileResult bad = parseTune(
        R"({"tempo": 120, "lengthBeats": 4, "tracks": [{"instrument": "kazoo", "notes": []},
            {"instrument": "lead", "notes": [[5, 1, 60, 1], [0, 1, 60]]}]})",
        "t.json");
    // Any error means no tune at all, not a tune with the bad notes left out.
    EXPECT_FALSE(bad.tune);
    const std::vector<std::string> expected = {
        "t.json:1:60: /tracks/0/instrument: expected one of lead, pluck, bass, pad, kick, snare, hat",
        "t.json:2:46: /tracks/1/notes/0: expected [beat within the tune, beats held 0.01 to 64, MIDI note 0 "
        "to "
        "127, "
        "velocity 0 to 1]",
        "t.json:2:61: /tracks/1/notes/1: expected [beat within the tune, beats held 0.01 to 64, MIDI note 0 "
        "to "
        "127, "
        "velocity 0 to 1]"};
    EXPECT_EQ(bad.errors, expected);
}

TEST(ClipSynth, EveryStandInIsAudibleSteadyAndItsOwn) {
    // The last name has no sound made for it specially in the shipped list above, yet it too must
    // be audible and differ from the rest.
    const char* names[] = {"click",   "go",       "count",      "win",  "collision", "horn",
                           "busdoor", "airbrake", "airrelease", "gear", "impact",    "something-new"};
    std::vector<std::vector<float>> sounds;
    for (const char* name : names) {
        auto s = synthesizeClip(name, 0.4, false);
        EXPECT_GT(support::rms(s), 0.01) << name;
        EXPECT_LE(support::peak(s), 1.0f) << name;
        EXPECT_EQ(s, synthesizeClip(name, 0.4, false)) << name << " changes between runs";
        // Sounds are compared sample by sample, so this catches two names sharing one sound but
        // not two that merely sound alike.
        for (const auto& other : sounds) EXPECT_NE(s, other) << name;
        sounds.push_back(std::move(s));
    }
    // Loops join without a step: the last sample runs into the first.
    for (const char* name : {"beeper", "indicator", "ambience-day-traffic", "ambience-night",
                             "ambience-autumn-wind", "ambience-snow-quiet"}) {
        const auto s = synthesizeClip(name, 1.0, true);
        EXPECT_GT(support::rms(s), 0.005) << name;
        // A larger jump between the end and the start would be heard as a click on every pass of
        // the loop.
        EXPECT_LT(std::fabs(s.back() - s.front()), 0.1f) << name;
    }
}

TEST(SdlAudio, TheMixerPlaysOnTheDummyDriver) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    LogCapture log;
    auto out = render::SdlAudioOutput::open();
    ASSERT_NE(out, nullptr);
    EXPECT_TRUE(out->onDummyDriver());
    const int a = 0;
    // Looped, so the voice cannot run out by itself while the test is waiting and only stop() can
    // end it.
    out->play(AudioClip{"horn", 0.8}, 1.0f, true, &a, AudioBus::Effects);
    // The mixer takes up a command when the device next pulls sound, on its own time, so the count
    // is polled. The wait is at most 200 times 5 ms, about a second, and ends as soon as the voice
    // appears.
    for (int i = 0; i < 200 && out->mixer().voiceCount() == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(out->mixer().voiceCount(), 1);
    out->stop(&a);
    // Stopping also takes effect only at a later pull, so it is awaited the same way.
    for (int i = 0; i < 200 && out->mixer().voiceCount() != 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(out->mixer().voiceCount(), 0);
}

}  // namespace
}  // namespace kb::audio
