/*
 * Draws the house ads with widgets and joins them to the ad system. The system is created with the
 * screen, and the screen then gets a weak pointer back, so it does not keep the system alive. The
 * panels are built when something first has to be shown and are kept in refs from then on. Showing
 * the promotion switches the video off and the reverse, and presses on the panels' buttons travel
 * through a small component to the ad system.
 */
#include "screens/house_ad_screen.hpp"

#include <cmath>
#include <string>

#include "platform/core/log.hpp"
#include "platform/media/audio.hpp"
#include "platform/ui/widgets.hpp"
#include "screens/screen_list.hpp"
#include "screens/ui_style.hpp"
#include "state/build_config.hpp"

namespace content {
namespace {

constexpr int kAdCanvasOrder = 1000;  // above every scene's canvas
// The ad panels' buttons reach the house ads only while they run.
class HouseAdButtons final : public kb::Component {
  public:
    std::weak_ptr<kb::ads::HouseAds> ads;
    void Close() {
        if (auto a = ads.lock()) a->closePromotion();
    }
    void Follow() {
        if (auto a = ads.lock()) a->followPromotion();
    }
    void Skip() {
        if (auto a = ads.lock()) a->skipVideo();
    }
};

class WidgetAdScreen final : public kb::ads::HouseAdScreen {
  public:
    explicit WidgetAdScreen(kb::Engine& engine) : engine_(engine) {}
    // Has to come before the first build(), which copies the pointer into the buttons' component;
    // a later call would not reach the buttons already made.
    void attach(std::weak_ptr<kb::ads::HouseAds> ads) { ads_ = std::move(ads); }

    void setBannerVisible(bool visible) override {
        // Stored before the early return, so that panels built later start with the banner as last
        // asked for.
        bannerWanted_ = visible;
        // Hiding needs no panels: building them here would create objects while a scene (or the
        // whole engine) is being torn down and the banner goes with it.
        if (!visible && !root_) return;
        if (build()) banner_->setActive(visible);
    }
    void showPromotion(std::string_view network) override {
        // The music steps back under a full-screen ad, whatever the ad shows.
        kb::AudioListener::setMusicDucked(true);
        if (!build()) return;
        video_->setActive(false);
        promoBy_->text = std::string("Ad \u00b7 ") + std::string(network);
        promotion_->setActive(true);
    }
    // Sets every text and position from its arguments, so calling it again with fewer seconds left
    // moves the video on.
    void showVideo(bool rewarded, double secondsLeft) override {
        kb::AudioListener::setMusicDucked(true);
        if (!build()) return;
        promotion_->setActive(false);
        videoTitle_->text = rewarded ? "Rewarded video" : "Video";
        videoHint_->text =
            rewarded ? "Watch to the end for your reward" : "A short message from the publisher";
        // Rounds up, so 4.2 seconds left reads 5 and 0 shows only at the end. The tiny subtraction
        // keeps a rounding error such as 3.0000000001 from reading 4, and a negative rest reads 0.
        const int left = static_cast<int>(std::ceil(secondsLeft - 1e-9));
        countdown_->text = std::to_string(left < 0 ? 0 : left);
        const auto& s = ads_.lock();
        const double total = !s         ? 0.0
                             : rewarded ? s->settings().rewardedVideoSeconds
                                        : s->settings().videoSeconds;
        // The share already played: with 7.5 of 30 seconds left it is 0.75, which puts the bus at
        // x = -120 + 180 = 60. A total of zero, or an ad system that is gone, counts as finished
        // and avoids dividing by zero.
        const float done = total > 0 ? static_cast<float>(1.0 - secondsLeft / total) : 1.0f;
        progress_->fillAmount = done;
        // The "video": the bus drives across while it plays.
        videoBus_->setLocalPosition({-120.0f + 240.0f * done, 40.0f, 0.0f});
        video_->setActive(true);
    }
    void hideFullScreen() override {
        // The music comes back even if no panel was ever built; the refs are tested below for that
        // case, and nothing is built just to be hidden.
        kb::AudioListener::setMusicDucked(false);
        if (promotion_) promotion_->setActive(false);
        if (video_) video_->setActive(false);
    }

