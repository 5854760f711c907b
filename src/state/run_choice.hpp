#pragma once
// What the player chose for the next level scene, handed to that scene when it is loaded
// (kb::Engine::loadScene's arguments) instead of being left in a static for it to find.

#include <any>
#include <optional>
#include <string>

#include "platform/core/engine.hpp"

struct RunChoice {
    int mode = 0;              // the game mode the level belongs to
    int vehicle = 0;           // the vehicle index it starts with
    std::optional<int> level;  // the layout picked in level selection; none: the scene picks one
    std::string environment;   // the scene that plays it ("gameplay", "Day", "Night", ...)
};

// The choice the active scene was loaded with, or none.
inline const RunChoice* handedRunChoice(const kb::Engine& engine) {
    return std::any_cast<RunChoice>(&engine.sceneArgs());
}

// Loads the choice's scene and hands it the choice.
inline void playRunChoice(kb::Engine& engine, RunChoice choice) {
    const std::string scene = choice.environment;
    engine.loadScene(scene, std::move(choice));
}
