/*
 * Serves the three ad networks from one system that owns the clock, the screen and the pause. A
 * network or ad asks startLoad() for a load and keeps the only lasting hold on it; endOfFrame()
 * counts the loads down and decides which fill. Showing an ad goes through openPromotion() or
 * openVideo(), which suspend the engine, and ends in finishFullScreen(), which resumes it before
 * the closing callback runs. The networks refer back through weak pointers, so once the system is
 * gone their ads neither load nor show.
 */
#include "platform/ads/house_ads.hpp"

#include <algorithm>

#include "platform/core/log.hpp"
#include "platform/device/device.hpp"

namespace kb::ads {

struct HouseAds::Load {
    int network = 0;
    double remaining = 0;
    bool done = false;
    bool filled = false;
    std::function<void(bool filled)> finished;
};

namespace {
constexpr int kA = 0, kB = 1, kC = 2;
constexpr const char* kNoFill = "No fill";
}  // namespace

class HouseBanner final : public BannerView {
  public:
    explicit HouseBanner(std::weak_ptr<HouseAds> ads) : ads_(std::move(ads)) {}
    ~HouseBanner() override { destroy(); }
    void loadAd(const AdRequest&) override {
        auto ads = ads_.lock();
        if (!ads || destroyed_) return;
        load_ = ads->startLoad(kA);
        // Capturing the bare `this` relies on the view holding the load: when the view goes, so
        // does the load, and tick() finds nothing to report.
        load_->finished = [this](bool filled) {
            auto owner = ads_.lock();
            if (!owner || destroyed_) return;
            if (filled) {
                owner->screen_->setBannerVisible(true);
                if (events.loaded) events.loaded();
            } else if (events.failedToLoad) {
                events.failedToLoad(kNoFill);
            }
        };
    }
    void destroy() override {
        // The destructor calls this again after an explicit destroy(); without the check that
        // second call could hide a banner another view has shown since.
        if (destroyed_) return;
        destroyed_ = true;
        load_.reset();
        if (auto ads = ads_.lock(); ads && ads->screen_) ads->screen_->setBannerVisible(false);
    }

  private:
    std::weak_ptr<HouseAds> ads_;
    std::shared_ptr<HouseAds::Load> load_;
    bool destroyed_ = false;
};

class HouseInterstitial final : public InterstitialAd,
                                public std::enable_shared_from_this<HouseInterstitial> {
  public:
    explicit HouseInterstitial(std::weak_ptr<HouseAds> ads) : ads_(std::move(ads)) {}
    void loadAd(const AdRequest&) override {
        auto ads = ads_.lock();
        if (!ads || destroyed_) return;
        loaded_ = false;
        load_ = ads->startLoad(kA);
        load_->finished = [this](bool filled) {
            if (destroyed_) return;
            loaded_ = filled;
            if (filled && events.loaded) events.loaded();
            if (!filled && events.failedToLoad) events.failedToLoad(kNoFill);
        };
    }
    bool isLoaded() const override {
        // A filled ad still counts as not loaded until a full-screen ad is due: with the default
        // settings, one filled after 2 seconds of play is ready only at 120. The loaded event
        // doesn't wait for that.
        auto ads = ads_.lock();
        return loaded_ && !destroyed_ && ads && ads->fullScreenDue();
    }
    void show() override {
        auto ads = ads_.lock();
        // Opening a second ad over one on screen would overwrite the callbacks the first is still
        // to call.
        if (!ads || !isLoaded() || ads->showingFullScreen()) return;
        loaded_ = false;  // an ad is shown once
        if (events.opening) events.opening();
        // The manager destroys this ad right after showing it; the panel stays until closed.
        std::weak_ptr<HouseInterstitial> self = weak_from_this();
        // HouseAds keeps these callbacks, which can outlive the ad. After destroy() neither
        // reports, but the panel's buttons still close it and resume the game.
        ads->openPromotion(
            "A",
            [self] {
                auto me = self.lock();
                if (me && !me->destroyed_ && me->events.closed) me->events.closed();
            },
            [self] {
                auto me = self.lock();
                if (me && !me->destroyed_ && me->events.leftApplication) me->events.leftApplication();
            });
    }
    void destroy() override {
        destroyed_ = true;
        load_.reset();
    }

  private:
    std::weak_ptr<HouseAds> ads_;
    std::shared_ptr<HouseAds::Load> load_;
    bool loaded_ = false;
    bool destroyed_ = false;
};

class HouseNetworkA final : public NetworkA {
  public:
    explicit HouseNetworkA(std::weak_ptr<HouseAds> ads) : ads_(std::move(ads)) {}
    void initialize(std::string_view) override {}
    std::shared_ptr<BannerView> createBanner(std::string_view, BannerSize, AdPosition) override {
        return std::make_shared<HouseBanner>(ads_);
    }
    std::shared_ptr<InterstitialAd> createInterstitial(std::string_view) override {
        return std::make_shared<HouseInterstitial>(ads_);
    }

