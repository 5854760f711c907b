/*
 * Plays level scenes without a window, stepping the engine at a fixed rate as fast as the machine
 * allows. Both entry points go through play, which sets the process-wide state (save, global
 * constants, mode, random seed), runs an engine of its own and copies the driver's results out
 * before that engine goes. One entry point plays a single level and prints its events. The other
 * loads a folder of level files, plays each usable plan with the same seed and prints two tables,
 * folding file errors and missed levels into one exit status.
 */
#include "app/autopilot_run.hpp"

#include <chrono>
#include <cstdio>
#include <iostream>
#include <memory>

#include "autopilot/autopilot.hpp"
#include "platform/audio/mixer_output.hpp"
#include "platform/core/assets_dir.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/core/random.hpp"
#include "platform/store/memory_prefs.hpp"
#include "scenes/scenes.hpp"
#include "state/game_data.hpp"
#include "state/global_constant.hpp"
#include "world/level_file.hpp"

namespace app {
namespace {

// The step is fixed rather than measured, so a run does not depend on how fast the machine is.
constexpr double kFrame = 1.0 / 60.0;

// The verdict starts as Stalled, so a run that never gets a driver, or loses it, counts as not
// complete for both callers.
struct Played {
    content::Autopilot::Verdict verdict = content::Autopilot::Verdict::Stalled;
    int served = 0;
    int stops = 0;
    int score = 0;
    int stars = 0;
    int hits = 0;
    double seconds = 0.0;
};

// Plays one level scene on a fresh engine. The save is an in-memory one: a scripted run earns no cash
// and changes no progress of the player's.
Played play(const content::SceneSettings& settings, const std::string& scene, std::uint64_t seed, bool print,
            int mode = -1, const std::string& recordAudio = {}) {
    // The in-memory save goes in before the lines below touch any game state, so whatever they
    // store ends up there. Together with the reset and the seed this gives each layout the same
    // start, whatever was played before it.
    kb::installPrefs(std::make_shared<kb::MemoryPrefs>());
    GlobalConstant::resetForTests();
    // With -1 the mode is left as it stands after the reset.
    if (mode >= 0) GameData::Instance().SetMode(mode);
    kb::Random::seed(seed);
    Played out;
    std::shared_ptr<kb::audio::AudioRecorder> recorder;
    std::shared_ptr<kb::AudioOutput> previousOutput;
    if (!recordAudio.empty()) {
        recorder = std::make_shared<kb::audio::AudioRecorder>(recordAudio);
        previousOutput = kb::installAudioOutput(recorder);
    }
    // Moves the recorder on by the same step as the game, so 60 frames give one second of sound
    // however long they took to compute.
    auto frame = [&](kb::Engine& engine) {
        engine.frame(kFrame);
        if (recorder) recorder->advance(kFrame);
    };
    {
        // The engine lives in a block of its own, so it is destroyed while the recorder and the
        // in-memory save are still installed.
        kb::Engine engine;
        content::registerScenes(engine, settings);
        engine.loadScene(scene);
        // The loaded scene gets one frame before the driver is looked for and started in it.
        frame(engine);
        content::Autopilot* pilot = content::startAutopilot(engine, [print](const std::string& line) {
            if (print) std::cout << line << std::endl;
        });
        if (!pilot) {
            kb::log::error("'" + scene + "' is not a level scene");
            return out;
        }
        // The reference is tested again on every pass and after the loop, because a frame may
        // destroy the driver. The run then ends with the defaults of Played.
        kb::Ref<content::Autopilot> ref(pilot);
        while (ref && ref->verdict() == content::Autopilot::Verdict::Running && !engine.quitRequested())
            frame(engine);
        if (ref) {
            out.verdict = ref->verdict();
            out.served = ref->stopsServed();
            out.stops = ref->stopCount();
            out.score = ref->score();
            out.stars = ref->stars();
            out.seconds = ref->seconds();
            out.hits = ref->hits();
        }
    }
    if (recorder) {
        // The earlier output comes back only once the engine is gone, so the recording includes
        // nothing played later.
        kb::installAudioOutput(previousOutput);
        kb::log::info("Sound recorded to " + recordAudio + " (" +
                      std::to_string(static_cast<int>(recorder->seconds())) + " s)");
    }
    kb::installPrefs(nullptr);
    return out;
}

}  // namespace

int runAutopilot(const Options& o) {
    content::SceneSettings settings;
    settings.layout = o.level;
    const Played p =
        play(settings, o.scene.empty() ? content::kGameplayScene : o.scene, o.seed, true, -1, o.recordAudio);
    return p.verdict == content::Autopilot::Verdict::Complete ? 0 : 1;
}

// Warnings are printed but never change the result; only an empty folder, a file that is not ok or
// a layout not completed does.
int checkLevels(const std::string& dirText, std::uint64_t seed) {
    const std::filesystem::path dir = dirText.empty() ? kb::assetsDir() / "levels" / content::modeFolder(0)
                                                      : std::filesystem::path(dirText);
    // First the files: every problem, one per line.
    const content::LevelSet set = content::loadLevelDirectory(dir, true);
    bool good = !set.files.empty();
    if (set.files.empty()) std::cout << dir.string() << ": no level files\n";
    for (const auto& f : set.files) {
        for (const auto& w : f.warnings) std::cout << "warning: " << w << "\n";
        for (const auto& e : f.errors) std::cout << "error: " << e << "\n";
        good = good && f.ok;
    }
    std::cout << set.plans.size() << " of " << set.files.size() << " level files usable\n\n";
    // A mode's folder is played with that mode's first vehicle: the trailer levels with the truck.
    std::filesystem::path named = std::filesystem::absolute(dir).lexically_normal();
    // A path written with a trailing slash, such as levels/x/, has an empty last part; its parent
    // is levels/x, whose last part can be compared with the mode folders.
    if (named.filename().empty()) named = named.parent_path();
    // A folder whose name matches none of the four mode folders is played as mode 0.
    int mode = 0;
    for (int m = 0; m < 4; ++m)
        if (named.filename() == content::modeFolder(m)) mode = m;

    // Then every usable layout, played by the autopilot; the files' own messages were listed above.
    const kb::log::Sink previous = kb::log::setSink([](kb::LogLevel level, std::string_view text) {
        if (level == kb::LogLevel::Error && text.find(".json") == std::string_view::npos)
            std::cerr << "[error] " << text << "\n";
    });
    std::printf("%-6s %-24s %-6s %-11s %-6s %-5s %-8s %s\n", "layout", "name", "stops", "score", "stars",
                "hits", "targets", "time");
    const auto started = std::chrono::steady_clock::now();
    for (std::size_t i = 0; i < set.plans.size(); ++i) {
        content::SceneSettings settings;
        // The scene is given the index and the folder, not the plan itself, so index i has to mean
        // the same plan there as in set.plans. Files that could not be used have no index.
        settings.layout = static_cast<int>(i);
        settings.levelDir = dir.string();
        const content::LevelPlan& plan = set.plans[i];
        const Played p = play(settings, content::kGameplayScene, seed, false, mode);
        const bool reached = p.verdict == content::Autopilot::Verdict::Complete;
        good = good && reached;
        // The name is padded or cut to exactly 24 bytes, which keeps the columns in line.
        std::printf("%-6zu %-24.24s %d/%-4d %4d/%-6d %d/%-4d %-5d %-8s %.0f s\n", i, plan.name.c_str(),
                    p.served, p.stops, p.score, plan.scoreTarget, p.stars, plan.starTarget, p.hits,
                    reached ? "reached" : "MISSED", p.seconds);
        // Shows the finished row at once, as the next layout may take a while.
        std::fflush(stdout);
    }
    kb::log::setSink(previous);

    // The difficulty curve: how far off each bay's middle the vehicle may stand, and the props in the way.
    std::printf("\n%-6s %-24s %-5s %s\n", "layout", "name", "props", "bay margins, across x along (m)");
    for (std::size_t i = 0; i < set.plans.size(); ++i) {
        const content::LevelPlan& plan = set.plans[i];
        std::string bays;
        for (std::size_t k = 0; k < plan.stops.size(); ++k) {
            char one[48];
            // A second bay might read "  2: ±0.35 x ±0.80", which is 20 bytes because each ± takes
            // two in UTF-8. A longer text would be cut at the buffer's end, not written past it.
            std::snprintf(one, sizeof one, "%s%zu: \u00b1%.2f x \u00b1%.2f", k ? "  " : "", k + 1,
                          static_cast<double>(plan.stops[k].sideTolerance),
                          static_cast<double>(plan.stops[k].lengthTolerance));
            bays += one;
        }
        std::printf("%-6zu %-24.24s %-5d %s\n", i, plan.name.c_str(), content::propsInTheWay(plan),
                    bays.c_str());
    }
    // A dip in the curve is only a warning and leaves the exit status alone.
    for (const std::string& dip : content::difficultyDips(set)) std::cout << "warning: " << dip << "\n";
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("\n%s (%.1f s)\n", good ? "every level is playable" : "some levels need work", wall);
    return good ? 0 : 1;
}

}  // namespace app
