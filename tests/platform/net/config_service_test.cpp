// The publisher's configuration service: what it answers for each request form, and its pictures.
#include "config_service.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "platform/net/http_client.hpp"
#include "support/local_server.hpp"

namespace {

namespace fs = std::filesystem;

// Fetches through the game's client, for at most five seconds.
std::shared_ptr<kb::net::HttpRequest> fetch(const std::string& url) {
    // The request moves forward only while poll() runs, so this loop stands in for the frame loop.
    // After five seconds the request comes back unfinished, which is why the table test below
    // checks isDone() before it looks at the status.
    auto r = kb::net::http().get(url);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!r->isDone() && std::chrono::steady_clock::now() < end) {
        kb::net::http().poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return r;
}

TEST(ConfigService, ChecksThePasswordTheActionAndTheSheet) {
    // The process id in the folder name keeps test runs at the same moment from sharing files.
    const fs::path dir = fs::temp_directory_path() / ("kerbside-service-" + std::to_string(::getpid()));
    fs::create_directories(dir / "images");
    std::ofstream(dir / "rows.json") << R"([{"bundleIdentifier":"a","Version":"2"}])";
    std::ofstream(dir / "images" / "one.png") << "PNG";
    // Lies one level above the images folder, exactly where a picture path with one ".." in it
    // would land.
    std::ofstream(dir / "secret.txt") << "not served";
    config_server::ServiceOptions o;
    o.rowsFile = (dir / "rows.json").string();
    o.imagesDir = (dir / "images").string();
    o.spreadsheetId = "s1";
    o.worksheetName = "Apps";
    o.password = "pw";
    // The lambda holds the options by reference. They are declared before the server and so are
    // destroyed after it.
    support::LocalServer server([&](httplib::Server& s) { config_server::addRoutes(s, o); });

    struct Case {
        std::string path;
        long status;
        std::string body;
    };
    // A wrong or absent password is answered with status 200 and a JSON string, so a caller has to
    // look at the body to notice the refusal. An unknown action gives 400, while another
    // spreadsheet or sheet gives 404. The climbing path is tried both plain and percent-encoded,
    // because decoding can turn the second into the first.
    const Case cases[] = {
        {"/exec?ssid=s1&sheet=Apps&pass=pw&action=GetData", 200,
         R"([{"bundleIdentifier":"a","Version":"2"}])"},
        {"/exec?ssid=s1&sheet=Apps&pass=nope&action=GetData", 200, "\"Incorrect Password.\""},
        {"/exec?ssid=s1&sheet=Apps&action=GetData", 200, "\"Incorrect Password.\""},
        {"/exec?ssid=s1&sheet=Apps&pass=pw&action=SetData", 400, ""},
        {"/exec?ssid=s2&sheet=Apps&pass=pw&action=GetData", 404, ""},
        {"/exec?ssid=s1&sheet=Other&pass=pw&action=GetData", 404, ""},
        {"/images/one.png", 200, "PNG"},
        {"/images/../secret.txt", 404, ""},
        {"/images/%2e%2e/secret.txt", 404, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        auto r = fetch(server.url(c.path));
        ASSERT_TRUE(r->isDone());
        EXPECT_EQ(r->status(), c.status);
        EXPECT_EQ(r->body(), c.body);
    }

    // The running server has already answered from this file, so the 500 also shows that a later
    // edit is noticed without a restart. The new content is valid JSON, but an object where the
    // rows are an array.
    std::ofstream(dir / "rows.json") << R"({"not": "rows"})";  // a bad edit is refused, not served
    EXPECT_EQ(fetch(server.url("/exec?ssid=s1&sheet=Apps&pass=pw&action=GetData"))->status(), 500);
    fs::remove_all(dir);
}

TEST(ConfigService, EveryAnswerLetsABrowserPageReadIt) {
    const fs::path dir = fs::temp_directory_path() / ("kerbside-cors-" + std::to_string(::getpid()));
    fs::create_directories(dir / "images");
    std::ofstream(dir / "rows.json") << "[]";
    std::ofstream(dir / "images" / "one.png") << "PNG";
    config_server::ServiceOptions o;
    o.rowsFile = (dir / "rows.json").string();
    o.imagesDir = (dir / "images").string();
    o.password = "pw";
    support::LocalServer server([&](httplib::Server& s) { config_server::addRoutes(s, o); });
    // A plain httplib client, because the check needs a response header.
    httplib::Client client("127.0.0.1", server.port());
    // One answer with rows, one password refusal and one picture: a browser hides any response
    // without the header from the page, refusals included.
    for (const char* path :
         {"/exec?ssid=&sheet=&pass=pw&action=GetData", "/exec?pass=wrong", "/images/one.png"}) {
        SCOPED_TRACE(path);
        const auto answer = client.Get(path);
        // The result is false when no response arrived, and reading a header from it would then be
        // invalid.
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->get_header_value("Access-Control-Allow-Origin"), "*");
    }
    fs::remove_all(dir);
}

}  // namespace
