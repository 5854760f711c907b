// The level file reader against broken files: each gives one clear error naming the file and the JSON
// path, a file with an error is not used, and an unusable folder still gives every layout a plan.

#include "world/level_file.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/core/assets_dir.hpp"
#include "platform/store/temp_dir.hpp"
#include "world/road_path.hpp"

namespace {

// A small valid level; the cases below each break one thing in it.
const std::string kGood = R"({
  "name": "Test Street",
  "road": {"laneWidth": 3.5, "leftLanes": 1, "pieces": [
    {"type": "straight", "length": 100},
    {"type": "curve", "radius": 40, "angle": 90},
    {"type": "straight", "length": 100}
  ]},
  "stops": [{"at": 40, "side": "right"}, {"at": 190, "side": "lane", "heading": 0}],
  "passengerKinds": [0, 3],
  "pickUps": [{"kind": "smallGem", "at": 20, "count": 4}, {"kind": "star", "at": 150}],
  "props": [{"type": "cone", "at": 60, "offset": 5}],
  "finish": {"at": 230},
  "targets": {"score": 250, "stars": 1}
})";

// Swaps only the first occurrence of the fragment: "length": 100} stands twice in the good level,
// and only its first straight piece changes. The text comes in by value, so kGood stays whole for
// the next case.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const auto at = text.find(from);
    // A fragment that no longer matches kGood must fail loudly, or a case would test the unbroken
    // level. ASSERT cannot be used here because it returns void from a function that returns a
    // string.
    EXPECT_NE(at, std::string::npos) << from;
    // Without this check, replace at npos would throw std::out_of_range.
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// Also the baseline for the broken cases: since this text is accepted without a warning, a refusal
// there comes from the one thing that was changed.
TEST(LevelFile, AGoodFileReadsIntoItsPlan) {
    const content::LevelFileResult r = content::parseLevel(kGood, "good.json");
    // The message is built only on failure, and front() on an empty vector is undefined, hence the
    // test for an empty list.
    ASSERT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors.front());
    EXPECT_TRUE(r.warnings.empty());
    const content::LevelPlan& p = r.plan;
    EXPECT_EQ(p.name, "Test Street");
    ASSERT_EQ(p.road.pieces.size(), 3u);
    EXPECT_EQ(p.road.pieces[1].type, content::PieceType::Curve);
    // Two straights of 100 plus a quarter circle of radius 40: 200 + 62.83, about 262.8 m.
    EXPECT_FLOAT_EQ(content::roadLength(p.road), 200.0f + 40.0f * 3.14159265f / 2.0f);
    ASSERT_EQ(p.stops.size(), 2u);
    EXPECT_EQ(p.stops[1].side, content::StopSide::Lane);
    EXPECT_EQ(p.passengerKinds, (std::vector<int>{0, 3}));
    ASSERT_EQ(p.pickUps.size(), 5u) << "a row of four and a star";
    // The row starts at 20 and its fourth gem is at 32, so a row without a spacing of its own is
    // laid out 4 m apart: 20, 24, 28, 32.
    EXPECT_FLOAT_EQ(p.pickUps[3].at, 32.0f);
    EXPECT_EQ(p.scoreTarget, 250);
    EXPECT_EQ(p.finishAt, 230.0f);
}

TEST(LevelFile, TheRoadTurnsAsItsPiecesSay) {
    const content::LevelPlan p = content::parseLevel(kGood, "good.json").plan;
    const content::RoadPath path(p.road);
    const content::RoadPose end = path.pose(path.length());
    // 100 ahead, a right quarter turn of radius 40, then 100 to the right.
    EXPECT_NEAR(end.heading, 90.0f, 0.01f);
    // The curve ends at x 40, z 140. The last straight then runs along +x, adding 100 to x and
    // nothing to z.
    EXPECT_NEAR(end.position.x, 140.0f, 0.05f);
    EXPECT_NEAR(end.position.z, 140.0f, 0.05f);
    // At 50 m the road still heads along +z, so the 2 m offset appears entirely in x.
    EXPECT_NEAR(path.pose(50.0f, 2.0f).position.x, 2.0f, 1e-4f) << "offsets run to the right";
}

// The first field becomes the test's name, so it must be unique and made of letters and digits.
// The text is a std::string because most cases build it with replaced().
struct BadCase {
    const char* what;
    std::string text;
    const char* error;  // a fragment of the first error
};