  private:
    std::weak_ptr<HouseAds> ads_;
};

// Network B loads its two slots by itself once initialised, and again after each show or failed load.
class HouseNetworkB final : public NetworkB {
  public:
    explicit HouseNetworkB(std::weak_ptr<HouseAds> ads) : ads_(std::move(ads)) {}
    void initialize(std::string_view, bool) override {
        reload(video_);
        reload(rewarded_);
    }
    bool isReady() const override { return ready(video_) && due(); }
    // The rewarded slot skips the due check; an empty name means the default slot, and any other
    // name is never ready.
    bool isReady(std::string_view placement) const override {
        return placement == kRewardedVideo ? ready(rewarded_) : placement.empty() && isReady();
    }
    void show() override {
        auto ads = ads_.lock();
        if (!ads || !isReady() || ads->showingFullScreen()) return;
        ads->openVideo(false, ads->settings_.videoSeconds, nullptr);
        reload(video_);
    }
    void show(std::string_view placement, ShowOptions options) override {
        auto ads = ads_.lock();
        const bool rewarded = placement == kRewardedVideo;
        std::shared_ptr<HouseAds::Load>& slot = rewarded ? rewarded_ : video_;
        if (!ads || !isReady(rewarded ? kRewardedVideo : std::string_view()) || ads->showingFullScreen()) {
            if (options.resultCallback) options.resultCallback(ShowResult::Failed);
            return;
        }
        ads->openVideo(rewarded, rewarded ? ads->settings_.rewardedVideoSeconds : ads->settings_.videoSeconds,
                       std::move(options.resultCallback));
        reload(slot);
    }

  private:
    static bool ready(const std::shared_ptr<HouseAds::Load>& load) {
        return load && load->done && load->filled;
    }
    bool due() const {
        auto ads = ads_.lock();
        return ads && ads->fullScreenDue();
    }
    void reload(std::shared_ptr<HouseAds::Load>& slot) {
        auto ads = ads_.lock();
        if (!ads) return;
        slot = ads->startLoad(kB);
        // `slot` refers to the member video_ or rewarded_, not to a local, so it is still valid
        // when the load finishes later. A failed load starts another, and so on until one fills.
        slot->finished = [this, &slot](bool filled) {
            if (!filled) reload(slot);
        };
    }

    std::weak_ptr<HouseAds> ads_;
    std::shared_ptr<HouseAds::Load> video_, rewarded_;
};

class HouseNetworkC final : public NetworkC {
  public:
    explicit HouseNetworkC(std::weak_ptr<HouseAds> ads) : ads_(std::move(ads)) {}
    void setAutoCacheAds(bool on) override {
        autoCache_ = on;
        if (on) cacheInterstitial(kDefaultLocation);
    }
    bool hasInterstitial(std::string_view location) const override {
        auto ads = ads_.lock();
        return location == kDefaultLocation && cached() && ads && ads->fullScreenDue();
    }
    void showInterstitial(std::string_view location) override {
        auto ads = ads_.lock();
        if (!ads || !hasInterstitial(location) || ads->showingFullScreen()) return;
        // Cleared before caching again: cacheInterstitial() returns early while it sees a cached
        // ad, and the shown one would otherwise be offered again.
        load_.reset();
        ads->openPromotion("C", nullptr, nullptr);
        if (autoCache_) cacheInterstitial(kDefaultLocation);
    }
    void cacheInterstitial(std::string_view location) override {
        auto ads = ads_.lock();
        if (!ads || location != kDefaultLocation) return;
        // A load that finished unfilled passes this check, so the next call tries again; nothing
        // retries by itself.
        if (load_ && (!load_->done || cached())) return;  // already loading or cached
        load_ = ads->startLoad(kC);
    }

  private:
    bool cached() const { return load_ && load_->done && load_->filled; }

