#pragma once
// Work meant for another thread. Where the build has no threads (the browser build without shared
// memory) it is deferred instead: it runs on the main thread when its result is first asked for, so
// the same steps give the same results, a frame later at the latest.

#include <future>

namespace kb {

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
inline constexpr bool kHaveThreads = false;
inline constexpr std::launch kBackgroundLaunch = std::launch::deferred;
#else
inline constexpr bool kHaveThreads = true;
inline constexpr std::launch kBackgroundLaunch = std::launch::async;
#endif

}  // namespace kb
