/*
 * Drives buses into walls and checks which collisions count as hits, shown as n/15. One fixture
 * builds a vehicle with a counter and two walls, one of them a stop collider; the other loads the
 * gameplay scene and pushes its bus into a wall until the level fails. A probe on each wall
 * reports contacts independently, so a test knows of a touch even when the counter ignores it.
 * Between bumps the bus has to back off, since only the beginning of a contact is noticed, and a
 * further hit counts only after a three-second pause.
 */
#include <string>

#include "level/props.hpp"
#include "platform/vehicle/vehicle.hpp"
#include "props_fixture.hpp"
#include "scenes/level_fixture.hpp"
#include "world/pickups.hpp"

namespace {

// Counts collisions that begin on its object.
class CollisionProbe : public kb::Component {
  public:
    int begins = 0;

  protected:
    void onCollisionBegin(const kb::Collision&) override { ++begins; }
};

class CollisionCounterTest : public l3::PhysicsTest {
  protected:
    CollisionCounterTest() {
        kb::GameObject* canvas = object("Canvas");
        hud = content::buildPickUpHud(engine, *canvas);
        carCamera = object("CarCamera", nullptr, false);
        buildVehicle({0.0f, 0.0f, 0.0f});
        counter = content::addCollisionCounter(*vehicle, hud, *carCamera);
        wall = engine.instantiate(content::obstacleTemplate({8.0f, 4.0f, 1.0f}), {0.0f, 0.0f, 20.0f},
                                  kb::Quat{1.0f, 0.0f, 0.0f, 0.0f});
        // Thirty units to the side of the first wall, and each is 8 wide, so a drive at one stays
        // clear of the other.
        softWall = engine.instantiate(content::obstacleTemplate({8.0f, 4.0f, 1.0f}, true),
                                      {30.0f, 0.0f, 20.0f}, kb::Quat{1.0f, 0.0f, 0.0f, 0.0f});
        wall->addComponent<CollisionProbe>();
        softWall->addComponent<CollisionProbe>();
        frame();
    }

    // Drives the vehicle into the wall from a metre away until they touch, then backs it off so the
    // next bump begins a new collision.
    void bump(kb::GameObject* target) {
        const kb::Vec3 at = target->position();
        auto* probe = target->getComponent<CollisionProbe>();
        const int before = probe->begins;
        // Cleared so that the text a test reads afterwards was written during this bump.
        hud.hitsText->text.clear();
        // Subtracts half the wall's thickness, half the bus's length and the metre of gap: for a
        // wall at z = 20 its face is at 19.5 and the front of the bus at 18.5.
        place({at.x, 0.0f, at.z - 0.5f - bus->tuning().length() * 0.5f - 1.0f});
        ASSERT_TRUE(driveUntil([&] { return probe->begins > before; }, 5.0f, 3.0)) << target->name();
        place({at.x, 0.0f, at.z - 15.0f});
        frame();
    }
    void waitUntil(double t) {
        runUntil([&] { return clock() >= t; }, 20.0);
    }

