/*
 * Keeps two lists, suspended coroutines and delayed calls, with each entry tied to its component
 * by address and alive token. Starting a sequence runs it at once up to its first wait; step
 * stamps that wait with the current clocks, and resumeDue later asks due whether it is over.
 * Cancelling marks an entry, while erasing is left to compact, which runs after the loops here, so
 * game code can start or stop work from inside a callback without upsetting the iteration.
 */
#include "platform/core/scheduler.hpp"

#include <algorithm>

#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"

namespace kb {

Scheduler::~Scheduler() {
    clear();
}

void Scheduler::clear() {
    for (auto& r : sequences_)
        if (r->handle && !r->resuming) r->handle.destroy();
    sequences_.clear();
    calls_.clear();
}

void Scheduler::start(Component& owner, std::string name, Sequence sequence) {
    auto r = std::make_unique<Running>();
    r->owner = &owner;
    r->token = owner.aliveToken();
    r->name = std::move(name);
    // Takes the coroutine frame over from the Sequence, whose destructor would otherwise destroy
    // it when this call returns.
    r->handle = sequence.release();
    // The entry lives on the heap, so this reference holds even if the first pass starts more
    // sequences and the vector grows.
    Running& ref = *r;
    sequences_.push_back(std::move(r));
    step(ref);  // the first pass runs inside the start call
}

void Scheduler::step(Running& r) {
    // While this is set, cancel leaves the frame alone and compact keeps the entry, because a
    // coroutine may only be destroyed while suspended.
    r.resuming = true;
    r.handle.resume();
    r.resuming = false;
    if (r.handle.done()) {
        // The promise holds whatever escaped the coroutine body. It is copied out here because
        // destroy below frees the promise too.
        if (auto error = r.handle.promise().error) {
            try {
                std::rethrow_exception(error);
            } catch (const std::exception& e) {
                engine_.reportError(r.token.expired() ? nullptr : r.owner, r.name.c_str(), e);
            }
        }
        r.finished = true;
        r.handle.destroy();
        r.handle = {};
        return;
    }
    // The sequence was stopped during its own pass, when cancel could only set the flag; now that
    // it is suspended its frame can go.
    if (r.cancelled) {
        r.handle.destroy();
        r.handle = {};
        return;
    }
    // Stamp the wait with the moment it began.
    const Time& t = engine_.time();
    Wait& w = r.handle.promise().wait;
    // The frame's length changes with the next frame, so it is fixed now and the wait becomes a
    // plain game-time one.
    if (w.kind == WaitKind::FrameTime) {
        w.kind = WaitKind::GameTime;
        w.micros = t.gameDelta();
    }
    r.waitFrame = t.frameCount();
    r.waitGameClock = t.gameClock();
    r.waitRealClock = t.realClock();
}

bool Scheduler::due(const Running& r) const {
    const Time& t = engine_.time();
    if (t.frameCount() <= r.waitFrame) return false;
    const Wait& w = r.handle.promise().wait;
    switch (w.kind) {
        case WaitKind::None:
        case WaitKind::NextFrame:
            return true;
        case WaitKind::GameTime:
        case WaitKind::FrameTime:
            // A wait of 50000 with frames of 20000 sees 20000, 40000, then 60000 elapsed, and so
            // ends on the third frame.
            return t.gameClock() - r.waitGameClock >= w.micros;
        case WaitKind::RealTime:
            return t.realClock() - r.waitRealClock >= w.micros;
        case WaitKind::Operation:
            // A null operation counts as done, so the sequence is not left waiting forever.
            return !w.operation || w.operation->isDone();
    }
    return true;
}

void Scheduler::cancel(Running& r) {
    if (r.finished || r.cancelled) return;
    r.cancelled = true;
    // A sequence in its own pass ends at its next wait; a waiting one ends now.
    if (!r.resuming && r.handle) {
        r.handle.destroy();
        r.handle = {};
    }
}

void Scheduler::stop(const Component& owner, std::string_view name) {
    for (auto& r : sequences_)
        if (r->owner == &owner && r->name == name) cancel(*r);
}

void Scheduler::stopAll(const Component& owner) {
    for (auto& r : sequences_)
        if (r->owner == &owner) cancel(*r);
}

int Scheduler::running(const Component& owner, std::string_view name) const {
    int n = 0;
    for (const auto& r : sequences_)
        if (r->owner == &owner && r->name == name && !r->finished && !r->cancelled) ++n;
    return n;
}

void Scheduler::invoke(Component& owner, std::string name, Micros delay, std::function<void()> op) {
    const bool early = engine_.time().frameCount() == 0 || engine_.firstFramePending_;
    calls_.push_back(std::make_unique<Call>(Call{&owner, owner.aliveToken(), std::move(name),
                                                 engine_.time().gameClock() + delay, std::move(op), early}));
}

void Scheduler::cancelInvoke(const Component& owner, std::string_view name) {
    for (auto& c : calls_)
        if (c->owner == &owner && c->name == name) c->cancelled = true;
}

void Scheduler::cancelAllInvokes(const Component& owner) {
    for (auto& c : calls_)
        if (c->owner == &owner) c->cancelled = true;
}

bool Scheduler::isInvoking(const Component& owner, std::string_view name) const {
    for (const auto& c : calls_)
        if (c->owner == &owner && c->name == name && !c->cancelled) return true;
    return false;
}

void Scheduler::resumeDue() {
    // Sequences started by the ones resumed here land past n; they had their first pass in start
    // and wait for a later step.
    const std::size_t n = sequences_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Running& r = *sequences_[i];
        if (r.finished || r.cancelled || !r.handle || r.token.expired()) continue;
        if (due(r)) step(r);
    }
    const Micros now = engine_.time().gameClock();
    // Counted after the sequences ran, so a zero-delay call they made fires in this step, while
    // one made by another call waits for a later step.
    const std::size_t m = calls_.size();
    for (std::size_t i = 0; i < m; ++i) {
        Call& c = *calls_[i];
        if (c.cancelled || c.token.expired() || c.due > now) continue;
        // Marked before it runs, so isInvoking no longer counts this call and the callback can
        // schedule itself again under the same name.
        c.cancelled = true;
        auto op = std::move(c.op);
        engine_.guard(c.owner, c.name.c_str(), op);
    }
    compact();
}

void Scheduler::fireEarlyCalls() {
    const Micros now = engine_.time().gameClock();
    const std::size_t m = calls_.size();
    for (std::size_t i = 0; i < m; ++i) {
        Call& c = *calls_[i];
        if (!c.early || c.cancelled || c.token.expired() || c.due > now) continue;
        c.cancelled = true;
        auto op = std::move(c.op);
        engine_.guard(c.owner, c.name.c_str(), op);
    }
    // Early calls not yet due lose the mark and are left to resumeDue.
    for (auto& c : calls_) c->early = false;
}

void Scheduler::forgetRemoved() {
    for (auto& r : sequences_)
        if (r->token.expired()) cancel(*r);
    for (auto& c : calls_)
        if (c->token.expired()) c->cancelled = true;
    compact();
}

void Scheduler::compact() {
    std::erase_if(sequences_,
                  [](const auto& r) { return (r->finished || r->cancelled) && !r->resuming && !r->handle; });
    std::erase_if(calls_, [](const auto& c) { return c->cancelled; });
}

}  // namespace kb
