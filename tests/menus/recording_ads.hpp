#pragma once
// The real advertising manager on recording networks. Only network C has an ad ready, so every
// placement shows there, and each show is written into a journal with what the game had done by then.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ads/recording_networks.hpp"
#include "platform/core/engine.hpp"
#include "rewards/adds_manager.hpp"

namespace menus_test {

class JournalNetworkC : public kb::ads::RecordingNetworkC {
  public:
    std::vector<std::string> calls;
    std::function<std::string()> context;

    void showInterstitial(std::string_view location) override {
        RecordingNetworkC::showInterstitial(location);
        calls.push_back(context ? "shown " + context() : "shown");
    }
};

// Installs the networks and puts a started manager into the engine; both go when it does.
class RecordingAds {
  public:
    explicit RecordingAds(kb::Engine& engine) {
        net.c = c;
        c->ready = true;
        previous = kb::ads::installNetworks(net.networks());
        AddsManager::instance.reset();
        manager = engine.createObject("AddsManager")->addComponent<AddsManager>();
        manager->moreGamesLink = "https://example.com/more";
        manager->PrivacyPolicyLink = "https://example.com/privacy";
    }
    ~RecordingAds() {
        kb::ads::installNetworks(previous);
        AddsManager::instance.reset();
    }
    RecordingAds(const RecordingAds&) = delete;
    RecordingAds& operator=(const RecordingAds&) = delete;

    std::vector<std::string>& calls() { return c->calls; }
    void setContext(std::function<std::string()> f) { c->context = std::move(f); }

    std::shared_ptr<JournalNetworkC> c = std::make_shared<JournalNetworkC>();
    kb::ads::RecordingNetworks net;
    kb::ads::Networks previous;
    AddsManager* manager = nullptr;
};

}  // namespace menus_test
