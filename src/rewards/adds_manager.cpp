#include "rewards/adds_manager.hpp"

#include "platform/core/engine.hpp"

AddsManager* AddsManager::Instance() {
    if (instance) return instance.get();
    instance = kb::Engine::exists() ? kb::engine().findObjectOfType<AddsManager>() : nullptr;
    return instance.get();
}

// No networks yet: the placement shows nothing.
void AddsManager::Pause() {}
