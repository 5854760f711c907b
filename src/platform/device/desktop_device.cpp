/*
 * Opens addresses and answers questions about installed apps and scheme handlers on a POSIX
 * desktop, starting helper programs directly with posix_spawnp. The opener command is chosen once,
 * at construction, and reused by every openUrl call. Opening does not wait for the helper: a
 * detached thread collects its exit, or failing that, its pid is kept for reapFinished. The scheme
 * query does wait, reading the helper's output through a pipe under a two-second limit.
 */
#include "platform/device/desktop_device.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <system_error>
#include <thread>

#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"

extern char** environ;

namespace kb {

namespace {

// Tries each directory in PATH for an executable of that name. Empty entries are skipped, so
// "/usr/bin::/bin" checks two directories.
bool onPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    if (!path) return false;
    std::string_view rest(path);
    while (!rest.empty()) {
        const std::size_t colon = rest.find(':');
        const std::string dir(rest.substr(0, colon));
        // With no colon left, the whole remainder was just taken as the last directory, and
        // emptying rest ends the loop.
        rest = colon == std::string_view::npos ? std::string_view{} : rest.substr(colon + 1);
        if (!dir.empty() && access((dir + "/" + program).c_str(), X_OK) == 0) return true;
    }
    return false;
}

// A compiled opener where there is one: xdg-open is a shell script that hands the address to whatever
// the desktop configured, through more shells.
std::vector<std::string> resolveOpener(std::string opener) {
    // An explicit option wins over the environment variable, and both win over the search. Either
    // one is taken as a single program name and is not split at spaces.
    if (!opener.empty()) return {std::move(opener)};
    if (const char* env = std::getenv("KERBSIDE_OPENER"); env && *env) return {env};
    if (onPath("gio")) return {"gio", "open"};
    return {"xdg-open"};
}

std::string joined(const std::vector<std::string>& words) {
    std::string out;
    for (const auto& w : words) out += (out.empty() ? "" : " ") + w;
    return out;
}

void collectExit(pid_t pid) {
    int status = 0;
    // A signal can interrupt waitpid before the child has exited; giving up then would leave the
    // child uncollected.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

// Spawn settings for the opener: it outlives nothing of ours, so it starts with default signal
// dispositions (the game may ignore SIGPIPE), an empty mask, its own process group (a Ctrl-C in the
// game's terminal must not close the browser) and no stdin.
class SpawnSetup {
  public:
    SpawnSetup() {
        posix_spawnattr_init(&attr_);
        posix_spawn_file_actions_init(&actions_);
        sigset_t all;
        sigset_t none;
        sigfillset(&all);
        sigemptyset(&none);
        posix_spawnattr_setsigdefault(&attr_, &all);
        posix_spawnattr_setsigmask(&attr_, &none);
        // Group 0 makes the child the leader of a new group numbered by its own pid.
        posix_spawnattr_setpgroup(&attr_, 0);
        // The attributes set above take effect only if their flags are named here.
        posix_spawnattr_setflags(&attr_,
                                 POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETPGROUP);
        posix_spawn_file_actions_addopen(&actions_, 0, "/dev/null", O_RDONLY, 0);
    }
    ~SpawnSetup() {
        posix_spawn_file_actions_destroy(&actions_);
        posix_spawnattr_destroy(&attr_);
    }
    // A copy would make two destructors destroy the same spawn structures.
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;

    const posix_spawnattr_t* attr() const { return &attr_; }
    const posix_spawn_file_actions_t* actions() const { return &actions_; }

  private:
    posix_spawnattr_t attr_;
    posix_spawn_file_actions_t actions_;
};

}  // namespace

DesktopDevice::DesktopDevice() : DesktopDevice(DesktopDeviceOptions{}) {}

// opener_ is built from command_, so command_ must stay declared before it: members are
// initialised in declaration order, whatever order this list has.
DesktopDevice::DesktopDevice(DesktopDeviceOptions options)
    : command_(resolveOpener(std::move(options.opener))),
      opener_(joined(command_)),
      packageIdentifier_(std::move(options.packageIdentifier)),
      versionText_(std::move(options.versionText)),
      screenDpi_(options.screenDpi),
      installed_(options.installedApps.begin(), options.installedApps.end()),
      mimeQuery_(std::move(options.mimeQuery)) {}

DesktopDevice::~DesktopDevice() {
    reapFinished();
}

bool DesktopDevice::openUrl(std::string_view address) {
    reapFinished();
    if (const std::string refusal = addressRefusal(address); !refusal.empty()) {
        log::warning(refusal);
        return false;
    }
    // The address is the opener's last argument; no shell ever sees it.
    std::vector<std::string> words = command_;
    words.emplace_back(address);
    // These pointers lead into the strings of words, which must not change or go away before the
    // spawn. The closing null marks the end of the arguments.
    std::vector<char*> argv;
    for (auto& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    const SpawnSetup setup;
    pid_t pid = 0;
    // posix_spawnp returns the error number itself, so the message is made from err and not from
    // errno.
    const int err = posix_spawnp(&pid, argv[0], setup.actions(), setup.attr(), argv.data(), environ);
    if (err != 0) {
        log::warning("Could not start the opener \"" + opener_ + "\": " + std::strerror(err));
        return false;
    }
    // The opener may keep running for as long as the browser does; a watcher collects its exit so it
    // does not linger as a zombie, and the game does not wait for it.
    try {
        std::thread(collectExit, pid).detach();
    } catch (const std::system_error&) {
        // No thread could be started, so the next openUrl or the destructor tries to collect this
        // child instead.
        unwatched_.push_back(pid);
    }
    return true;
}

void DesktopDevice::reapFinished() {
    std::erase_if(unwatched_, [](pid_t pid) {
        int status = 0;
        const pid_t r = waitpid(pid, &status, WNOHANG);
        // A result of 0 means the child is still running and stays listed; ECHILD means there is
        // no such child left to collect.
        return r == pid || (r < 0 && errno == ECHILD);
    });
}

void DesktopDevice::quit() {
    if (Engine::exists()) engine().quit();
}

bool DesktopDevice::isAppInstalled(std::string_view package) const {
    return installed_.find(package) != installed_.end();
}

}  // namespace kb

namespace kb {

bool DesktopDevice::hasSchemeHandler(std::string_view scheme) const {
    // An empty mimeQuery_ turns the query off. The scheme becomes part of an argument, so "https"
    // asks about "x-scheme-handler/https".
    if (scheme.empty() || mimeQuery_.empty() || !std::all_of(scheme.begin(), scheme.end(), [](char c) {
            return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
        }))
        return false;
    int out[2];
    // Close-on-exec keeps both pipe ends out of spawned programs; the copy made on descriptor 1
    // below does not carry the flag, so the query can still write to it.
    if (pipe2(out, O_CLOEXEC) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::string program = mimeQuery_;
    std::string query = "query";
    std::string kind = "default";
    std::string type = "x-scheme-handler/" + std::string(scheme);
    char* argv[] = {program.data(), query.data(), kind.data(), type.data(), nullptr};
    pid_t pid = 0;
    const int err = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    // Our copy of the write end has to be closed, or read would not report end of file once the
    // query exits.
    close(out[1]);
    if (err != 0) {
        close(out[0]);
        return false;
    }
    // The answer is one line naming the handler's desktop file; a hung query must not hold the game.
    std::string answer;
    // The deadline is fixed once and each poll gets only what remains, so output in small pieces
    // or interrupted calls cannot stretch the wait: after 1.5 s, about 500 ms are left.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    bool timedOut = false;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            timedOut = true;
            break;
        }
        pollfd p{out[0], POLLIN, 0};
        const int ready = ::poll(&p, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) {
            // Zero from poll means the time ran out; a negative result is an error and leaves the
            // verdict to the exit status.
            timedOut = ready == 0;
            break;
        }
        char buffer[256];
        const ssize_t n = read(out[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        // Beyond the limit, output is still read but dropped, so the query does not block on a
        // full pipe. The last append may carry answer slightly past 4096.
        if (answer.size() < 4096) answer.append(buffer, static_cast<std::size_t>(n));
    }
    close(out[0]);
    // Killed before the wait below, which would otherwise last as long as the hung query.
    if (timedOut) kill(pid, SIGKILL);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (timedOut || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return false;
    // A successful exit with blank output means no handler is set.
    return std::any_of(answer.begin(), answer.end(),
                       [](char c) { return !std::isspace(static_cast<unsigned char>(c)); });
}

}  // namespace kb
