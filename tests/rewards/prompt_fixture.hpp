#pragma once
// An engine with an in-memory store, a recording device and a known build configuration, for the
// prompts and the remote configuration.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/device/recording_device.hpp"
#include "platform/store/memory_prefs.hpp"
#include "state/build_config.hpp"

namespace prompts {

inline constexpr double kFrame = 1.0 / 64.0;

class PromptTest : public ::testing::Test {
  protected:
    PromptTest() {
        kb::installPrefs(store);
        kb::installDevice(device);
        state::BuildConfig c;
        c.packageId = "com.kerbside.citybus";
        c.version = "1.2";
        c.moreGamesLink = "https://kerbside.example/more";
        c.facebookLink = "kerbside.page";
        c.privacyPolicyLink = "https://kerbside.example/privacy";
        c.storeAddress = "https://store.kerbside.example";
        c.socialPageId = "kerbside.own";
        state::setBuildConfig(c);
    }
    ~PromptTest() override {
        state::setBuildConfig(state::loadBuildConfig(state::buildConfigPath()));
        kb::installDevice(nullptr);
        kb::installPrefs(nullptr);
    }

    void frames(int n) { engine.runFrames(n, kFrame); }
    // Frames with a short real pause each, so a local server has time to answer, until `done` holds
    // or ten seconds of real time pass.
    bool framesUntil(const std::function<bool()>& done) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            engine.frame(kFrame);
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        return true;
    }

    kb::LogCapture log;
    std::shared_ptr<kb::MemoryPrefs> store = std::make_shared<kb::MemoryPrefs>();
    std::shared_ptr<kb::RecordingDevice> device = std::make_shared<kb::RecordingDevice>();
    kb::Engine engine;
};

}  // namespace prompts
