#include "platform/device/web_device.hpp"

#include <emscripten.h>

#include <string>

#include "platform/core/log.hpp"

namespace kb {

namespace {

// With noopener the browser hands back no window even when it opened one, so there is nothing to check.
// clang-format off
EM_JS(void, kb_open_tab, (const char* address), {
    window.open(UTF8ToString(address), "_blank", "noopener,noreferrer");
});
// clang-format on

bool isWebAddress(std::string_view address) {
    return address.starts_with("http://") || address.starts_with("https://");
}

}  // namespace

bool WebDevice::openUrl(std::string_view address) {
    if (const std::string refusal = addressRefusal(address); !refusal.empty()) {
        log::warning(refusal);
        return false;
    }
    const std::string text(address);
    if (!isWebAddress(address)) {
        log::warning("No application in the browser opens " + text);
        return false;
    }
    kb_open_tab(text.c_str());
    return true;
}

}  // namespace kb
