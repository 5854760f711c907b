#pragma once
// The game's window: SDL2 with an OpenGL ES 3.0 context. It draws the scene and the widgets, turns the
// keyboard into driving input, the Escape key into the back key, the mouse and fingers into button
// clicks and held controls, the accelerometer into tilt,
// plays the sounds, and saves screenshots. main() calls runWindow(); tests and benchmarks drive a
// Window frame by frame.

#include <functional>
#include <memory>
#include <string>

#include "platform/core/math.hpp"
#include "platform/input/input.hpp"
#include "platform/render/frame_renderer.hpp"
#include "platform/render/screenshot.hpp"
#include "platform/render/text_atlas.hpp"

namespace kb {
class Engine;
}

namespace kb::render {

struct WindowOptions {
    int width = 540;
    int height = 960;
    std::string title = "Kerbside";
    bool vsync = true;
    bool resizable = true;
    // Sound through SDL; off leaves whatever audio output was installed.
    bool audio = true;
    // When set, runWindow saves the frame drawn after this many frames (at least 1) there and returns.
    std::string screenshotPath;
    int screenshotAfterFrames = 1;
    // Above 0, every frame advances the game by this much instead of the real time it took.
    double fixedFrameSeconds = 0.0;
    std::string fontPath = kDefaultFont;
    // The share of the window's resolution the 3D world is drawn at (0.5 to 1; the widgets always at
    // the full one), or 0 to follow the frame time (world_scale.hpp).
    float worldScale = 1.0f;
    // Arrows/WASD and space drive the game's vehicle (see keyboard_driving.hpp).
    bool keyboardDrives = true;
    // Called every frame before the engine's frame with that frame's keyboard input (R for rewind is
    // there for the game to wire up).
    std::function<void(const InputSnapshot&)> onInput;
};

class Window {
  public:
    explicit Window(const WindowOptions& options = {});
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // False when SDL or the GL context could not be set up; error() says why.
    bool ok() const;
    const std::string& error() const;

    // Handles the pending window events. False once the window has been asked to close.
    bool pumpEvents(Engine& engine);
    // Draws the engine's scene and widgets into the back buffer; present() shows it.
    void draw(const Engine& engine);
    void present();
    // Waits until the GL has finished what was drawn, so a benchmark times the drawing itself.
    void finish();
    // The sync objects the window keeps for frames and passes in flight: bounded, however long it runs.
    std::size_t fencesHeld() const;
    // The frame as drawn now: the back buffer when it was drawn and not yet presented, else drawn
    // again from the engine last drawn.
    RgbaImage capture();
    bool saveScreenshot(const std::string& path);

    const InputSnapshot& input() const;
    // The scale the world is drawn at now (see WindowOptions::worldScale).
    float worldScale() const;
    // Drawable size in pixels.
    int width() const;
    int height() const;
    // Presses, moves and releases the left button (or finger `pointer`) at a pixel (origin top left).
    void pointerDown(Engine& engine, Vec2 pixel, long long pointer = -1);
    void pointerMove(Engine& engine, Vec2 pixel, long long pointer = -1);
    void pointerUp(Engine& engine, Vec2 pixel, long long pointer = -1);
    // The renderer and its caches, for tests that look inside; none when the window did not open.
    FrameRenderer* renderer();
    // Draw calls and renderers of the frames drawn since the last reset.
    FrameStats stats() const;
    void resetStats();

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Opens the window and runs the frame loop with the real frame time until the window closes, the game
// quits, or the screenshot is taken. Returns the process exit code: 0, or 1 when there is no window or
// the screenshot could not be written.
int runWindow(Engine& engine, const WindowOptions& options = {});

// Saves what the open window shows now as PNG; false when no window is open or the file cannot be written.
bool saveScreenshot(const std::string& path);

}  // namespace kb::render
