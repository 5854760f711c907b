#include "platform/store/data_dir.hpp"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace kb {
namespace {

std::optional<std::filesystem::path> fromEnv(const char* name) {
    const char* v = std::getenv(name);
    if (!v || !*v) return std::nullopt;
    return std::filesystem::path(v);
}

std::filesystem::path homeDirectory() {
    if (auto home = fromEnv("HOME")) return *home;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && *pw->pw_dir) return pw->pw_dir;
    std::error_code ec;
    return std::filesystem::temp_directory_path(ec);
}

// Log lines and the move-aside names read better with a full path; a relative one stays as given
// only if the working directory is gone.
std::filesystem::path fullPath(const std::filesystem::path& p) {
    std::error_code ec;
    auto abs = std::filesystem::absolute(p, ec);
    return ec ? p : abs.lexically_normal();
}

}  // namespace

std::filesystem::path dataDirectory(std::optional<std::filesystem::path> override) {
    if (override && !override->empty()) return fullPath(*override);
    if (auto dir = fromEnv("KERBSIDE_DATA_DIR")) return fullPath(*dir);
    // The base directory rules ignore a relative XDG_DATA_HOME.
    if (auto xdg = fromEnv("XDG_DATA_HOME"); xdg && xdg->is_absolute()) return fullPath(*xdg / "kerbside");
    return fullPath(homeDirectory() / ".local" / "share" / "kerbside");
}

}  // namespace kb
