#include "platform/render/window.hpp"

#include <GLES3/gl3.h>
#include <SDL2/SDL.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>
#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>

#include <fstream>
#include <string>
#endif

#include "platform/audio/audio_out.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/device/desktop_device.hpp"
#include "platform/input/keyboard_driving.hpp"
#include "platform/media/audio.hpp"
#include "platform/render/frame_renderer.hpp"
#include "platform/render/pass_fences.hpp"
#include "platform/render/pointer_router.hpp"
#include "platform/render/render_preparer.hpp"
#include "platform/render/ui_layout.hpp"
#include "platform/render/world_scale.hpp"
#include "platform/ui/widgets.hpp"
#include "platform/vehicle/tilt_sensor.hpp"

namespace kb::render {
namespace {

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer build checks for leaks at exit, after SDL has unloaded the GL driver, whose own
// never-freed allocations then show without a module and cannot be told from ours. Keeping the
// driver's modules loaded lets scripts/lsan.supp name them.
void keepGlDriverLoaded() {
    // Lists the modules mapped into this process, one mapping per line, with the file path at the
    // end of the line.
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        const std::size_t slash = line.find('/');
        // Anonymous mappings have no path and are skipped. A module with several mappings comes up
        // several times, which only repeats a harmless flag change.
        if (slash == std::string::npos) continue;
        const std::string path = line.substr(slash);
        if (path.find("/dri/") == std::string::npos && path.find("libEGL_mesa") == std::string::npos &&
            path.find("libGLX_mesa") == std::string::npos && path.find("libgallium") == std::string::npos &&
            path.find("libLLVM") == std::string::npos)
            continue;
        // RTLD_NOLOAD loads nothing new and just finds the module already present; RTLD_NODELETE
        // then keeps it mapped when SDL closes it later. The handle is dropped because the module
        // is meant to stay.
        dlopen(path.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
    }
}
#else
void keepGlDriverLoaded() {}
#endif

// The window opened last, not owned; it lets the free saveScreenshot() work without being given a
// window. Set only after a successful open.
Window* g_open = nullptr;

// Scancodes name key positions, not letters, so the W, A, S, D block stays in place on other
// keyboard layouts. Other keys change nothing.
void setKey(KeyboardState& k, SDL_Scancode code, bool down) {
    switch (code) {
        case SDL_SCANCODE_UP:
            k.up = down;
            break;
        case SDL_SCANCODE_DOWN:
            k.down = down;
            break;
        case SDL_SCANCODE_LEFT:
            k.left = down;
            break;
        case SDL_SCANCODE_RIGHT:
            k.right = down;
            break;
        case SDL_SCANCODE_W:
            k.w = down;
            break;
        case SDL_SCANCODE_A:
            k.a = down;
            break;
        case SDL_SCANCODE_S:
            k.s = down;
            break;
        case SDL_SCANCODE_D:
            k.d = down;
            break;
        case SDL_SCANCODE_SPACE:
            k.space = down;
            break;
        case SDL_SCANCODE_R:
            k.r = down;
            break;
        default:
            break;
    }
}

}  // namespace

struct Window::Impl {
    WindowOptions options;
    std::string error;
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool videoUp = false;
    std::unique_ptr<FrameRenderer> renderer;
    // Fills the renderer's caches as part of each scene load of the engine it is attached to.
    std::shared_ptr<RenderPreparer> preparer;
    const Engine* preparing = nullptr;
    void attach(Engine& engine) {
        if (!preparer || preparing == &engine) return;
        preparer->attach(engine);
        preparing = &engine;
    }
    KeyboardState keys;
    KeyboardState pressed;  // since the last snapshot
    SDL_GameController* pad = nullptr;
    bool padUp = false;
    InputSnapshot input;
    PointerRouter pointers;
    // Tilt: the first accelerometer SDL finds, else the game controller's motion sensor.
    SDL_Sensor* accelerometer = nullptr;
    bool sensorsUp = false;
    const Engine* lastDrawn = nullptr;
    bool backBufferFresh = false;
    WorldScale worldScale;
    std::chrono::steady_clock::time_point lastPresent{};
    int width = 0;
    int height = 0;
    // A fence after each present. Nothing else bounds how far the CPU runs ahead of a software GL
    // driver: on 2 cores the queued frames took memory past a gigabyte in seconds.
    //
    // With the software driver's render threads, a wait that sees a fence passed may let the driver
    // free it while a render thread still unlocks it (see PassFences). So each frame has a sync
    // object to wait for, `wait`, and `holds` on the same point and on the end of each of the frame's
    // passes, deleted only after a later frame's fence has passed, by when every render thread has
    // left them.
    struct FrameFence {
        GLsync wait = nullptr;
        std::vector<GLsync> holds;
    };
    std::array<FrameFence, 2> inFlight{};
    std::size_t nextFence = 0;
    std::vector<GLsync> retired;  // holds of frames already waited for
    int retiredFrames = 0;

