#pragma once
// The gameplay scene with a bus route on every layout and one layout forced, on a fresh engine with the
// store, shared fields and random source reset. The bus can be placed in a bay (teleported) for tests
// of the bays themselves; the end-to-end test drives instead.

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "level/game_manager.hpp"
#include "level/parking.hpp"
#include "level/passengers.hpp"
#include "level/time_body.hpp"
#include "platform/core/engine.hpp"
#include "platform/store/memory_prefs.hpp"
#include "scenes/level_fixture.hpp"
#include "world/bus_route.hpp"

namespace l2 {

inline constexpr double kFrame = 1.0 / 64.0;

// The vehicle package's bus with its rewind component and passenger paths fitted to its volumes.
void buildPackageBus(content::GameplayBuild& build, kb::GameObject& vehicle, int index);

class RouteTest : public ::testing::Test {
  protected:
    RouteTest();

    struct Start {
        int layout = 0;
        content::VehicleBuilder vehicle = buildPackageBus;
        // Runs at the end of the scene build, before any callback.
        std::function<void(content::GameplayBuild&)> adjust;
    };
    // Loads the gameplay scene with layout `layout` and vehicle 0 forced, and runs its first frame.
    void startLevel(Start start);
    void startLevel() { startLevel(Start{}); }

    void frame() { engine.frame(kFrame); }
    void runSeconds(double seconds) { engine.runFor(seconds, kFrame); }
    bool runUntil(const std::function<bool()>& done, double seconds) {
        return engine.runUntil(done, seconds, kFrame);
    }
    double now() const { return engine.time().time(); }

    const content::GameplayBuild& level() const { return content::gameplayBuild(engine); }
    GameManager& gm() const { return level().manager.required(); }
    const content::BusRouteBuild& route(int layout) const;
    const content::BusRouteBuild& route() const { return route(layout_); }
    levelHandler& handler(int layout) const { return route(layout).handler.required(); }
    levelHandler& handler() const { return handler(layout_); }
    ParkingManager& bay(int stop, int layout) const;
    ParkingManager& bay(int stop) const { return bay(stop, layout_); }
    kb::GameObject& bus() const { return level().vehicles.at(0).required(); }
    kb::GameObject& infoPanel() const { return gm().infoPanel.required(); }

    // Teleports the bus to the parked pose of a bay, shifted along and across it and turned by `yaw`.
    void placeBus(const ParkingManager& bay, float along = 0.0f, float across = 0.0f, float yaw = 0.0f);
    void placeBus(int stop, float along = 0.0f, float across = 0.0f, float yaw = 0.0f) {
        placeBus(bay(stop), along, across, yaw);
    }
    // Teleports the bus well behind the route's first bay.
    void placeBusAway();

    static bool green(const ParkingManager& bay);
    static bool allSix(const ParkingManager& bay);
    int storedCash() const;

    std::shared_ptr<kb::MemoryPrefs> store = std::make_shared<kb::MemoryPrefs>();
    kb::Engine engine;
    int layout_ = 0;
};

}  // namespace l2
