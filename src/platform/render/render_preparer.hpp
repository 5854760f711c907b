#pragma once
// The window's share of every scene load: what the renderer would otherwise make on its first draw.
// The shapes' vertex data and the sprites' pictures are made on a worker thread, then put into GL
// buffers and textures on the main thread, each a step of the load, so the frame after the switch
// draws from full caches. Steps with nothing to do are left out of the load. The glyphs of the new
// scene's texts can only be known once it is built: their baking starts on workers as the scene is
// loaded and overlaps the rest of its first frame, which takes them in before drawing.

#include <functional>
#include <memory>
#include <utility>

#include "platform/core/engine.hpp"
#include "platform/core/scene.hpp"

namespace kb::render {

class FrameRenderer;

class RenderPreparer final : public LoadPreparer,
                             public EngineSystem,
                             public std::enable_shared_from_this<RenderPreparer> {
  public:
    // `windowSize` gives the drawable size in pixels.
    RenderPreparer(FrameRenderer& renderer, std::function<std::pair<int, int>()> windowSize)
        : renderer_(&renderer), windowSize_(std::move(windowSize)) {}
    // Adds its steps to the engine's loads and hears its scene switches.
    void attach(Engine& engine);
    // The renderer is going: steps still to come do nothing.
    void detach() {
        renderer_ = nullptr;
        windowSize_ = nullptr;
    }
    std::vector<LoadTask> loadTasks(int sceneIndex) override;
    void sceneLoaded() override;

  private:
    FrameRenderer* renderer_;
    std::function<std::pair<int, int>()> windowSize_;
    Engine* engine_ = nullptr;
};

}  // namespace kb::render