class BrokenLevel : public ::testing::TestWithParam<BadCase> {};

TEST_P(BrokenLevel, IsRefusedWithItsFileAndPath) {
    const BadCase& c = GetParam();
    // The path is only a label for the messages; the text is already in memory and no such file is
    // needed.
    const content::LevelFileResult r = content::parseLevel(c.text, "levels/bus/bad.json");
    EXPECT_FALSE(r.ok);
    ASSERT_FALSE(r.errors.empty());
    // "file:line:column: /path: what"
    EXPECT_THAT(r.errors.front(), ::testing::ContainsRegex("^levels/bus/bad\\.json:[0-9]+:[0-9]+: /"));
    // The fragment may be in any of the errors, as one broken value can lead to more than one.
    // Only the file and path form is checked on the first.
    bool found = false;
    for (const std::string& e : r.errors) found = found || e.find(c.error) != std::string::npos;
    EXPECT_TRUE(found) << "got: " << r.errors.front();
}

// The brackets balance, so the depth is what has to be refused, far beyond the limit of 64.
std::string deepNesting() {
    return std::string(5000, '[') + std::string(5000, ']');
}

// The numbers follow from kGood. The curve covers 100 to 162.8 m, so a stop at 130 lies in it.
// Stops at 40 and 60 are 20 m apart where 30 is needed. The last stop at 190 puts the earliest
// finish at 202. The score target of 250 is exactly what the pick-ups are worth, so 900 cannot be
// reached. 1e400 is well-formed JSON but too large for a double, while NaN is no JSON at all. In
// the UTF-8 case, C3 opens a two-byte character and 28 cannot continue it.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenLevel,
    ::testing::Values(
        BadCase{"MissingRoad",
                replaced(kGood, R"("road": {"laneWidth": 3.5,)", R"("rood": {"laneWidth": 3.5,)"),
                "/road: missing"},
        BadCase{"HeadingAsText", replaced(kGood, R"("heading": 0)", R"("heading": "north")"),
                "/stops/1/heading: expected a number"},
        BadCase{"UnknownPiece", replaced(kGood, R"("type": "curve")", R"("type": "spiral")"),
                "/road/pieces/1/type: \"spiral\" is not one of"},
        BadCase{"LaneTooWide", replaced(kGood, R"("laneWidth": 3.5)", R"("laneWidth": 35)"),
                "/road/laneWidth: 35 is out of range 3 to 6"},
        BadCase{"HugeNumber", replaced(kGood, R"("length": 100})", R"("length": 1e400})"),
                "number out of range"},
        BadCase{"NaN", replaced(kGood, R"("length": 100})", R"("length": NaN})"), "not valid JSON"},
        BadCase{"FractionalLanes", replaced(kGood, R"("leftLanes": 1)", R"("leftLanes": 1.5)"),
                "/road/leftLanes: expected a whole number"},
        BadCase{"NoStops",
                replaced(kGood, R"([{"at": 40, "side": "right"}, {"at": 190, "side": "lane", "heading": 0}])",
                         "[]"),
                "/stops: expected 2 to 8 entries, found 0"},
        BadCase{"NoPieces",
                replaced(kGood, R"({"type": "straight", "length": 100},
    {"type": "curve", "radius": 40, "angle": 90},
    {"type": "straight", "length": 100})",
                         ""),
                "/road/pieces: expected 1 to 64 entries, found 0"},
        BadCase{"StopInTheCurve",
                replaced(kGood, R"({"at": 190, "side": "lane")", R"({"at": 130, "side": "lane")"),
                "/stops/1/at: a stop must lie 8 m or more inside a straight piece"},
        BadCase{"StopsTooClose",
                replaced(kGood, R"({"at": 40, "side": "right"})", R"({"at": 40}, {"at": 60})"),
                "/stops/1/at: must be 30 m or more past the previous stop"},
        BadCase{"UnreachableScore", replaced(kGood, R"("score": 250)", R"("score": 900)"),
                "/targets/score: 900 is more than the 250 the placed pick-ups are worth"},
        BadCase{"TooManyStars", replaced(kGood, R"("stars": 1})", R"("stars": 2})"),
                "/targets/stars: 2 is more than the 1 stars placed"},
        BadCase{"UnknownPickUp", replaced(kGood, R"("kind": "star")", R"("kind": "ruby")"),
                "/pickUps/1/kind: \"ruby\" is not one of"},
        BadCase{"PickUpPastTheEnd",
                replaced(kGood, R"("kind": "star", "at": 150)", R"("kind": "star", "at": 5000)"),
                "/pickUps/1/at: 5000 is out of range"},
        BadCase{"FinishBeforeTheLastStop",
                replaced(kGood, R"("finish": {"at": 230})", R"("finish": {"at": 100})"),
                "/finish/at: must be 12 m or more past the last stop"},
        BadCase{"PassengerKindOutOfRange", replaced(kGood, R"([0, 3])", R"([0, 7])"),
                "/passengerKinds/1: expected a whole number 0 to 3"},
        BadCase{"InvalidUtf8", replaced(kGood, "Test Street", "Test \xC3\x28 Street"), "not valid JSON"},
        BadCase{"TrailingText", kGood + " }", "not valid JSON"}, BadCase{"Empty", "", "not valid JSON"},
        BadCase{"NotAnObject", "[1, 2, 3]", "/: expected an object"},
        BadCase{"DeepNesting", deepNesting(), "nested deeper than 64 levels"},
        BadCase{"BaysTooLoose",
                replaced(kGood, R"("stops": [)", R"("bays": {"sideTolerance": 2}, "stops": [)"),
                "/bays/sideTolerance: 2 is out of range 0.3 to 1.5"},
        BadCase{"BaysNotAnObject", replaced(kGood, R"("stops": [)", R"("bays": 0.8, "stops": [)"),
                "/bays: expected an object"}),
    [](const ::testing::TestParamInfo<BadCase>& p) { return std::string(p.param.what); });

