// The minimap stand-in: its canvas switch, the vehicle it follows, and the stored zoom height.

#include "platform/vehicle/minimap.hpp"

#include <cmath>
#include <limits>

#include "support/l1_level.hpp"

namespace {

using l1::LevelTest;

TEST_F(LevelTest, MinimapFollowsTheChosenVehicleAndKeepsItsZoom) {
    kb::prefs().setFloat(kb::Minimap::kHeightKey, 90.0f);
    GlobalConstant::CarIndex = 2;
    startLevel();
    kb::Minimap& map = level().minimap.required();
    EXPECT_FLOAT_EQ(map.height(), 90.0f);
    ASSERT_EQ(map.followed(), &vehicle(2));
    const kb::Vec3 v = vehicle(2).position();
    const kb::Vec3 c = map.mapCamera->position();
    EXPECT_FLOAT_EQ(c.x, v.x);
    EXPECT_FLOAT_EQ(c.z, v.z);
    EXPECT_FLOAT_EQ(c.y, v.y + 90.0f);
    EXPECT_NEAR(map.mapCamera->forward().y, -1.0f, 1e-5f);

    map.zoomIn();
    EXPECT_FLOAT_EQ(kb::prefs().getFloat(kb::Minimap::kHeightKey), 80.0f);
    map.setHeight(1.0f);
    EXPECT_FLOAT_EQ(map.height(), map.minHeight);

    // Switched off it stays active and keeps following; only its canvas goes.
    map.setCanvasEnabled(false);
    vehicle(2).setPosition(v + kb::Vec3{30.0f, 0.0f, 0.0f});
    frame();
    EXPECT_FALSE(map.canvasEnabled());
    EXPECT_TRUE(map.gameObject().activeInHierarchy());
    EXPECT_NEAR(map.mapCamera->position().x, vehicle(2).position().x, 1e-3f);

    // A new level reads the stored height back.
    const float kept = map.height();
    engine.loadScene(content::kGameplayScene);
    frame();
    EXPECT_FLOAT_EQ(level().minimap->height(), kept);
}

TEST_F(LevelTest, MinimapHeightReadFromTheStoreIsKeptInItsRange) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // stored, expected; the level fixture's map is configured with the default 60.
    const std::pair<float, float> cases[] = {{nan, 60.0f},  {1e30f, 200.0f}, {inf, 200.0f},
                                             {-inf, 20.0f}, {-5.0f, 20.0f},  {75.0f, 75.0f}};
    startLevel();
    for (const auto& [stored, expected] : cases) {
        SCOPED_TRACE(stored);
        kb::prefs().setFloat(kb::Minimap::kHeightKey, stored);
        engine.loadScene(content::kGameplayScene);
        frame();
        kb::Minimap& map = level().minimap.required();
        EXPECT_FLOAT_EQ(map.height(), expected);
        EXPECT_TRUE(std::isfinite(map.mapCamera->position().y));
    }
}

}  // namespace
