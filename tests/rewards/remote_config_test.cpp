// The remote configuration fetch against the real configuration service on a local port: the row
// choice, the stored keys, the status texts and log lines, and every failure leaving the store alone.
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>

#include "config_service.hpp"
#include "platform/store/prefs.hpp"
#include "prompt_fixture.hpp"
#include "rewards/tarvo_data_connector.hpp"
#include "support/local_server.hpp"

namespace {

// Each test drives a TarvoDataConnector component through real HTTP requests to a server in the
// same process and then compares the stored keys, the status text and the captured log. A case
// puts its answer either in the rows file, which the service behind /exec serves, or in the shared
// raw() record, which /raw serves. The answer must be in place before fetch(), which calls Connect
// and steps frames until the connector is idle again. The rows file, raw() and the store behind
// kb::prefs() outlive a single fetch, so the table test resets them for each case. The last
// fixture swaps in a port that accepts connections and stays silent, to test the time limit.
constexpr const char* kPassword = "s3cret-Pass";
// The process id keeps two runs of the test program at the same time from overwriting each other's
// rows. Tests within one process share the file.
const std::filesystem::path kRowsFile =
    std::filesystem::temp_directory_path() / ("kerbside-rows-" + std::to_string(::getpid()) + ".json");

// What the raw route answers: a status and a body.
struct RawAnswer {
    // The server handles requests on its own threads while the test thread sets the answer, so
    // both sides hold this lock when they touch status or body.
    std::mutex mutex;
    int status = 200;
    std::string body;
};
// A function-local static gives the test and the capture-less route handler the same record, built
// on first use.
RawAnswer& raw() {
    static RawAnswer r;
    return r;
}

void routes(httplib::Server& s) {
    config_server::ServiceOptions o;
    o.rowsFile = kRowsFile.string();
    o.spreadsheetId = "sheet-1";
    o.worksheetName = "Apps";
    o.password = kPassword;
    config_server::addRoutes(s, o);
    s.Get("/raw", [](const httplib::Request&, httplib::Response& res) {
        std::lock_guard lock(raw().mutex);
        res.status = raw().status;
        res.set_content(raw().body, "application/json");
    });
    // The provider announces 200 bytes, sends the 12 of [{"Version": and returns false, which
    // makes httplib drop the connection. The client therefore gets a 200 status but a body shorter
    // than its Content-Length.
    s.Get("/truncated", [](const httplib::Request&, httplib::Response& res) {
        res.set_content_provider(200, "application/json", [](size_t, size_t, httplib::DataSink& sink) {
            sink.write("[{\"Version\":", 12);
            return false;
        });
    });
}

class RemoteConfigTest : public prompts::PromptTest {
  protected:
    // The three keys start with known old values, so a test can tell a key that was left alone
    // from one that was overwritten. The server member is already running when this body asks it
    // for an address, because members are initialised before the constructor body.
    RemoteConfigTest() {
        kb::prefs().setString("MoreGamesLinks", "old-links");
        kb::prefs().setString("MoreGameImageLink", "old-images");
        kb::prefs().setString("Version", "1.0");
        connector = engine.createObject("RemoteConfig")->addComponent<TarvoDataConnector>();
        connector->webServiceUrl = server.url("/exec");
        connector->spreadsheetId = "sheet-1";
        connector->worksheetName = "Apps";
        connector->password = kPassword;
        // A loaded machine may take longer than ten seconds of fast test frames to answer.
        connector->maxWaitTime = 100000.0f;
        // The first frame comes after the fields are filled in, so the component never runs a
        // frame with half of its settings.
        frame();
    }
    // Removing a file that does not exist is no error, so tests that never write rows need no
    // special case.
    ~RemoteConfigTest() override { std::filesystem::remove(kRowsFile); }

    void frame() { frames(1); }
    // The temporary stream is flushed and closed at the end of the statement, so the whole text is
    // on disk before the next request.
    void writeRows(const std::string& text) { std::ofstream(kRowsFile) << text; }
    // Connect only starts the fetch; the answer is taken in by later frames. ASSERT_TRUE returns
    // from this helper alone, so a fetch that never ends is recorded as a failure while the
    // calling test goes on to its own checks.
    void fetch() {
        connector->Connect();
        ASSERT_TRUE(framesUntil([&] { return !connector->updating; }));
    }
    // The fallback text tells a missing key from one stored as an empty string, which the case of
    // a row without a version expects.
    std::string stored(const char* key) { return kb::prefs().getString(key, "<absent>"); }

