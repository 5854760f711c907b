#include <emscripten.h>
#include <emscripten/html5.h>

#include <string>

#include "platform/audio/audio_out.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/input/keyboard_driving.hpp"
#include "platform/media/audio.hpp"
#include "platform/render/browser_run.hpp"
#include "platform/render/ui_layout.hpp"
#include "platform/ui/layout.hpp"
#include "platform/ui/pointer.hpp"
#include "platform/ui/widgets.hpp"

namespace kb::render {

namespace {

// Everything the loop needs between frames.
struct BrowserRun {
    std::unique_ptr<Engine> engine;
    BrowserRunOptions options;
    std::unique_ptr<Window> window;
    std::shared_ptr<SdlAudioOutput> audio;
    KeyboardDriving driving;
    double lastMs = 0.0;
    bool hidden = false;
};

BrowserRun* g_run = nullptr;

void stop(const std::string& why) {
    emscripten_cancel_main_loop();
    BrowserRun* run = g_run;
    g_run = nullptr;
    if (!run->engine->quitRequested()) run->engine->quit();
    const auto stopped = run->options.stopped;
    // Left allocated: the browser may still deliver events that SDL hands to the window's callbacks.
    if (stopped) stopped(why);
}

void frame(void*) {
    BrowserRun& run = *g_run;
    Engine& engine = *run.engine;
    const WindowOptions& o = run.options.window;
    if (!run.window->pumpEvents(engine)) return stop("the page closed the game");
    if (o.keyboardDrives) run.driving.apply(engine, run.window->input());
    if (o.onInput) o.onInput(run.window->input());
    if (run.audio) run.audio->followListener();
    const double now = emscripten_get_now();
    // A frame after a long gap (a hidden tab gets none) steps as the desktop does after a stall.
    const double dt = o.fixedFrameSeconds > 0 ? o.fixedFrameSeconds : (now - run.lastMs) / 1000.0;
    run.lastMs = now;
    engine.frame(dt);
    if (run.options.afterFrame) run.options.afterFrame();
    if (engine.quitRequested()) return stop("the game has ended");
    run.window->draw(engine);
    run.window->present();
}

}  // namespace

bool runInBrowser(std::unique_ptr<Engine> engine, BrowserRunOptions options) {
    auto run = std::make_unique<BrowserRun>();
    run->engine = std::move(engine);
    run->options = std::move(options);
    run->window = std::make_unique<Window>(run->options.window);
    if (!run->window->ok()) {
        const std::string why = run->window->error();
        log::error("No window: " + why);
        run->engine->quit();
        if (run->options.stopped) run->options.stopped(why);
        return false;
    }
    if (run->options.window.audio && (run->audio = SdlAudioOutput::open())) installAudioOutput(run->audio);
    run->lastMs = emscripten_get_now();
    g_run = run.release();
    // Zero frames per second: the browser's animation frames, at the display's rate.
    emscripten_set_main_loop_arg(frame, nullptr, 0, false);
    return true;
}

void browserPageHidden(bool hidden) {
    if (!g_run || g_run->hidden == hidden) return;
    g_run->hidden = hidden;
    g_run->engine->setApplicationPaused(hidden);
    if (!hidden) g_run->lastMs = emscripten_get_now();
}

}  // namespace kb::render

// The scale the 3D world is drawn at now (1 for full resolution), for the page's benchmarks.
extern "C" EMSCRIPTEN_KEEPALIVE float kb_web_world_scale() {
    return kb::render::g_run && kb::render::g_run->window ? kb::render::g_run->window->worldScale() : 0.0f;
}

// The page's safe area (a notch, rounded corners, a home bar: CSS env(safe-area-inset-*)) as insets
// of the canvas in its own pixels; the page sends them at the start and whenever the page's size or
// orientation changes. Screens with safe-area containers lay their content out inside them.
extern "C" EMSCRIPTEN_KEEPALIVE void kb_web_safe_area(float left, float top, float right, float bottom) {
    const auto clean = [](float v) { return v > 0.0f && v < 1e5f ? v : 0.0f; };
    kb::ui::setSafeAreaInsets({clean(left), clean(top), clean(right), clean(bottom)});
}

