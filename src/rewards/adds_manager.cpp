/*
 * Shows ads from three networks and pays out rewarded videos. At start the manager sets the
 * networks up and requests a banner and an interstitial from network A. Each game moment then
 * calls placement() with its own order of networks, and the first one with an ad ready shows it;
 * if none has, new loads are started for the next time and a miss event is logged. Rewarded videos
 * run through network B alone, with the pending reward kept in the manager until the result
 * callback arrives.
 */
#include "rewards/adds_manager.hpp"

#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/device/device.hpp"
#include "state/game_data.hpp"

namespace ads = kb::ads;

namespace {

// Network A reports through plain callbacks; they reach the manager only while it lives.
template <class... Args>
auto bound(AddsManager* manager, void (AddsManager::*handler)(Args...)) {
    // Args are deduced from the handler, so one template serves the events without arguments, the
    // failure events with a message and the rewarded video's result.
    return [self = kb::Ref<AddsManager>(manager), handler](Args... args) {
        if (AddsManager* m = self.get()) (m->*handler)(args...);
    };
}

}  // namespace

// Finds a manager that already exists and never creates one. The result is null without an engine
// or without a manager in it, so callers must test it; a failed search is repeated on the next
// call.
AddsManager* AddsManager::Instance() {
    if (instance) return instance.get();
    instance = kb::Engine::exists() ? kb::engine().findObjectOfType<AddsManager>() : nullptr;
    return instance.get();
}

void AddsManager::onCreated() {
    kb::device().setNeverSleep(true);
    // Keeps the object through scene loads, and with it the ads and callbacks tied to this
    // manager.
    engine().dontDestroyOnLoad(&gameObject());
}

void AddsManager::onStarted() {
    // Network A must be set up before the two requests below, which both go through it.
    ads::networkA().initialize(appId);
    ads::networkB().initialize(TarvoID, false);
    ads::networkC().setAutoCacheAds(true);
    RequestBanner();
    RequestInterstitial();
}

void AddsManager::RequestBanner() {
    // The old banner is destroyed first, so replacing it does not leave two on screen.
    if (bannerView) bannerView->destroy();
    bannerView =
        ads::networkA().createBanner(BannerID, ads::BannerSize::SmartBanner, ads::AdPosition::Bottom);
    // Handlers are matched by position: loaded, failed, opened, closed, left the application. They
    // are set before loadAd() so that no event of this load is missed.
    bannerView->events = {
        bound(this, &AddsManager::HandleAdLoaded), bound(this, &AddsManager::HandleAdFailedToLoad),
        bound(this, &AddsManager::HandleAdOpened), bound(this, &AddsManager::HandleAdClosed),
        bound(this, &AddsManager::HandleAdLeftApplication)};
    bannerView->loadAd(CreateAdRequest());
}

void AddsManager::RequestInterstitial() {
    if (interstitial) interstitial->destroy();
    interstitial = ads::networkA().createInterstitial(InterstitialID);
    interstitial->events = {bound(this, &AddsManager::HandleInterstitialLoaded),
                            bound(this, &AddsManager::HandleInterstitialFailedToLoad),
                            bound(this, &AddsManager::HandleInterstitialOpened),
                            bound(this, &AddsManager::HandleInterstitialClosed),
                            bound(this, &AddsManager::HandleInterstitialLeftApplication)};
    // Only starts the load; showStep() asks isLoaded() later, and until that holds step A counts
    // as having no ad.
    interstitial->loadAd(CreateAdRequest());
}

// Tries one network without waiting. True means an ad was handed over for showing, not that it was
// watched; false means nothing was shown and the next step may try.
bool AddsManager::showStep(Step step) {
    switch (step) {
        case Step::A:
            if (!interstitial || !interstitial->isLoaded()) return false;
            interstitial->show();
            // The next one is requested right after showing, not when the ad closes.
            RequestInterstitial();
            return true;
        case Step::B:
            if (!ads::networkB().isReady()) return false;
            ads::networkB().show();
            return true;
        case Step::C:
            if (!ads::networkC().hasInterstitial(ads::kDefaultLocation)) return false;
            ads::networkC().showInterstitial(ads::kDefaultLocation);
            // Asks for the next ad at once, so that a later placement can find one ready.
            ads::networkC().cacheInterstitial(ads::kDefaultLocation);
            return true;
    }
    return false;
}

// The order is a braced list whose length the template deduces. With B, A, C and only A loaded, B
// is passed over, A is shown, and C is neither asked nor a miss logged.
template <std::size_t N>
void AddsManager::placement(const Step (&order)[N], const char* missEvent) {
    for (Step step : order)
        if (showStep(step)) return;
    // Reached only if every step failed: loads are started at networks A and C, whichever networks
    // the order named.
    RequestInterstitial();
    ads::networkC().cacheInterstitial(ads::kDefaultLocation);
    kb::log::info("Interstitial is not ready yet.");
    LogEvent(missEvent);
}

