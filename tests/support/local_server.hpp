#pragma once
// A real HTTP server on 127.0.0.1 and a free port, for tests of the game's network code.

#include <httplib.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

namespace support {

class LocalServer {
  public:
    // `routes` adds the handlers before the server starts listening.
    explicit LocalServer(const std::function<void(httplib::Server&)>& routes) {
        // A short keep-alive, or stopping waits for idle connections to time out.
        server_.set_keep_alive_max_count(1);
        server_.set_keep_alive_timeout(1);
        routes(server_);
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }
    ~LocalServer() {
        // stop() before the loop runs would leave the loop running.
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        server_.stop();
        thread_.join();
    }
    LocalServer(const LocalServer&) = delete;
    LocalServer& operator=(const LocalServer&) = delete;

    int port() const { return port_; }
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

  private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
};

}  // namespace support
