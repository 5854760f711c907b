#pragma once
// The desktop build's ad networks: the publisher's own house ads behind the three network interfaces.
// Each network's load takes a set time and fills at a set rate (a failed load reports "No fill"); a
// full-screen ad suspends the game until the player closes it, or until the video's countdown ends.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ads/ad_networks.hpp"
#include "platform/ads/house_ad_settings.hpp"
#include "platform/core/engine.hpp"

namespace kb::ads {

// What the window shows of the house ads; content draws it with widgets.
class HouseAdScreen {
  public:
    virtual ~HouseAdScreen() = default;
    virtual void setBannerVisible(bool visible) = 0;
    // The promotion with its close button; `network` names who shows it ("A" or "C").
    virtual void showPromotion(std::string_view network) = 0;
    // The video panel with its countdown and skip button; called again as the countdown runs.
    virtual void showVideo(bool rewarded, double secondsLeft) = 0;
    virtual void hideFullScreen() = 0;
};

class HouseAds final : public EngineSystem, public std::enable_shared_from_this<HouseAds> {
  public:
    HouseAds(Engine& engine, HouseAdSettings settings, std::shared_ptr<HouseAdScreen> screen);
    ~HouseAds() override;

    // The three networks, for installNetworks(); they refer back to this system.
    Networks networks();

    // The full-screen ad's buttons.
    void closePromotion();
    // The promotion's own button: opens its link, which leaves the game, and closes the ad.
    void followPromotion();
    void skipVideo();
    bool showingFullScreen() const { return showing_ != Showing::None; }
    double videoSecondsLeft() const { return videoLeft_; }
    const HouseAdSettings& settings() const { return settings_; }
    // Seconds of play so far (the game running, no full-screen ad on), and whether a full-screen ad may
    // come now: the networks report one ready only then.
    double secondsPlayed() const { return played_; }
    bool fullScreenDue() const;

    // Loads run on real time, so a paused level (time scale 0) still fills them.
    void endOfFrame() override;
    void suspendedFrame(double realDeltaSeconds) override;

    struct Load;  // a load in flight or done

  private:
    friend class HouseNetworkA;
    friend class HouseNetworkB;
    friend class HouseNetworkC;
    friend class HouseInterstitial;
    friend class HouseBanner;
    enum class Showing { None, Promotion, Video };

    void tick(double seconds);
    std::shared_ptr<Load> startLoad(int network);
    void openPromotion(std::string_view network, std::function<void()> closed, std::function<void()> left);
    void openVideo(bool rewarded, double seconds, std::function<void(ShowResult)> done);
    void finishFullScreen();

    Engine& engine_;
    HouseAdSettings settings_;
    std::shared_ptr<HouseAdScreen> screen_;
    std::vector<std::weak_ptr<Load>> loads_;
    double fillCredit_[3] = {0.5, 0.5, 0.5};
    Showing showing_ = Showing::None;
    double videoLeft_ = 0;
    double played_ = 0;
    double lastFullScreen_ = -1;  // play time at the last full-screen ad; negative: none yet
    bool rewarded_ = false;
    std::function<void()> promotionClosed_;
    std::function<void()> promotionLeft_;
    std::function<void(ShowResult)> videoDone_;
    Networks networks_;
};

}  // namespace kb::ads
