#pragma once
// Reads level files (JSON, one layout each) into plans. Never throws and never crashes on a bad file:
// every problem is one line naming the file and the JSON path ("x.json: /stops/2/heading: expected a
// number"); a file with an error is refused whole, unknown prop types and fields only warn.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "world/level_plan.hpp"

namespace content {

struct LevelFileResult {
    bool ok = false;
    LevelPlan plan;
    std::vector<std::string> errors;    // each "file: /path: what"
    std::vector<std::string> warnings;  // ignored types and fields
};

// Checks and reads one level from its text; `file` names it in the messages.
LevelFileResult parseLevel(std::string_view text, const std::string& file);
LevelFileResult loadLevelFile(const std::filesystem::path& path);

struct LevelSet {
    std::vector<LevelPlan> plans;  // the usable files, in file-name order
    std::vector<LevelFileResult> files;
};

// Every "*.json" in `dir`, in name order. Problems are logged (errors and warnings) unless `quiet`.
LevelSet loadLevelDirectory(const std::filesystem::path& dir, bool quiet = false);

// How far off a bay's middle the vehicle may stand, metres: across and along the marking.
struct BayMargin {
    float across = 0.0f;
    float along = 0.0f;
};
// The least room any bay of the layout gives, across and along.
BayMargin tightestBay(const LevelPlan& plan);
// The props that stand in the vehicle's way and count against the player: parked cars, cones,
// barriers, stone traps and fail volumes (a bollard never counts; the turntable, cargo loader, trailer
// and timed stretch are the layout's task).
int propsInTheWay(const LevelPlan& plan);
// A mode's layouts get harder in file order: each one's tightest bay as tight as the one before or
// tighter, and as many props in the way or more. One line for each place where that falls back.
std::vector<std::string> difficultyDips(const LevelSet& set);

// The folder of a game mode's levels under the assets' "levels": 0 "bus", 1 "monster_truck",
// 2 "mini_truck", 3 "trailer".
const char* modeFolder(int mode);

// `count` plans for the layouts: the usable files first, then the built-in plan for the rest, so the
// level always has what it needs to start.
std::vector<LevelPlan> layoutPlans(const LevelSet& set, int count);

}  // namespace content