namespace {

void appendQuoted(std::string& out, const std::string& text) {
    out += '"';
    for (const char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        if (static_cast<unsigned char>(c) < 0x20) continue;
        out += c;
    }
    out += '"';
}

}  // namespace

// The buttons and held controls (wheel, pedals) a press at their centre reaches now, as JSON: name,
// label and centre and size in the page's CSS pixels. The browser test finds what to tap with it.
// The texts on screen now, as JSON: the object's name and its text.
extern "C" EMSCRIPTEN_KEEPALIVE const char* kb_web_texts() {
    static std::string out;
    out = "[";
    using namespace kb::render;
    if (!g_run) return (out += "]").c_str();
    const Window& window = *g_run->window;
    const auto nodes = layoutCanvases(
        *g_run->engine, {static_cast<float>(window.width()), static_cast<float>(window.height())});
    bool first = true;
    for (const UiNode& node : nodes) {
        const kb::Text* text = node.object->getComponent<kb::Text>();
        if (!text || node.alpha <= 0.0f) continue;
        if (!first) out += ',';
        first = false;
        out += "{\"name\":";
        appendQuoted(out, node.object->name());
        out += ",\"text\":";
        appendQuoted(out, text->text);
        out += "}";
    }
    out += "]";
    return out.c_str();
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* kb_web_controls() {
    static std::string out;
    out = "[";
    using namespace kb::render;
    if (!g_run) return (out += "]").c_str();
    const Window& window = *g_run->window;
    double cssWidth = 0.0;
    double cssHeight = 0.0;
    emscripten_get_element_css_size("#canvas", &cssWidth, &cssHeight);
    const float sx =
        window.width() > 0 ? static_cast<float>(cssWidth) / static_cast<float>(window.width()) : 1.0f;
    const float sy =
        window.height() > 0 ? static_cast<float>(cssHeight) / static_cast<float>(window.height()) : 1.0f;
    const auto nodes = layoutCanvases(
        *g_run->engine, {static_cast<float>(window.width()), static_cast<float>(window.height())});
    bool first = true;
    for (const UiNode& node : nodes) {
        kb::Button* button = node.object->getComponent<kb::Button>();
        kb::PointerHandler* handler = node.object->getComponent<kb::PointerHandler>();
        // A held control may keep a switched-off button for its look; a press reaches its handler.
        if (button && !button->enabled()) button = nullptr;
        if (handler && !handler->enabled()) handler = nullptr;
        if (!button && !handler) continue;
        const auto corners = screenCorners(node);
        kb::Vec2 lo = corners[0];
        kb::Vec2 hi = corners[0];
        for (const kb::Vec2& c : corners) {
            lo = glm::min(lo, c);
            hi = glm::max(hi, c);
        }
        // Only what a press at its centre reaches: not greyed, not under a panel.
        const PointerTarget hit = pointerTargetAt(nodes, (lo + hi) * 0.5f);
        if ((button && hit.button != button) || (!button && hit.handler != handler)) continue;
        const bool held = !button;
        const kb::Text* label = node.object->getComponentInChildren<kb::Text>();
        if (!first) out += ',';
        first = false;
        out += "{\"name\":";
        appendQuoted(out, node.object->name());
        out += ",\"text\":";
        appendQuoted(out, label ? label->text : std::string());
        out += ",\"held\":" + std::string(held ? "true" : "false");
        out += ",\"x\":" + std::to_string((lo.x + hi.x) * 0.5f * sx);
        out += ",\"y\":" + std::to_string((lo.y + hi.y) * 0.5f * sy);
        out += ",\"w\":" + std::to_string((hi.x - lo.x) * sx);
        out += ",\"h\":" + std::to_string((hi.y - lo.y) * sy) + "}";
    }
    out += "]";
    return out.c_str();
}
