// The game's entry point: reads the command line, sets up the platform and runs the frame loop, in a
// window or headless.
#include "app/autopilot_run.hpp"
#include "app/check_ui.hpp"
#include "app/human_driver_run.hpp"
#include "app/options.hpp"
#include "platform/audio/mixer_output.hpp"
#include "platform/core/assets_dir.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/core/quit_signals.hpp"
#include "platform/core/random.hpp"
#include "platform/device/desktop_device.hpp"
#include "platform/store/data_dir.hpp"
#include "platform/store/instance_lock.hpp"
#include "platform/store/sqlite_prefs.hpp"
#include "platform/store/store_flusher.hpp"
#include "scenes/scenes.hpp"
#include "screens/house_ad_screen.hpp"
#include "state/global_constant.hpp"
#ifdef KB_HAVE_RENDER
#include "platform/net/image_download.hpp"
#include "platform/render/sprite_textures.hpp"
#include "platform/render/window.hpp"
#endif

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

bool haveDisplay() {
    for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY"})
        if (const char* s = std::getenv(v); s && *s) return true;
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    return driver && *driver;
}

int runHeadless(kb::Engine& engine, int frames, const std::string& recordAudio) {
    std::shared_ptr<kb::audio::AudioRecorder> recorder;
    if (!recordAudio.empty()) {
        recorder = std::make_shared<kb::audio::AudioRecorder>(recordAudio);
        kb::installAudioOutput(recorder);
    }
    for (int i = 0; i < frames && !engine.quitRequested(); ++i) {
        engine.frame(1.0 / 60.0);
        if (recorder) recorder->advance(1.0 / 60.0);
    }
    if (recorder) kb::installAudioOutput(nullptr);
    kb::log::info("Stopped after " + std::to_string(engine.time().frameCount()) + " frames");
    engine.quit();  // saves what changed
    return 0;
}

// The names --scene accepts, from the game's own scene list.
std::vector<std::string> sceneNames() {
    kb::Engine listing;
    content::registerScenes(listing);
    return listing.scenes().names();
}

int run(const app::Options& o) {
    kb::Engine engine;
    kb::installStoreFlusher(engine);
    kb::watchQuitSignals(engine);
    content::SceneSettings settings;
    settings.layout = o.level;
    settings.autopilot = o.autopilot;  // in the window: the scripted driver plays while you watch
    content::registerScenes(engine, settings);
    // The command line has already refused a scene that is not in the list.
    if (!o.scene.empty()) {
        engine.loadScene(o.scene);
    } else {
        engine.loadScene(0);
    }

#ifdef KB_HAVE_RENDER
    bool window = !o.headless;
    if (window && o.screenshot.empty() && !haveDisplay()) {
        kb::log::warning(
            "No display found: running headless. For a window run 'xvfb-run make play', or draw offscreen "
            "with SDL_VIDEODRIVER=offscreen and --screenshot FILE");
        window = false;
    }
    if (window) {
        kb::net::setPictureSink(kb::render::registerSpriteImage);  // downloaded pictures become sprites
        kb::render::setSpriteDirectory((kb::assetsDir() / "ui").string());
        content::installHouseAds(engine);
        kb::render::WindowOptions w;
        w.screenshotPath = o.screenshot;
        w.screenshotAfterFrames = o.screenshotAfter;
        w.worldScale = o.renderScale.value_or(1.0f);
        // A screenshot shows what a player sees that many sixtieths of a second in, however slowly
        // the frames are drawn.
        if (!o.screenshot.empty()) w.fixedFrameSeconds = 1.0 / 60.0;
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
    return runHeadless(engine, o.frames, o.recordAudio);
}

}  // namespace

int main(int argc, char** argv) {
    const app::ParsedCommandLine parsed = app::parseCommandLine(argc, argv, sceneNames());
    if (!parsed.options) return parsed.exitStatus;
    const app::Options& o = *parsed.options;
    // Scripted runs use an in-memory save of their own, so they never touch the player's progress.
    if (o.checkLevels) return app::checkLevels(o.levelDir, o.seed);
    if (o.humanDriver) return app::runHumanDriver(o);
    if (o.checkUi) return app::checkUi();
    if (o.autopilot && (o.headless || o.screenshot.empty())) return app::runAutopilot(o);

    kb::Random::seed(o.seed);
    // A headless run keeps the recording device: a scripted playthrough must not start a browser.
    if (!o.headless) kb::installDevice(std::make_shared<kb::DesktopDevice>());
    std::optional<std::filesystem::path> dir;
    if (!o.dataDir.empty()) dir = o.dataDir;
    kb::InstanceLock lock(kb::dataDirectory(dir));
    if (!lock.allowsStart()) return 3;
    auto prefs = kb::openSqlitePrefs(
        dir, lock.allowsWriting() ? kb::SqlitePrefs::Access::ReadWrite : kb::SqlitePrefs::Access::ReadOnly);
    // A save file made anew (its folder replaced) is written only while this game holds that folder.
    prefs->setWriteGuard([&lock] {
        return lock.holdsFolder() ? std::string() : std::string("another game holds the data folder now");
    });
    kb::installPrefs(prefs);
    const int status = run(o);
    kb::installPrefs(nullptr);  // closes the save file while the log still works
    return status;
}
