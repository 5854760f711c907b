#include "screens/house_ad_screen.hpp"

#include <cmath>
#include <string>

#include "platform/core/log.hpp"
#include "platform/media/audio.hpp"
#include "platform/ui/widgets.hpp"
#include "screens/ui_style.hpp"
#include "state/build_config.hpp"

namespace content {
namespace {

constexpr int kAdCanvasOrder = 1000;  // above every scene's canvas
constexpr kb::Color kPromoBlue{0.10f, 0.32f, 0.62f, 1.0f};
constexpr kb::Color kRoad{0.18f, 0.19f, 0.22f, 1.0f};
constexpr kb::Color kBusRed{0.86f, 0.22f, 0.18f, 1.0f};
constexpr kb::Color kGlass{0.70f, 0.86f, 0.96f, 1.0f};
constexpr kb::Color kVideoBack{0.03f, 0.03f, 0.05f, 1.0f};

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

// A city bus of boxes: the promotion's picture.
void drawBus(kb::Engine& e, kb::GameObject* parent, kb::Vec2 at, float scale) {
    auto part = [&](const char* name, kb::Vec2 size, kb::Color c, kb::Vec2 offset) {
        ui::box(e, name, parent, size * scale, c, ui::kCentre, at + offset * scale);
    };
    part("Road", {440.0f, 26.0f}, kRoad, {0.0f, -70.0f});
    part("Body", {330.0f, 120.0f}, kBusRed, {0.0f, 0.0f});
    for (int i = 0; i < 4; ++i)
        part("Window", {56.0f, 44.0f}, kGlass, {-120.0f + 64.0f * static_cast<float>(i), 20.0f});
    part("Door", {40.0f, 80.0f}, kGlass, {140.0f, -10.0f});
    part("Stripe", {330.0f, 10.0f}, kb::colors::white, {0.0f, -22.0f});
    part("WheelBack", {54.0f, 54.0f}, kb::colors::black, {-95.0f, -58.0f});
    part("WheelFront", {54.0f, 54.0f}, kb::colors::black, {95.0f, -58.0f});
}

class WidgetAdScreen final : public kb::ads::HouseAdScreen {
  public:
    explicit WidgetAdScreen(kb::Engine& engine) : engine_(engine) {}
    void attach(std::weak_ptr<kb::ads::HouseAds> ads) { ads_ = std::move(ads); }