    void fenceFrame();
    void dropFences();

    bool open();
    void close();
    void openFirstPad();
    GamepadState readPad() const;
    void openSensor();
    void readTilt();
    Vec2 drawable() const { return {static_cast<float>(width), static_cast<float>(height)}; }
    void refreshSize() { SDL_GL_GetDrawableSize(window, &width, &height); }
    // Mouse coordinates are in window units; the drawable may have more pixels on a dense screen.
    Vec2 toPixels(int x, int y) const {
        int w = 0;
        int h = 0;
        SDL_GetWindowSize(window, &w, &h);
        // A window 1280 units wide with a drawable of 2560 pixels gives a factor of 2, so mouse x
        // = 100 becomes pixel 200. A size of zero falls back to 1 rather than dividing by it.
        const float sx = w > 0 ? static_cast<float>(width) / static_cast<float>(w) : 1.0f;
        const float sy = h > 0 ? static_cast<float>(height) / static_cast<float>(h) : 1.0f;
        return {static_cast<float>(x) * sx, static_cast<float>(y) * sy};
    }
    Vec2 fingerPixels(float x, float y) const {
        return {x * static_cast<float>(width), y * static_cast<float>(height)};
    }
};

// Keeps at most one controller open and does nothing while one is. A device that fails to open is
// passed over and the next one tried.
void Window::Impl::openFirstPad() {
    if (!padUp || pad) return;
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (!SDL_IsGameController(i)) continue;
        if ((pad = SDL_GameControllerOpen(i))) {
            log::info(std::string("Game controller connected: ") + SDL_GameControllerName(pad));
            return;
        }
    }
}

GamepadState Window::Impl::readPad() const {
    GamepadState g;
    // Without a controller the default state goes back, with `connected` not set here.
    if (!pad) return g;
    g.connected = true;
    g.steer = axisValue(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTX));
    // Triggers are one-sided, so anything below zero is cut off and cannot act as negative
    // throttle or brake.
    g.throttle = std::max(0.0f, axisValue(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT)));
    g.brake = std::max(0.0f, axisValue(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERLEFT)));
    g.handbrake = SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_A) != 0;
    g.rewind = SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_X) != 0;
    return g;
}

// Like openFirstPad(), takes the first accelerometer that opens. It is called only from open(), so
// one plugged in later is not picked up.
void Window::Impl::openSensor() {
    if (!sensorsUp || accelerometer) return;
    for (int i = 0; i < SDL_NumSensors(); ++i) {
        if (SDL_SensorGetDeviceType(i) != SDL_SENSOR_ACCEL) continue;
        if ((accelerometer = SDL_SensorOpen(i))) {
            log::info(std::string("Tilt sensor found: ") + SDL_SensorGetDeviceName(i));
            return;
        }
    }
}

// Reports exactly once per call, from the first source that gives a reading; if none does, it
// reports that there is no tilt, so an old angle does not linger.
void Window::Impl::readTilt() {
    float data[3] = {0.0f, 0.0f, 0.0f};
    if (accelerometer && SDL_SensorGetData(accelerometer, data, 3) == 0) {
        TiltSensor::report(true, TiltSensor::fromAcceleration(data[0]));
        return;
    }
    if (pad && SDL_GameControllerHasSensor(pad, SDL_SENSOR_ACCEL)) {
        // Controller sensors deliver nothing until enabled. Doing it on each reading also covers a
        // controller that was swapped in since the last one.
        SDL_GameControllerSetSensorEnabled(pad, SDL_SENSOR_ACCEL, SDL_TRUE);
        if (SDL_GameControllerGetSensorData(pad, SDL_SENSOR_ACCEL, data, 3) == 0) {
            TiltSensor::report(true, TiltSensor::fromAcceleration(data[0]));
            return;
        }
    }
    TiltSensor::report(false, 0.0f);
}

