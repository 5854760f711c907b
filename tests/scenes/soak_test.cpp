// Long play must not grow: after ten minutes of driving about and rewinding, the scene holds no more
// objects than it settled at, and the rewind buffer stays at its cap.
#include "level/time_body.hpp"
#include "platform/vehicle/vehicle.hpp"
#include "shipped_level.hpp"
#include "state/global_constant.hpp"

namespace content_test {
namespace {

class SoakTest : public ShippedLevelTest {};

TEST_F(SoakTest, TenMinutesOfPlayKeepsTheSceneAndTheRewindBufferBounded) {
    startShippedLevel();
    runSeconds(8.0);  // the intro hands over
    auto* vehicle = bus().getComponent<kb::Vehicle>();
    ASSERT_NE(vehicle, nullptr);
    auto* rewind = bus().getComponent<TimeBody>();
    ASSERT_NE(rewind, nullptr);

    // Drive in circles, holding the rewind now and then.
    const auto settledObjects = engine.objects().size();
    std::size_t mostObjects = settledObjects;
    std::size_t mostPoses = 0;
    for (int minute = 0; minute < 10; ++minute) {
        kb::VehicleInput in;
        in.throttle = 0.4f;
        in.steer = minute % 2 == 0 ? 0.6f : -0.6f;
        vehicle->setScriptedInput(in);
        runSeconds(50.0);
        GlobalConstant::isPressed = true;
        runSeconds(10.0);
        GlobalConstant::isPressed = false;
        mostObjects = std::max(mostObjects, engine.objects().size());
        mostPoses = std::max(mostPoses, rewind->pointsInTime.size());
    }
    EXPECT_LE(mostObjects, settledObjects);
    EXPECT_LE(mostPoses, 501u);
    EXPECT_GT(mostPoses, 0u);
}

}  // namespace
}  // namespace content_test
