// The HTTP client against a real local server: bodies, statuses, limits, refused addresses, and the
// frame loop polling it.
#include "platform/net/http_client.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "platform/core/engine.hpp"
#include "support/local_server.hpp"

namespace {

using kb::net::http;

// Polls until the request is done, as frames would, for at most five seconds of real time.
bool pollUntilDone(const kb::net::HttpRequest& r) {
    // The steady clock is immune to changes of the system time. When the deadline passes the
    // result is false, so the callers' ASSERT_TRUE stops the test before it reads an unfinished
    // request.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!r.isDone() && std::chrono::steady_clock::now() < end) {
        http().poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return r.isDone();
}

void routes(httplib::Server& s) {
    s.Get("/ok",
          [](const httplib::Request&, httplib::Response& res) { res.set_content("hello", "text/plain"); });
    s.Get("/missing", [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
    s.Get("/broken", [](const httplib::Request&, httplib::Response& res) {
        res.status = 500;
        res.set_content("oops", "text/plain");
    });
    // 2000 bytes sent with a known length. The table asks for it twice, once with a limit below
    // that size and once with a limit equal to it.
    s.Get("/big", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(std::string(2000, 'x'), "text/plain");
    });
    // Chunked, so the size is not known up front and only the running count can stop it.
    s.Get("/big-chunked", [](const httplib::Request&, httplib::Response& res) {
        // Four blocks of 500 bytes make 2000 in total, so a limit of 1000 is passed while the
        // third block is coming in. done() ends the chunked body properly, which leaves the limit
        // as the only reason to fail.
        res.set_chunked_content_provider("text/plain", [](size_t, httplib::DataSink& sink) {
            const std::string block(500, 'y');
            for (int i = 0; i < 4; ++i) sink.write(block.data(), block.size());
            sink.done();
            return true;
        });
    });
    // Promises 100 bytes, sends 10 and closes.
    s.Get("/truncated", [](const httplib::Request&, httplib::Response& res) {
        // Returning false makes httplib give up on the response, so the connection closes with 90
        // of the promised bytes still owed.
        res.set_content_provider(100, "text/plain", [](size_t, size_t, httplib::DataSink& sink) {
            sink.write("0123456789", 10);
            return false;
        });
    });
    // The first address is plain HTTP and passes the check made on the requested URL, so the
    // redirect target has to be refused separately, while the transfer is running.
    s.Get("/redirect-out",
          [](const httplib::Request&, httplib::Response& res) { res.set_redirect("file:///etc/passwd"); });
}

TEST(HttpClient, AnswersAndFailuresOfARealServer) {
    support::LocalServer server(routes);
    struct Case {
        std::string path;
        std::size_t limit;
        std::string body;
        std::string error;  // a fragment; empty for success
    };
    // The limit is inclusive: 2000 bytes pass with a limit of 2000. The error fragments are
    // matched as substrings, so the wording around them may change but these words may not.
    const Case cases[] = {
        {"/ok", 1000, "hello", ""},
        {"/missing", 1000, "", "HTTP 404"},
        {"/broken", 1000, "", "HTTP 500"},
        {"/big", 1000, "", "larger than the limit of 1000 bytes"},
        {"/big-chunked", 1000, "", "larger than the limit of 1000 bytes"},
        {"/big", 2000, std::string(2000, 'x'), ""},
        {"/truncated", 1000, "", "transfer closed"},
        {"/redirect-out", 1000, "", "Protocol"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        kb::net::RequestLimits limits;
        limits.maxBodyBytes = c.limit;
        auto r = http().get(server.url(c.path), limits);
        ASSERT_TRUE(pollUntilDone(*r));
        // A failed request is expected to have an empty body: neither the "oops" of the 500 answer
        // nor the ten bytes of the truncated one may reach the caller.
        EXPECT_EQ(r->body(), c.body);
        if (c.error.empty()) {
            EXPECT_EQ(r->error(), "");
        } else {
            EXPECT_NE(r->error().find(c.error), std::string::npos) << r->error();
        }
    }
    // Finished requests no longer count as in flight, even though some of them ended in an error.
    EXPECT_EQ(http().inFlight(), 0u);
}

TEST(HttpClient, OnlyHttpAndHttpsAddressesAreFetched) {
    // Other schemes, an empty host, no scheme at all, a space in the host and a line break in the
    // path.
    for (const char* url : {"file:///etc/passwd", "ftp://127.0.0.1/x", "gopher://x", "http://", "https:///x",
                            "127.0.0.1/x", "http://a b/", "http://x/\n"}) {
        SCOPED_TRACE(url);
        auto r = http().get(url);
        // Checked without any poll(): a refused address gives a request that is already finished
        // and never counts as in flight.
        EXPECT_TRUE(r->isDone());
        EXPECT_NE(r->error().find("Refused to fetch"), std::string::npos) << r->error();
    }
    EXPECT_EQ(http().inFlight(), 0u);
}

TEST(HttpClient, NothingAnswersWithinTheConnectTimeout) {
    // A socket that listens but never accepts or answers.
    httplib::Server silent;
    // Binding without starting the accept loop is enough for the system to complete the TCP
    // handshake by itself. The connection can therefore succeed, and it is the total limit of 200
    // ms that has to end the wait.
    const int port = silent.bind_to_any_port("127.0.0.1");
    kb::net::RequestLimits limits;
    limits.totalTimeoutMs = 200;
    auto r = http().get("http://127.0.0.1:" + std::to_string(port) + "/", limits);
    ASSERT_TRUE(pollUntilDone(*r));
    // Leaves out the first letter so that both "Timed out" and "timed out" match.
    EXPECT_NE(r->error().find("imed out"), std::string::npos) << r->error();
}

TEST(HttpClient, ARequestNobodyHoldsIsDropped) {
    httplib::Server silent;
    const int port = silent.bind_to_any_port("127.0.0.1");
    auto r = http().get("http://127.0.0.1:" + std::to_string(port) + "/");
    auto cancelled = http().get("http://127.0.0.1:" + std::to_string(port) + "/");
    EXPECT_EQ(http().inFlight(), 2u);
    // Gives up the only handle the test holds. Nothing tells the client directly; the count is
    // checked only after the next poll().
    r.reset();
    // Unlike dropping the handle, cancelling takes effect at once: the request is done and carries
    // its error before any poll().
    cancelled->cancel();
    EXPECT_TRUE(cancelled->isDone());
    EXPECT_EQ(cancelled->error(), "cancelled");
    http().poll();
    EXPECT_EQ(http().inFlight(), 0u);
}

TEST(HttpClient, TheFrameLoopPollsWhileAnEngineRuns) {
    support::LocalServer server(routes);
    kb::Engine engine;
    auto r = http().get(server.url("/ok"));
    // No poll() is called here, so the request can finish only if the engine's own frames drive
    // the client. The short sleep in the condition gives the server's thread real time to answer
    // between frames.
    const bool done = engine.runUntil(
        [&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return r->isDone();
        },
        5.0);
    ASSERT_TRUE(done);
    EXPECT_EQ(r->body(), "hello");
}

}  // namespace