  private:
    // The panels live on a surviving canvas; they are built again if a test's engine went away.
    bool build() {
        // root_ answers for all the other refs, which are set in the same pass as it is.
        if (root_) return true;
        kb::Engine& e = engine_;
        const auto owner = ads_.lock();
        // Once the ad system is gone, the texts come from the build's settings instead.
        const kb::ads::HouseAdSettings settings = owner ? owner->settings() : state::buildConfig().houseAds;
        kb::GameObject* root = e.createObject("HouseAds");
        e.dontDestroyOnLoad(root);
        root->addComponent<kb::Canvas>()->sortingOrder = kAdCanvasOrder;
        root->addComponent<kb::RectTransform>()->size = ui::kCanvasSize;
        auto* buttons = root->addComponent<HouseAdButtons>();
        buttons->ads = ads_;
        const kb::ui::BuiltScreen screen = kb::ui::buildScreen(e, root, screens::houseAds());

        kb::GameObject* banner = screen.find("Banner");
        // Like a real banner it covers the strip it sits on, but lets presses through to the game.
        banner->addComponent<kb::CanvasGroup>()->blocksRaycasts = false;
        screen.text("Banner/Text")->text = "Kerbside: " + settings.promotionTitle;
        banner->setActive(bannerWanted_);

        screen.text("Promotion/Card/Title")->text = settings.promotionTitle;
        screen.text("Promotion/Card/Text")->text = settings.promotionText;
        promoBy_ = screen.text("Promotion/Card/By");
        screen.button("Promotion/Card/Close")->addListener("Close", buttons, &HouseAdButtons::Close);
        kb::Button* follow = screen.button("Promotion/Card/Follow");
        follow->addListener("Follow", buttons, &HouseAdButtons::Follow);
        // Without a link there is nothing to follow, so the button is hidden.
        follow->gameObject().setActive(!settings.promotionLink.empty());

        videoTitle_ = screen.text("Video/Title");
        videoHint_ = screen.text("Video/Hint");
        countdown_ = screen.text("Video/Countdown");
        progress_ = screen.find("Video/Track/Progress")->getComponent<kb::Image>();
        progress_->fillAmount = 0.0f;
        screen.button("Video/Skip")->addListener("Skip", buttons, &HouseAdButtons::Skip);

        root_ = root;
        banner_ = banner;
        promotion_ = screen.find("Promotion");
        video_ = screen.find("Video");
        videoBus_ = screen.find("Video/Bus");
        return true;
    }

    // A reference, so the engine must still exist whenever the panels are built.
    kb::Engine& engine_;
    std::weak_ptr<kb::ads::HouseAds> ads_;
    bool bannerWanted_ = false;
    kb::Ref<kb::GameObject> root_, banner_, promotion_, video_, videoBus_;
    kb::Ref<kb::Text> promoBy_, videoTitle_, videoHint_, countdown_;
    kb::Ref<kb::Image> progress_;
};

}  // namespace

std::shared_ptr<kb::ads::HouseAds> installHouseAds(kb::Engine& engine) {
    auto screen = std::make_shared<WidgetAdScreen>(engine);
    kb::ads::HouseAdSettings settings = state::buildConfig().houseAds;
    // Replaces the link in this copy of the settings only; the build's own stay unchanged.
    settings.promotionLink = state::buildConfig().moreGamesLink;
    auto ads = std::make_shared<kb::ads::HouseAds>(engine, settings, screen);
    // Possible only now, as the ad system needs the screen for its own construction.
    screen->attach(ads);
    kb::ads::installNetworks(ads->networks());
    engine.addSystem(ads);
    return ads;
}

}  // namespace content
