#pragma once
// Where the game keeps what it writes: the user's data directory.

#include <filesystem>
#include <optional>

namespace kb {

// The game's data directory, first of: `override` (the --data-dir option), $KERBSIDE_DATA_DIR,
// $XDG_DATA_HOME/kerbside, ~/.local/share/kerbside. Only computes the path; whoever writes creates it.
std::filesystem::path dataDirectory(std::optional<std::filesystem::path> override = std::nullopt);

}  // namespace kb
