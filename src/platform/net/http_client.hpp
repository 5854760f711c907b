#pragma once
// HTTP GET without blocking a frame: transfers run on one libcurl multi handle on a network thread, and
// the frame loop polls once per frame for those that finished; a request reports done, an error text and
// the body, and changes only inside that poll.

#include <cstddef>
#include <cstdint>
#include <functional>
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
    // What the request's body work made of the body, or none.
    const std::shared_ptr<void>& product() const { return product_; }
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
    std::shared_ptr<void> product_;
};

// Work on a successful answer's body, done on the network thread before the request reports done
// (decoding a picture, parsing a document); it returns its product, or sets `error` to fail the
// request. It may take the body (a picture's bytes are not needed once decoded).
using BodyWork = std::function<std::shared_ptr<void>(std::string& body, std::string& error)>;

class HttpClient {
  public:
    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Starts a GET; only http and https addresses are fetched (redirects too). A refused address gives
    // a request that is already done with its error. With an engine running, the engine polls.
    // With `work`, the request also carries what the work made of the body.
    std::shared_ptr<HttpRequest> get(const std::string& url, RequestLimits limits = {}, BodyWork work = {});
    // Hands over the transfers that ended since the last poll, without waiting. A request nobody holds
    // any more, or one cancelled, is given up.
    void poll();
    // Requests started and not yet handed over.
    std::size_t inFlight() const { return live_.size(); }
    // Starts the network thread now rather than with the first request: starting a thread can take
    // longer than a frame, so a scene that will fetch starts it while it is built. Says whether it runs.
    bool start();
    // Ends the network thread and its transfers; later requests start it again.
    void shutdown();

  private:
    struct Shared;
    struct Live {
        std::uint64_t id;
        std::shared_ptr<HttpRequest> request;
    };
    std::shared_ptr<Shared> shared_;
    std::vector<Live> live_;
    std::uint64_t nextId_ = 1;
};

// The client of this process.
HttpClient& http();
// Adds the end-of-frame poll of http() to the running engine, once (both backends call it per request).
void ensureHttpPolled();

// Why the address may not be fetched, or empty when it may: http or https with a host.
std::string fetchRefusal(const std::string& url);

}  // namespace kb::net
