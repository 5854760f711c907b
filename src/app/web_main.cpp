// The browser build's entry point. The page has mounted the browser's storage at /data and read it
// before main() runs, and has made sure no other tab runs the game; the page's address query gives the
// command line (?scene=gameplay&level=3&seed=7). main() sets the game up and hands the frame loop to
// the browser.
#include <emscripten.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/options.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/core/random.hpp"
#include "platform/device/web_device.hpp"
#include "platform/net/image_download.hpp"
#include "platform/render/browser_run.hpp"
#include "platform/render/sprite_textures.hpp"
#include "platform/store/sqlite_prefs.hpp"
#include "platform/store/store_flusher.hpp"
#include "scenes/scenes.hpp"
#include "screens/house_ad_screen.hpp"
#include "state/global_constant.hpp"

namespace {

// The page's notice line, for what the player must know: no storage, a damaged save, no graphics.
// clang-format off
EM_JS(void, kb_page_notice, (const char* text), {
    if (Module.kbNotice) Module.kbNotice(UTF8ToString(text));
});
// clang-format on

// Empty when the page could read the browser's storage, else why not.
// clang-format off
EM_JS(char*, kb_storage_problem, (), {
    const why = Module.kbStorageProblem || "";
    const n = lengthBytesUTF8(why) + 1;
    const p = _malloc(n);
    stringToUTF8(why, p, n);
    return p;
});
// clang-format on

// Writes /data to the browser's storage, one write at a time (a request during one runs after it).
// clang-format off
EM_JS(void, kb_sync_store, (), {
    if (Module.kbSyncStore) Module.kbSyncStore();
});
// clang-format on

// The active scene, for the page (and the browser test) to follow.
// clang-format off
EM_JS(void, kb_page_scene, (const char* name), {
    if (Module.kbScene) Module.kbScene(UTF8ToString(name));
});
// clang-format on

// clang-format off
EM_JS(void, kb_page_stopped, (const char* why), {
    if (Module.kbStopped) Module.kbStopped(UTF8ToString(why));
});
// clang-format on

std::shared_ptr<kb::SqlitePrefs> g_prefs;
bool g_storageUsable = false;
std::int64_t g_writesSynced = 0;

void syncAfterWrites() {
    if (!g_storageUsable || !g_prefs) return;
    if (g_prefs->writeCount() == g_writesSynced) return;
    g_writesSynced = g_prefs->writeCount();
    kb_sync_store();
}

// Log lines go to the browser's console; the store's faults also to the page.
void installPageLog() {
    kb::log::setSink([](kb::LogLevel level, std::string_view text) {
        const std::string line(text);
        if (level == kb::LogLevel::Info) {
            emscripten_log(EM_LOG_CONSOLE, "%s", line.c_str());
            return;
        }
        emscripten_log(level == kb::LogLevel::Error ? EM_LOG_ERROR : EM_LOG_WARN, "%s", line.c_str());
        if (line.starts_with("prefs:")) kb_page_notice(("Saved progress: " + line.substr(7)).c_str());
    });
}

std::vector<std::string> sceneNames() {
    kb::Engine listing;
    content::registerScenes(listing);
    return listing.scenes().names();
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void kb_web_page_hidden(int hidden) {
    kb::render::browserPageHidden(hidden != 0);
    // Pausing has flushed the store; the file goes to the browser's storage before the page may go.
    if (hidden) syncAfterWrites();
}

int main(int argc, char** argv) {
    installPageLog();
    setenv("KERBSIDE_ASSETS", "/assets", 1);
    const app::ParsedCommandLine parsed = app::parseCommandLine(argc, argv, sceneNames());
    if (!parsed.options) {
        kb_page_stopped("the address holds an option the game does not know; see the browser's console");
        return parsed.exitStatus;
    }
    const app::Options& o = *parsed.options;
    kb::Random::seed(o.seed);
    kb::installDevice(std::make_shared<kb::WebDevice>());

    const char* problem = kb_storage_problem();
    const std::string storageProblem = problem;
    std::free(const_cast<char*>(problem));
    g_storageUsable = storageProblem.empty();
    if (!g_storageUsable)
        kb_page_notice(("Progress cannot be kept in this browser (" + storageProblem +
                        "): it lasts until the page closes.")
                           .c_str());
    // Without the browser's storage the file lives in memory only, and nothing is written back.
    g_prefs = kb::openSqlitePrefs(std::filesystem::path("/data"));
    kb::installPrefs(g_prefs);
    g_writesSynced = g_prefs->writeCount();

    auto engine = std::make_unique<kb::Engine>();
    kb::installStoreFlusher(*engine);
    content::SceneSettings settings;
    settings.layout = o.level;
    settings.autopilot = o.autopilot;
    content::registerScenes(*engine, settings);
    if (!o.scene.empty())
        engine->loadScene(o.scene);
    else
        engine->loadScene(0);

    kb::net::setPictureSink(kb::render::registerSpriteImage);
    kb::render::setSpriteDirectory("/assets/ui");
    content::installHouseAds(*engine);
    kb::render::BrowserRunOptions run;
    run.window.worldScale = o.renderScale.value_or(1.0f);
    run.window.onInput = [held = false](const kb::render::InputSnapshot& in) mutable {
        if (in.rewind == held) return;
        held = in.rewind;
        GlobalConstant::isPressed = held;
    };
    run.afterFrame = [game = engine.get(), shown = std::string()]() mutable {
        syncAfterWrites();
        if (game->activeSceneName() == shown) return;
        shown = game->activeSceneName();
        kb_page_scene(shown.c_str());
    };
    run.stopped = [](const std::string& why) {
        syncAfterWrites();
        kb_page_stopped(why.c_str());
    };
    kb::render::runInBrowser(std::move(engine), std::move(run));
    return 0;
}