bool Window::Impl::open() {
    // The software GL driver rasterizes on the calling thread unless the player asks for render
    // threads (LP_NUM_THREADS). With them it may free a pass a render thread is still unlocking,
    // and only the passes we end can be kept alive (see PassFences): a rare heap corruption, which
    // no frame rate is worth (on two cores they made most level scenes 10-25% faster, the large
    // layout by day no faster).
    setenv("LP_NUM_THREADS", "0", 0);
    PassFences::enable(std::atoi(std::getenv("LP_NUM_THREADS")) != 0);
#ifdef __EMSCRIPTEN__
    // The browser build's tests run under node, where there is no page to draw on.
    if (EM_ASM_INT({ return typeof document == "undefined" ? 1 : 0; })) {
        error = "no page to draw on (not in a browser)";
        return false;
    }
#endif
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("cannot start SDL video: ") + SDL_GetError();
        // A screenshot run needs no screen: without a display it draws offscreen.
        if (options.screenshotPath.empty()) return false;
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return false;
        log::info("No display: drawing offscreen for the screenshot");
    }
    videoUp = true;
    // A pad is optional: without the subsystem the keyboard still drives.
    padUp = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    openFirstPad();
    sensorsUp = SDL_InitSubSystem(SDL_INIT_SENSOR) == 0;
    openSensor();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    // A 24-bit depth buffer where there is one, 16 bits where not.
    for (int depth : {24, 16}) {
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, depth);
        window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  std::max(1, options.width), std::max(1, options.height), flags);
        if (window) context = SDL_GL_CreateContext(window);
        if (context) break;
        error = std::string("cannot create an OpenGL ES 3.0 window: ") + SDL_GetError();
        if (window) SDL_DestroyWindow(window);
        window = nullptr;
    }
    if (!context) return false;
    SDL_GL_MakeCurrent(window, context);
    keepGlDriverLoaded();
    // Offscreen drivers may refuse a swap interval; drawing goes on regardless.
    if (options.vsync && SDL_GL_SetSwapInterval(1) != 0) SDL_GL_SetSwapInterval(0);
    if (!options.vsync) SDL_GL_SetSwapInterval(0);
    renderer = std::make_unique<FrameRenderer>();
    if (!renderer->init(options.fontPath)) {
        error = "the renderer's shaders were refused by the GL driver";
        return false;
    }
    preparer = std::make_shared<RenderPreparer>(*renderer, [this] {
        refreshSize();
        return std::pair{width, height};
    });
    refreshSize();
    if (auto* desktop = dynamic_cast<DesktopDevice*>(&device())) {
        float dpi = 0.0f;
        if (SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(window), &dpi, nullptr, nullptr) == 0 && dpi > 0)
            desktop->setScreenDpi(dpi);
    }
    error.clear();
    return true;
}

// Each handle is cleared as it is released, so the destructor's call after a failed constructor
// releases nothing twice.
void Window::Impl::close() {
    if (context) {
        SDL_GL_MakeCurrent(window, context);
        // The drawers own GL objects: they go while their context still exists.
        dropFences();
        // The preparer was built on a reference to the renderer, so it is detached and dropped
        // first.
        if (preparer) preparer->detach();
        preparer.reset();
        renderer.reset();
        SDL_GL_DeleteContext(context);
        context = nullptr;
    }
    // The window outlives its context, and each device below is closed before the subsystem it
    // came from is quit.
    if (window) SDL_DestroyWindow(window);
    window = nullptr;
    if (pad) SDL_GameControllerClose(pad);
    pad = nullptr;
    if (padUp) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    padUp = false;
    if (accelerometer) SDL_SensorClose(accelerometer);
    accelerometer = nullptr;
    if (sensorsUp) SDL_QuitSubSystem(SDL_INIT_SENSOR);
    sensorsUp = false;
    TiltSensor::report(false, 0.0f);
    if (videoUp) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    videoUp = false;
}

Window::Window(const WindowOptions& options) : impl_(std::make_unique<Impl>()) {
    impl_->options = options;
    impl_->worldScale = WorldScale(options.worldScale);
    if (impl_->open()) {
        g_open = this;
        // The engine already there (the game's) loads its scenes with the window's work in them.
        if (Engine::exists()) impl_->attach(Engine::current());
    } else {
        impl_->close();
    }
}

Window::~Window() {
    // A newer window may have taken the slot; closing an older one must not clear it.
    if (g_open == this) g_open = nullptr;
    impl_->close();
}

bool Window::ok() const {
    return impl_->context != nullptr && impl_->renderer != nullptr;
}
const std::string& Window::error() const {
    return impl_->error;
}
const InputSnapshot& Window::input() const {
    return impl_->input;
}
float Window::worldScale() const {
    return impl_->worldScale.scale();
}
int Window::width() const {
    return impl_->width;
}
int Window::height() const {
    return impl_->height;
}
FrameRenderer* Window::renderer() {
    return ok() ? impl_->renderer.get() : nullptr;
}
FrameStats Window::stats() const {
    return ok() ? impl_->renderer->stats() : FrameStats{};
}
void Window::resetStats() {
    if (ok()) impl_->renderer->resetStats();
}

