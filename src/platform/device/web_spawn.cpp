#include <spawn.h>

#include <cerrno>

// A page starts no programs. The desktop device's opener and scheme query are overridden by the web
// device and never reach this; should anything else try, it fails as a missing program does.
extern "C" int posix_spawnp(pid_t* /*pid*/, const char* /*file*/,
                            const posix_spawn_file_actions_t* /*actions*/, const posix_spawnattr_t* /*attr*/,
                            char* const* /*argv*/, char* const* /*envp*/) {
    return ENOSYS;
}
