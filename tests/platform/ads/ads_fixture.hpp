/*
 * Gives each test a full advertising setup whose outside parts only record or imitate, and takes
 * it down afterwards. The constructor swaps in the store, device and networks before it creates
 * the manager, so the manager meets only these. The destructor puts the former networks back and
 * clears the device, the store and the manager's shared instance, so that nothing reaches the next
 * test.
 */
#pragma once
// An engine with recording ad networks, an in-memory store and a started advertising manager.

#include <gtest/gtest.h>

#include <memory>

#include "platform/ads/recording_networks.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/device/device.hpp"
#include "platform/device/recording_device.hpp"
#include "platform/store/memory_prefs.hpp"
#include "rewards/adds_manager.hpp"
#include "state/game_data.hpp"

namespace adstest {

class AdsFixture : public ::testing::Test {
  protected:
    AdsFixture() {
        kb::installPrefs(store);
        kb::installDevice(device);
        previous = kb::ads::installNetworks(net.networks());
        AddsManager::instance.reset();
        kb::GameObject* o = engine.createObject("AddsManager");
        manager = o->addComponent<AddsManager>();
        manager->BannerID = "banner-1";
        manager->InterstitialID = "inter-1";
        manager->TarvoID = "game-1";
        manager->appId = "app-1";
        // The IDs have to be set before this frame, which starts the manager.
        engine.frame(1.0 / 64.0);
    }
    ~AdsFixture() override {
        kb::ads::installNetworks(previous);
        kb::installDevice(nullptr);
        kb::installPrefs(nullptr);
        AddsManager::instance.reset();
    }

    void allReady(bool a, bool b, bool c) {
        // Touches only the newest interstitial of network A, so call it again after another is
        // created.
        net.a->latest()->loaded = a;
        net.b->defaultReady = b;
        net.c->ready = c;
    }

    std::shared_ptr<kb::MemoryPrefs> store = std::make_shared<kb::MemoryPrefs>();
    std::shared_ptr<kb::RecordingDevice> device = std::make_shared<kb::RecordingDevice>();
    kb::ads::RecordingNetworks net;
    kb::ads::Networks previous;
    kb::Engine engine;
    AddsManager* manager = nullptr;
    kb::LogCapture log;
};

}  // namespace adstest
