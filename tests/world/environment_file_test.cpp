// The environment files' street sound bed: each shipped look names its own, and a name the game has
// no bed for is refused with its path.
#include <gtest/gtest.h>

#include "platform/core/assets_dir.hpp"
#include "world/environment.hpp"

namespace content {
namespace {

TEST(EnvironmentFile, EachLookNamesItsStreetBed) {
    const std::pair<const char*, const char*> shipped[] = {
        {"Day", "day-traffic"}, {"Night", "night"}, {"Autumn", "autumn-wind"}, {"Snow", "snow-quiet"}};
    for (const auto& [name, bed] : shipped) {
        const EnvironmentFileResult r =
            loadEnvironmentFile(kb::assetsDir() / "environments" / (std::string(name) + ".json"));
        ASSERT_TRUE(r.ok) << name << ": " << r.errors.front();
        EXPECT_EQ(r.environment.ambience, bed) << name;
    }
    const char* kBase =
        R"({"name": "X", "sky": [0,0,0], "fog": [0,0,0], "sun": [1,1,1], "ambientSky": [0,0,0],
        "ambientGround": [0,0,0], "ground": [0,0,0], "roof": [0,0,0], "foliage": [[0,0,0]])";
    EXPECT_EQ(parseEnvironment(std::string(kBase) + "}", "x.json").environment.ambience, "day-traffic");
    for (const char* bad : {R"("rain")", "3", R"("")"}) {
        const EnvironmentFileResult r =
            parseEnvironment(std::string(kBase) + R"(, "ambience": )" + bad + "}", "x.json");
        EXPECT_FALSE(r.ok) << bad;
        ASSERT_EQ(r.errors.size(), 1u) << bad;
        EXPECT_NE(r.errors[0].find("/ambience: expected one of day-traffic, night, autumn-wind, snow-quiet"),
                  std::string::npos)
            << r.errors[0];
    }
}

// The look fields of the renderer: what each shipped environment turns on, and bad values refused
// with their path.
TEST(EnvironmentFile, LooksChooseShadowsLampsAndWeather) {
    struct Shipped {
        const char* name;
        bool shadows, headlights;
        const char* weather;
    };
    for (const Shipped& e :
         {Shipped{"Day", true, false, "none"}, Shipped{"Night", false, true, "none"},
          Shipped{"Autumn", true, false, "leaves"}, Shipped{"Snow", true, false, "snow"}}) {
        const EnvironmentFileResult r =
            loadEnvironmentFile(kb::assetsDir() / "environments" / (std::string(e.name) + ".json"));
        ASSERT_TRUE(r.ok) << e.name << ": " << r.errors.front();
        EXPECT_TRUE(r.warnings.empty()) << e.name << ": " << r.warnings.front();
        EXPECT_EQ(r.environment.shadows, e.shadows) << e.name;
        EXPECT_EQ(r.environment.headlights, e.headlights) << e.name;
        EXPECT_EQ(r.environment.weather, e.weather) << e.name;
        EXPECT_EQ(r.environment.weatherAmount > 0, std::string(e.weather) != "none") << e.name;
    }
    const std::string base =
        R"({"name": "X", "sky": [0,0,0], "fog": [0,0,0], "sun": [1,1,1], "ambientSky": [0,0,0],
        "ambientGround": [0,0,0], "ground": [0,0,0], "roof": [0,0,0], "foliage": [[0,0,0]], )";
    const std::pair<const char*, const char*> bad[] = {
        {R"("weather": "rain")", "/weather: expected none, snow or leaves"},
        {R"("weatherAmount": 2.5)", "/weatherAmount: expected a whole number 0 to 1000"},
        {R"("shadowStrength": 3)", "/shadowStrength: expected a number 0 to 1"},
        {R"("shadowDistance": 1)", "/shadowDistance: expected a number 5 to 300"},
        {R"("shadows": "yes")", "/shadows: expected true or false"},
        {R"("headlights": 1)", "/headlights: expected true or false"},
        {R"("skyZenith": [0, 2, 0])", "/skyZenith/1: expected a number 0 to 1"},
        {R"("skyHorizon": "blue")", "/skyHorizon: expected a colour"},
        {R"("glassSheen": -1)", "/glassSheen: expected a number 0 to 1"},
        {R"("cabinLight": [1, 1])", "/cabinLight: expected a colour"},
        {R"("dust": [0.5, 0.5, 7])", "/dust/2: expected a number 0 to 1"},
        {R"("tyreMark": [0, 0, 0, 1.5])", "/tyreMark/3: expected a number 0 to 1"},
        {R"("pathGuide": "off")", "/pathGuide: expected true or false"},
        {R"("pathGuideInBay": [0, 1])", "/pathGuideInBay: expected a colour"},
    };
    for (const auto& [field, error] : bad) {
        const EnvironmentFileResult r = parseEnvironment(base + field + "}", "x.json");
        EXPECT_FALSE(r.ok) << field;
        ASSERT_EQ(r.errors.size(), 1u) << field;
        EXPECT_EQ(r.errors[0].rfind("x.json:", 0), 0u) << r.errors[0];
        EXPECT_NE(r.errors[0].find(error), std::string::npos) << r.errors[0];
    }
    // The sky is one colour unless the file gives its gradient; a missing end is the fog's (horizon) or
    // the sky's (zenith) colour, so the far street fades into it.
    EXPECT_FALSE(parseEnvironment(base + R"("sky": [0, 0, 1]})", "x.json").environment.skyGradient);
    const Environment sky =
        parseEnvironment(base + R"("fog": [0.5, 0.5, 0.5], "skyZenith": [0, 0, 0.8]})", "x.json").environment;
    EXPECT_TRUE(sky.skyGradient);
    EXPECT_FLOAT_EQ(sky.skyHorizon.r, 0.5f);
    EXPECT_FLOAT_EQ(sky.skyZenith.b, 0.8f);
    for (const char* name : {"Day", "Night", "Autumn", "Snow"}) {
        const Environment env =
            loadEnvironmentFile(kb::assetsDir() / "environments" / (std::string(name) + ".json")).environment;
        EXPECT_TRUE(env.skyGradient) << name;
        // Overhead darker than the horizon, as a sky is.
        EXPECT_LT(env.skyZenith.r + env.skyZenith.g, env.skyHorizon.r + env.skyHorizon.g) << name;
        // The vehicles' cabins are lit at night (a grey day may light them a little).
        const float cabin = env.cabinLight.r + env.cabinLight.g + env.cabinLight.b;
        EXPECT_TRUE(env.night ? cabin > 0.6f : cabin < 0.4f) << name << " " << cabin;
    }
    EXPECT_TRUE(parseEnvironment(base + "}", "x.json").environment.pathGuide);
    EXPECT_FALSE(parseEnvironment(base + R"("pathGuide": false})", "x.json").environment.pathGuide);
    // Lamps follow the night unless the file says otherwise.
    EXPECT_TRUE(parseEnvironment(base + R"("night": true})", "x.json").environment.headlights);
    EXPECT_FALSE(
        parseEnvironment(base + R"("night": true, "headlights": false})", "x.json").environment.headlights);
}

}  // namespace
}  // namespace content
