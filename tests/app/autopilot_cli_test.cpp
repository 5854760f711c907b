// The autopilot and the level checker as a designer runs them: the program's exit status and lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/core/assets_dir.hpp"
#include "platform/store/temp_dir.hpp"
#include "run_game.hpp"

namespace {

using app_test::Result;
using app_test::runGame;

TEST(AutopilotCommand, PlaysALayoutToItsVerdictLineByLine) {
    const Result r = runGame("--headless --autopilot --level 3 --scene Night");
    EXPECT_EQ(r.status, 0) << r.output;
    // Each fragment is searched for from the start of the output, so this proves that it is
    // present, not that the lines come in this order.
    for (const char* line : {"layout 3 \"Market Junction\": 3 stops", "stop 1: parked", "stop 3 served",
                             "fare: +", "pick-up: star +150", "verdict: complete"})
        EXPECT_NE(r.output.find(line), std::string::npos) << line << "\n" << r.output;
}

// Recording what a player hears changes nothing of the play: the same lines, and a WAV file as long
// as the level, inside full scale.
TEST(AutopilotCommand, RecordsTheLevelsSoundWithoutChangingThePlay) {
    kb::test::TempDir dir;
    const std::string wav = (dir.path / "level.wav").string();
    // Both runs use the same level and seed, so the recording is the only difference between them.
    const Result plain = runGame("--headless --autopilot --level 0 --seed 7");
    const Result recorded = runGame("--headless --autopilot --level 0 --seed 7 --record-audio " + wav);
    ASSERT_EQ(recorded.status, 0) << recorded.output;
    const std::string note = "[info] Sound recorded to " + wav;
    const auto at = recorded.output.find(note);
    ASSERT_NE(at, std::string::npos) << recorded.output;
    std::string withoutNote = recorded.output;
    // Cuts from the note through its line break: with the note at 100 and the break at 150, 150 +
    // 1 - 100 = 51 characters go, and the lines around it join up unchanged.
    withoutNote.erase(at, withoutNote.find('\n', at) + 1 - at);
    EXPECT_EQ(withoutNote, plain.output);

    std::ifstream in(wav, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A plain PCM WAV header takes 44 bytes. The check is fatal because the unsigned subtraction
    // below would wrap on a shorter file.
    ASSERT_GT(bytes.size(), 44u);
    EXPECT_EQ(bytes.substr(0, 4), "RIFF");
    EXPECT_EQ(bytes.substr(8, 8), "WAVEfmt ");
    // Two bytes a sample at 44100 samples a second, one channel: a file of 882044 bytes gives
    // 882000 / 2 / 44100 = 10 s.
    const double seconds = static_cast<double>(bytes.size() - 44) / 2 / 44100;
    const auto verdict = plain.output.find(" hits, ");
    ASSERT_NE(verdict, std::string::npos);
    // The marker is 7 characters long, so the number starts at verdict + 7, and stod stops at the
    // first character that is not part of it.
    EXPECT_NEAR(seconds, std::stod(plain.output.substr(verdict + 7)), 1.5);
    int peak = 0;
    for (std::size_t i = 44; i + 1 < bytes.size(); i += 2) {
        // Samples are little-endian: bytes 0x34 0x12 make 0x1234, or 4660. Without the unsigned
        // casts a low byte of 0x80 or more would sign-extend and overwrite the high byte.
        const auto v = static_cast<std::int16_t>(static_cast<unsigned char>(bytes[i]) |
                                                 (static_cast<unsigned char>(bytes[i + 1]) << 8));
        // Widened to int first, so the lowest sample, -32768, has a magnitude of 32768 and fails
        // the full-scale check below.
        peak = std::max(peak, std::abs(static_cast<int>(v)));
    }
    EXPECT_GT(peak, 3000);   // something to hear
    EXPECT_LT(peak, 32767);  // never at full scale
}

TEST(AutopilotCommand, TheCheckerNamesEachBadFileAndFailsButPlaysTheGoodOnes) {
    kb::test::TempDir dir;
    std::filesystem::copy_file(kb::assetsDir() / "levels/bus/01_high_street.json", dir.path / "01_good.json");
    // Kept on one line because the expected message gives a position: column 36 is the opening
    // bracket of the empty `pieces` list. Any change to the text before it moves that number.
    std::ofstream(dir.path / "02_bad.json") << R"({"name": "Bad", "road": {"pieces": []}})";
    const Result r = runGame("--check-levels " + dir.path.string());
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_NE(r.output.find("error: " + (dir.path / "02_bad.json").string() +
                            ":1:36: /road/pieces: expected 1 to 64 entries, found 0"),
              std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find("1 of 2 level files usable"), std::string::npos) << r.output;
    // One bad file makes the exit status 1 but must not end the run: the good level's name and its
    // result are still printed.
    EXPECT_NE(r.output.find("High Street"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("reached"), std::string::npos) << r.output;
}

}  // namespace
