#pragma once
// The device of the browser build: links open in a new tab of the browser, and the rest is as on the
// desktop (no vibration motor the game uses, no phone package manager, no scheme handlers).

#include "platform/device/desktop_device.hpp"

namespace kb {

class WebDevice final : public DesktopDevice {
  public:
    WebDevice() = default;
    explicit WebDevice(DesktopDeviceOptions options) : DesktopDevice(std::move(options)) {}

    // Opens an http or https address in a new tab; other schemes have no handler in a page.
    bool openUrl(std::string_view address) override;
    bool hasSchemeHandler(std::string_view /*scheme*/) const override { return false; }
};

}  // namespace kb
