#include "platform/core/scene.hpp"

#include <exception>

#include "platform/core/background.hpp"
#include "platform/core/log.hpp"

namespace kb {

std::vector<std::string> SceneRegistry::names() const {
    std::vector<std::string> out;
    for (const auto& e : scenes_) out.push_back(e.name);
    return out;
}

int SceneRegistry::add(std::string name, SceneBuilder builder, ScenePreparation prepare) {
    scenes_.push_back({std::move(name), std::move(builder), std::move(prepare)});
    return static_cast<int>(scenes_.size()) - 1;
}

std::optional<int> SceneRegistry::indexOf(std::string_view name) const {
    for (std::size_t i = 0; i < scenes_.size(); ++i)
        if (scenes_[i].name == name) return static_cast<int>(i);
    return std::nullopt;
}

const std::string* SceneRegistry::nameOf(int index) const {
    if (index < 0 || index >= count()) return nullptr;
    return &scenes_[static_cast<std::size_t>(index)].name;
}

const SceneBuilder* SceneRegistry::builder(int index) const {
    if (index < 0 || index >= count()) return nullptr;
    return &scenes_[static_cast<std::size_t>(index)].builder;
}

const ScenePreparation* SceneRegistry::preparation(int index) const {
    if (index < 0 || index >= count()) return nullptr;
    const ScenePreparation& p = scenes_[static_cast<std::size_t>(index)].prepare;
    return p ? &p : nullptr;
}

void runLoadTask(const LoadTask& task) {
    try {
        if (task.run) task.run();
    } catch (const std::exception& e) {
        log::error("Loading step '" + task.name + "' failed: " + e.what());
    }
}

std::vector<std::string> SceneLoad::taskNames() const {
    std::vector<std::string> out;
    for (const LoadTask& t : tasks_) out.push_back(t.name);
    return out;
}

bool SceneLoad::advance() {
    // A background task started in one frame is joined in the next, waiting for it if it is not
    // done, so a load takes the same frames however fast the machine is and a seeded run stays the
    // same run; the work still overlaps the rest of its frame and the drawing.
    if (running_.valid()) {
        running_.get();  // runLoadTask has caught what it threw
        ++tasksDone_;
    }
    if (next_ >= tasks_.size()) return true;
    const LoadTask& task = tasks_[next_++];
    if (task.background) {
        running_ = std::async(kBackgroundLaunch, [&task] { runLoadTask(task); });
        return false;
    }
    // One main-thread task a frame, so the old scene keeps its frame rate.
    runLoadTask(task);
    ++tasksDone_;
    return prepared();
}

}  // namespace kb
