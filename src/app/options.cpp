/*
 * Turns the command line into an Options value, or into an exit status when the program should
 * stop. CLI11 does the parsing, but numbers and the render scale arrive as text and pass through
 * stricter readers here. Each such option has a check that runs before its setter, so the setter
 * can use the reader's result without testing it again. Rules between options (needs, excludes)
 * are declared on the options themselves.
 */
#include "app/options.hpp"

#include <CLI/CLI.hpp>
#include <charconv>
#include <limits>
#include <optional>

#include "platform/core/log.hpp"

namespace app {
namespace {

// Plain decimal digits only: no sign, no hex or octal prefix, no exponent, no spaces.
std::optional<std::uint64_t> decimal(const std::string& text) {
    // The largest 64-bit value, 18446744073709551615, has 20 digits, so anything longer is
    // refused, leading zeros included. A 20-digit text above that value fails in from_chars
    // instead.
    if (text.empty() || text.size() > 20) return std::nullopt;
    std::uint64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops quietly at the first character it cannot use, so "12x" would read as 12
    // without the test of end.
    if (ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// Both bounds are allowed values. The returned validator owns copies of them and of the range
// text, so it can outlive this call.
CLI::Validator decimalIn(std::uint64_t low, std::uint64_t high) {
    const std::string range = std::to_string(low) + ".." + std::to_string(high);
    return CLI::Validator(
        [low, high, range](std::string& text) -> std::string {
            const auto value = decimal(text);
            // Text that failed to parse may hold any bytes, so control characters are escaped
            // before it is printed. In the range message below it is known to be digits only.
            if (!value)
                return "'" + kb::log::escapeControls(text) + "' is not a decimal number (" + range + ")";
            if (*value < low || *value > high) return "'" + text + "' is out of range (" + range + ")";
            return {};
        },
        "in " + range);
}

// The target is held by reference and written during parsing, so it must still exist then. The
// cast does not check anything: high has to fit into T.
template <class T>
void addNumber(CLI::App& app, const std::string& name, T& target, std::uint64_t low, std::uint64_t high,
               const std::string& help) {
    app.add_option_function<std::string>(
           name, [&target](const std::string& text) { target = static_cast<T>(*decimal(text)); }, help)
        ->type_name("N")
        ->check(decimalIn(low, high));
}

// "auto" (0), or a plain decimal fraction from 0.5 to 1 ("0.75", "1"): digits, at most one point.
std::optional<float> renderScaleOf(const std::string& text) {
    // Zero lies outside the scales accepted below, so it cannot be confused with one.
    if (text == "auto") return 0.0f;
    const std::size_t point = text.find('.');
    const std::string whole = text.substr(0, point);
    // "0.75" splits into "0" and "75"; without a point the whole text is the first part and this
    // one stays empty.
    const std::string part = point == std::string::npos ? "" : text.substr(point + 1);
    const auto digits = [](const std::string& s) {
        // Six digits at most also means that decimal cannot fail on the whole part. An empty text
        // passes, so the condition below tests for that itself: it refuses both ".5" and "1.".
        return s.size() <= 6 && s.find_first_not_of("0123456789") == std::string::npos;
    };
    if (whole.empty() || !digits(whole) || !digits(part) || (point != std::string::npos && part.empty()))
        return std::nullopt;
    float value = static_cast<float>(*decimal(whole));
    float unit = 0.1f;
    // Adds one decimal place at a time: "0.75" gives 0 + 7 × 0.1 + 5 × 0.01.
    for (const char c : part) {
        value += unit * static_cast<float>(c - '0');
        unit *= 0.1f;
    }
    if (value < 0.5f || value > 1.0f) return std::nullopt;
    return value;
}

std::string joined(const std::vector<std::string>& names) {
    std::string out;
    for (const auto& n : names) out += (out.empty() ? "" : ", ") + n;
    return out;
}

}  // namespace

// Either the options are set and the status is 0, or they are empty and the status is the one to
// exit with. The scene names are used both in the help text and to check --scene.
ParsedCommandLine parseCommandLine(int argc, char** argv, const std::vector<std::string>& scenes) {
    CLI::App app{"Kerbside: drive the city bus, park at each stop, carry the passengers"};
    app.set_version_flag("--version", std::string("kerbside ") + KB_VERSION, "print the version and stop");
    app.footer("Scenes: " + joined(scenes));
    Options o;

    // Every option is added here.
    addNumber(app, "--seed", o.seed, 0, std::numeric_limits<std::uint32_t>::max(),
              "seed of the random source");
    addNumber(app, "--frames", o.frames, 1, 1000000000, "headless: frames to run (at 1/60 s each)");
    // The option is kept because later ones refer to it in needs and excludes, so it must be added
    // before them.
    auto* headless = app.add_flag("--headless", o.headless, "run without a window and print the log");
    app.add_option("--data-dir", o.dataDir, "directory of the saved progress")
        ->check(CLI::Validator(
            [](std::string& dir) -> std::string {
                if (dir.empty()) return "the directory is empty";
                // Catches a forgotten directory, where the next option would be taken as its name.
                // A folder that really starts with a dash can be given as ./-name.
                if (dir.front() == '-') return "'" + kb::log::escapeControls(dir) + "' reads like an option";
                return {};
            },
            ""))
        ->type_name("DIR");
    app.add_option("--scene", o.scene, "start in this scene instead of the boot scene (see the list below)")
        ->check(CLI::Validator(
            [scenes](std::string& name) -> std::string {
                // Names must match exactly, including upper and lower case.
                for (const auto& s : scenes)
                    if (s == name) return {};
                return "there is no scene '" + kb::log::escapeControls(name) + "'; the scenes are " +
                       joined(scenes);
            },
            ""))
        ->type_name("NAME");
    app.add_option("--screenshot", o.screenshot,
                   "window: save a PNG after --screenshot-after frames of 1/60 s, then stop")
        ->type_name("FILE")
        ->excludes(headless);
    addNumber(app, "--screenshot-after", o.screenshotAfter, 1, 100000, "frames before the screenshot");
    app.add_option("--record-audio", o.recordAudio,
                   "headless: write the game's sound to FILE (WAV, 16-bit mono, 44.1 kHz)")
        ->type_name("FILE")
        ->needs(headless);
    app.add_option_function<std::string>(
           "--render-scale", [&o](const std::string& text) { o.renderScale = renderScaleOf(text); },
           "window: draw the 3D world at this share of the window's resolution (0.5 to 1), or 'auto' to "
           "lower it while frames come slower than 50 a second (the buttons and texts stay sharp; "
           "in a browser: ?render-scale=...); default 1")
        ->type_name("SCALE")
        ->check(CLI::Validator(
            [](std::string& text) -> std::string {
                if (renderScaleOf(text)) return {};
                return "'" + kb::log::escapeControls(text) + "' is neither 'auto' nor a scale from 0.5 to 1";
            },
            ""));
    auto* autopilot = app.add_flag("--autopilot", o.autopilot,
                                   "play a level headless with the scripted driver; exit 0 when complete");
    app.add_flag("--human-driver", o.humanDriver,
                 "play a level headless as a person would, by looking at the screen and touching it; exit 0 "
                 "when complete")
        ->needs(headless);
    addNumber(app, "--mode", o.mode, 0, 3, "the game mode whose levels the human-like driver plays");
    addNumber(app, "--level", o.level, 0, 99, "the level scenes play this layout (default: a random one)");
    // The directory may be left out, so levelDir alone cannot tell whether the check was asked
    // for; the count taken after parsing does.
    app.add_option("--check-levels", o.levelDir,
                   "check the level files of DIR (default: the bus levels), then play every layout")
        ->expected(0, 1)
        ->type_name("[DIR]")
        ->excludes(autopilot);

    app.add_flag("--check-ui", o.checkUi,
                 "lay out every screen at five window shapes and report overlaps, widgets off screen, small "
                 "touch targets and texts that do not fit; exit 0 only when there are none")
        ->excludes(autopilot);

    try {
        // Parsing also throws for --help and --version. exit prints the fitting text and returns 0
        // for those two; every other code it returns becomes 2.
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        const int status = app.exit(e);
        return {std::nullopt, status == 0 ? 0 : 2};
    }
    o.checkLevels = app.count("--check-levels") > 0;
    return {o, 0};
}

}  // namespace app
