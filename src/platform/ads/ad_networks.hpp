#pragma once
// The three ad networks as the game calls them: network A (banners and interstitials), network B
// (full-screen and rewarded videos) and network C (cached interstitials). The desktop build serves
// them with house ads; tests install recording networks.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace kb::ads {

// An ad request with no targeting and no extras.
struct AdRequest {};

enum class BannerSize { SmartBanner };  // adaptive, the full width of the screen
enum class AdPosition { Bottom };       // centred at the bottom edge

// The five events a network A ad reports. Handlers left empty are not called.
struct AdEvents {
    std::function<void()> loaded;
    std::function<void(const std::string& message)> failedToLoad;
    std::function<void()> opening;
    std::function<void()> closed;
    std::function<void()> leftApplication;
};

class BannerView {
  public:
    virtual ~BannerView() = default;
    AdEvents events;
    virtual void loadAd(const AdRequest& request) = 0;
    // Takes the banner off the screen for good; it reports nothing more.
    virtual void destroy() = 0;
};

class InterstitialAd {
  public:
    virtual ~InterstitialAd() = default;
    AdEvents events;
    virtual void loadAd(const AdRequest& request) = 0;
    virtual bool isLoaded() const = 0;
    virtual void show() = 0;
    // Frees the ad; it reports nothing more. An ad already on screen stays until the player closes it.
    virtual void destroy() = 0;
};

class NetworkA {
  public:
    virtual ~NetworkA() = default;
    virtual void initialize(std::string_view appId) = 0;
    virtual std::shared_ptr<BannerView> createBanner(std::string_view adUnitId, BannerSize size,
                                                     AdPosition position) = 0;
    virtual std::shared_ptr<InterstitialAd> createInterstitial(std::string_view adUnitId) = 0;
};

enum class ShowResult { Failed, Skipped, Finished };

struct ShowOptions {
    std::function<void(ShowResult)> resultCallback;
};

// Network B's named slot for rewarded videos.
inline constexpr std::string_view kRewardedVideo = "rewardedVideo";

class NetworkB {
  public:
    virtual ~NetworkB() = default;
    virtual void initialize(std::string_view gameId, bool testMode) = 0;
    // The default slot.
    virtual bool isReady() const = 0;
    virtual bool isReady(std::string_view placement) const = 0;
    virtual void show() = 0;
    virtual void show(std::string_view placement, ShowOptions options) = 0;
};

// Network C's default location.
inline constexpr std::string_view kDefaultLocation = "Default";

class NetworkC {
  public:
    virtual ~NetworkC() = default;
    virtual void setAutoCacheAds(bool on) = 0;
    virtual bool hasInterstitial(std::string_view location) const = 0;
    virtual void showInterstitial(std::string_view location) = 0;
    virtual void cacheInterstitial(std::string_view location) = 0;
};

struct Networks {
    std::shared_ptr<NetworkA> a;
    std::shared_ptr<NetworkB> b;
    std::shared_ptr<NetworkC> c;
};

// The networks of this process. Until some are installed they are recording networks that are never
// ready, so a test or a headless run shows nothing.
NetworkA& networkA();
NetworkB& networkB();
NetworkC& networkC();
// Installs networks and returns the previous ones; a missing one becomes a fresh recording network.
Networks installNetworks(Networks networks);

}  // namespace kb::ads