    std::weak_ptr<HouseAds> ads_;
    std::shared_ptr<HouseAds::Load> load_;
    bool autoCache_ = false;
};

HouseAds::HouseAds(Engine& engine, HouseAdSettings settings, std::shared_ptr<HouseAdScreen> screen)
    : engine_(engine), settings_(std::move(settings)), screen_(std::move(screen)) {}

HouseAds::~HouseAds() = default;

Networks HouseAds::networks() {
    // Built on first use, not in the constructor, where weak_from_this() is still empty. The
    // system owns the networks and they hold it weakly, so there is no ownership cycle.
    if (!networks_.a) {
        networks_.a = std::make_shared<HouseNetworkA>(weak_from_this());
        networks_.b = std::make_shared<HouseNetworkB>(weak_from_this());
        networks_.c = std::make_shared<HouseNetworkC>(weak_from_this());
    }
    return networks_;
}

std::shared_ptr<HouseAds::Load> HouseAds::startLoad(int network) {
    const HouseNetworkSettings& s = network == kA   ? settings_.networkA
                                    : network == kB ? settings_.networkB
                                                    : settings_.networkC;
    auto load = std::make_shared<Load>();
    load->network = network;
    load->remaining = std::max(0.0, s.loadSeconds);
    // Only a weak pointer is kept, so a caller that drops the returned load cancels it. Even a
    // zero load time ends in a later tick(), after the caller has set `finished`.
    loads_.push_back(load);
    return load;
}

void HouseAds::tick(double seconds) {
    // Finishing a load may start others; those wait for the next frame. A load whose ad went away in
    // an earlier callback of this tick reports nothing.
    std::vector<std::weak_ptr<Load>> due;
    std::erase_if(loads_, [&](const std::weak_ptr<Load>& weak) {
        auto load = weak.lock();
        if (!load) return true;
        load->remaining -= seconds;
        if (load->remaining > 0) return false;
        due.push_back(weak);
        return true;
    });
    // Callbacks run apart from the pass above because they can call startLoad(), which appends to
    // loads_ and must not do so while erase_if walks it.
    for (const auto& weak : due) {
        auto load = weak.lock();
        if (!load) continue;
        const HouseNetworkSettings& s = load->network == kA   ? settings_.networkA
                                        : load->network == kB ? settings_.networkB
                                                              : settings_.networkC;
        // The credit spreads the fills evenly. It starts at 0.5, so at a rate of 0.25 it goes
        // 0.75, 1.0 (filled, back to 0), 0.25, 0.5, 0.75, 1.0: the second load fills, then the
        // sixth. A rate of 1 fills each time and 0 never does.
        double& credit = fillCredit_[load->network];
        credit += std::clamp(s.fillRate, 0.0, 1.0);
        load->filled = credit >= 1.0 - 1e-9;
        if (load->filled) credit -= 1.0;
        load->done = true;
        if (load->finished) {
            auto finished = load->finished;
            finished(load->filled);
        }
    }
}

bool HouseAds::fullScreenDue() const {
    // Both waits are measured in play time. With the defaults, an ad opened at 130 seconds holds
    // the next back until 250, and a rewarded video at 100 moves the first one from 120 to 220.
    if (played_ < settings_.firstFullScreenSeconds) return false;
    return lastFullScreen_ < 0 || played_ - lastFullScreen_ >= settings_.fullScreenIntervalSeconds;
}

void HouseAds::endOfFrame() {
    played_ += engine_.time().unscaledDeltaTime();
    tick(engine_.time().unscaledDeltaTime());
}

void HouseAds::suspendedFrame(double realDeltaSeconds) {
    if (showing_ != Showing::Video) return;
    videoLeft_ -= realDeltaSeconds;
    if (videoLeft_ > 0) {
        screen_->showVideo(rewarded_, videoLeft_);
        return;
    }
    // Moved out first and called only after the game has resumed, so a callback that shows another
    // ad finds none showing and doesn't overwrite the function that is running.
    auto done = std::move(videoDone_);
    finishFullScreen();
    if (done) done(ShowResult::Finished);
}

void HouseAds::openPromotion(std::string_view network, std::function<void()> closed,
                             std::function<void()> left) {
    showing_ = Showing::Promotion;
    lastFullScreen_ = played_;
    promotionClosed_ = std::move(closed);
    promotionLeft_ = std::move(left);
    screen_->showPromotion(network);
    engine_.suspend();
}

void HouseAds::openVideo(bool rewarded, double seconds, std::function<void(ShowResult)> done) {
    showing_ = Showing::Video;
    lastFullScreen_ = played_;
    rewarded_ = rewarded;
    videoLeft_ = seconds;
    videoDone_ = std::move(done);
    screen_->showVideo(rewarded, seconds);
    engine_.suspend();
}

void HouseAds::finishFullScreen() {
    showing_ = Showing::None;
    videoLeft_ = 0;
    screen_->hideFullScreen();
    engine_.resume();
}

void HouseAds::closePromotion() {
    if (showing_ != Showing::Promotion) return;
    auto closed = std::move(promotionClosed_);
    finishFullScreen();
    if (closed) closed();
}

void HouseAds::followPromotion() {
    if (showing_ != Showing::Promotion || settings_.promotionLink.empty()) return;
    auto left = std::move(promotionLeft_);
    // The left callback comes before the closed one, and only if the link opened; the ad closes
    // either way.
    if (device().openUrl(settings_.promotionLink) && left) left();
    closePromotion();
}

void HouseAds::skipVideo() {
    if (showing_ != Showing::Video) return;
    // Finished comes only from the countdown in suspendedFrame(), so a skip, however late, is
    // never reported as a finished video.
    auto done = std::move(videoDone_);
    finishFullScreen();
    if (done) done(ShowResult::Skipped);
}

}  // namespace kb::ads
