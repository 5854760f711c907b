#include "rewards/adds_manager.hpp"

#include "platform/core/engine.hpp"

AddsManager* AddsManager::Instance() {
    if (instance) return instance.get();
    instance = kb::Engine::exists() ? kb::engine().findObjectOfType<AddsManager>() : nullptr;
    return instance.get();
}

// No networks yet: the placements show nothing.
void AddsManager::Pause() {}
void AddsManager::LoadingGame() {}
void AddsManager::Exit() {}
void AddsManager::MoreGames() {}
