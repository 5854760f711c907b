// The vehicles file: the shipped one reads without an error and gives every mode its vehicles; a bad
// file or entry is reported with the file and JSON path and leaves the rest usable.

#include "platform/vehicle/vehicle_file.hpp"

#include <gtest/gtest.h>

#include "platform/core/log.hpp"
#include "vehicles/mode_vehicles.hpp"

namespace {

// The shipped file goes through readVehicleFile and not through loadVehicleModes, which answers a
// missing file with built-in buses: going that way could hide a file that did not load.
TEST(VehicleFile, ShippedVehiclesReadCleanlyWithRisingBusesAndTwoOfEveryOtherMode) {
    const kb::VehicleFile f = kb::readVehicleFile(content::shippedVehiclesFile());
    // The message after << is evaluated only when the check fails, so front() is not called on an
    // empty list here.
    EXPECT_TRUE(f.errors.empty()) << f.errors.front();
    // An ASSERT, because modes 0 to 3 are indexed below and a shorter list would be read past its
    // end.
    ASSERT_EQ(f.modes.size(), 4u);
    const auto& buses = f.modes[0].vehicles;
    ASSERT_GE(buses.size(), 3u);
    // Starts at 1 because each bus is compared with the one before it. The comparisons are strict,
    // so two neighbours with the same price, top speed or engine rating fail, and so does a file
    // that lists the buses out of order.
    for (std::size_t i = 1; i < buses.size(); ++i) {
        EXPECT_GT(buses[i].listing.price, buses[i - 1].listing.price);
        EXPECT_GT(buses[i].tuning.topSpeedKmh, buses[i - 1].tuning.topSpeedKmh);
        EXPECT_GT(buses[i].listing.engine, buses[i - 1].listing.engine);
    }
    for (const auto& mode : f.modes) {
        EXPECT_GE(mode.vehicles.size(), 2u) << mode.name;
        // The first vehicle of a mode must cost nothing; among the buses the rising prices above
        // then make every later one cost something.
        EXPECT_EQ(mode.vehicles.front().listing.price, 0) << mode.name;
        // Exactly two paints is a rule for the shipped vehicles only: the reader itself accepts 1
        // to 8, as the empty list in the next test shows.
        for (const auto& v : mode.vehicles) EXPECT_EQ(v.look.paints.size(), 2u) << v.tuning.name;
    }
    // Each bus is shaped its own way.
    for (std::size_t i = 1; i < buses.size(); ++i)
        EXPECT_NE(buses[i].look.shape.roofRounding, buses[i - 1].look.shape.roofRounding) << i;
    // A mode is known by its position in the file, so reordering the modes there breaks these
    // lines: 1 is the monster trucks, 2 the pickups, 3 the trucks with trailers.
    EXPECT_EQ(f.modes[1].vehicles[0].look.style, "monster");
    EXPECT_EQ(f.modes[2].vehicles[0].look.style, "pickup");
    EXPECT_EQ(f.modes[3].vehicles[0].look.style, "truck");
    EXPECT_GT(f.modes[3].vehicles[0].look.trailerLength, 0.0f);
    // Monster trucks throw up the most dust; buses none.
    EXPECT_GT(f.modes[1].vehicles[0].look.shape.dust, f.modes[2].vehicles[0].look.shape.dust);
    EXPECT_EQ(buses[0].look.shape.dust, 0.0f);
    // The two trucks pull trailers of different profiles.
    EXPECT_NE(f.modes[3].vehicles[0].look.trailer.profile, f.modes[3].vehicles[1].look.trailer.profile);
}

// Each case puts a good vehicle at index 0 and the vehicle under test at index 1. That is why the
// expected paths say vehicles/1, and why a count of 1 afterwards means that only the bad entry was
// dropped.
TEST(VehicleFile, BadInputIsNamedByPathAndSkipsOnlyWhatItSpoils) {
    const char* good = R"({"name": "A", "style": "bus", "paints": [[1, 1, 0]]})";
    struct Case {
        // A JSON value pasted into the list as it stands, so it need not be an object: the last
        // case is the bare number 7.
        std::string vehicle;
        std::string error;  // empty: the vehicle is kept
    };
    // Several values are well-formed JSON and fail only on their meaning: a price of 1.5 is a
    // number but not a whole one, a rating of 101 is one past the top, and 1e300 fits a double but
    // not the range for a mass. The expected text is a fragment found anywhere in the message, so
    // some rows leave out the start of the path.
    const Case cases[] = {
        {good, ""},
        {R"({"style": "bus", "paints": [[1, 1, 0]]})", "/modes/0/vehicles/1/name: missing"},
        {R"({"name": "B", "style": "tank", "paints": [[1, 1, 0]]})",
         "/modes/0/vehicles/1/style: unknown style"},
        {R"({"name": "B", "style": "bus", "paints": [[1, 2, 0]]})",
         "/modes/0/vehicles/1/paints/0: expected a colour"},
        {R"({"name": "B", "style": "bus", "paints": []})", "/modes/0/vehicles/1/paints: expected 1 to 8"},
        {R"({"name": "B", "style": "bus", "paints": [[1, 1, 0]], "price": -5})", "/price: out of range"},
        {R"({"name": "B", "style": "bus", "paints": [[1, 1, 0]], "price": 1.5})", "/price: expected a whole"},
        {R"({"name": "B", "style": "bus", "paints": [[1, 1, 0]], "ratings": {"brake": 101}})",
         "/ratings/brake: out of range 0..100"},
        {R"({"name": "B", "style": "bus", "paints": [[1, 1, 0]], "tuning": {"mass": "heavy"}})",
         "/tuning/mass: expected a number"},
        {R"({"name": "B", "style": "bus", "paints": [[1, 1, 0]], "tuning": {"mass": 1e300}})",
         "/tuning/mass: out of range"},
        {R"({"name": "B", "style": "bus", "paints": [[1, 1, 0]], "tuning": {"frontAxle": -4}})",
         "/tuning/frontAxle: must lie ahead"},
        {R"(7)", "/modes/0/vehicles/1: expected an object"},
    };
    for (const Case& c : cases) {
        // For the case 7 the list becomes [good, 7] inside the single mode "Bus".
        const std::string text =
            std::string(R"({"modes": [{"name": "Bus", "vehicles": [)") + good + "," + c.vehicle + "]}]}";
        const kb::VehicleFile f = kb::parseVehicleFile(text, "f.json");
        // A bad vehicle must not take its mode with it; the ASSERT also guards the modes[0] reads
        // below.
        ASSERT_EQ(f.modes.size(), 1u) << c.vehicle;
        // This case repeats the good vehicle, so it also shows that two entries with the same name
        // are both kept.
        if (c.error.empty()) {
            EXPECT_TRUE(f.errors.empty()) << c.vehicle;
            EXPECT_EQ(f.modes[0].vehicles.size(), 2u);
            continue;
        }
        EXPECT_EQ(f.modes[0].vehicles.size(), 1u) << c.vehicle;
        ASSERT_FALSE(f.errors.empty()) << c.vehicle;
        EXPECT_NE(f.errors.front().find(c.error), std::string::npos) << f.errors.front();
    }
    // Here the document itself is unusable: no text, an unclosed object, an array at the top,
    // modes that are not a list, and bytes that are not UTF-8. Each gives no modes and exactly one
    // error, with no follow-up messages.
    for (const char* broken : {"", "{", "[]", R"({"modes": 3})", "\xff\xfe"}) {
        const kb::VehicleFile f = kb::parseVehicleFile(broken, "f.json");
        EXPECT_TRUE(f.modes.empty()) << broken;
        EXPECT_EQ(f.errors.size(), 1u) << broken;
    }
}

// A bad look is treated more mildly than a bad name, style or paint: the vehicle stays in the list
// and only its shape falls back.
TEST(VehicleFile, ALookIsReadWhole_ABadOneIsNamedAndDrawnAsTheBuiltInOne) {
    // The text stops right after the "look" key. Whatever is appended supplies the look's value
    // and then }]}]} to close the vehicle, the vehicle list, the mode, the mode list and the
    // document.
    const std::string head = R"({"modes": [{"name": "Bus", "vehicles": [{"name": "A", "style": "bus",
        "paints": [[1, 1, 0]], "tuning": {"wheelRadius": 0.6}, "look": )";
    const kb::VehicleFile good = kb::parseVehicleFile(
        head + R"({"roofRounding": 0.7, "windowBottom": 1.2, "windowTop": 2.2, "doorWidth": 0.9,
            "headlight": [0, 0.5, 1], "wheelScale": 0.9, "wheelCount": 6, "mirrors": false}}]}]})",
        "f.json");
    ASSERT_TRUE(good.errors.empty()) << good.errors.front();
    const kb::VehicleEntry& a = good.modes[0].vehicles[0];
    EXPECT_FLOAT_EQ(a.look.shape.roofRounding, 0.7f);
    EXPECT_FLOAT_EQ(a.look.shape.windowTop, 2.2f);
    EXPECT_FLOAT_EQ(a.look.shape.headlight.b, 1.0f);
    EXPECT_EQ(a.look.shape.wheelCount, 6);
    EXPECT_FALSE(a.look.shape.mirrors);
    // The look draws the wheels; the tuning alone sizes them for the physics.
    EXPECT_FLOAT_EQ(a.tuning.wheelRadius, 0.6f);

    // The window row is about a pair of values: a top of 1.5 is refused because the bottom in the
    // same look is 2.
    const std::pair<const char*, const char*> bad[] = {
        {R"({"roofRounding": 3})", "/modes/0/vehicles/0/look/roofRounding: out of range"},
        {R"({"wheelCount": 5})", "/look/wheelCount: expected 4 or 6"},
        {R"({"mirrors": "yes"})", "/look/mirrors: expected true or false"},
        {R"({"dust": 2})", "/look/dust: out of range 0..1"},
        {R"({"tyreMarks": 1})", "/look/tyreMarks: expected true or false"},
        {R"({"taillight": [2, 0, 0]})", "/look/taillight: expected a colour"},
        {R"({"windowBottom": 2, "windowTop": 1.5})", "/look/windowTop: must lie above"},
        {R"(7)", "/modes/0/vehicles/0/look: expected an object"},
    };
    for (const auto& [look, error] : bad) {
        const kb::VehicleFile f = kb::parseVehicleFile(head + look + "}]}]}", "f.json");
        ASSERT_EQ(f.modes.size(), 1u) << look;
        // Still one vehicle, although its look was refused.
        ASSERT_EQ(f.modes[0].vehicles.size(), 1u) << look;
        ASSERT_FALSE(f.errors.empty()) << look;
        EXPECT_NE(f.errors.front().find("f.json"), std::string::npos) << f.errors.front();
        EXPECT_NE(f.errors.front().find(error), std::string::npos) << f.errors.front();
        const kb::VehicleShape& s = f.modes[0].vehicles[0].look.shape;
        // A default-constructed shape holds the built-in values, so the checks follow if those
        // defaults change. A roofRounding of 3 must come back as the default, not clamped to the
        // nearest allowed value.
        const kb::VehicleShape builtIn;
        EXPECT_EQ(s.roofRounding, builtIn.roofRounding) << look;
        EXPECT_EQ(s.wheelCount, builtIn.wheelCount) << look;
        EXPECT_EQ(s.mirrors, builtIn.mirrors) << look;
    }
}

