// The game's entry point: reads the command line, sets up the platform and runs the frame loop, in a
// window or headless.
#include "content/house_ad_screen.hpp"
#include "content/scenes.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/core/quit_signals.hpp"
#include "platform/core/random.hpp"
#include "platform/device/desktop_device.hpp"
#include "platform/store/data_dir.hpp"
#include "platform/store/instance_lock.hpp"
#include "platform/store/sqlite_prefs.hpp"
#include "platform/store/store_flusher.hpp"
#include "state/global_constant.hpp"
#ifdef KB_HAVE_RENDER
#include "platform/render/window.hpp"
#endif

#include <CLI/CLI.hpp>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace {

struct Options {
    std::uint64_t seed = 1;
    int frames = 600;
    bool headless = false;
    std::string dataDir;
    std::string scene;
    std::string screenshot;
    int screenshotAfter = 120;
};

bool haveDisplay() {
    for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY"})
        if (const char* s = std::getenv(v); s && *s) return true;
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    return driver && *driver;
}

int runHeadless(kb::Engine& engine, int frames) {
    for (int i = 0; i < frames && !engine.quitRequested(); ++i) engine.frame(1.0 / 60.0);
    kb::log::info("Stopped after " + std::to_string(engine.time().frameCount()) + " frames");
    engine.quit();  // saves what changed
    return 0;
}

int run(const Options& o) {
    kb::Engine engine;
    kb::installStoreFlusher(engine);
    kb::watchQuitSignals(engine);
    content::registerScenes(engine);
    if (!o.scene.empty()) {
        if (!engine.scenes().indexOf(o.scene)) {
            kb::log::error("There is no scene '" + o.scene + "'; starting from the boot scene");
            engine.loadScene(0);
        } else {
            engine.loadScene(o.scene);
        }
    } else {
        engine.loadScene(0);
    }

#ifdef KB_HAVE_RENDER
    bool window = !o.headless;
    if (window && o.screenshot.empty() && !haveDisplay()) {
        kb::log::warning("No display found: running headless (pass --headless to say so)");
        window = false;
    }
    if (window) {
        content::installHouseAds(engine);
        kb::render::WindowOptions w;
        w.screenshotPath = o.screenshot;
        w.screenshotAfterFrames = o.screenshotAfter;
        // Holding R (or the pad's X) is the rewind control. Only a change is passed on, so the
        // on-screen rewind button keeps working while the key is up.
        w.onInput = [held = false](const kb::render::InputSnapshot& in) mutable {
            if (in.rewind == held) return;
            held = in.rewind;
            GlobalConstant::isPressed = held;
        };
        return kb::render::runWindow(engine, w);
    }
#endif
    return runHeadless(engine, o.frames);
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Kerbside: drive the city bus, park at each stop, carry the passengers"};
    Options o;
    app.add_option("--seed", o.seed, "seed of the random source");
    app.add_option("--frames", o.frames, "headless: frames to run (at 1/60 s each)")
        ->check(CLI::Range(1, 1000000000));
    app.add_flag("--headless", o.headless, "run without a window and print the log");
    app.add_option("--data-dir", o.dataDir, "directory of the saved progress");
    app.add_option("--scene", o.scene, "start in this scene instead of the boot scene (e.g. gameplay)");
    app.add_option("--screenshot", o.screenshot,
                   "window: save a PNG after --screenshot-after frames, then stop");
    app.add_option("--screenshot-after", o.screenshotAfter, "frames before the screenshot")
        ->check(CLI::Range(1, 100000));
    CLI11_PARSE(app, argc, argv);

    kb::Random::seed(o.seed);
    // A headless run keeps the recording device: a scripted playthrough must not start a browser.
    if (!o.headless) kb::installDevice(std::make_shared<kb::DesktopDevice>());
    std::optional<std::filesystem::path> dir;
    if (!o.dataDir.empty()) dir = o.dataDir;
    const kb::InstanceLock lock(kb::dataDirectory(dir));
    if (!lock.allowsStart()) return 3;
    kb::installPrefs(kb::openSqlitePrefs(dir));
    const int status = run(o);
    kb::installPrefs(nullptr);  // closes the save file while the log still works
    return status;
}
