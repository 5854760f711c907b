// Runs many short games in an offscreen window and counts the ones that crashed: the way to show that
// a rare fault in the window (one run in hundreds) is gone. Not a test: it takes minutes.
//
//   build/window-soak [--runs 1000] [--jobs 4] [--frames 90] [--game build/kerbside] [--pause-us N]
//   taskset -c 0,1 build/window-soak      (the same on two cores)
//
// --pause-us N loads kb-thread-pause into each game: every thread but the main one is held up N
// microseconds between waking waiters and unlocking, as a loaded machine may do, and a mutex
// destroyed meanwhile counts as a fault ("hazard") even where the run happened not to crash. Races
// of that shape (a thread's last touch of something another thread frees) then show in most runs.
// The GL driver's render threads run only where asked for:
//   LP_NUM_THREADS=2 build/window-soak --pause-us 1000
// (busy level frames still show hazards there: passes the driver ends by itself are not held)
//
// Each run draws a scene (gameplay, Menu and the four environments in turn) for --frames frames, saves
// a screenshot and quits. A run that ends by a signal, or with any status but 0, counts as a crash;
// the first few are shown with the end of what they printed.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct Options {
    int runs = 1000;
    int jobs = 4;
    int frames = 90;
    std::string game = KB_KERBSIDE_EXE;
    int pauseMicros = 0;
};

const char* const kScenes[] = {"gameplay", "Menu", "Day", "Night", "Autumn", "Snow"};

struct Running {
    int run = 0;
    std::filesystem::path dir;
};

std::string tail(const std::filesystem::path& file, std::size_t bytes) {
    std::ifstream in(file, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return text.size() > bytes ? text.substr(text.size() - bytes) : text;
}

pid_t start(const Options& o, int run, const std::filesystem::path& dir) {
    std::filesystem::create_directories(dir / "data");
    const std::string shot = (dir / "shot.png").string();
    const std::string frames = std::to_string(o.frames);
    const std::string seed = std::to_string(run + 1);
    const std::string data = (dir / "data").string();
    const std::string scene = kScenes[run % (sizeof kScenes / sizeof *kScenes)];
    std::vector<std::string> args = {o.game, "--screenshot", shot, "--screenshot-after", frames, "--scene",
                                     scene,  "--seed",       seed, "--data-dir",         data};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    const std::string log = (dir / "log.txt").string();
    posix_spawn_file_actions_addopen(&files, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&files, 1, 2);
    pid_t pid = -1;
    if (posix_spawn(&pid, o.game.c_str(), &files, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&files);
    return pid;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string key = argv[i];
        if (key == "--runs")
            o.runs = std::atoi(argv[i + 1]);
        else if (key == "--jobs")
            o.jobs = std::atoi(argv[i + 1]);
        else if (key == "--frames")
            o.frames = std::atoi(argv[i + 1]);
        else if (key == "--game")
            o.game = argv[i + 1];
        else if (key == "--pause-us")
            o.pauseMicros = std::atoi(argv[i + 1]);
        else {
            std::fprintf(stderr, "unknown option %s\n", argv[i]);
            return 2;
        }
    }
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (o.pauseMicros > 0) {
        setenv("LD_PRELOAD", KB_THREAD_PAUSE_LIB, 1);
        setenv("KB_PAUSE_US", std::to_string(o.pauseMicros).c_str(), 1);
    }
    char pattern[] = "/tmp/kerbside-soak-XXXXXX";
    if (!mkdtemp(pattern)) return 2;
    const std::filesystem::path root = pattern;

    std::map<pid_t, Running> running;
    int next = 0;
    int done = 0;
    int crashes = 0;
    std::map<std::string, int> byKind;
    while (done < o.runs) {
        while (next < o.runs && static_cast<int>(running.size()) < o.jobs) {
            const std::filesystem::path dir = root / ("run" + std::to_string(next));
            const pid_t pid = start(o, next, dir);
            if (pid < 0) {
                std::fprintf(stderr, "cannot start %s\n", o.game.c_str());
                return 2;
            }
            running[pid] = {next, dir};
            ++next;
        }
        int status = 0;
        const pid_t pid = waitpid(-1, &status, 0);
        if (pid < 0) break;
        const auto it = running.find(pid);
        if (it == running.end()) continue;
        ++done;
        std::string kind;
        if (WIFSIGNALED(status))
            kind = std::string("signal ") + strsignal(WTERMSIG(status));
        else if (WEXITSTATUS(status) != 0)
            kind = "exit status " + std::to_string(WEXITSTATUS(status));
        else if (o.pauseMicros > 0 &&
                 tail(it->second.dir / "log.txt", 4000).find("use-after-free hazard") != std::string::npos)
            kind = "hazard";
        if (!kind.empty()) {
            ++crashes;
            ++byKind[kind];
            if (crashes <= 5)
                std::printf("run %d (%s): %s\n%s\n", it->second.run, kScenes[it->second.run % 6],
                            kind.c_str(), tail(it->second.dir / "log.txt", 600).c_str());
        }
        if (done % 100 == 0) {
            std::printf("%d runs, %d crashes\n", done, crashes);
            std::fflush(stdout);
        }
        std::error_code ec;
        std::filesystem::remove_all(it->second.dir, ec);
        running.erase(it);
    }
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
    for (const auto& [kind, count] : byKind) std::printf("  %s: %d\n", kind.c_str(), count);
    std::printf("%d runs, %d crashes\n", done, crashes);
    return crashes == 0 ? 0 : 1;
}
