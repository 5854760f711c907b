#pragma once
// The level's UI: the canvas, the HUD (top bar, pause, cash, vehicle controls, map toggles, fare
// pop-ups), the pause and fail panels, the notices, the tutorial, the loading panel and the fade.

#include <functional>
#include <string>

#include "platform/core/engine.hpp"
#include "platform/core/game_object.hpp"
#include "platform/ui/widgets.hpp"

class GameManager;

namespace content {

struct GameplayBuild;

// The level's UI root and its event system; sets `build.canvas`.
kb::GameObject* buildLevelCanvas(GameplayBuild& build);

// The HUD and panels under `build.canvas`, bound to `manager` and filled into its UI fields. Each
// button is listed in `build.buttons` by its name.
void buildLevelHud(GameplayBuild& build, GameManager& manager, int cashSlots, int tutorialPages);

// A button bound to the named operation, listed in the build by its object's name.
kb::Button* makeHudButton(GameplayBuild& build, const std::string& name, kb::GameObject* parent,
                          const std::string& caption, kb::Vec2 size, kb::Color color, kb::Vec2 anchor,
                          kb::Vec2 offset, const std::string& operation, kb::Binding action,
                          float fontSize = 21.0f);

// Binds a button a screen file made to the named operation and lists it in the build.
void bindHudButton(GameplayBuild& build, kb::Button* button, const std::string& operation,
                   kb::Binding action);

}  // namespace content
