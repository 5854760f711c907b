#pragma once
// Timed sequences: C++20 coroutines started by name on a component and resumed by the frame loop.
//
//   Sequence GameManager::countUp(int fare) {
//       for (int i = 0; i < 20; ++i) co_await waitSeconds(0.05);
//   }
//   startSequence("countUp", countUp(240));
//
// A sequence must not take reference parameters (its frame outlives the caller's temporaries), and it
// reaches other components through a Ref, never a raw pointer: they may be destroyed while it waits.

#include <coroutine>
#include <cstdint>
#include <exception>
#include <memory>
#include <utility>

namespace kb {

class AsyncOperation;

enum class WaitKind { None, GameTime, RealTime, NextFrame, FrameTime, Operation };

struct Wait {
    WaitKind kind = WaitKind::None;
    std::int64_t micros = 0;  // for GameTime / RealTime
    std::shared_ptr<AsyncOperation> operation;
};

class Sequence {
  public:
    struct promise_type {
        Wait wait;
        std::exception_ptr error;

        Sequence get_return_object() { return Sequence{Handle::from_promise(*this)}; }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Sequence() = default;
    explicit Sequence(Handle h) : handle_(h) {}
    Sequence(Sequence&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Sequence& operator=(Sequence&& other) noexcept {
        if (this != &other) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    ~Sequence() {
        if (handle_) handle_.destroy();
    }

    Handle release() { return std::exchange(handle_, {}); }
    explicit operator bool() const { return static_cast<bool>(handle_); }

  private:
    Handle handle_;
};

// The awaitable every wait below returns: it records what the sequence waits for.
struct WaitAwaiter {
    Wait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) noexcept { h.promise().wait = std::move(wait); }
    void await_resume() const noexcept {}
};

// Seconds of game time (scaled, frozen at time scale 0). 0 s still resumes in a later frame.
WaitAwaiter waitSeconds(double seconds);
// Seconds of real time (unscaled, running at time scale 0).
WaitAwaiter waitRealSeconds(double seconds);
// The next frame, whatever the time scale.
WaitAwaiter nextFrame();
// The duration of the frame in which the wait starts, as game time.
WaitAwaiter waitFrameTime();
// Until the operation (a scene load, a download) reports done.
WaitAwaiter waitFor(std::shared_ptr<AsyncOperation> operation);

// Something that finishes later: a scene load, a download. Polled once per frame.
class AsyncOperation {
  public:
    virtual ~AsyncOperation() = default;
    virtual bool isDone() const = 0;
    virtual float progress() const { return isDone() ? 1.0f : 0.0f; }
};

}  // namespace kb
