// The gameplay scene as the game's scene list ships it, headless with real physics: the intro hands
// over to the driving camera behind the bus, and the vehicle package's scripted driver, steering the
// package bus through its input alone, serves the first stops: the bay turns green, the bus freezes
// with its door open, the waiting passengers board and release it, and at the next stop the fares
// of those who get off reach the stored balance.

#include "shipped_level.hpp"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <optional>
#include <string>
#include <vector>

#include "level/passengers.hpp"
#include "level/time_body.hpp"
#include "platform/core/random.hpp"
#include "platform/media/animation.hpp"
#include "platform/media/render_model.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/vehicle/vehicle.hpp"
#include "state/global_constant.hpp"
#include "vehicles/city_bus.hpp"

namespace {

using content_test::ShippedLevelTest;

bool green(const ParkingManager& bay) {
    return bay.ParkRenderer->material()->color() == kb::colors::green;
}

class ShippedLevel : public ShippedLevelTest {
  protected:
    bool frozen() const {
        return !bus().getComponent<TimeBody>()->enabled() &&
               bus().getComponent<kb::Rigidbody>()->isKinematic();
    }
    std::vector<kb::Ref<kb::GameObject>> waitingPassengers() const {
        std::vector<kb::Ref<kb::GameObject>> out;
        for (passengerMoveAndSite* p : engine.findObjectsOfType<passengerMoveAndSite>())
            out.emplace_back(&p->gameObject());
        return out;
    }
    // Drives into the stop's bay and runs until its hold succeeds; false when it never does.
    bool park(int stop) {
        kb::ScriptedDriver& driver = driveTo(stop);
        const bool held = runUntil([&] { return bay(stop).FinisheD; }, 90.0);
        EXPECT_NE(driver.state(), kb::ScriptedDriver::State::Failed) << "stop " << stop;
        return held;
    }
};

TEST_F(ShippedLevel, EveryVehicleIsThePackageBusWithItsDoor) {
    startShippedLevel();
    ASSERT_EQ(level().vehicles.size(), 3u);
    for (const auto& v : level().vehicles) {
        ASSERT_TRUE(v);
        EXPECT_NE(v->getComponent<kb::Vehicle>(), nullptr) << v->name();
        EXPECT_NE(v->getComponent<content::BusDoor>(), nullptr) << v->name();
        EXPECT_FALSE(v->getComponent<TimeBody>()->wp.empty()) << v->name();
    }
}

TEST_F(ShippedLevel, OnlyThePickedLayoutIsDressedAndItsStreetAndFinishOutliveIt) {
    startShippedLevel();
    kb::GameObject& city = gm().CityEnvironment.required();
    int streets = 0;
    for (const kb::GameObject* child : city.children()) streets += child->name() == "Street";
    EXPECT_EQ(streets, 1);
    for (int i = 0; i < static_cast<int>(level().layouts.size()); ++i) {
        EXPECT_EQ(level().layouts[static_cast<std::size_t>(i)]->find("SmallGem") != nullptr, i == layout())
            << i;
    }

    // The finish waits with the route's end; the street stays when the completed layout goes.
    kb::GameObject& end = route().completeSign.required();
    ASSERT_NE(end.find("Finish"), nullptr);
    EXPECT_FALSE(end.activeSelf());
    gm().disableLevel(layout());
    frame();
    for (const kb::GameObject* child : city.children()) {
        if (child->name() == "Street") {
            EXPECT_TRUE(child->activeInHierarchy());
        }
    }
}

TEST_F(ShippedLevel, TheIntroShowsTheLevelThenTheChaseCameraTakesOverWhereItLeftOff) {
    startShippedLevel();
    EXPECT_EQ(kb::Camera::main(), nullptr) << "the driving camera waits for the intro";
    kb::GameObject* intro = engine.find("IntroCamera");
    ASSERT_NE(intro, nullptr);
    kb::GameObject* introCamera = intro->find("Camera");
    ASSERT_TRUE(introCamera && introCamera->activeInHierarchy());
    EXPECT_GT(introCamera->position().y, bus().position().y + 20.0f)
        << "the intro starts high over the street";

    std::optional<kb::Vec3> lastIntroPose;
    kb::Ref<kb::GameObject> watched(introCamera);
    ASSERT_TRUE(runUntil(
        [&] {
            if (watched && watched->activeInHierarchy()) lastIntroPose = watched->position();
            return mainCameraLive();
        },
        10.0));
    const kb::GameObject& camera = kb::Camera::main()->gameObject();
    const kb::Vec3 offset = camera.position() - bus().position();
    EXPECT_LT(glm::dot(offset, bus().forward()), -10.0f) << "behind the bus";
    EXPECT_GT(offset.y, 5.0f) << "above it";
    ASSERT_TRUE(lastIntroPose);
    EXPECT_LT(glm::distance(*lastIntroPose, camera.position()), 0.5f) << "the intro ends on the driving view";
}

class ShippedLevelSeeds : public ShippedLevel, public ::testing::WithParamInterface<std::uint64_t> {};

TEST_P(ShippedLevelSeeds, TheScriptedDriverServesStopOneAndTheFaresOfStopTwoReachTheBalance) {
    kb::Random::seed(GetParam());
    startShippedLevel();
    ASSERT_TRUE(runUntil([&] { return mainCameraLive(); }, 10.0));

    // Stop 1: green, frozen with the door open, everybody waiting boards, and the bus is released.
    const std::vector<kb::Ref<kb::GameObject>> waiting = waitingPassengers();
    ASSERT_FALSE(waiting.empty());
    ASSERT_TRUE(park(1));
    EXPECT_TRUE(green(bay(1)));
    EXPECT_TRUE(frozen());
    EXPECT_TRUE(bus().getComponent<kb::Animator>()->getBool("isOpen"));
    runSeconds(1.0);
    EXPECT_EQ(bus().getComponent<content::BusDoor>()->openness(), 1.0f) << "the door slid open";
    ASSERT_TRUE(runUntil([&] { return released(); }, 30.0)) << "the boarding never released the bus";
    for (const auto& p : waiting) {
        ASSERT_TRUE(p);
        EXPECT_FALSE(p->activeSelf()) << "a waiting passenger did not board";
    }
    EXPECT_EQ(route().handler->passengerSit.size(), waiting.size());
    EXPECT_FALSE(bus().getComponent<kb::Animator>()->getBool("isOpen"));
    EXPECT_EQ(storedCash(), 2500) << "nobody pays at the first stop";

    // Stop 2: some of them get off; every fare shown is counted into the stored balance.
    ASSERT_TRUE(park(2));
    EXPECT_TRUE(green(bay(2)));
    std::vector<int> fares;
    std::vector<bool> shown(gm().cashGameObjet.size(), false);
    for (int f = 0; f < 64 * 20; ++f) {
        frame();
        for (std::size_t i = 0; i < shown.size(); ++i) {
            const bool on = gm().cashGameObjet[i]->activeSelf();
            if (on && !shown[i]) fares.push_back(std::stoi(gm().cashText[i]->text));
            shown[i] = on;
        }
        if (released()) break;
    }
    ASSERT_TRUE(released());
    runSeconds(2.0);  // the last fare's count-up
    ASSERT_FALSE(fares.empty());
    int total = 0;
    for (int fare : fares) total += fare;
    EXPECT_EQ(storedCash(), 2500 + total);
    EXPECT_EQ(gm().cashRewardText->text, std::to_string(2500 + total));
}

INSTANTIATE_TEST_SUITE_P(Seeds, ShippedLevelSeeds, ::testing::Values(1u, 2u, 3u));

}  // namespace
