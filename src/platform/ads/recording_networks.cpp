#include "platform/ads/recording_networks.hpp"

namespace kb::ads {

std::shared_ptr<BannerView> RecordingNetworkA::createBanner(std::string_view adUnitId, BannerSize,
                                                            AdPosition) {
    banners.push_back(std::make_shared<RecordingBanner>(std::string(adUnitId)));
    return banners.back();
}

std::shared_ptr<InterstitialAd> RecordingNetworkA::createInterstitial(std::string_view adUnitId) {
    interstitials.push_back(std::make_shared<RecordingInterstitial>(std::string(adUnitId)));
    return interstitials.back();
}

int RecordingNetworkA::shows() const {
    int n = 0;
    for (const auto& i : interstitials) n += i->shows;
    return n;
}

bool RecordingNetworkB::isReady(std::string_view placement) const {
    if (placement == kRewardedVideo) return rewardedReady;
    // The empty placement follows defaultReady; a named slot other than kRewardedVideo is not
    // ready.
    return placement.empty() && defaultReady;
}

void RecordingNetworkB::show(std::string_view placement, ShowOptions options) {
    shown.emplace_back(placement);
    pending = std::move(options);
}

void RecordingNetworkB::deliver(ShowResult result) {
    // The callback is taken out and cleared before it runs, so one that shows another video keeps
    // the new pending result.
    auto callback = std::move(pending.resultCallback);
    pending.resultCallback = nullptr;
    if (callback) callback(result);
}

}  // namespace kb::ads
