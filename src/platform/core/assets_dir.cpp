/*
 * Looks for the data folder afresh on each call; when the link to the running program cannot be
 * read, the built-in path is used.
 */
#include "platform/core/assets_dir.hpp"

#include <cstdlib>
#include <system_error>

namespace kb {

std::filesystem::path assetsDir() {
    std::error_code ec;
    // An empty variable counts as unset; a set one is returned without checking that the folder
    // exists.
    if (const char* env = std::getenv("KERBSIDE_ASSETS"); env && *env) return env;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        const std::filesystem::path beside = exe.parent_path() / "assets";
        if (std::filesystem::is_directory(beside, ec)) return beside;
    }
    return KB_ASSETS_DIR;
}

}  // namespace kb