    support::LocalServer server{routes};
    // Not owned here: the component belongs to the object that the engine created.
    TarvoDataConnector* connector = nullptr;
};

const char* const kTwoApps = R"([
  {"bundleIdentifier": "com.other.game", "MoreGamesLink": "https://a/1,https://a/2",
   "moreGamesImageLink": "https://a/1.png,https://a/2.png", "Version": "3.0"},
  {"bundleIdentifier": "com.kerbside.citybus", "MoreGamesLink": "https://b/1,https://b/2,https://b/3",
   "moreGamesImageLink": "https://b/1.png,https://b/2.png,https://b/3.png", "Version": "1.3"}
])";

// One answer and everything it must leave behind. With /exec the body becomes the rows file and
// status is unused; with another path both go into raw(), though /truncated reads neither.
struct FetchCase {
    const char* name;
    const char* path;        // "/exec" for the service, else a raw route
    std::string body;        // the rows file, or the raw answer
    int status;              // raw answers only
    const char* password;    // what the game sends
    // Matched as a substring, so the elapsed seconds in front of "seconds: HTTP 404" may vary.
    const char* statusText;  // a fragment of currentStatus
    const char* links;       // expected stored values
    const char* images;
    const char* version;
    const char* logged;  // a fragment that must be logged, or ""
};

TEST_F(RemoteConfigTest, AnswersAndWhatTheyStore) {
    // 1,048,576 blanks between two brackets make 1,048,578 bytes. The text is a valid empty array,
    // so nothing but its size can make the fetch fail.
    const std::string overLimit = "[" + std::string(1 << 20, ' ') + "]";
    // The expected values spell out the storing rules. When no identifier matches, the first row
    // is used, hence l, i and 2.0. An empty or refused links text leaves the images alone too,
    // while the version is stored on its own. A missing version is stored as an empty string, but
    // a refused one keeps 1.0: 100 * 1024 digits are the 102400 bytes named in the log. An answer
    // that is not an array of flat rows changes no key.
    const FetchCase cases[] = {
        {"second row matches", "/exec", kTwoApps, 200, kPassword, "Data Successfully Retrieved!",
         "https://b/1,https://b/2,https://b/3", "https://b/1.png,https://b/2.png,https://b/3.png", "1.3",
         "cubdle identifier com.kerbside.citybus"},
        {"no row matches", "/exec",
         R"([{"bundleIdentifier":"x","MoreGamesLink":"l","moreGamesImageLink":"i","Version":"2.0"},
             {"bundleIdentifier":"y","Version":"9"}])",
         200, kPassword, "Data Successfully Retrieved!", "l", "i", "2.0", "version 2.0"},
        {"empty links", "/exec",
         R"([{"bundleIdentifier":"com.kerbside.citybus","MoreGamesLink":"","moreGamesImageLink":"i","Version":"1.4"}])",
         200, kPassword, "Data Successfully Retrieved!", "old-links", "old-images", "1.4", "Lenght count 1"},
        {"row without a version", "/exec", R"([{"bundleIdentifier":"com.kerbside.citybus"}])", 200, kPassword,
         "Data Successfully Retrieved!", "old-links", "old-images", "", "version "},
        {"numbers as texts", "/exec",
         R"([{"bundleIdentifier":"com.kerbside.citybus","MoreGamesLink":7,"moreGamesImageLink":8,"Version":1.5}])",
         200, kPassword, "Data Successfully Retrieved!", "7", "8", "1.5", "version 1.5"},
        {"a version of 100 KB", "/raw",
         R"([{"bundleIdentifier":"com.kerbside.citybus","MoreGamesLink":"l","moreGamesImageLink":"i","Version":")" +
             std::string(100 * 1024, '9') + "\"}]",
         200, kPassword, "Data Successfully Retrieved!", "l", "i", "1.0",
         "\"Version\" refused (102400 bytes, more than the 64 kept); the stored value stays"},
        {"a link with a right-to-left override", "/raw",
         R"([{"bundleIdentifier":"com.kerbside.citybus","MoreGamesLink":"https://a/\u202egnp.exe","moreGamesImageLink":"i","Version":"2.1"}])",
         200, kPassword, "Data Successfully Retrieved!", "old-links", "old-images", "2.1",
         "\"MoreGamesLink\" refused (it holds the control or formatting character U+202E)"},
        {"a version with a control character", "/raw",
         R"([{"bundleIdentifier":"com.kerbside.citybus","Version":"2.0\u001b[2J"}])", 200, kPassword,
         "Data Successfully Retrieved!", "old-links", "old-images", "1.0", "U+001B"},
        {"empty array", "/exec", "[]", 200, kPassword, "Data Successfully Retrieved!", "old-links",
         "old-images", "1.0", "Lenght count 0"},
        {"wrong password", "/exec", kTwoApps, 200, "guess", "Connection error: Incorrect Password.",
         "old-links", "old-images", "1.0", "Connection error: Incorrect Password."},
        {"the words without quotes", "/raw", "Incorrect Password.", 200, kPassword,
         "Data error: could not parse retrieved data as json.", "old-links", "old-images", "1.0",
         "Data error: could not parse retrieved data as json."},
        {"object instead of array", "/raw", R"({"Version":"9"})", 200, kPassword, "Data error", "old-links",
         "old-images", "1.0", ""},
        {"nested arrays", "/raw", R"([[{"Version":"9"}]])", 200, kPassword, "Data error", "old-links",
         "old-images", "1.0", ""},
        {"array in a used member", "/raw", R"([{"bundleIdentifier":"com.kerbside.citybus","Version":["9"]}])",
         200, kPassword, "Data error", "old-links", "old-images", "1.0", ""},
        {"404", "/raw", "", 404, kPassword, "seconds: HTTP 404", "old-links", "old-images", "1.0",
         "Connection error after"},
        {"500", "/raw", "[]", 500, kPassword, "seconds: HTTP 500", "old-links", "old-images", "1.0", ""},
        {"truncated body", "/truncated", "", 200, kPassword, "Connection error after", "old-links",
         "old-images", "1.0", ""},
        {"body over the limit", "/raw", overLimit, 200, kPassword, "larger than the limit", "old-links",
         "old-images", "1.0", ""},
    };
    for (const FetchCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Earlier cases have overwritten these keys, so each case puts the old values back before
        // it runs.
        kb::prefs().setString("MoreGamesLinks", "old-links");
        kb::prefs().setString("MoreGameImageLink", "old-images");
        kb::prefs().setString("Version", "1.0");
        // Without this, a line logged by an earlier case could satisfy this case's check.
        log.clear();
        // The path is a C string; turning it into std::string compares the text and not the
        // pointers.
        if (std::string(c.path) == "/exec") {
            writeRows(c.body);
        } else {
            // The lock ends with this block, before fetch(). Held any longer, it would block the
            // /raw handler, which takes the same mutex, and the answer would never arrive.
            std::lock_guard lock(raw().mutex);
            raw().status = c.status;
            raw().body = c.body;
        }
        connector->webServiceUrl = server.url(c.path);
        connector->password = c.password;
        fetch();
        EXPECT_NE(connector->currentStatus.find(c.statusText), std::string::npos) << connector->currentStatus;
        EXPECT_EQ(stored("MoreGamesLinks"), c.links);
        EXPECT_EQ(stored("MoreGameImageLink"), c.images);
        EXPECT_EQ(stored("Version"), c.version);
        if (*c.logged) {
            EXPECT_TRUE(log.contains(c.logged));
        }
        // Checked after each case, failures included, since error texts are also built around the
        // request.
        for (const auto& line : log.lines())
            EXPECT_EQ(line.text.find(kPassword), std::string::npos) << line.text;
    }
}

