/*
 * Puts the requested index and then the recorded choice through one ownership check, where
 * purchase state 3 counts as owned, so a stale record cannot slip past it.
 */
#include "state/vehicle_choice.hpp"

#include "state/game_data.hpp"

namespace state {
namespace {

bool drivable(int index, int mode, int count) {
    if (index < 0 || index >= count) return false;
    return index == 0 || GameData::Instance().GetisPurchased(index, mode) == 3;
}

}  // namespace

int playableVehicle(int index, int mode, int count) {
    if (drivable(index, mode, count)) return index;
    const int recorded = GameData::Instance().GetSelectedCar(mode);
    return drivable(recorded, mode, count) ? recorded : 0;
}

}  // namespace state
