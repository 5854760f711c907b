#include <cctype>
#include <memory>
#include <string_view>

#include "platform/core/engine.hpp"
#include "platform/net/http_client.hpp"

// What both HTTP backends share (libcurl's on the desktop, fetch's in the browser): the request's
// state changes and the check of an address.

namespace kb::net {

namespace {

bool startsWithNoCase(const std::string& text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

// Polls the process's client at the end of every frame, so a sequence waiting on a request resumes in
// the frame after it finished.
class HttpPoller final : public EngineSystem {
  public:
    void endOfFrame() override { http().poll(); }
};

}  // namespace

void ensureHttpPolled() {
    if (!Engine::exists()) return;
    Engine& e = engine();
    if (!e.system<HttpPoller>()) e.addSystem(std::make_shared<HttpPoller>());
}

void HttpRequest::cancel(std::string reason) {
    if (done_) return;
    cancelRequested_ = true;
    finish(std::move(reason));
}

void HttpRequest::finish(std::string error) {
    done_ = true;
    error_ = std::move(error);
}

std::string fetchRefusal(const std::string& url) {
    for (char c : url) {
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7f) return "the address holds blanks or control characters";
    }
    std::size_t hostStart = 0;
    if (startsWithNoCase(url, "https://")) {
        hostStart = 8;
    } else if (startsWithNoCase(url, "http://")) {
        hostStart = 7;
    } else {
        return "only http and https addresses are fetched";
    }
    if (hostStart >= url.size() || url[hostStart] == '/' || url[hostStart] == '?' || url[hostStart] == '#')
        return "the address has no host";
    return {};
}

}  // namespace kb::net