// Debug mode logs the request address. The pass parameter must still appear there, but with an
// empty value, and the port is only known at run time, so the expected line is put together here.
TEST_F(RemoteConfigTest, TheRequestAndTheDebugLineLeaveThePasswordOut) {
    writeRows(kTwoApps);
    connector->debugMode = true;
    fetch();
    const std::string port = std::to_string(server.port());
    EXPECT_TRUE(log.contains(kb::LogLevel::Info, "Connecting to webservice on http://127.0.0.1:" + port +
                                                     "/exec?ssid=sheet-1&sheet=Apps&pass=&action=GetData"));
    EXPECT_EQ(connector->currentStatus, "Data Successfully Retrieved!");
    // Both rows are kept, not only the one whose values were stored.
    EXPECT_EQ(connector->ssObjects.size(), 2u);
    for (const auto& line : log.lines()) EXPECT_EQ(line.text.find(kPassword), std::string::npos) << line.text;
}

// In an address, & begins another parameter and # ends the query, so a spreadsheet id of a&pass=x
// would add a second pass value. Such values have to stop Connect itself, before a request exists.
TEST_F(RemoteConfigTest, ValuesThatWouldChangeTheQueryAreRefusedBeforeAnyRequest) {
    struct Case {
        // A pointer to member lets one table put its bad value into any of the connector's four
        // text settings.
        std::string TarvoDataConnector::*field;
        std::string value;
        const char* says;
    };
    const Case cases[] = {
        {&TarvoDataConnector::spreadsheetId, "a&pass=x", "the spreadsheet id is refused: it holds \"&\""},
        {&TarvoDataConnector::worksheetName, "Apps#", "the worksheet name is refused: it holds \"#\""},
        {&TarvoDataConnector::worksheetName, "my apps", "blanks or control characters"},
        {&TarvoDataConnector::password, "p?w", "the password is refused: it holds \"?\""},
        {&TarvoDataConnector::password, "p\nw", "the password is refused: it holds blanks"},
        {&TarvoDataConnector::spreadsheetId, "", "the spreadsheet id is refused: it is empty"},
        {&TarvoDataConnector::webServiceUrl, "http://127.0.0.1/exec?x=1", "web service address is refused"},
        {&TarvoDataConnector::webServiceUrl, "file:///etc/passwd", "only http and https"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // All four settings return to good values first, so the single bad one is the only
        // possible cause of the refusal.
        connector->spreadsheetId = "sheet-1";
        connector->worksheetName = "Apps";
        connector->password = kPassword;
        connector->webServiceUrl = server.url("/exec");
        (*connector).*c.field = c.value;
        log.clear();
        connector->Connect();
        // No frame has run since Connect, so these two checks show that it refused on the spot and
        // did not start the GetData sequence.
        EXPECT_FALSE(connector->updating);
        EXPECT_EQ(connector->runningSequences("GetData"), 0);
        EXPECT_TRUE(log.contains(kb::LogLevel::Error, c.says)) << connector->currentStatus;
        EXPECT_EQ(stored("Version"), "1.0");
    }
}

// The body holds the letter f, the byte 0x7F and then uzz-Pass, which is not the password. Written
// to the log, that byte becomes the four characters \x7f, whose last f joins uzz-Pass to spell it
// out. Masking must therefore work on the escaped text, which gives f\x7*** for the first string
// and *** for the second. readAnswer is called directly, so no server takes part.
TEST_F(RemoteConfigTest, AnEscapedControlCharacterCannotCompleteThePasswordInTheLog) {
    connector->password = "fuzz-Pass";
    connector->readAnswer("[\"f\x7fuzz-Pass\", \"fuzz-Pass\"]", 0.5f);
    for (const auto& line : log.lines())
        EXPECT_EQ(line.text.find("fuzz-Pass"), std::string::npos) << line.text;
    EXPECT_TRUE(log.contains("0.5 : [\"f\\x7***\", \"***\"]"));
}

class SilentServiceTest : public RemoteConfigTest {
  protected:
    // Binding also puts the socket into the listening state, so the system completes the
    // connection although nothing ever accepts it or reads the request.
    SilentServiceTest() {
        // Listens, never answers.
        const int port = silent.bind_to_any_port("127.0.0.1");
        connector->webServiceUrl = "http://127.0.0.1:" + std::to_string(port) + "/exec";
        // The base fixture raised the wait to 100000; a fresh connector supplies the default again
        // without repeating its number here.
        connector->maxWaitTime = TarvoDataConnector().maxWaitTime;  // the default wait
    }
    httplib::Server silent;
};

TEST_F(SilentServiceTest, NoAnswerWithinTheWaitLogsBothTextsAndStoresNothing) {
    connector->Connect();
    // At 64 frames to the second, 638 frames are just under the ten-second wait and the fetch is
    // still open. The two frames further down bring the total to 640, which is ten seconds, and
    // the fetch must end.
    frames(10 * 64 - 2);
    EXPECT_TRUE(connector->updating);
    EXPECT_EQ(connector->currentStatus, "Stablishing Connection... ");
    frames(2);
    EXPECT_FALSE(connector->updating);
    EXPECT_TRUE(log.contains(kb::LogLevel::Info, "Max wait time reached, connection aborted."));
    EXPECT_TRUE(log.contains(kb::LogLevel::Error, "Connection error after10seconds: "));
    EXPECT_EQ(stored("Version"), "1.0");
    EXPECT_EQ(stored("MoreGamesLinks"), "old-links");
}

TEST_F(SilentServiceTest, TheWaitStandsStillWhileTheTimeScaleIsZero) {
    // The wait is counted in scaled game time, so it does not advance while the scale is zero.
    engine.time().setTimeScale(0.0f);
    connector->Connect();
    // 1920 frames would be thirty seconds, three times the wait, if the clock were running.
    frames(64 * 30);
    EXPECT_TRUE(connector->updating);
    EXPECT_EQ(connector->currentStatus, "Stablishing Connection... ");
    engine.time().setTimeScale(1.0f);
    // The whole ten seconds still have to pass after the scale returns to one, plus two frames of
    // margin.
    frames(64 * 10 + 2);
    EXPECT_FALSE(connector->updating);
    EXPECT_TRUE(log.contains("Max wait time reached, connection aborted."));
}

}  // namespace
