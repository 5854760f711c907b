#pragma once
// HTTP GET without blocking a frame: transfers run on one libcurl multi handle that the frame loop polls
// once per frame; a request reports done, an error text and the body.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/sequence.hpp"

namespace kb::net {

struct RequestLimits {
    // Past this many body bytes the transfer stops and fails.
    std::size_t maxBodyBytes = std::size_t{1} << 20;
    long connectTimeoutMs = 5000;
    long totalTimeoutMs = 30000;
};

inline constexpr std::size_t kConfigBodyLimit = std::size_t{1} << 20;
inline constexpr std::size_t kImageBodyLimit = std::size_t{4} << 20;

class HttpRequest final : public AsyncOperation {
  public:
    bool isDone() const override { return done_; }
    // Empty when the transfer ended with a 2xx answer and the whole body.
    const std::string& error() const { return error_; }
    bool failed() const { return done_ && !error_.empty(); }
    const std::string& body() const { return body_; }
    // The HTTP status of the answer, 0 before one arrived.
    long status() const { return status_; }
    // Gives up the transfer; it reads as done with that error.
    void cancel(std::string reason = "cancelled");

  private:
    friend class HttpClient;
    void finish(std::string error);

    bool done_ = false;
    bool cancelRequested_ = false;
    std::string error_;
    std::string body_;
    long status_ = 0;
};

class HttpClient {
  public:
    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Starts a GET; only http and https addresses are fetched (redirects too). A refused address gives
    // a request that is already done with its error. With an engine running, the engine polls.
    std::shared_ptr<HttpRequest> get(const std::string& url, RequestLimits limits = {});
    // Moves every transfer as far as it goes without waiting, and finishes those that ended. A request
    // nobody holds any more, or one cancelled, is dropped.
    void poll();
    std::size_t inFlight() const { return transfers_.size(); }

  private:
    struct Transfer;
    void drop(Transfer& transfer);

    void* multi_ = nullptr;
    std::vector<std::unique_ptr<Transfer>> transfers_;
};

// The client of this process.
HttpClient& http();

// Why the address may not be fetched, or empty when it may: http or https with a host.
std::string fetchRefusal(const std::string& url);

}  // namespace kb::net
