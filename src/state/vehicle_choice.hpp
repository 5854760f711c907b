#pragma once
// Which vehicle the player may drive: browsing the store shows vehicles that are not owned, and none of
// those may reach a level.

namespace state {

// `index` when it is one of the mode's `count` vehicles and owned there (vehicle 0 always is); else
// the mode's recorded vehicle when that is; else vehicle 0.
int playableVehicle(int index, int mode, int count);

}  // namespace state
