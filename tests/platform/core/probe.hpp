#pragma once
// A component that writes every callback it gets into a shared journal, so lifecycle tests read as the
// list of calls they expect. Per-frame, per-step and late calls are only counted unless asked for.

#include <functional>
#include <string>
#include <vector>

#include "platform/core/engine.hpp"

namespace kb::test {

using Journal = std::vector<std::string>;

class Probe : public Component {
  public:
    Probe(std::string id, Journal* journal) : id(std::move(id)), journal(journal) {}

    std::string id;
    Journal* journal;
    bool journalFrames = false;  // also write "frame", "step" and "late"
    int frames = 0;
    int steps = 0;
    int lates = 0;
    int value = 0;  // a field a caller sets after creation
    // Optional extra work per callback, run after the journal line.
    std::function<void(Probe&)> onCreatedDo, onEnabledDo, onStartedDo, onFrameDo, onDisabledDo, onDestroyedDo;

    void note(const std::string& what) { journal->push_back(id + "." + what); }

  protected:
    void onCreated() override { run("created", onCreatedDo); }
    void onEnabled() override { run("enabled", onEnabledDo); }
    void onDisabled() override { run("disabled", onDisabledDo); }
    void onStarted() override { run("started", onStartedDo); }
    void onDestroyed() override { run("destroyed", onDestroyedDo); }
    void onFrame() override {
        ++frames;
        if (journalFrames) note("frame");
        if (onFrameDo) onFrameDo(*this);
    }
    void onPhysicsStep() override {
        ++steps;
        if (journalFrames) note("step");
    }
    void onLateFrame() override {
        ++lates;
        if (journalFrames) note("late");
    }

  private:
    void run(const char* what, const std::function<void(Probe&)>& extra) {
        note(what);
        if (extra) extra(*this);
    }
};

// Adds a probe named after its object.
inline Probe* probe(GameObject* o, Journal& journal) {
    return o->addComponent<Probe>(o->name(), &journal);
}

// The journal lines that start with `id.`, in order.
inline std::vector<std::string> linesOf(const Journal& journal, const std::string& id) {
    std::vector<std::string> out;
    for (const auto& line : journal)
        if (line.rfind(id + ".", 0) == 0) out.push_back(line);
    return out;
}

// The frame the engine is on, and two sequences that note when they run.
inline std::int64_t frameNow() {
    return Engine::current().time().frameCount();
}

inline Sequence resumeOnce(WaitAwaiter wait, std::int64_t* resumedAt) {
    co_await wait;
    *resumedAt = frameNow();
}

inline Sequence countPasses(int* passes) {
    for (;;) {
        ++*passes;
        co_await nextFrame();
    }
}

}  // namespace kb::test
