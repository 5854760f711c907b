#pragma once
// The window's share of every scene load: what the renderer would otherwise make on its first draw.
// The shapes' vertex data and the sprites' pictures are made on a worker thread, then put into GL
// buffers and textures on the main thread, each a step of the load, so the frame after the switch
// draws from full caches. Steps with nothing to do are left out of the load.

#include <memory>

#include "platform/core/scene.hpp"

namespace kb::render {

class FrameRenderer;

class RenderPreparer final : public LoadPreparer, public std::enable_shared_from_this<RenderPreparer> {
  public:
    explicit RenderPreparer(FrameRenderer& renderer) : renderer_(&renderer) {}
    // The renderer is going: steps still to come do nothing.
    void detach() { renderer_ = nullptr; }
    std::vector<LoadTask> loadTasks(int sceneIndex) override;

  private:
    FrameRenderer* renderer_;
};

}  // namespace kb::render