TEST(LevelFile, TheLayoutsBaysSetEveryStopsRoomUnlessTheStopSaysOtherwise) {
    // The inner call adds the layout's bays before the stops; the outer one gives the second stop
    // a length tolerance of its own but no side tolerance, so that stop must mix both sources.
    const std::string text =
        replaced(replaced(kGood, R"("stops": [)",
                          R"("bays": {"sideTolerance": 0.9, "lengthTolerance": 2.5}, "stops": [)"),
                 R"("heading": 0})", R"("heading": 0, "lengthTolerance": 0.8})");
    const content::LevelFileResult r = content::parseLevel(text, "bays.json");
    ASSERT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors.front());
    EXPECT_TRUE(r.warnings.empty());
    const auto& stops = r.plan.stops;
    EXPECT_FLOAT_EQ(stops[0].sideTolerance, 0.9f);
    EXPECT_FLOAT_EQ(stops[0].lengthTolerance, 2.5f);
    EXPECT_FLOAT_EQ(stops[1].sideTolerance, 0.9f);
    EXPECT_FLOAT_EQ(stops[1].lengthTolerance, 0.8f);
    // Each direction is judged by itself: both stops have 0.9 across, while along the road the
    // second stop's 0.8 is tighter than the first one's 2.5.
    const content::BayMargin tight = content::tightestBay(r.plan);
    EXPECT_FLOAT_EQ(tight.across, 0.9f);
    EXPECT_FLOAT_EQ(tight.along, 0.8f);
}

TEST(LevelFile, TheCurveIsWarnedAboutWhereALayoutIsEasierThanTheOneBefore) {
    // The copy is taken before the loop below widens the easy plan's bays, so the hard plan keeps
    // the built-in tolerance.
    content::LevelPlan easy = content::builtInPlan(), hard = easy;
    for (auto& s : easy.stops) s.sideTolerance = 0.9f;
    // Only the cone counts as being in the way, so the hard plan has one such prop and the easy
    // plan none.
    hard.props = {{content::PropType::Cone, 30.0f, 5.0f}, {content::PropType::Turntable, 90.0f}};
    hard.name = "Hard";
    content::LevelSet set;
    set.plans = {easy, hard};
    EXPECT_TRUE(content::difficultyDips(set).empty());
    EXPECT_EQ(content::propsInTheWay(hard), 1) << "the turntable is the layout's task";
    // The same two plans in falling order give two warnings, one for the wider bay and one for the
    // missing prop. Layout 1 is now the easy plan, which still has the built-in name.
    set.plans = {hard, easy};
    const auto dips = content::difficultyDips(set);
    ASSERT_EQ(dips.size(), 2u);
    EXPECT_THAT(dips[0], ::testing::HasSubstr("layout 1 \"Built-in street\": its tightest bay"));
    EXPECT_THAT(dips[1], ::testing::HasSubstr("0 props in the way, fewer than layout 0's 1"));

    // The shipped folders rise.
    for (int mode = 0; mode < 4; ++mode) {
        const content::LevelSet shipped =
            content::loadLevelDirectory(kb::assetsDir() / "levels" / content::modeFolder(mode), true);
        // Comparing with an empty vector, rather than testing empty(), prints the warnings
        // themselves when a folder fails.
        EXPECT_EQ(content::difficultyDips(shipped), std::vector<std::string>{}) << content::modeFolder(mode);
        // Strictly less: a folder whose last layout is only as tight as its first fails too.
        EXPECT_LT(content::tightestBay(shipped.plans.back()).across,
                  content::tightestBay(shipped.plans.front()).across);
    }
}

