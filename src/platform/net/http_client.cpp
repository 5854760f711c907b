#include "platform/net/http_client.hpp"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>

#include "platform/core/engine.hpp"

namespace kb::net {

namespace {

// Polls the process's client at the end of every frame, so a sequence waiting on a request resumes in
// the frame after it finished.
class HttpPoller final : public EngineSystem {
  public:
    void endOfFrame() override { http().poll(); }
};

void ensurePolled() {
    if (!Engine::exists()) return;
    Engine& e = engine();
    if (!e.system<HttpPoller>()) e.addSystem(std::make_shared<HttpPoller>());
}

bool startsWithNoCase(const std::string& text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

}  // namespace

struct HttpClient::Transfer {
    CURL* easy = nullptr;
    std::shared_ptr<HttpRequest> request;
    std::size_t limit = 0;
    bool overLimit = false;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    static std::size_t write(char* data, std::size_t size, std::size_t count, void* user) {
        auto* t = static_cast<Transfer*>(user);
        const std::size_t n = size * count;
        std::string& body = t->request->body_;
        if (body.size() + n > t->limit) {
            t->overLimit = true;
            return 0;  // stops the transfer with a write error
        }
        body.append(data, n);
        return n;
    }
};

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

HttpClient::HttpClient() {
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    (void)initialised;
    multi_ = curl_multi_init();
}

HttpClient::~HttpClient() {
    for (auto& t : transfers_) {
        curl_multi_remove_handle(multi_, t->easy);
        curl_easy_cleanup(t->easy);
    }
    curl_multi_cleanup(multi_);
}

std::shared_ptr<HttpRequest> HttpClient::get(const std::string& url, RequestLimits limits) {
    auto request = std::make_shared<HttpRequest>();
    if (const std::string refusal = fetchRefusal(url); !refusal.empty()) {
        request->finish("Refused to fetch: " + refusal);
        return request;
    }
    auto t = std::make_unique<Transfer>();
    t->request = request;
    t->limit = limits.maxBodyBytes;
    t->easy = curl_easy_init();
    if (!t->easy || !multi_) {
        request->finish("could not start a transfer");
        if (t->easy) curl_easy_cleanup(t->easy);
        return request;
    }
    CURL* e = t->easy;
    curl_easy_setopt(e, CURLOPT_URL, url.c_str());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, limits.connectTimeoutMs);
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, limits.totalTimeoutMs);
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBodyBytes));
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Transfer::write);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorBuffer);
    curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
    if (curl_multi_add_handle(multi_, e) != CURLM_OK) {
        request->finish("could not start a transfer");
        curl_easy_cleanup(e);
        return request;
    }
    transfers_.push_back(std::move(t));
    ensurePolled();
    return request;
}

void HttpClient::drop(Transfer& t) {
    curl_multi_remove_handle(multi_, t.easy);
    curl_easy_cleanup(t.easy);
    t.easy = nullptr;
}

void HttpClient::poll() {
    if (transfers_.empty()) return;
    // Requests nobody waits for any more go first, so they cost nothing further.
    for (auto& t : transfers_)
        if (t->request->cancelRequested_ || t->request.use_count() == 1) drop(*t);
    std::erase_if(transfers_, [](const auto& t) { return t->easy == nullptr; });
    if (transfers_.empty()) return;

    int running = 0;
    curl_multi_perform(multi_, &running);
    int queued = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi_, &queued)) {
        if (msg->msg != CURLMSG_DONE) continue;
        Transfer* t = nullptr;
        curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&t));
        if (!t) continue;
        const CURLcode code = msg->data.result;
        long status = 0;
        curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &status);
        HttpRequest& r = *t->request;
        r.status_ = status;
        std::string error;
        if (t->overLimit || code == CURLE_FILESIZE_EXCEEDED) {
            error = "the answer is larger than the limit of " + std::to_string(t->limit) + " bytes";
        } else if (code != CURLE_OK) {
            error = t->errorBuffer[0] ? std::string(t->errorBuffer) : std::string(curl_easy_strerror(code));
        } else if (status < 200 || status >= 300) {
            error = "HTTP " + std::to_string(status);
        }
        if (!error.empty()) r.body_.clear();
        r.finish(std::move(error));
        drop(*t);
    }
    std::erase_if(transfers_, [](const auto& t) { return t->easy == nullptr; });
}

HttpClient& http() {
    static HttpClient* client = new HttpClient();  // lives for the process; transfers end with it
    return *client;
}

}  // namespace kb::net
