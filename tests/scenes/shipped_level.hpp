#pragma once
// The game's own scene list on a fresh headless engine, started in the shipped "gameplay" scene, with
// the store, shared fields, random source and fade flags reset; the bus can be handed to the vehicle
// package's scripted driver, which drives it through its input alone.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "level/game_manager.hpp"
#include "level/parking.hpp"
#include "platform/core/engine.hpp"
#include "platform/store/memory_prefs.hpp"
#include "platform/vehicle/scripted_driver.hpp"
#include "scenes/level_fixture.hpp"
#include "world/bus_route.hpp"

namespace content_test {

inline constexpr double kFrame = 1.0 / 64.0;

class ShippedLevelTest : public ::testing::Test {
  protected:
    explicit ShippedLevelTest(std::uint64_t seed = 1);

    // Registers the game's scenes, loads "gameplay" and runs its first frame.
    void startShippedLevel();

    void frame() { engine.frame(kFrame); }
    void runSeconds(double seconds) { engine.runFor(seconds, kFrame); }
    bool runUntil(const std::function<bool()>& done, double seconds) {
        return engine.runUntil(done, seconds, kFrame);
    }
    // A click delivered the way the window delivers it: at the input step of the next frame.
    void click(const std::string& button);

    const content::GameplayBuild& level() const { return content::gameplayBuild(engine); }
    GameManager& gm() const { return level().manager.required(); }
    // The layout the controller picked, its route and its bays (stop numbers from 1).
    int layout() const { return gm().localLevel; }
    const content::BusRouteBuild& route() const;
    ParkingManager& bay(int stop) const;
    kb::GameObject& bus() const;

    // Hands the bus to the scripted driver, bound for the parked pose of that stop's bay.
    kb::ScriptedDriver& driveTo(int stop);

    // The driving camera draws: the intro has handed over.
    bool mainCameraLive() const;
    // Boarding is open at the served stop.
    bool boarding() const;
    // The bus may drive again: its rewind component is back on and its body is not held.
    bool released() const;
    int farePopupsShown() const;
    int storedCash() const;

    std::shared_ptr<kb::MemoryPrefs> store = std::make_shared<kb::MemoryPrefs>();
    kb::Engine engine;
};

}  // namespace content_test
