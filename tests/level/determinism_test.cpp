// The guidance only shows: a seeded autopilot run of the shipped level, through every stop and on to
// the finish, gives bit-identical poses, fares and verdict with the guidance on (and the overhead
// view chosen) and with it left out of the scene.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "autopilot/autopilot.hpp"
#include "level/game_manager.hpp"
#include "level/parking.hpp"
#include "level/parking_guidance.hpp"
#include "level/small_components.hpp"
#include "level/time_body.hpp"
#include "level/vehicle_script.hpp"
#include "platform/core/random.hpp"
#include "platform/store/memory_prefs.hpp"
#include "platform/store/prefs.hpp"
#include "platform/vehicle/camera_modes.hpp"
#include "platform/vehicle/scripted_driver.hpp"
#include "scenes/level_fixture.hpp"
#include "scenes/scenes.hpp"
#include "state/global_constant.hpp"
#include "support/l1_level.hpp"
#include "world/bus_route.hpp"

namespace {

struct Recording {
    std::vector<float> poses;  // position and rotation of the bus at every frame
    std::vector<int> cash;     // the stored balance at every frame
    int gems = -1, stars = -1, failReason = -1;
    bool complete = false, failed = false;
};

// One run on an engine of its own, so both start from the same clock and the same empty store.
Recording play(bool guidance, std::uint64_t seed) {
    Recording run;
    kb::Engine engine;
    kb::installPrefs(std::make_shared<kb::MemoryPrefs>());
    GlobalConstant::resetForTests();
    UIFade::fadeIn = false;
    UIFade::fadeOut = false;
    kb::Random::seed(seed);
    if (guidance) kb::prefs().setInt(kb::CameraModes::kViewKey, 1);
    engine.scenes().add("Menu", [](kb::Engine& e) { e.createObject("MenuRoot"); });
    content::registerGameplayScene(engine, content::shippedGameplayOptions(guidance));
    engine.loadScene(content::kGameplayScene);
    engine.frame(l1::kFrame);  // the scene is built at the start of this frame

    const content::GameplayBuild level = content::gameplayBuild(engine);
    GameManager* gm = nullptr;
    kb::GameObject* bus = nullptr;
    auto step = [&] {
        engine.frame(l1::kFrame);
        if (!gm) gm = level.manager.get();
        if (!bus) bus = engine.findWithTag("Player");
        if (!bus) return;
        const kb::Vec3 p = bus->position();
        const kb::Quat q = bus->rotation();
        run.poses.insert(run.poses.end(), {p.x, p.y, p.z, q.w, q.x, q.y, q.z});
        run.cash.push_back(kb::prefs().getInt("cash", 2500));
    };
    auto until = [&](const std::function<bool()>& done, double seconds) {
        for (double t = 0.0; t < seconds; t += l1::kFrame) {
            step();
            if (done()) return true;
        }
        return false;
    };
    step();
    EXPECT_TRUE(until([&] { return level.mainCamera->activeInHierarchy(); }, 15.0));
    // The autopilot drives the picked layout's road to every bay and on through the finish.
    kb::Ref<content::Autopilot> pilot(content::startAutopilot(engine, nullptr));
    EXPECT_TRUE(until([&] { return pilot->verdict() != content::Autopilot::Verdict::Running; }, 600.0));
    kb::GameObject& complete = *level.canvas->find("CompletePanel");
    kb::GameObject& fail = *level.canvas->find("FailPanel");
    const auto* v = bus->getComponent<vehicleScript>();
    run.gems = v->gems;
    run.stars = v->star;
    run.failReason = GlobalConstant::failReason;
    run.complete = complete.activeSelf();
    run.failed = fail.activeSelf();
    if (guidance) {
        // The guidance was really there, and the view the player chose was the one shown.
        EXPECT_NE(engine.findObjectOfType<ParkingGuidance>(), nullptr);
        EXPECT_EQ(level.mainCamera->getComponent<kb::CameraModes>()->view(), kb::CameraView::Overhead);
    } else {
        EXPECT_EQ(engine.findObjectOfType<ParkingGuidance>(), nullptr);
    }
    return run;
}

class Determinism : public ::testing::TestWithParam<std::uint64_t> {};

// A second seed gives another random run (layout pick, fares).
TEST_P(Determinism, GuidanceOnAndOffGiveTheSameRunBitForBit) {
    const Recording off = play(false, GetParam());
    const Recording on = play(true, GetParam());
    ASSERT_EQ(on.poses.size(), off.poses.size());
    EXPECT_EQ(std::memcmp(on.poses.data(), off.poses.data(), on.poses.size() * sizeof(float)), 0);
    EXPECT_EQ(on.cash, off.cash);
    EXPECT_GT(on.cash.back(), 2500);  // fares were paid
    EXPECT_EQ(on.gems, off.gems);
    EXPECT_EQ(on.stars, off.stars);
    EXPECT_EQ(on.failReason, off.failReason);
    EXPECT_EQ(on.complete, off.complete);
    EXPECT_EQ(on.failed, off.failed);
    EXPECT_TRUE(on.complete || on.failed);
}

INSTANTIATE_TEST_SUITE_P(Seeds, Determinism, ::testing::Values(7u, 21u));

}  // namespace
