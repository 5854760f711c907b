#pragma once
// The scene list: builders registered by name, build index in registration order, and load handles.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/sequence.hpp"

namespace kb {

class Engine;

// Builds a scene's objects. Objects created inside get no callbacks until the build is complete.
using SceneBuilder = std::function<void(Engine&)>;

class SceneRegistry {
  public:
    // Returns the build index.
    int add(std::string name, SceneBuilder builder);
    std::optional<int> indexOf(std::string_view name) const;
    const std::string* nameOf(int index) const;
    const SceneBuilder* builder(int index) const;
    int count() const { return static_cast<int>(scenes_.size()); }
    // Every name, in build index order.
    std::vector<std::string> names() const;

  private:
    struct Entry {
        std::string name;
        SceneBuilder builder;
    };
    std::vector<Entry> scenes_;
};

// An asynchronous scene load in flight: progress stays in 0..0.9 while loading; 1 and done come at the
// switch, which is never held back.
class SceneLoad final : public AsyncOperation {
  public:
    bool isDone() const override { return done_; }
    float progress() const override { return progress_; }
    int sceneIndex() const { return index_; }

  private:
    friend class Engine;
    int index_ = -1;
    int framesLeft_ = 0;
    int framesTotal_ = 1;
    float progress_ = 0.0f;
    bool done_ = false;
};

}  // namespace kb
