#pragma once
// The scene list: builders registered by name, build index in registration order, and load handles.

#include <any>
#include <functional>
#include <future>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/sequence.hpp"

namespace kb {

class Engine;

// Builds a scene's objects. Objects created inside get no callbacks until the build is complete.
using SceneBuilder = std::function<void(Engine&)>;

// Work a scene needs done before it is built (reading its files, preparing its data). An asynchronous
// load runs the tasks in order while the old scene plays on, one a frame: a background one on a
// worker thread from one frame to the next (it must touch no engine state), the others on the main
// thread; its progress follows them. A synchronous load runs them all just before the build, except
// those only worth doing ahead: work the build would otherwise do for what it needs (and no more).
struct LoadTask {
    std::string name;
    std::function<void()> run;
    bool background = false;
    bool onlyAhead = false;
};
using ScenePreparation = std::function<std::vector<LoadTask>()>;

// A part of the platform with load work of its own for every scene (the window prepares the meshes
// and textures it draws). Its tasks run after the scene's, in the same way; asked when the load starts.
class LoadPreparer {
  public:
    virtual ~LoadPreparer() = default;
    virtual std::vector<LoadTask> loadTasks(int sceneIndex) = 0;
};

class SceneRegistry {
  public:
    // Returns the build index.
    int add(std::string name, SceneBuilder builder, ScenePreparation prepare = {});
    std::optional<int> indexOf(std::string_view name) const;
    const std::string* nameOf(int index) const;
    const SceneBuilder* builder(int index) const;
    // The scene's preparation, or none.
    const ScenePreparation* preparation(int index) const;
    int count() const { return static_cast<int>(scenes_.size()); }
    // Every name, in build index order.
    std::vector<std::string> names() const;

  private:
    struct Entry {
        std::string name;
        SceneBuilder builder;
        ScenePreparation prepare;
    };
    std::vector<Entry> scenes_;
};

// An asynchronous scene load in flight: progress stays in 0..0.9 while loading, in step with the
// scene's preparation tasks done; 1 and done come at the switch, which is never held back.
class SceneLoad final : public AsyncOperation {
  public:
    bool isDone() const override { return done_; }
    float progress() const override { return progress_; }
    int sceneIndex() const { return index_; }
    int tasksDone() const { return tasksDone_; }
    int taskCount() const { return static_cast<int>(tasks_.size()); }
    // The preparation's steps, in the order they run.
    const std::vector<LoadTask>& tasks() const { return tasks_; }
    std::vector<std::string> taskNames() const;

  private:
    friend class Engine;
    // Moves the preparation on by what one frame allows; true once every task has finished.
    bool advance();
    bool prepared() const { return next_ >= tasks_.size() && !running_.valid(); }

    int index_ = -1;
    std::any args_;  // handed to the scene when it switches
    int framesLeft_ = 0;
    int framesTotal_ = 1;
    float progress_ = 0.0f;
    bool done_ = false;
    std::vector<LoadTask> tasks_;
    std::size_t next_ = 0;
    int tasksDone_ = 0;
    std::future<void> running_;  // the background task under way
};

// Runs one task where it stands, reporting a failure as a log line: the scene is built all the same.
void runLoadTask(const LoadTask& task);

}  // namespace kb
