// Loaded into the game by window-soak --pause-us N (LD_PRELOAD): a thread other than the main one
// that wakes waiters and then unlocks a mutex is held up for N microseconds in between, as a busy
// machine may do at any time. A mutex destroyed while a thread is held there is memory about to be
// written after it was freed: each one is counted and reported ("use-after-free hazard"). It turns a
// race that shows once in hundreds of runs into one that shows in most.

#include <dlfcn.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

using Unlock = int (*)(pthread_mutex_t*);
using Destroy = int (*)(pthread_mutex_t*);
using Broadcast = int (*)(pthread_cond_t*);

constexpr int kSlots = 64;
std::atomic<pthread_mutex_t*> g_held[kSlots];
std::atomic<int> g_nextSlot{0};
std::atomic<long> g_pauses{0};
std::atomic<long> g_hazards{0};

thread_local bool t_woke = false;
thread_local int t_slot = -1;

template <typename F>
F next(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

long pauseMicros() {
    static const long us = [] {
        const char* v = std::getenv("KB_PAUSE_US");
        return v ? std::atol(v) : 1000L;
    }();
    return us;
}

bool mainThread() {
    return gettid() == getpid();
}

}  // namespace

extern "C" int pthread_cond_broadcast(pthread_cond_t* cond) noexcept {
    static const Broadcast real = next<Broadcast>("pthread_cond_broadcast");
    if (!mainThread()) t_woke = true;
    return real(cond);
}

extern "C" int pthread_mutex_unlock(pthread_mutex_t* mutex) noexcept {
    static const Unlock real = next<Unlock>("pthread_mutex_unlock");
    if (!t_woke) return real(mutex);
    t_woke = false;
    if (t_slot < 0) t_slot = g_nextSlot.fetch_add(1) % kSlots;
    g_held[t_slot].store(mutex);
    g_pauses.fetch_add(1, std::memory_order_relaxed);
    const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(pauseMicros());
    while (std::chrono::steady_clock::now() < until) {
    }
    const int result = real(mutex);
    g_held[t_slot].store(nullptr);
    return result;
}

extern "C" int pthread_mutex_destroy(pthread_mutex_t* mutex) noexcept {
    static const Destroy real = next<Destroy>("pthread_mutex_destroy");
    for (auto& held : g_held)
        if (held.load() == mutex && g_hazards.fetch_add(1) < 3)
            std::fprintf(stderr,
                         "use-after-free hazard: a mutex destroyed while a thread is about to unlock it\n");
    return real(mutex);
}

__attribute__((destructor)) static void report() {
    if (g_hazards.load() > 0)
        std::fprintf(stderr, "use-after-free hazards: %ld in %ld pauses\n", g_hazards.load(),
                     g_pauses.load());
}
