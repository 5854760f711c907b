// The engine's scene switching: synchronous and asynchronous loads, their preparation steps, and the
// switch itself at the start of a frame.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"

namespace kb {

void Engine::loadScene(std::string_view name, std::any args) {
    auto index = scenes_.indexOf(name);
    if (!index) {
        log::error("Scene '" + std::string(name) + "' cannot be loaded: it is not in the scene list");
        return;
    }
    requestScene(*index, nullptr, std::move(args));
}

void Engine::loadScene(int buildIndex, std::any args) {
    if (!scenes_.builder(buildIndex)) {
        log::error("Scene with build index " + std::to_string(buildIndex) +
                   " cannot be loaded: it is not in the scene list");
        return;
    }
    requestScene(buildIndex, nullptr, std::move(args));
}

std::shared_ptr<SceneLoad> Engine::loadSceneAsync(std::string_view name, std::any args) {
    auto index = scenes_.indexOf(name);
    if (!index) {
        log::error("Scene '" + std::string(name) + "' cannot be loaded: it is not in the scene list");
        return nullptr;
    }
    return beginAsync(*index, std::move(args));
}

std::shared_ptr<SceneLoad> Engine::loadSceneAsync(int buildIndex, std::any args) {
    if (!scenes_.builder(buildIndex)) {
        log::error("Scene with build index " + std::to_string(buildIndex) +
                   " cannot be loaded: it is not in the scene list");
        return nullptr;
    }
    return beginAsync(buildIndex, std::move(args));
}

std::shared_ptr<SceneLoad> Engine::beginAsync(int index, std::any args) {
    auto load = std::make_shared<SceneLoad>();
    load->index_ = index;
    load->args_ = std::move(args);
    load->framesTotal_ = asyncLoadFrames_;
    load->framesLeft_ = asyncLoadFrames_;
    load->tasks_ = loadTasksFor(index);
    asyncLoads_.push_back(load);
    return load;
}

std::vector<LoadTask> Engine::loadTasksFor(int index) {
    std::vector<LoadTask> tasks;
    if (const ScenePreparation* prepare = scenes_.preparation(index)) tasks = (*prepare)();
    std::erase_if(preparers_, [](const auto& p) { return p.expired(); });
    for (const auto& weak : preparers_)
        if (auto preparer = weak.lock())
            for (LoadTask& t : preparer->loadTasks(index)) tasks.push_back(std::move(t));
    return tasks;
}

void Engine::addLoadPreparer(std::weak_ptr<LoadPreparer> preparer) {
    preparers_.push_back(std::move(preparer));
}

void Engine::requestScene(int index, std::shared_ptr<SceneLoad> load, std::any args) {
    pendingScene_ = index;
    pendingLoad_ = std::move(load);
    pendingArgs_ = std::move(args);
}

void Engine::applySceneSwitch() {
    if (pendingScene_ >= 0) {
        const int index = pendingScene_;
        auto load = std::move(pendingLoad_);
        sceneArgs_ = std::move(pendingArgs_);
        pendingArgs_.reset();
        pendingScene_ = -1;
        switchTo(index, load.get());
    }
    // Loads in flight advance one frame and their preparation what a frame allows; a finished one
    // switches at the start of the next frame.
    std::vector<std::shared_ptr<SceneLoad>> finished;
    for (auto& load : asyncLoads_) {
        if (load->framesLeft_ > 0) --load->framesLeft_;
        const bool prepared = load->advance();
        const float frames = static_cast<float>(load->framesTotal_ - load->framesLeft_) /
                             static_cast<float>(load->framesTotal_);
        const float work = load->tasks_.empty() ? 1.0f
                                                : static_cast<float>(load->tasksDone_) /
                                                      static_cast<float>(load->tasks_.size());
        load->progress_ = 0.9f * std::min(frames, work);
        if (load->framesLeft_ == 0 && prepared) finished.push_back(load);
    }
    for (auto& load : finished) requestScene(load->index_, load, load->args_);
    std::erase_if(asyncLoads_, [&](const auto& l) {
        return std::find(finished.begin(), finished.end(), l) != finished.end();
    });
}

void Engine::switchTo(int index, SceneLoad* load) {
    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->sceneUnloading();
    for (GameObject* o : objects_)
        if (!o->root()->survivesSceneChange_) destroy(o);
    removeMarked();
    // Loads started by the old scene die with it.
    asyncLoads_.clear();
    // Done only now, so no old-scene component ever sees it; survivors do.
    if (load) {
        load->progress_ = 1.0f;
        load->done_ = true;
    }
    firstFramePending_ = true;

    ++sceneSerial_;
    sceneIndex_ = index;
    sceneName_ = *scenes_.nameOf(index);
    log::info("Scene '" + sceneName_ + "' loaded");
    const SceneBuilder builder = *scenes_.builder(index);
    // A synchronous load prepares the scene now; an asynchronous one has done so already.
    if (!load || !load->prepared())
        for (const LoadTask& task : loadTasksFor(index))
            if (!task.onlyAhead) runLoadTask(task);
    ++building_;
    builder(*this);
    --building_;
    // The whole scene turns active at once, so lookups in "created" and "enabled" find every object of
    // it. A new object under an active parent hangs below a survivor.
    std::vector<GameObject*> roots;
    for (GameObject* o : objects_)
        if (o->scene_ == sceneSerial_ && (!o->parent_ || o->parent_->activeInHierarchy_)) roots.push_back(o);
    activateAll(roots);
    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->sceneLoaded();
}

}  // namespace kb