TEST(LevelFile, AnUnknownPropTypeOrFieldOnlyWarns) {
    std::string text = replaced(kGood, R"({"type": "cone", "at": 60, "offset": 5})",
                                R"({"type": "ufo", "at": 60}, {"type": "cone", "at": 60, "ofset": 5})");
    const content::LevelFileResult r = content::parseLevel(text, "w.json");
    EXPECT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors.front());
    ASSERT_EQ(r.warnings.size(), 2u);
    // Line and column count from 1 and point at the value, not its key: column 22 is where "ufo"
    // starts, and 76 below is the 5 after "ofset".
    EXPECT_EQ(r.warnings[0], "w.json:11:22: /props/0/type: unknown type \"ufo\", ignored");
    EXPECT_EQ(r.warnings[1], "w.json:11:76: /props/1/ofset: unknown field, ignored");
    // The unknown type drops its whole prop, while the misspelt field costs the cone only that
    // field.
    EXPECT_EQ(r.plan.props.size(), 1u);
}

TEST(LevelFile, AHugeFileIsRefusedUnread) {
    kb::test::TempDir dir;
    const auto path = dir.path / "huge.json";
    {
        // The inner scope closes the stream, so all bytes are on disk before the loader looks at
        // the file.
        std::ofstream out(path, std::ios::binary);
        out << "{\"name\": \"";
        const std::string block(1 << 20, 'a');
        for (int i = 0; i < 50; ++i) out << block;
        out << "\"}";
    }
    const content::LevelFileResult r = content::loadLevelFile(path);
    EXPECT_FALSE(r.ok);
    // A single error, about the size alone. The total is 50 blocks of 1048576 bytes, plus 10 for
    // the opening and 2 for the closing text: 52428812.
    ASSERT_EQ(r.errors.size(), 1u);
    EXPECT_NE(r.errors[0].find("huge.json: /: 52428812 bytes; at most 1048576 are read"), std::string::npos)
        << r.errors[0];
}

TEST(LevelFile, AFolderOfBrokenFilesStillGivesEveryLayoutAPlan) {
    kb::test::TempDir dir;
    // Each stream is a temporary destroyed at the end of its statement, so the file is written and
    // closed before the folder is read.
    std::ofstream(dir.path / "01_good.json") << kGood;
    std::ofstream(dir.path / "02_bad.json") << "{";
    std::ofstream(dir.path / "notes.txt") << "not a level";
    const content::LevelSet set = content::loadLevelDirectory(dir.path, true);
    // The broken file is still listed among the files, but gives no plan.
    ASSERT_EQ(set.files.size(), 2u) << "only the .json files";
    ASSERT_EQ(set.plans.size(), 1u);
    const std::vector<content::LevelPlan> plans = content::layoutPlans(set, 12);
    ASSERT_EQ(plans.size(), 12u);
    EXPECT_EQ(plans[0].name, "Test Street");
    // Past the one usable plan, the built-in street fills in, so the caller gets as many plans as
    // it asked for.
    EXPECT_EQ(plans[1].name, content::builtInPlan().name);
    // A folder that does not exist gives an empty set rather than an exception.
    EXPECT_EQ(content::loadLevelDirectory(dir.path / "missing", true).plans.size(), 0u);
}

}  // namespace