// Public so that presses can also come from code, not just from SDL. Pixels are drawable pixels,
// and `pointer` tells simultaneous fingers apart.
void Window::pointerDown(Engine& engine, Vec2 pixel, long long pointer) {
    impl_->pointers.down(engine, impl_->drawable(), pointer, pixel);
}

void Window::pointerMove(Engine& engine, Vec2 pixel, long long pointer) {
    impl_->pointers.move(engine, impl_->drawable(), pointer, pixel);
}

void Window::pointerUp(Engine& engine, Vec2 pixel, long long pointer) {
    impl_->pointers.up(engine, impl_->drawable(), pointer, pixel);
}

bool Window::pumpEvents(Engine& engine) {
    if (!ok()) return false;
    impl_->attach(engine);
    bool open = true;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                open = false;
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_CLOSE) open = false;
                if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) engine.setApplicationPaused(true);
                if (e.window.event == SDL_WINDOWEVENT_RESTORED) engine.setApplicationPaused(false);
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                const bool down = e.type == SDL_KEYDOWN;
                setKey(impl_->keys, e.key.keysym.scancode, down);
                if (down && !e.key.repeat) setKey(impl_->pressed, e.key.keysym.scancode, true);
                if (down && !e.key.repeat && e.key.keysym.scancode == SDL_SCANCODE_ESCAPE)
                    device().pressBackKey();
                break;
            }
            case SDL_CONTROLLERDEVICEADDED:
                impl_->openFirstPad();
                break;
            case SDL_CONTROLLERDEVICEREMOVED:
                if (impl_->pad &&
                    SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(impl_->pad)) == e.cdevice.which) {
                    SDL_GameControllerClose(impl_->pad);
                    impl_->pad = nullptr;
                    impl_->openFirstPad();
                }
                break;
            case SDL_CONTROLLERBUTTONDOWN:
                if (e.cbutton.button == SDL_CONTROLLER_BUTTON_BACK ||
                    e.cbutton.button == SDL_CONTROLLER_BUTTON_B)
                    device().pressBackKey();
                break;
            // Mouse events SDL makes up from touches are skipped: the fingers arrive themselves.
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
                    pointerDown(engine, impl_->toPixels(e.button.x, e.button.y));
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which != SDL_TOUCH_MOUSEID)
                    pointerMove(engine, impl_->toPixels(e.motion.x, e.motion.y));
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
                    pointerUp(engine, impl_->toPixels(e.button.x, e.button.y));
                break;
            // Fingers come in 0..1 of the window.
            case SDL_FINGERDOWN:
                pointerDown(engine, impl_->fingerPixels(e.tfinger.x, e.tfinger.y),
                            static_cast<long long>(e.tfinger.fingerId));
                break;
            case SDL_FINGERMOTION:
                pointerMove(engine, impl_->fingerPixels(e.tfinger.x, e.tfinger.y),
                            static_cast<long long>(e.tfinger.fingerId));
                break;
            case SDL_FINGERUP:
                pointerUp(engine, impl_->fingerPixels(e.tfinger.x, e.tfinger.y),
                          static_cast<long long>(e.tfinger.fingerId));
                break;
            case SDL_SENSORUPDATE:
                break;
            default:
                break;
        }
    }
    impl_->input = snapshotOf(heldOrPressed(impl_->keys, impl_->pressed), impl_->readPad());
    impl_->pressed = {};
    impl_->readTilt();
    if (device().neverSleep())
        SDL_DisableScreenSaver();
    else
        SDL_EnableScreenSaver();
    return open;
}

void Window::draw(const Engine& engine) {
    if (!ok()) return;
    impl_->refreshSize();
    impl_->renderer->setWorldScale(impl_->worldScale.scale());
    impl_->renderer->draw(engine, impl_->width, impl_->height, impl_->pointers.pressed());
    impl_->lastDrawn = &engine;
    impl_->backBufferFresh = true;
}

void Window::present() {
    if (!ok()) return;
    SDL_GL_SwapWindow(impl_->window);
    impl_->backBufferFresh = false;
    impl_->fenceFrame();
    // From one present to the next is the frame time the player sees (in a browser, the time between
    // its animation frames, however long the drawing is queued behind them).
    const auto now = std::chrono::steady_clock::now();
    if (impl_->lastPresent != std::chrono::steady_clock::time_point{})
        impl_->worldScale.frameTook(std::chrono::duration<double>(now - impl_->lastPresent).count());
    impl_->lastPresent = now;
}

