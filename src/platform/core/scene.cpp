#include "platform/core/scene.hpp"

namespace kb {

std::vector<std::string> SceneRegistry::names() const {
    std::vector<std::string> out;
    for (const auto& e : scenes_) out.push_back(e.name);
    return out;
}

int SceneRegistry::add(std::string name, SceneBuilder builder) {
    scenes_.push_back({std::move(name), std::move(builder)});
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

}  // namespace kb
