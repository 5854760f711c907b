#include "platform/device/device.hpp"

#include <algorithm>
#include <array>
#include <cctype>

#include "platform/core/engine.hpp"
#include "platform/device/recording_device.hpp"

namespace kb {

namespace {

std::shared_ptr<DeviceServices>& current() {
    static std::shared_ptr<DeviceServices> installed = std::make_shared<RecordingDevice>();
    return installed;
}

bool isSchemeChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
}

std::string lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// The schemes of the game's outbound links: web pages, the store page and the social app's page.
constexpr std::array<std::string_view, 4> kAllowedSchemes{"http", "https", "market", "fb"};

}  // namespace

DeviceServices& device() {
    return *current();
}

std::shared_ptr<DeviceServices> installDevice(std::shared_ptr<DeviceServices> device) {
    auto old = current();
    current() = device ? std::move(device) : std::make_shared<RecordingDevice>();
    return old;
}

std::string addressRefusal(std::string_view address) {
    if (address.empty()) return "Refused to open an empty address";
    if (address.size() > kMaxAddressBytes)
        return "Refused to open an address of " + std::to_string(address.size()) + " bytes (at most " +
               std::to_string(kMaxAddressBytes) + ")";
    // The opener gets the address as one argument either way; a space or a line break in one of the
    // game's links means a broken configuration, not a page to show.
    for (char c : address) {
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7f) return "Refused to open an address with spaces or control characters";
        // The game's links are plain ASCII; other bytes (or broken UTF-8) would reach the opener as a
        // different address than the one the log shows.
        if (u >= 0x80) return "Refused to open an address with bytes outside ASCII";
    }
    const std::size_t colon = address.find(':');
    const std::string_view scheme = address.substr(0, colon == std::string_view::npos ? 0 : colon);
    // A scheme starts with a letter, which also keeps an address from being read as an option ("-x").
    if (scheme.empty() || !std::isalpha(static_cast<unsigned char>(scheme.front())) ||
        !std::all_of(scheme.begin(), scheme.end(), isSchemeChar))
        return "Refused to open an address without a scheme";
    const std::string name = lower(scheme);
    if (std::find(kAllowedSchemes.begin(), kAllowedSchemes.end(), name) == kAllowedSchemes.end())
        return "Refused to open an address with the scheme \"" + name + "\"";
    const std::string_view rest = address.substr(colon + 1);
    if (rest.size() <= 2 || rest.substr(0, 2) != "//")
        return "Refused to open an incomplete address with the scheme \"" + name + "\"";
    const std::string_view authority = rest.substr(2, rest.find_first_of("/?#", 2) - 2);
    if (authority.empty()) return "Refused to open an address without a host";
    // "http://trusted@elsewhere/" shows one host and goes to another.
    if (authority.find('@') != std::string_view::npos) return "Refused to open an address with user info";
    return {};
}

DeviceServices::DeviceServices() : backKey_(std::make_shared<BackKey>()) {}

void DeviceServices::pressBackKey() {
    if (!Engine::exists()) return;
    engine().postInput([key = backKey_] {
        Engine& e = engine();
        key->engine = &e;
        key->frame = e.time().frameCount();
    });
}

bool DeviceServices::backKeyPressed() const {
    if (!Engine::exists()) return false;
    const Engine& e = engine();
    return backKey_->engine == &e && backKey_->frame == e.time().frameCount();
}

}  // namespace kb
