#pragma once
// Running sequences and delayed calls, owned by components, resumed by the frame loop.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/ref.hpp"
#include "platform/core/sequence.hpp"
#include "platform/core/time.hpp"

namespace kb {

class Component;
class Engine;

class Scheduler {
  public:
    explicit Scheduler(Engine& engine) : engine_(engine) {}
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    void start(Component& owner, std::string name, Sequence sequence);
    void stop(const Component& owner, std::string_view name);
    void stopAll(const Component& owner);
    int running(const Component& owner, std::string_view name) const;

    void invoke(Component& owner, std::string name, Micros delay, std::function<void()> op);
    void cancelInvoke(const Component& owner, std::string_view name);
    void cancelAllInvokes(const Component& owner);
    bool isInvoking(const Component& owner, std::string_view name) const;

    // Frame step 6: resume due sequences (those started before this step), then fire due calls.
    void resumeDue();
    // Before the first per-frame pass of a scene: calls made during its start that are already due.
    void fireEarlyCalls();
    // Ends every sequence and delayed call at once, without resuming any (engine teardown).
    void clear();
    // Drop everything owned by components that are gone.
    void forgetRemoved();
    std::size_t sequenceCount() const { return sequences_.size(); }

  private:
    struct Running {
        Component* owner;
        AliveToken token;
        std::string name;
        Sequence::Handle handle;
        std::int64_t waitFrame = 0;
        Micros waitGameClock = 0;
        Micros waitRealClock = 0;
        bool resuming = false;
        bool cancelled = false;
        bool finished = false;
    };
    struct Call {
        Component* owner;
        AliveToken token;
        std::string name;
        Micros due;
        std::function<void()> op;
        bool early;
        bool cancelled = false;
    };

    void step(Running& r);
    bool due(const Running& r) const;
    void cancel(Running& r);
    void compact();

    Engine& engine_;
    std::vector<std::unique_ptr<Running>> sequences_;
    std::vector<std::unique_ptr<Call>> calls_;
};

}  // namespace kb
