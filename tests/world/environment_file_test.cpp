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

}  // namespace
}  // namespace content
