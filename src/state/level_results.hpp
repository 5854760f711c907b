#pragma once
// What a completed level leaves behind: its best stars and cash per (level, mode), and in modes 1 to 3
// the next level opened.

namespace state {

struct LevelRecord {
    int stars = 0;  // what is stored now for the level
    int cash = 0;
    int progress = 0;  // the mode's furthest open level now (0 in the bus mode)
};

// Keeps stars and cash where they beat what is stored; a worse run changes neither. In modes 1 to 3 the
// furthest open level becomes at least level + 1, never past lastLevel and never lower than it was.
LevelRecord recordLevelResult(int level, int mode, int stars, int cash, int lastLevel);

// The furthest open level of modes 1 to 3 (0 for the bus mode, which has none), and its setter
// through the mode's own key.
int modeProgress(int mode);
void setModeProgress(int mode, int level);

}  // namespace state
