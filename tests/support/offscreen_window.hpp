#pragma once
// The offscreen window that window tests and screenshot tours draw into, and the folder tours save to.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/core/engine.hpp"
#include "platform/render/window.hpp"
#include "support/click.hpp"

namespace test_support {

// A window on SDL's offscreen driver, without vsync or sound. Callers check ok() and skip when this
// machine has no GL for it. $KB_SCREENSHOT_SHAPE ("1080x2400") replaces the default size, so a tour
// can be shot at another phone's shape.
inline std::unique_ptr<kb::render::Window> offscreenWindow(int width = 540, int height = 960) {
    if (const char* shape = std::getenv("KB_SCREENSHOT_SHAPE"); shape && width == 540 && height == 960) {
        int w = 0, h = 0;
        if (std::sscanf(shape, "%dx%d", &w, &h) == 2 && w > 0 && h > 0) width = w, height = h;
    }
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    kb::render::WindowOptions options;
    options.vsync = false;
    options.audio = false;
    options.width = width;
    options.height = height;
    return std::make_unique<kb::render::Window>(options);
}

// Where a tour saves its screenshots: $KB_SCREENSHOT_DIR, else build/screenshots; made if missing.
inline std::string screenshotFolder() {
    const char* dir = std::getenv("KB_SCREENSHOT_DIR");
    std::string folder = dir && *dir ? dir : std::string(KB_TEST_BINARY_DIR) + "/screenshots";
    std::filesystem::create_directories(folder);
    return folder;
}

// A screenshot tour's two moves: save what the window shows, and tap a button by its path under
// "Canvas" (two frames later its effect is on screen).
struct ScreenTour {
    kb::render::Window& window;
    kb::Engine& engine;
    std::string folder = screenshotFolder();

    void shot(const std::string& name) {
        window.pumpEvents(engine);
        window.draw(engine);
        EXPECT_TRUE(window.saveScreenshot(folder + "/" + name + ".png")) << name;
    }
    void click(const char* path) {
        kb::GameObject* o = engine.find("Canvas")->find(path);
        ASSERT_NE(o, nullptr) << path;
        support::postClick(engine, *o->getComponent<kb::Button>());
        engine.runFrames(2);
    }
};

}  // namespace test_support
