#pragma once
// The advertising manager: brings up the three networks, keeps the banner and one interstitial
// preloaded, shows a full-screen ad at each moment of the game flow, rewarded videos for cash, and
// checks analytics event names. It lives in the boot scene and survives every scene change.

#include <memory>
#include <string>

#include "platform/ads/ad_networks.hpp"
#include "platform/core/component.hpp"
#include "platform/core/ref.hpp"

class AddsManager : public kb::Component {
  public:
    std::string BannerID;
    std::string InterstitialID;
    std::string TarvoID;
    std::string moreGamesLink;
    std::string facebookLink;
    std::string PrivacyPolicyLink;
    std::shared_ptr<kb::ads::BannerView> bannerView;
    std::shared_ptr<kb::ads::InterstitialAd> interstitial;
    // Network A's application id, passed at start-up.
    std::string appId;

    // Cached manager returned by Instance().
    static inline kb::Ref<AddsManager> instance;
    // The rewarded video last started: its reward kind and amount.
    static inline std::string _rewardType;
    static inline int _reward = 0;

    // The running manager: the cached one while it lives, otherwise an active one found in the
    // loaded scenes (cached, possibly none).
    static AddsManager* Instance();

    // Placements: each shows at most one full-screen ad, from the first network in its order that has
    // one ready, or else asks the networks to load and logs its miss event.
    void LoadingGame();
    void Exit();
    void MoreGames();
    // Called at the end of GameManager::gamePause.
    virtual void Pause();
    void GameOver();
    void GameComplete();
    void ShowAdds();

    // Starts network B's rewarded video; the reward is granted when it reports that it finished.
    bool ShowRewardedAd(std::string rewardType, int reward);
    // Validates an analytics event name; it is sent nowhere.
    void LogEvent(const std::string& Information);
    void RequestInterstitial();

    // Single networks, for the ad test panel.
    void ShowKestoInterstitial();
    void ShowTarvoVideoSkipable();
    void ShowBrimoInterstitial();

    // Network A's events: each logs one line.
    void HandleAdLoaded();
    void HandleAdFailedToLoad(const std::string& message);
    void HandleAdOpened();
    void HandleAdClosed();
    void HandleAdLeftApplication();
    void HandleInterstitialLoaded();
    void HandleInterstitialFailedToLoad(const std::string& message);
    void HandleInterstitialOpened();
    void HandleInterstitialClosed();
    void HandleInterstitialLeftApplication();

  protected:
    void onCreated() override;
    void onStarted() override;

  private:
    enum class Step { A, B, C };
    template <std::size_t N>
    void placement(const Step (&order)[N], const char* missEvent);
    bool showStep(Step step);
    void RequestBanner();
    kb::ads::AdRequest CreateAdRequest() const { return {}; }
    void HandleShowResult(kb::ads::ShowResult result);
};

// The developer test buttons, one network at a time.
class AdsTest : public kb::Component {
  public:
    void kestoInterStitial();
    void tarvoVideoSkipable();
    void tarvoVideoRewarded();
    void brimoInterstitial();
};
