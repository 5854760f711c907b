#pragma once
// How many layouts a level scene holds: the controller picks among them, the complete panel counts
// them, the scene builds them.

inline constexpr int kLayoutCount = 12;
