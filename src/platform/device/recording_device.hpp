#pragma once
// A device that only records what the game asked of it, for tests to check.

#include <set>
#include <string>
#include <vector>

#include "platform/device/device.hpp"

namespace kb {

class RecordingDevice : public DeviceServices {
  public:
    void setNeverSleep(bool never) override { neverSleep_ = never; }
    bool neverSleep() const override { return neverSleep_; }

    void vibrate() override { ++vibrations_; }
    int vibrations() const { return vibrations_; }

    float screenDpi() const override { return screenDpi_; }
    void setScreenDpi(float dpi) { screenDpi_ = dpi; }

    // Applies the same allow-list as the real device, with the same warning, and opens nothing.
    bool openUrl(std::string_view address) override;
    // Addresses that were accepted, and those refused, in call order.
    const std::vector<std::string>& openedUrls() const { return opened_; }
    const std::vector<std::string>& refusedUrls() const { return refused_; }

    // Counts the request and leaves the engine running, so a test can look at what happened after.
    void quit() override { ++quits_; }
    int quitCount() const { return quits_; }

    std::string packageIdentifier() const override { return packageIdentifier_; }
    void setPackageIdentifier(std::string id) { packageIdentifier_ = std::move(id); }
    std::string versionText() const override { return versionText_; }
    void setVersionText(std::string version) { versionText_ = std::move(version); }

    bool isAppInstalled(std::string_view package) const override;
    void setAppInstalled(std::string package, bool installed = true);
    bool hasSchemeHandler(std::string_view scheme) const override { return handled_.count(scheme) > 0; }
    void setSchemeHandler(std::string scheme, bool registered = true) {
        if (registered) {
            handled_.insert(std::move(scheme));
        } else {
            handled_.erase(scheme);
        }
    }

  private:
    bool neverSleep_ = false;
    int vibrations_ = 0;
    float screenDpi_ = 160.0f;
    std::vector<std::string> opened_;
    std::vector<std::string> refused_;
    int quits_ = 0;
    std::string packageIdentifier_ = "com.kerbside.citybus";
    std::string versionText_ = "1.0";
    std::set<std::string, std::less<>> installed_;
    std::set<std::string, std::less<>> handled_;
};

}  // namespace kb
