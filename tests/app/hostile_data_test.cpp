// The real game with every kind of data file replaced by something hostile at once: each file is
// refused with its one line, the built-in fallbacks take over, and the game starts and plays.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "app/run_game.hpp"
#include "platform/core/assets_dir.hpp"
#include "platform/store/temp_dir.hpp"

namespace {

namespace fs = std::filesystem;
using app_test::runGame;

// The data files the game reads at the start of a menu and a level, and the fallback each one has.
const char* const kDataFiles[] = {"levels/bus/01_high_street.json",
                                  "environments/Day.json",
                                  "vehicles/vehicles.json",
                                  "config/build.json",
                                  "config/cross_promotion.json",
                                  "sounds/sounds.json",
                                  "ui/theme.json",
                                  "ui/screens/settings.json",
                                  "ui/screens/pause.json",
                                  "ui/screens/menu.json",
                                  "ui/screens/store.json",
                                  "ui/screens/hud.json",
                                  "ui/screens/complete.json"};

struct Hostile {
    const char* what;
    std::function<void(const fs::path&)> make;
    const char* line;  // what each file's line says after its name
    // Or this, for a kind whose size cap stops the file first.
    const char* orLine = ": /: 200000 bytes; at most";
};

void writeFile(const fs::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << text;
}

const Hostile kHostile[] = {
    {"nested 100,000 deep",
     [](const fs::path& p) { writeFile(p, std::string(100000, '[') + std::string(100000, ']')); },
     ":1:65: "
     "/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/"
     "0/0/0/0/0/0/0/0/0/0/0/0/0: not valid JSON: nested deeper than 64 levels"},
    {"100 MB",
     [](const fs::path& p) {
         writeFile(p, "{}");
         fs::resize_file(p, 100u << 20);
     },
     ": /: 104857600 bytes; at most"},
    {"/dev/zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); },
     ": /: cannot be read: a character device, not a regular file"},
    {"a FIFO", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); },
     ": /: cannot be read: a FIFO, not a regular file"},
    {"a directory", [](const fs::path& p) { fs::create_directory(p); },
     ": /: cannot be read: a directory, not a regular file"},
    {"a dangling symlink", [](const fs::path& p) { fs::create_symlink(p.string() + ".gone", p); },
     ": /: cannot be read: a symbolic link to a missing file"},
    {"a read error", [](const fs::path& p) { fs::create_symlink("/proc/self/mem", p); },
     ": /: cannot be read: Input/output error"},
    {"no read permission",
     [](const fs::path& p) {
         writeFile(p, "{}");
         fs::permissions(p, fs::perms::none);
     },
     ": /: cannot be read: Permission denied"},
};

TEST(HostileData, EveryDataFileRefusedWithItsLineAndTheGameStillPlays) {
    for (const Hostile& h : kHostile) {
        SCOPED_TRACE(h.what);
        kb::test::TempDir dir;
        const fs::path assets = dir.path / "assets";
        fs::copy(kb::assetsDir(), assets, fs::copy_options::recursive);
        for (const char* file : kDataFiles) {
            fs::remove(assets / file);
            h.make(assets / file);
        }
        const fs::path data = dir.path / "data";
        fs::create_directory(data);
        // The game runs as an ordinary user, for whom a file without read permission is unreadable.
        fs::permissions(dir.path, fs::perms::all);
        fs::permissions(data, fs::perms::all);
        const std::string prefix =
            "KERBSIDE_ASSETS=" + assets.string() +
            (getuid() == 0 ? " setpriv --reuid=65534 --regid=65534 --clear-groups " : " ");

        // A level: the level file and the environment fall back, and the autopilot completes it.
        const app_test::Result level = runGame("--autopilot --level 0 --seed 1", prefix);
        EXPECT_EQ(level.status, 0) << level.output;
        EXPECT_NE(level.output.find("verdict: complete"), std::string::npos) << level.output;
        // From the start to the menu: the build configuration, the vehicles and the cross promotion.
        const app_test::Result menu =
            runGame("--headless --scene Boot --frames 200 --data-dir " + data.string(), prefix);
        EXPECT_EQ(menu.status, 0) << menu.output;
        EXPECT_NE(menu.output.find("Scene 'Menu' loaded"), std::string::npos) << menu.output;
        const std::string both = level.output + menu.output;
        for (const char* file : kDataFiles) {
            const std::string name = fs::path(file).filename().string();
            const std::string line = name + std::string(h.line);
            EXPECT_TRUE(both.find(line) != std::string::npos ||
                        both.find(name + h.orLine) != std::string::npos)
                << line << "\n"
                << both;
        }
    }
}

}  // namespace