void AddsManager::LoadingGame() {
    placement({Step::A, Step::B, Step::C}, "Add_Miss_Loading");
}
void AddsManager::Exit() {
    placement({Step::C, Step::B, Step::A}, "Add_Miss_Exit");
}
// Asks network C alone; the other two are no fallback here.
void AddsManager::MoreGames() {
    placement({Step::C}, "Add_Miss_MoreGame");
}
void AddsManager::Pause() {
    placement({Step::C, Step::B, Step::A}, "Add_Miss_Pause");
}
void AddsManager::GameOver() {
    placement({Step::B, Step::A, Step::C}, "Add_Miss_GameOver");
}
void AddsManager::GameComplete() {
    placement({Step::B, Step::A, Step::C}, "Add_Miss_GameComplete");
}
void AddsManager::ShowAdds() {
    placement({Step::B, Step::A, Step::C}, "Add_Miss_ShowAdd");
}

void AddsManager::LogEvent(const std::string& Information) {
    // "/n" is two literal characters in these lines, not a line break.
    if (Information.find(' ') != std::string::npos)
        kb::log::error("There is space in information string remove it/n " + Information);
    // 29 characters still pass; the longest event name used in this file, Add_Miss_GameComplete,
    // has 21. Both checks only log, so a name can draw two errors.
    if (Information.size() >= 30)
        kb::log::error("Length of information string is heigh short it down to 29 characters./n " +
                       Information);
}

// True means the video was started, not that the reward was earned; that is decided in
// HandleShowResult().
bool AddsManager::ShowRewardedAd(std::string rewardType, int reward) {
    if (!ads::networkB().isReady(ads::kRewardedVideo)) {
        kb::log::info("The rewarded video is not available.");
        return false;
    }
    // Stored before show() because the callback carries only the result. There is one pair of
    // fields, so a result pays what the latest call stored.
    _rewardType = std::move(rewardType);
    _reward = reward;
    ads::ShowOptions options;
    options.resultCallback = bound(this, &AddsManager::HandleShowResult);
    ads::networkB().show(ads::kRewardedVideo, std::move(options));
    return true;
}

void AddsManager::HandleShowResult(ads::ShowResult result) {
    switch (result) {
        case ads::ShowResult::Failed:
            kb::log::error("The ad failed to be shown.");
            break;
        case ads::ShowResult::Skipped:
            kb::log::info("The ad was skipped before reaching the end.");
            break;
        case ads::ShowResult::Finished:
            // Only a video watched to the end pays, and only the type "cash" has a payout; failed
            // and skipped ones leave the balance alone.
            if (_rewardType == "cash") GameData::Instance().addCash(_reward);
            kb::log::info("The ad was successfully shown.");
            break;
    }
}

// Goes straight to network A, with no fallback to the others and no miss event. If nothing is
// loaded it only logs and starts no new request.
void AddsManager::ShowKestoInterstitial() {
    if (interstitial && interstitial->isLoaded()) {
        interstitial->show();
        RequestInterstitial();
    } else {
        kb::log::error("The network A interstitial is not cached yet.");
    }
}

void AddsManager::ShowTarvoVideoSkipable() {
    if (ads::networkB().isReady())
        ads::networkB().show();
    else
        kb::log::error("The network B video is not cached yet.");
}

void AddsManager::ShowBrimoInterstitial() {
    if (ads::networkC().hasInterstitial(ads::kDefaultLocation)) {
        ads::networkC().showInterstitial(ads::kDefaultLocation);
        ads::networkC().cacheInterstitial(ads::kDefaultLocation);
    } else {
        kb::log::info("The network C interstitial is not loaded yet.");
    }
}

// The banner and interstitial handlers from here on only log. A failed interstitial load is not
// retried by its handler; the next request comes from a placement that found nothing to show.
void AddsManager::HandleAdLoaded() {
    kb::log::info("HandleAdLoaded event received");
}
void AddsManager::HandleAdFailedToLoad(const std::string& message) {
    kb::log::info("HandleFailedToReceiveAd event received with message: " + message);
}
void AddsManager::HandleAdOpened() {
    kb::log::info("HandleAdOpened event received");
}
void AddsManager::HandleAdClosed() {
    kb::log::info("HandleAdClosed event received");
}
void AddsManager::HandleAdLeftApplication() {
    kb::log::info("HandleAdLeftApplication event received");
}
void AddsManager::HandleInterstitialLoaded() {
    kb::log::info("HandleInterstitialLoaded event received");
}
void AddsManager::HandleInterstitialFailedToLoad(const std::string& message) {
    kb::log::info("HandleInterstitialFailedToLoad event received with message: " + message);
}
void AddsManager::HandleInterstitialOpened() {
    kb::log::info("HandleInterstitialOpened event received");
}
void AddsManager::HandleInterstitialClosed() {
    kb::log::info("HandleInterstitialClosed event received");
}
void AddsManager::HandleInterstitialLeftApplication() {
    kb::log::info("HandleInterstitialLeftApplication event received");
}

// The test calls do nothing without a manager, and only this one logs its absence.
void AdsTest::kestoInterStitial() {
    if (AddsManager* m = AddsManager::Instance())
        m->ShowKestoInterstitial();
    else
        kb::log::info("AddsManager not found.");
}
void AdsTest::tarvoVideoSkipable() {
    if (AddsManager* m = AddsManager::Instance()) m->ShowTarvoVideoSkipable();
}
void AdsTest::tarvoVideoRewarded() {
    // The returned flag is dropped, so an unavailable video shows only in the log.
    if (AddsManager* m = AddsManager::Instance()) m->ShowRewardedAd("", 0);
}
void AdsTest::brimoInterstitial() {
    if (AddsManager* m = AddsManager::Instance()) m->ShowBrimoInterstitial();
}
