#pragma once
// A fresh engine per test with the gameplay scene (and an empty "Menu") registered, plus the store,
// shared fields, random source and fade flags reset.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "level/game_manager.hpp"
#include "level/small_components.hpp"
#include "level/time_body.hpp"
#include "menus/sound_manager.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/random.hpp"
#include "platform/store/memory_prefs.hpp"
#include "scenes/level_fixture.hpp"
#include "state/global_constant.hpp"

namespace l1 {

inline constexpr double kFrame = 1.0 / 64.0;

class LevelTest : public ::testing::Test {
  protected:
    LevelTest();

    // Registers the scenes with these options, loads "gameplay" and runs its first frame.
    void startLevel(content::GameplayOptions options = {});
    void frame() { engine.frame(kFrame); }
    void frames(int n) { engine.runFrames(n, kFrame); }
    void runSeconds(double seconds) { engine.runFor(seconds, kFrame); }
    // A click delivered the way the window delivers it: at the input step of the next frame.
    void click(const std::string& button);

    const content::GameplayBuild& level() const { return content::gameplayBuild(engine); }
    GameManager& gm() const { return level().manager.required(); }
    kb::GameObject& vehicle(int i) const {
        return level().vehicles.at(static_cast<std::size_t>(i)).required();
    }
    kb::GameObject& panel(const char* name) const;
    std::string balanceText() const { return gm().cashRewardText->text; }

    std::shared_ptr<kb::MemoryPrefs> store = std::make_shared<kb::MemoryPrefs>();
    kb::Engine engine;
};

}  // namespace l1
