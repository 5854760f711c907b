#pragma once
// The props a layout's plan can place along the road: barrier, stone trap, turntable, cargo loader,
// the trailer levels' helper and the countdown, each with the widgets its component writes.

#include <vector>

#include "platform/core/engine.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/math.hpp"
#include "platform/core/ref.hpp"
#include "platform/ui/widgets.hpp"

class stoneTriger;
class rotatewithButton;
class rotateWithbuttons;
class truckloader;
class euroTruckLevel;
class timer;

namespace content {

// A barrier that opens for the player's vehicle: its volume spans the road around the pole.
kb::GameObject* buildBarrier(kb::Engine& engine, kb::GameObject* parent, kb::Vec3 position,
                             kb::Vec3 volumeSize = {8.0f, 4.0f, 12.0f});

// A trap of kinematic stones held above the road, released when anything enters the volume. The
// stones must lie outside the volume, or they would set it off themselves.
struct StoneTrap {
    kb::Ref<stoneTriger> trigger;
    std::vector<kb::Ref<kb::GameObject>> stones;
    kb::Ref<kb::GameObject> p1, p2;
};
StoneTrap buildStoneTrap(kb::Engine& engine, kb::GameObject* parent, kb::Vec3 position,
                         const std::vector<kb::Vec3>& stoneOffsets, kb::Vec3 volumeSize = {6.0f, 4.0f, 2.0f});

// A turntable: a trigger volume at its centre, and rotate buttons under the canvas (inactive until the
// vehicle is on it). "RotateDown" starts a turn, "RotateUp" ends it, as pressing and releasing does.
struct Turntable {
    kb::Ref<kb::GameObject> table;
    kb::Ref<rotatewithButton> trigger;
    kb::Ref<kb::GameObject> buttons;
    kb::Ref<rotateWithbuttons> rotate;
    kb::Ref<kb::Button> press;
    kb::Ref<kb::Button> release;
};
Turntable buildTurntable(kb::Engine& engine, kb::GameObject* parent, kb::Vec3 position,
                         kb::GameObject& controls, kb::GameObject& canvas, int speed = 45,
                         kb::Vec3 dir = {0.0f, 1.0f, 0.0f}, kb::Vec3 volumeSize = {4.0f, 3.0f, 4.0f});

// Cargo objects (inactive) on a loader; `loadCargo` shows one.
truckloader* buildTruckLoader(kb::Engine& engine, kb::GameObject* parent, int cargoCount);
// The trailer levels' helper with its navigation aid, next bay and arrow; with a canvas, the arrow is
// the hint that says how to couple the trailer. `nextPark`, when given, is what appears once the trailer
// is coupled (a layout's route with its bays); it is hidden until then.
euroTruckLevel* buildTrailerLevel(kb::Engine& engine, kb::GameObject* parent,
                                  kb::GameObject* canvas = nullptr, kb::GameObject* nextPark = nullptr);
// The ten-second countdown with its text under the canvas.
timer* buildCountdown(kb::Engine& engine, kb::GameObject& canvas, kb::GameObject& failedPanel,
                      kb::GameObject& controllPanel);

}  // namespace content
