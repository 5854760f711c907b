#pragma once
// Where the game's data files are found at run time: $KERBSIDE_ASSETS when set, else an "assets"
// folder next to the program, else the source tree's assets/ the build was made from.

#include <filesystem>

namespace kb {

std::filesystem::path assetsDir();

}  // namespace kb
