#include "platform/render/render_preparer.hpp"

#include <string>
#include <vector>

#include "platform/render/frame_renderer.hpp"
#include "platform/render/mesh_drawer.hpp"
#include "platform/render/sprite_textures.hpp"

namespace kb::render {
namespace {

// What the worker steps hand the main-thread ones. Owned by the steps, so a window closed during the
// load leaves a worker nothing dangling.
struct Prepared {
    std::vector<ShapeMesh> shapes;
    std::string directory;
    std::vector<std::string> files;  // sprites whose pictures are still to be read
    std::vector<DecodedPicture> pictures;
};

}  // namespace

void RenderPreparer::attach(Engine& engine) {
    engine_ = &engine;
    engine.addLoadPreparer(weak_from_this());
    engine.addSystem(shared_from_this());
}

void RenderPreparer::sceneLoaded() {
    if (!renderer_ || !engine_ || !windowSize_) return;
    const auto [width, height] = windowSize_();
    renderer_->prepareScene(*engine_, width, height);
}

std::vector<LoadTask> RenderPreparer::loadTasks(int) {
    std::vector<LoadTask> tasks;
    if (!renderer_) return tasks;
    auto prepared = std::make_shared<Prepared>();
    std::weak_ptr<RenderPreparer> self = weak_from_this();
    // The renderer as a main-thread step finds it, or none once the window has closed.
    auto renderer = [self]() -> FrameRenderer* {
        const auto p = self.lock();
        return p ? p->renderer_ : nullptr;
    };

    if (!renderer_->meshes().shapesReady()) {
        tasks.push_back({"mesh shapes", [prepared] { prepared->shapes = MeshDrawer::buildShapes(); }, true});
        tasks.push_back({"shape buffers",
                         [prepared, renderer] {
                             FrameRenderer* r = renderer();
                             if (r && !r->meshes().shapesReady()) r->meshes().uploadShapes(prepared->shapes);
                         },
                         false});
    }

    SpriteTextures& sprites = renderer_->ui().sprites();
    prepared->directory = spriteDirectory();
    for (std::string& name : spriteFilesIn(prepared->directory))
        if (!sprites.known(name)) prepared->files.push_back(std::move(name));
    const std::vector<std::string> registered = sprites.stale();
    if (!prepared->files.empty()) {
        tasks.push_back({"sprite pictures",
                         [prepared] {
                             // One that cannot be read is kept as having no picture, not tried again.
                             for (const std::string& name : prepared->files)
                                 prepared->pictures.push_back(decodeSpriteFile(prepared->directory, name)
                                                                  .value_or(DecodedPicture{name, 0, 0, {}}));
                         },
                         true});
    }
    if (!prepared->files.empty() || !registered.empty()) {
        tasks.push_back({"sprite textures",
                         [prepared, registered, renderer] {
                             FrameRenderer* r = renderer();
                             if (!r) return;
                             SpriteTextures& s = r->ui().sprites();
                             for (const DecodedPicture& picture : prepared->pictures)
                                 if (!s.known(picture.name)) s.adopt(picture);
                             // Generated and downloaded pictures are pixels already: they only upload.
                             for (const std::string& name : registered) s.texture(name);
                         },
                         false});
    }
    return tasks;
}

}  // namespace kb::render