TEST(VehicleFile, ATrailerLookIsReadWhole_ABadOneIsNamedAndLeavesTheTrucksOwnLook) {
    // The truck's own look is valid and sets roofRounding to 0.6, a marker that later shows
    // whether an error in the trailer's look spilled over into it. As above, the text ends where
    // the value under test goes.
    const std::string head = R"({"modes": [{"name": "Truck", "vehicles": [{"name": "T", "style": "truck",
        "paints": [[1, 0, 0]], "trailerLength": 8, "look": {"roofRounding": 0.6}, "trailerLook": )";
    const kb::VehicleFile good = kb::parseVehicleFile(
        head + R"({"profile": "tanker", "ribs": 6, "skirts": true, "wheelScale": 0.8, "wheelWidth": 0.3,
            "axles": 3, "taillight": [1, 0, 0], "markers": false, "marker": [0, 1, 0]}}]}]})",
        "f.json");
    ASSERT_TRUE(good.errors.empty()) << good.errors.front();
    const kb::TrailerShape& t = good.modes[0].vehicles[0].look.trailer;
    EXPECT_EQ(t.profile, "tanker");
    EXPECT_EQ(t.ribs, 6);
    EXPECT_TRUE(t.skirts);
    EXPECT_FLOAT_EQ(t.wheelScale, 0.8f);
    EXPECT_EQ(t.axles, 3);
    EXPECT_FALSE(t.markers);
    EXPECT_FLOAT_EQ(t.marker.g, 1.0f);

    // The marker row gives two numbers where a colour takes three, and the last row shows that an
    // empty array does not pass for an empty object.
    const std::pair<const char*, const char*> bad[] = {
        {R"({"profile": "boat"})",
         "/modes/0/vehicles/0/trailerLook/profile: expected box, curtain or tanker"},
        {R"({"axles": 4})", "/trailerLook/axles: out of range 2..3"},
        {R"({"ribs": 1.5})", "/trailerLook/ribs: expected a whole number"},
        {R"({"skirts": 1})", "/trailerLook/skirts: expected true or false"},
        {R"({"marker": [0, 0]})", "/trailerLook/marker: expected a colour"},
        {R"({"wheelScale": 2})", "/trailerLook/wheelScale: out of range"},
        {R"([])", "/modes/0/vehicles/0/trailerLook: expected an object"},
    };
    for (const auto& [look, error] : bad) {
        const kb::VehicleFile f = kb::parseVehicleFile(head + look + "}]}]}", "f.json");
        ASSERT_EQ(f.modes.size(), 1u) << look;
        ASSERT_EQ(f.modes[0].vehicles.size(), 1u) << look << " the truck stays usable";
        ASSERT_FALSE(f.errors.empty()) << look;
        EXPECT_NE(f.errors.front().find("f.json"), std::string::npos) << f.errors.front();
        EXPECT_NE(f.errors.front().find(error), std::string::npos) << f.errors.front();
        const kb::VehicleLook& l = f.modes[0].vehicles[0].look;
        // The trailer falls back to the defaults of TrailerShape, while the truck's 0.6 must
        // survive: the two looks are accepted or refused separately.
        EXPECT_EQ(l.trailer.profile, kb::TrailerShape{}.profile) << look;
        EXPECT_EQ(l.trailer.axles, kb::TrailerShape{}.axles) << look;
        EXPECT_FLOAT_EQ(l.shape.roofRounding, 0.6f) << look << " the truck keeps its own look";
    }
}

TEST(VehicleFile, AMissingFileStillGivesEveryModeAPlayableBus) {
    // Must exist before the load, so that what the load logs is captured for the last check.
    kb::LogCapture capture;
    const auto modes = content::loadVehicleModes("/nonexistent/vehicles.json");
    ASSERT_EQ(modes.size(), 4u);
    for (const auto& m : modes) {
        ASSERT_EQ(m.vehicles.size(), 1u);
        EXPECT_EQ(m.vehicles[0].look.style, "bus");
    }
    EXPECT_FALSE(capture.lines().empty());
}

}  // namespace