    content::PickUpHud hud;
    kb::GameObject* carCamera = nullptr;
    DeactivateVehicleAtDistance* counter = nullptr;
    kb::GameObject* wall = nullptr;
    kb::GameObject* softWall = nullptr;
};

struct GapCase {
    // Waited after the first bump has backed off; the second approach adds to it, so the contacts
    // are slightly further apart.
    double gap;
    int hits;
};

class CollisionGaps : public CollisionCounterTest, public ::testing::WithParamInterface<GapCase> {};

TEST_P(CollisionGaps, AtMostOneCountedHitInThreeSeconds) {
    const GapCase& c = GetParam();
    bump(wall);
    const double first = clock();
    EXPECT_EQ(hud.hitsText->text, "1/15");
    waitUntil(first + c.gap);
    bump(wall);
    EXPECT_EQ(GlobalConstant::hits, c.hits);
    EXPECT_EQ(hud.hitsText->text, std::to_string(c.hits) + "/15");
    // With a gap of 1 second there are two contacts but one hit; vibration and sound must follow
    // the hits.
    EXPECT_EQ(device->vibrations(), c.hits);
    EXPECT_EQ(soundsPlayed("collision"), c.hits);
}

INSTANTIATE_TEST_SUITE_P(Gaps, CollisionGaps, ::testing::Values(GapCase{1.0, 1}, GapCase{4.0, 2}));

TEST_F(CollisionCounterTest, AStopColliderNeverCountsButRewritesTheText) {
    bump(softWall);
    EXPECT_EQ(hud.hitsText->text, "0/15");
    // No wait before this bump: it counts because the stop collider did not start the three-second
    // pause.
    bump(wall);
    // Longer than the pause, so the last bump is left out for its collider and not for its timing.
    waitUntil(clock() + 3.5);
    bump(softWall);
    EXPECT_EQ(hud.hitsText->text, "1/15");
    EXPECT_EQ(GlobalConstant::hits, 1);
    EXPECT_EQ(device->vibrations(), 1);
    EXPECT_TRUE(counter->isCollide);
}

TEST_F(CollisionCounterTest, EnablingTheCounterRestartsTheCountAndTheIntroFlagSwitchesTheCarCameraOn) {
    bump(wall);
    ASSERT_EQ(GlobalConstant::hits, 1);
    // Off and on without a frame between, so the count must be cleared by the switch itself.
    vehicle->setActive(false);
    vehicle->setActive(true);
    EXPECT_EQ(GlobalConstant::hits, 0);

    GlobalConstant::iscamera = true;
    frame();
    EXPECT_TRUE(carCamera->activeSelf());
    EXPECT_FALSE(GlobalConstant::iscamera);
}

}  // namespace

// ---------------------------------------------------------------- in the gameplay scene

namespace {

// The gameplay scene with the pick-up content, the package's buses and a road in every layout.
class GameplayCollisionTest : public l3::EngineTest {
  protected:
    GameplayCollisionTest() {
        content::GameplayOptions options;
        options.vehicleBuilder = [](content::GameplayBuild&, kb::GameObject& v, int) { kb::buildVehicle(v); };
        options.layoutBuilders.push_back([](content::GameplayBuild& b, kb::GameObject& layout, int) {
            kb::GameObject* road = b.engine->createObject("Road", &layout);
            road->setPosition(layout.find("Spawn")->position());
            // A box 1 high with its centre 0.5 down, so its top is level with the spawn point.
            road->addComponent<kb::BoxCollider>(kb::Vec3{60.0f, 1.0f, 60.0f}, kb::Vec3{0.0f, -0.5f, 0.0f});
        });
        content::addPickUpContent(options);
        content::registerGameplayScene(engine, options);
        // The scene is built at the start of the following frame, so a test can use it only after
        // that.
        engine.loadScene(content::kGameplayScene);
        frame();
    }
};

TEST_F(GameplayCollisionTest, TheFifteenthCountedHitFailsTheLevelWithReasonTwo) {
    const content::GameplayBuild& level = content::gameplayBuild(engine);
    kb::GameObject& bus = level.vehicles.at(static_cast<std::size_t>(GlobalConstant::CarIndex)).required();
    auto* busBody = bus.getComponent<kb::Rigidbody>();
    kb::GameObject* failPanel = level.canvas->find("FailPanel");
    kb::Text* hitsText = level.canvas->find("PickUpHud/HitsText")->getComponent<kb::Text>();
    const kb::Vec3 start = bus.position();
    const kb::Vec3 ahead = bus.forward();
    kb::GameObject* wall = engine.instantiate(content::obstacleTemplate({8.0f, 4.0f, 1.0f}),
                                              start + ahead * 8.5f, bus.rotation());
    auto* probe = wall->addComponent<CollisionProbe>();

    for (int hit = 1; hit <= 15; ++hit) {
        const int before = probe->begins;
        busBody->setPosition(start);
        busBody->setVelocity(ahead * 3.0f);
        ASSERT_TRUE(runUntil([&] { return probe->begins > before; }, 3.0));
        EXPECT_EQ(hitsText->text, std::to_string(hit) + "/15");
        EXPECT_EQ(failPanel->activeSelf(), hit == 15) << hit;
        busBody->setPosition(start - ahead * 10.0f);
        busBody->setVelocity(kb::Vec3{0.0f});
        // Just over the three-second pause, so each of the 15 contacts counts.
        runSeconds(3.1);
    }
    EXPECT_EQ(GlobalConstant::failReason, 2);
    EXPECT_EQ(GlobalConstant::hits, 15);
}

}  // namespace
