#pragma once
// Device services: the handset's screen, keys, vibration, links out of the game, quitting and identity.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace kb {

class Engine;

class DeviceServices {
  public:
    DeviceServices();
    virtual ~DeviceServices() = default;
    DeviceServices(const DeviceServices&) = delete;
    DeviceServices& operator=(const DeviceServices&) = delete;

    // Keeps the screen from dimming or sleeping while the game runs; lasts for the process run.
    virtual void setNeverSleep(bool never) = 0;
    virtual bool neverSleep() const = 0;

    virtual void vibrate() = 0;
    // Dots per inch the screen reports; 0 when it does not know.
    virtual float screenDpi() const = 0;

    // Opens the address in the application that handles its scheme, or the browser. Only the schemes
    // the game links to are opened (see isAllowedAddress); anything else is refused with a warning.
    // Says whether the address was handed on.
    virtual bool openUrl(std::string_view address) = 0;
    // Ends the application (through the engine, so the store writes what it holds).
    virtual void quit() = 0;

    virtual std::string packageIdentifier() const = 0;
    virtual std::string versionText() const = 0;
    // Whether an application with this package identifier is installed on the handset.
    virtual bool isAppInstalled(std::string_view package) const = 0;
    // Whether an application is registered for addresses of this scheme ("fb"), so such an address
    // opens in it rather than failing.
    virtual bool hasSchemeHandler(std::string_view /*scheme*/) const { return false; }

    // The back key is input like a tap: the backend presses it at any time, and the press reaches the
    // game at the next frame's input step. It then reads as pressed for that one frame only, so a
    // panel that closes on it cannot close twice. Without a running engine a press has no frame to
    // land in and is dropped.
    void pressBackKey();
    bool backKeyPressed() const;

  private:
    struct BackKey {
        const Engine* engine = nullptr;
        std::int64_t frame = -1;
    };
    // Shared with the posted input, which may run after this device has been replaced.
    std::shared_ptr<BackKey> backKey_;
};

// The device of this process. Until one is installed it is a RecordingDevice, so a test that never
// installs one cannot start a browser or end the run; the application's main() installs a
// DesktopDevice.
DeviceServices& device();
// Installs a device and returns the previous one; installing nothing puts a fresh RecordingDevice back.
std::shared_ptr<DeviceServices> installDevice(std::shared_ptr<DeviceServices> device);

// Why the address may not be opened, or empty when it may: it must be a plain "scheme://host..." address
// of http, https, the store's "market" or the social app's "fb", in printable ASCII without spaces, with
// a host and no user info, and at most kMaxAddressBytes long.
inline constexpr std::size_t kMaxAddressBytes = 2000;
std::string addressRefusal(std::string_view address);
inline bool isAllowedAddress(std::string_view address) {
    return addressRefusal(address).empty();
}

}  // namespace kb
