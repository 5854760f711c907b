#pragma once
// The gameplay scene's first builder: the level controller with its 12 layouts (each with a "Spawn"),
// the vehicles (rewind component, door parameter), the sound player and the minimap; the level's UI
// (HUD, panels, tutorial) comes from level_hud.
//
// Other builders add their content through hooks, without touching this file:
//   GameplayOptions opts;
//   opts.plans = ...;                            // one level plan per layout (level_file.hpp)
//   opts.layoutBuilders.push_back([](GameplayBuild& b, kb::GameObject& layout, int index) {
//       ... b.plan(index) ...                    // stops, bays, pick-ups of layout `index`
//   });
//   content::registerGameplayScene(engine, opts);
// What a build made stays on the scene (GameplayScene); find it with gameplayBuild(engine).
// Hooks run while the scene is being built, so nothing they create gets callbacks until the whole
// scene exists; then the controller picks a layout and activates it (and what the hooks put in it).
// Layouts are built inactive; a hook must not activate them. Each layout's "Spawn" stands 400 m further
// along x than the previous one, with its own heading, on one flat static ground; build a layout's
// content in its Spawn's frame.

#include <string>

#include "platform/core/engine.hpp"
#include "platform/core/game_object.hpp"
#include "world/gameplay_build.hpp"

namespace content {

// Builds the scene's objects now (call it from inside a scene builder).
const GameplayBuild& buildGameplayScene(kb::Engine& engine, const GameplayOptions& options = {});
// Registers a level scene (by default "gameplay") with the engine's scene list; returns its build index.
int registerGameplayScene(kb::Engine& engine, GameplayOptions options = {},
                          const std::string& name = kGameplayScene);
// A stand-in for tests of the level logic, not a drivable bus: a dynamic rigid body with one solid box
// resting on the ground, a box mesh, and the tagged trigger volumes the stops and bays react to
// ("collider" around the whole box, "front" and "back" at its ends). It has no wheels and no Vehicle
// component, so neither the keyboard nor the scripted driver can move it; tests place it.
void buildBoxBus(GameplayBuild& build, kb::GameObject& vehicle, int index);

}  // namespace content
