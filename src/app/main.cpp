// The game's entry point: reads the command line, sets up the platform and runs the frame loop.
#include "content/scenes.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/core/random.hpp"
#include "platform/device/desktop_device.hpp"
#include "platform/store/sqlite_prefs.hpp"
#include "platform/store/store_flusher.hpp"

#include <CLI/CLI.hpp>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

int main(int argc, char** argv) {
    CLI::App app{"Kerbside: drive the city bus, park at each stop, carry the passengers"};
    std::uint64_t seed = 1;
    int frames = 600;
    bool headless = false;
    std::string dataDir;
    app.add_option("--seed", seed, "seed of the random source");
    app.add_option("--frames", frames, "headless: frames to run (at 1/60 s each)")->check(CLI::Range(1, 1000000000));
    app.add_flag("--headless", headless, "run without a window and print the log");
    app.add_option("--data-dir", dataDir, "directory of the saved progress");
    CLI11_PARSE(app, argc, argv);

    kb::Random::seed(seed);
    // A headless run keeps the recording device: a scripted playthrough must not start a browser.
    if (!headless) kb::installDevice(std::make_shared<kb::DesktopDevice>());
    std::optional<std::filesystem::path> dir;
    if (!dataDir.empty()) dir = dataDir;
    kb::installPrefs(kb::openSqlitePrefs(dir));
    int status = 0;
    {
        kb::Engine engine;
        kb::installStoreFlusher(engine);
        content::registerScenes(engine);
        engine.loadScene(0);
        // The window build comes with the renderer; until then every run is headless.
        for (int i = 0; i < frames && !engine.quitRequested(); ++i) engine.frame(1.0 / 60.0);
        kb::log::info("Stopped after " + std::to_string(engine.time().frameCount()) + " frames");
        engine.quit();  // saves what changed
    }
    kb::installPrefs(nullptr);  // closes the save file while the log still works
    return status;
}
