// The recording device, the process-wide accessor and the back key's one-frame press.
#include "platform/device/recording_device.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"

namespace {

TEST(DeviceAccessor, StartsAsARecordingDeviceAndInstallReturnsThePrevious) {
    auto* initial = dynamic_cast<kb::RecordingDevice*>(&kb::device());
    ASSERT_NE(initial, nullptr);

    auto mine = std::make_shared<kb::RecordingDevice>();
    auto previous = kb::installDevice(mine);
    EXPECT_EQ(previous.get(), initial);
    EXPECT_EQ(&kb::device(), mine.get());

    EXPECT_EQ(kb::installDevice(nullptr).get(), mine.get());
    EXPECT_NE(dynamic_cast<kb::RecordingDevice*>(&kb::device()), nullptr);
    EXPECT_NE(&kb::device(), mine.get());
    kb::installDevice(previous);
}

TEST(RecordingDevice, RecordsWhatTheGameAskedFor) {
    kb::RecordingDevice dev;
    EXPECT_EQ(dev.packageIdentifier(), "com.kerbside.citybus");
    EXPECT_EQ(dev.versionText(), "1.0");
    EXPECT_FLOAT_EQ(dev.screenDpi(), 160.0f);
    EXPECT_FALSE(dev.isAppInstalled("com.facebook.katana"));

    kb::LogCapture log;
    dev.setNeverSleep(true);
    dev.vibrate();
    dev.vibrate();
    EXPECT_TRUE(dev.openUrl("fb://page/42"));
    EXPECT_FALSE(dev.openUrl("file:///etc/passwd"));
    EXPECT_TRUE(dev.openUrl("market://details?id=com.kerbside.citybus"));
    dev.quit();

    EXPECT_TRUE(dev.neverSleep());
    EXPECT_EQ(dev.vibrations(), 2);
    EXPECT_EQ(dev.openedUrls(),
              (std::vector<std::string>{"fb://page/42", "market://details?id=com.kerbside.citybus"}));
    EXPECT_EQ(dev.refusedUrls(), (std::vector<std::string>{"file:///etc/passwd"}));
    EXPECT_TRUE(log.contains(kb::LogLevel::Warning, "scheme \"file\""));
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(dev.quitCount(), 1);

    dev.setPackageIdentifier("com.example.other");
    dev.setVersionText("2.3");
    dev.setScreenDpi(480.0f);
    dev.setAppInstalled("com.facebook.katana");
    EXPECT_EQ(dev.packageIdentifier(), "com.example.other");
    EXPECT_EQ(dev.versionText(), "2.3");
    EXPECT_FLOAT_EQ(dev.screenDpi(), 480.0f);
    EXPECT_TRUE(dev.isAppInstalled("com.facebook.katana"));
    dev.setAppInstalled("com.facebook.katana", false);
    EXPECT_FALSE(dev.isAppInstalled("com.facebook.katana"));
}

// Notes every frame in which it saw the back key, from its per-frame and late calls.
class BackKeyWatcher : public kb::Component {
  public:
    std::vector<std::int64_t> seen;
    std::vector<std::int64_t> seenLate;
    bool pressDuringFrame = false;

  protected:
    void onFrame() override {
        if (kb::device().backKeyPressed()) seen.push_back(engine().time().frameCount());
        if (pressDuringFrame) {
            pressDuringFrame = false;
            kb::device().pressBackKey();
        }
    }
    void onLateFrame() override {
        if (kb::device().backKeyPressed()) seenLate.push_back(engine().time().frameCount());
    }
};

TEST(BackKey, APressReadsAsPressedForExactlyOneFrame) {
    auto dev = std::make_shared<kb::RecordingDevice>();
    auto previous = kb::installDevice(dev);
    {
        kb::Engine engine;
        auto* watcher = engine.createObject("watcher")->addComponent<BackKeyWatcher>();
        engine.runFrames(2);

        // Pressed between frames, as the window delivers it: the next frame sees it, all through.
        dev->pressBackKey();
        dev->pressBackKey();  // a second press before the frame is still one press
        EXPECT_FALSE(dev->backKeyPressed());
        engine.runFrames(3);
        EXPECT_EQ(watcher->seen, (std::vector<std::int64_t>{3}));
        EXPECT_EQ(watcher->seenLate, (std::vector<std::int64_t>{3}));

        // Pressed after the frame's input step: it belongs to the next frame, not this one's rest.
        watcher->pressDuringFrame = true;
        engine.runFrames(3);
        EXPECT_EQ(watcher->seen, (std::vector<std::int64_t>{3, 7}));
        EXPECT_EQ(watcher->seenLate, (std::vector<std::int64_t>{3, 7}));

        // A press on a device that has since been replaced does not reach the game.
        dev->pressBackKey();
        auto other = std::make_shared<kb::RecordingDevice>();
        kb::installDevice(other);
        engine.runFrames(1);
        EXPECT_EQ(watcher->seen, (std::vector<std::int64_t>{3, 7}));
    }
    // Without an engine there is no frame for a press to land in.
    dev->pressBackKey();
    EXPECT_FALSE(dev->backKeyPressed());
    kb::installDevice(previous);
}

}  // namespace