// At most two frames in flight: before this frame's fence goes in, the one of the frame before last
// must have passed.
void Window::Impl::fenceFrame() {
#ifdef __EMSCRIPTEN__
    // A page's frames are paced by the browser, and WebGL allows no waiting on a fence.
    return;
#endif
    FrameFence& slot = inFlight[nextFence];
    if (slot.wait) {
        // Bounded, so a wedged driver stalls a frame, not the game.
        const GLenum waited = glClientWaitSync(slot.wait, GL_SYNC_FLUSH_COMMANDS_BIT, 1'000'000'000);
        glDeleteSync(slot.wait);
        slot.wait = nullptr;
        if (waited == GL_ALREADY_SIGNALED || waited == GL_CONDITION_SATISFIED) {
            for (GLsync old : retired) glDeleteSync(old);
            retired.clear();
            retiredFrames = 0;
        }
        retired.insert(retired.end(), slot.holds.begin(), slot.holds.end());
        slot.holds.clear();
        // Only a driver that keeps timing out gets here; finishing everything makes deleting safe.
        if (++retiredFrames > 8) dropFences();
    }
    // Nothing is drawn between them, so the last hold and `wait` stand for the same point.
    for (void* pass : PassFences::take()) slot.holds.push_back(static_cast<GLsync>(pass));
    slot.holds.push_back(glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0));
    slot.wait = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    nextFence = (nextFence + 1) % inFlight.size();
}

void Window::Impl::dropFences() {
    // glFinish returns once a point after all of these has passed: no render thread is in any of them.
    glFinish();
    for (void* pass : PassFences::take()) glDeleteSync(static_cast<GLsync>(pass));
    for (FrameFence& f : inFlight) {
        if (f.wait) glDeleteSync(f.wait);
        for (GLsync hold : f.holds) glDeleteSync(hold);
        f = {};
    }
    for (GLsync old : retired) glDeleteSync(old);
    retired.clear();
    retiredFrames = 0;
}

std::size_t Window::fencesHeld() const {
    std::size_t n = impl_->retired.size() + PassFences::pending().size();
    for (const Impl::FrameFence& f : impl_->inFlight) n += (f.wait ? 1 : 0) + f.holds.size();
    return n;
}

void Window::finish() {
    if (ok()) glFinish();
}

RgbaImage Window::capture() {
    if (!ok()) return {};
    // After present() the last engine is drawn again to get a readable picture; if nothing was
    // ever drawn, the image is empty.
    if (!impl_->backBufferFresh) {
        if (!impl_->lastDrawn) return {};
        draw(*impl_->lastDrawn);
    }
    glFinish();
    return readFramebuffer(impl_->width, impl_->height);
}

bool Window::saveScreenshot(const std::string& path) {
    return writePng(path, capture());
}

bool saveScreenshot(const std::string& path) {
    if (!g_open) {
        log::error("Screenshot " + path + " not written: no window is open");
        return false;
    }
    return g_open->saveScreenshot(path);
}

int runWindow(Engine& engine, const WindowOptions& options) {
    Window window(options);
    if (!window.ok()) {
        log::error("No window: " + window.error());
        return 1;
    }
    std::shared_ptr<SdlAudioOutput> audio;
    std::shared_ptr<AudioOutput> previousAudio;
    if (options.audio && (audio = SdlAudioOutput::open())) previousAudio = installAudioOutput(audio);

    const int shotAfter = std::max(1, options.screenshotAfterFrames);
    int exitCode = 0;
    int frames = 0;
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    KeyboardDriving driving;
    while (window.pumpEvents(engine)) {
        if (options.keyboardDrives) driving.apply(engine, window.input());
        if (options.onInput) options.onInput(window.input());
        if (audio) audio->followListener();
        const auto now = Clock::now();
        const double dt = options.fixedFrameSeconds > 0 ? options.fixedFrameSeconds
                                                        : std::chrono::duration<double>(now - last).count();
        last = now;
        engine.frame(dt);
        if (engine.quitRequested()) break;
        window.draw(engine);
        if (!options.screenshotPath.empty() && ++frames >= shotAfter) {
            if (window.saveScreenshot(options.screenshotPath))
                log::info("Screenshot saved to " + options.screenshotPath);
            else
                exitCode = 1;
            break;
        }
        window.present();
        // Without vsync a target frame rate still paces the loop.
        if (const int fps = engine.time().targetFrameRate(); fps > 0 && !options.vsync) {
            const auto due =
                now + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
            std::this_thread::sleep_until(due);
        }
    }
    // Closing the window ends the game as quitting does, so the store writes what it holds.
    if (!engine.quitRequested()) engine.quit();
    if (audio) installAudioOutput(previousAudio);
    return exitCode;
}

}  // namespace kb::render
