#pragma once
// A level scene whose load does its work as it goes: its level files are read and parsed on a worker
// thread, its options are put together on the main thread, then the streets of its layouts are laid
// out on a worker thread, and only then is it built. An asynchronous load (the way back from the
// menu's Play) shows that work on its bar.

#include <string>

namespace kb {
class Engine;
}

namespace content {

struct SceneSettings;

int registerLevelScene(kb::Engine& engine, const std::string& scene, const SceneSettings& settings);

}  // namespace content
