#pragma once
// Recording networks: they show nothing, note every call, and are ready or not as the test says;
// network A's events and network B's results are delivered when the test asks.

#include <memory>
#include <string>
#include <vector>

#include "platform/ads/ad_networks.hpp"

namespace kb::ads {

class RecordingBanner : public BannerView {
  public:
    explicit RecordingBanner(std::string unitId) : unitId(std::move(unitId)) {}
    void loadAd(const AdRequest&) override { ++loads; }
    void destroy() override { destroyed = true; }

    std::string unitId;
    int loads = 0;
    bool destroyed = false;
};

class RecordingInterstitial : public InterstitialAd {
  public:
    explicit RecordingInterstitial(std::string unitId) : unitId(std::move(unitId)) {}
    void loadAd(const AdRequest&) override { ++loads; }
    bool isLoaded() const override { return loaded && !destroyed; }
    void show() override { ++shows; }
    void destroy() override { destroyed = true; }

    std::string unitId;
    bool loaded = false;  // set by the test
    int loads = 0;
    int shows = 0;
    bool destroyed = false;
};

class RecordingNetworkA : public NetworkA {
  public:
    void initialize(std::string_view id) override { appId = id; }
    std::shared_ptr<BannerView> createBanner(std::string_view adUnitId, BannerSize, AdPosition) override;
    std::shared_ptr<InterstitialAd> createInterstitial(std::string_view adUnitId) override;
    // The interstitial made last, or none.
    RecordingInterstitial* latest() const {
        return interstitials.empty() ? nullptr : interstitials.back().get();
    }
    int shows() const;

    std::string appId;
    std::vector<std::shared_ptr<RecordingBanner>> banners;
    std::vector<std::shared_ptr<RecordingInterstitial>> interstitials;
};

class RecordingNetworkB : public NetworkB {
  public:
    void initialize(std::string_view id, bool test) override {
        gameId = id;
        testMode = test;
    }
    bool isReady() const override { return defaultReady; }
    bool isReady(std::string_view placement) const override;
    void show() override { shown.emplace_back(""); }
    void show(std::string_view placement, ShowOptions options) override;
    // Calls the result callback of the last show that had one, once.
    void deliver(ShowResult result);

    std::string gameId;
    bool testMode = true;
    bool defaultReady = false;
    bool rewardedReady = false;
    // The slots shown, "" for the default one.
    std::vector<std::string> shown;
    ShowOptions pending;
};

class RecordingNetworkC : public NetworkC {
  public:
    void setAutoCacheAds(bool on) override { autoCache = on; }
    bool hasInterstitial(std::string_view location) const override {
        return ready && location == kDefaultLocation;
    }
    void showInterstitial(std::string_view location) override { shown.emplace_back(location); }
    void cacheInterstitial(std::string_view location) override { cached.emplace_back(location); }

    bool autoCache = false;
    bool ready = false;
    std::vector<std::string> shown;
    std::vector<std::string> cached;
};

struct RecordingNetworks {
    std::shared_ptr<RecordingNetworkA> a = std::make_shared<RecordingNetworkA>();
    std::shared_ptr<RecordingNetworkB> b = std::make_shared<RecordingNetworkB>();
    std::shared_ptr<RecordingNetworkC> c = std::make_shared<RecordingNetworkC>();

    Networks networks() const { return {a, b, c}; }
};

}  // namespace kb::ads
