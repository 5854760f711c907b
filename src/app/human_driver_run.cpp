/*
 * Lets a scripted person play one level without a window, using the renderer's layout code to find
 * widgets and its pointer router to press them. The driver gets two callbacks: one reports where a
 * widget is on the screen, the other delivers a touch there. The engine is then stepped at 1/60 s
 * until the driver reaches a verdict, vanishes or the game asks to quit. Builds without the
 * renderer only print a message and return 2.
 */
#include "app/human_driver_run.hpp"

#include <iostream>
#include <memory>

#include "autopilot/human_driver.hpp"
#include "platform/core/assets_dir.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/core/random.hpp"
#include "platform/store/memory_prefs.hpp"
#include "scenes/scenes.hpp"
#include "state/game_data.hpp"
#include "state/global_constant.hpp"
#include "world/level_file.hpp"

#ifdef KB_HAVE_RENDER
#include "platform/render/pointer_router.hpp"
#include "platform/render/ui_layout.hpp"
#endif

namespace app {

int runHumanDriver(const Options& o) {
#ifndef KB_HAVE_RENDER
    (void)o;
    std::cerr << "--human-driver needs the window build's screen layout\n";
    return 2;
#else
    // An in-memory save: the driver's runs earn nothing and change no progress of the player's.
    kb::installPrefs(std::make_shared<kb::MemoryPrefs>());
    // Runs after the in-memory save is installed and before the mode is set, so the chosen mode is
    // not wiped by the reset.
    GlobalConstant::resetForTests();
    const int mode = o.mode < 0 ? 0 : o.mode;
    GameData::Instance().SetMode(mode);
    kb::Random::seed(o.seed);
    // Stays 1 unless the driver ends with Complete, which also covers a scene without a level and
    // a driver that vanished.
    int status = 1;
    {
        kb::Engine engine;
        content::SceneSettings settings;
        settings.layout = o.level;
        settings.levelDir = (kb::assetsDir() / "levels" / content::modeFolder(mode)).string();
        content::registerScenes(engine, settings);
        engine.loadScene(o.scene.empty() ? content::kGameplayScene : o.scene);
        engine.frame(1.0 / 60.0);

        // Layout and touches must use this same size, or a press aimed at a widget's reported
        // middle would land elsewhere.
        const kb::Vec2 window{540.0f, 960.0f};
        auto router = std::make_shared<kb::render::PointerRouter>();
        content::DriverScreen screen;
        screen.size = window;
        screen.widget =
            [&engine, window](const kb::GameObject& widget) -> std::optional<std::pair<kb::Vec2, kb::Vec2> > {
            // The layout is worked out afresh for each question, so a widget that moved, appeared
            // or went since the last one is reported as it is now.
            const std::vector<kb::render::UiNode> nodes = kb::render::layoutCanvases(engine, window);
            const kb::render::UiNode* node = kb::render::nodeOf(nodes, &widget);
            // A widget that is not laid out, or is all but transparent, is reported as absent,
            // because a person could not see it either.
            if (!node || node->alpha <= 0.01f) return std::nullopt;
            const auto c = kb::render::screenCorners(*node);
            kb::Vec2 lo = c[0], hi = c[0];
            // Takes the box around all the corners, which also holds for a turned widget. Corners
            // spanning (100, 200) to (300, 260) give the middle (200, 230) and the size (200, 60).
            for (const auto& v : c) lo = glm::min(lo, v), hi = glm::max(hi, v);
            return std::make_pair((lo + hi) * 0.5f, hi - lo);
        };
        // The router is shared into the callback, so one router sees the down, moves and up of a
        // touch and lives as long as the callback does.
        screen.touch = [&engine, router, window](content::DriverScreen::Touch t, long long pointer,
                                                 kb::Vec2 at) {
            switch (t) {
                case content::DriverScreen::Touch::Down:
                    router->down(engine, window, pointer, at);
                    break;
                case content::DriverScreen::Touch::Move:
                    router->move(engine, window, pointer, at);
                    break;
                case content::DriverScreen::Touch::Up:
                    router->up(engine, window, pointer, at);
                    break;
            }
        };
        content::HumanDriver* driver =
            content::startHumanDriver(engine, std::move(screen), o.seed,
                                      [](const std::string& line) { std::cout << line << std::endl; });
        if (!driver) {
            kb::log::error("not a level scene");
        } else {
            kb::Ref<content::HumanDriver> ref(driver);
            while (ref && ref->verdict() == content::HumanDriver::Verdict::Running && !engine.quitRequested())
                engine.frame(1.0 / 60.0);
            if (ref) {
                // A negative time means that the first bay was never parked in.
                std::cout << "first bay: "
                          << (ref->firstParkSeconds() >= 0.0 ? "parked after " : "not parked")
                          << (ref->firstParkSeconds() >= 0.0 ? std::to_string(ref->firstParkSeconds()) + " s"
                                                             : "")
                          << std::endl;
                status = ref->verdict() == content::HumanDriver::Verdict::Complete ? 0 : 1;
            }
        }
    }
    // Done after the block above has destroyed the engine, so the save is there for as long as the
    // engine is.
    kb::installPrefs(nullptr);
    return status;
#endif
}

}  // namespace app