    void setBannerVisible(bool visible) override {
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
    void showVideo(bool rewarded, double secondsLeft) override {
        kb::AudioListener::setMusicDucked(true);
        if (!build()) return;
        promotion_->setActive(false);
        videoTitle_->text = rewarded ? "Rewarded video" : "Video";
        videoHint_->text =
            rewarded ? "Watch to the end for your reward" : "A short message from the publisher";
        const int left = static_cast<int>(std::ceil(secondsLeft - 1e-9));
        countdown_->text = std::to_string(left < 0 ? 0 : left);
        const auto& s = ads_.lock();
        const double total = !s         ? 0.0
                             : rewarded ? s->settings().rewardedVideoSeconds
                                        : s->settings().videoSeconds;
        const float done = total > 0 ? static_cast<float>(1.0 - secondsLeft / total) : 1.0f;
        progress_->fillAmount = done;
        // The "video": the bus drives across while it plays.
        videoBus_->setLocalPosition({-120.0f + 240.0f * done, 40.0f, 0.0f});
        video_->setActive(true);
    }
    void hideFullScreen() override {
        kb::AudioListener::setMusicDucked(false);
        if (promotion_) promotion_->setActive(false);
        if (video_) video_->setActive(false);
    }

  private:
    // The panels live on a surviving canvas; they are built again if a test's engine went away.
    bool build() {
        if (root_) return true;
        kb::Engine& e = engine_;
        const auto owner = ads_.lock();
        const kb::ads::HouseAdSettings settings = owner ? owner->settings() : state::buildConfig().houseAds;
        kb::GameObject* root = e.createObject("HouseAds");
        e.dontDestroyOnLoad(root);
        root->addComponent<kb::Canvas>()->sortingOrder = kAdCanvasOrder;
        root->addComponent<kb::RectTransform>()->size = ui::kCanvasSize;
        auto* buttons = root->addComponent<HouseAdButtons>();
        buttons->ads = ads_;

        kb::GameObject* banner = ui::box(e, "Banner", root, {ui::kCanvasSize.x, ui::kBannerStrip}, kPromoBlue,
                                         ui::kBottom, {0.0f, ui::kBannerStrip * 0.5f});
        // Like a real banner it covers the strip it sits on, but lets presses through to the game.
        banner->addComponent<kb::CanvasGroup>()->blocksRaycasts = false;
        ui::text(e, "Text", banner, "Kerbside: " + settings.promotionTitle, {500.0f, 30.0f},
                 {20.0f, kb::colors::white}, ui::kCentre, {0.0f, 9.0f});
        ui::text(e, "Tag", banner, "House ad", {500.0f, 20.0f}, {13.0f, ui::kGold}, ui::kCentre,
                 {0.0f, -16.0f});
        banner->setActive(bannerWanted_);

        kb::GameObject* promo =
            ui::box(e, "Promotion", root, ui::kCanvasSize * 3.0f, {0.02f, 0.03f, 0.05f, 0.97f});
        kb::GameObject* card = ui::box(e, "Card", promo, {480.0f, 760.0f}, kPromoBlue);
        ui::text(e, "Brand", card, "KERBSIDE", {440.0f, 60.0f}, {46.0f, ui::kAccent}, ui::kCentre,
                 {0.0f, 300.0f});
        ui::text(e, "Title", card, settings.promotionTitle, {440.0f, 50.0f}, {34.0f, kb::colors::white},
                 ui::kCentre, {0.0f, 230.0f});
        drawBus(e, card, {0.0f, 40.0f}, 1.1f);
        ui::text(e, "Text", card, settings.promotionText, {440.0f, 70.0f}, {20.0f, kb::colors::white},
                 ui::kCentre, {0.0f, -150.0f});
        promoBy_ = ui::text(e, "By", card, "House ad", {440.0f, 24.0f}, {14.0f, ui::kMuted}, ui::kCentre,
                            {0.0f, -340.0f});
        const bool link = !settings.promotionLink.empty();
        kb::Button* close = ui::button(e, "Close", card, "Close  X", {170.0f, 60.0f}, ui::kLight, ui::kCentre,
                                       {link ? 95.0f : 0.0f, -270.0f}, 24.0f);
        close->addListener("Close", buttons, &HouseAdButtons::Close);
        if (link)
            ui::button(e, "Follow", card, "Take a look", {170.0f, 60.0f}, ui::kAccent, ui::kCentre,
                       {-95.0f, -270.0f}, 22.0f)
                ->addListener("Follow", buttons, &HouseAdButtons::Follow);
        promo->setActive(false);

        kb::GameObject* video = ui::box(e, "Video", root, ui::kCanvasSize * 3.0f, kVideoBack);
        videoTitle_ = ui::text(e, "Title", video, "Video", {480.0f, 50.0f}, {34.0f, kb::colors::white},
                               ui::kCentre, {0.0f, 330.0f});
        videoHint_ =
            ui::text(e, "Hint", video, "", {480.0f, 30.0f}, {20.0f, ui::kMuted}, ui::kCentre, {0.0f, 280.0f});
        ui::box(e, "Road", video, {540.0f, 30.0f}, kRoad, ui::kCentre, {0.0f, -42.0f});
        kb::GameObject* bus = ui::widget(e, "Bus", video, {400.0f, 200.0f}, ui::kCentre, {-120.0f, 40.0f});
        drawBus(e, bus, {0.0f, 0.0f}, 0.9f);
        if (kb::GameObject* road = bus->find("Road")) road->setActive(false);
        countdown_ = ui::text(e, "Countdown", video, "15", {200.0f, 90.0f}, {72.0f, ui::kAccent}, ui::kCentre,
                              {0.0f, -170.0f});
        kb::GameObject* track = ui::box(e, "Track", video, {440.0f, 14.0f}, {1.0f, 1.0f, 1.0f, 0.15f},
                                        ui::kCentre, {0.0f, -240.0f});
        progress_ = ui::box(e, "Progress", track, {440.0f, 14.0f}, ui::kAccent)->getComponent<kb::Image>();
        progress_->fillAmount = 0.0f;
        kb::Button* skip = ui::button(e, "Skip", video, "Skip", {170.0f, 60.0f}, ui::kLight, ui::kCentre,
                                      {0.0f, -330.0f}, 24.0f);
        skip->addListener("Skip", buttons, &HouseAdButtons::Skip);
        video->setActive(false);

        root_ = root;
        banner_ = banner;
        promotion_ = promo;
        video_ = video;
        videoBus_ = bus;
        return true;
    }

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
    settings.promotionLink = state::buildConfig().moreGamesLink;
    auto ads = std::make_shared<kb::ads::HouseAds>(engine, settings, screen);
    screen->attach(ads);
    kb::ads::installNetworks(ads->networks());
    engine.addSystem(ads);
    return ads;
}

}  // namespace content
