#pragma once
// The frame loop of the browser build. A page cannot block: the browser calls one frame per animation
// frame, so the engine and the window live on the heap for as long as the game runs.

#include <functional>
#include <memory>
#include <string>

#include "platform/render/window.hpp"

namespace kb::render {

struct BrowserRunOptions {
    WindowOptions window;
    // After every frame (the page syncs the store's file from here).
    std::function<void()> afterFrame;
    // Once, when the game has stopped: quit, or no window could be opened (the text says why).
    std::function<void(const std::string& why)> stopped;
};

// Opens the window on the page's canvas and hands the loop to the browser; returns at once. False when
// there is no window (stopped() has been told why).
bool runInBrowser(std::unique_ptr<Engine> engine, BrowserRunOptions options);

// The page was hidden (switched away, locked, closing) or shown again: the game pauses, which writes
// the store, as an application sent to the background does.
void browserPageHidden(bool hidden);

}  // namespace kb::render
