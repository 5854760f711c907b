/*
 * Records link requests for tests. Each address passes through the shared refusal check first, so
 * it lands in exactly one of two lists.
 */
#include "platform/device/recording_device.hpp"

#include "platform/core/log.hpp"

namespace kb {

bool RecordingDevice::openUrl(std::string_view address) {
    if (const std::string refusal = addressRefusal(address); !refusal.empty()) {
        log::warning(refusal);
        refused_.emplace_back(address);
        return false;
    }
    opened_.emplace_back(address);
    return true;
}

// Searches with the string_view itself: the set's std::less<> ordering needs no temporary string.
bool RecordingDevice::isAppInstalled(std::string_view package) const {
    return installed_.find(package) != installed_.end();
}

void RecordingDevice::setAppInstalled(std::string package, bool installed) {
    if (installed)
        installed_.insert(std::move(package));
    else
        installed_.erase(package);
}

}  // namespace kb
