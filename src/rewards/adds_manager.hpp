#pragma once
// The advertising manager. For now only its lookup and the placements' entry points: with no
// manager loaded, Instance() is none and callers skip their ad step.

#include <string>

#include "platform/core/component.hpp"
#include "platform/core/ref.hpp"

class AddsManager : public kb::Component {
  public:
    // Cached manager returned by Instance().
    static inline kb::Ref<AddsManager> instance;

    // The running manager: the cached one while it lives, otherwise an active one found in the
    // loaded scenes (cached, possibly none).
    static AddsManager* Instance();

    // The build's outbound links.
    std::string moreGamesLink;
    std::string PrivacyPolicyLink;

    // The pause placement, called at the end of GameManager::gamePause.
    virtual void Pause();
    // The placements of scene loads, the quit panel and the more-games button.
    virtual void LoadingGame();
    virtual void Exit();
    virtual void MoreGames();
};
