#pragma once
// The device of the desktop build: links go to the system's opener; a desktop has no vibration motor
// and no phone package manager.

#include <sys/types.h>

#include <set>
#include <string>
#include <vector>

#include "platform/device/device.hpp"

namespace kb {

struct DesktopDeviceOptions {
    // The program that opens an address, looked up on PATH unless it holds a "/". Empty means
    // $KERBSIDE_OPENER when set (so a scripted run can record links instead of starting a browser),
    // otherwise "gio open" when gio is on PATH, else xdg-open.
    std::string opener;
    std::string packageIdentifier = "com.kerbside.citybus";
    std::string versionText = "1.0";
    float screenDpi = 160.0f;
    // Packages to report as installed, to try the game's app-present paths on a desktop.
    std::vector<std::string> installedApps;
    // The program asked which application handles a scheme ("query default x-scheme-handler/<scheme>").
    std::string mimeQuery = "xdg-mime";
};

class DesktopDevice : public DeviceServices {
  public:
    DesktopDevice();
    explicit DesktopDevice(DesktopDeviceOptions options);
    ~DesktopDevice() override;

    // The window reads this to keep the screen saver off.
    void setNeverSleep(bool never) override { neverSleep_ = never; }
    bool neverSleep() const override { return neverSleep_; }
    void vibrate() override {}
    float screenDpi() const override { return screenDpi_; }
    // The window reports the display's density once it knows it.
    void setScreenDpi(float dpi) { screenDpi_ = dpi; }

    // Starts the opener with the address as its last argument, without a shell, and does not wait for it.
    bool openUrl(std::string_view address) override;
    void quit() override;

    std::string packageIdentifier() const override { return packageIdentifier_; }
    std::string versionText() const override { return versionText_; }
    bool isAppInstalled(std::string_view package) const override;
    // Asks the desktop's MIME database through mimeQuery, with an argv and a two-second limit.
    bool hasSchemeHandler(std::string_view scheme) const override;

    // The opener's command, words joined by spaces ("gio open").
    const std::string& opener() const { return opener_; }

  private:
    void reapFinished();

    std::vector<std::string> command_;
    std::string opener_;
    std::string packageIdentifier_;
    std::string versionText_;
    float screenDpi_;
    std::set<std::string, std::less<>> installed_;
    std::string mimeQuery_;
    bool neverSleep_ = false;
    // Openers no watcher thread could be started for; reaped whenever the device is next used.
    std::vector<pid_t> unwatched_;
};

}  // namespace kb
