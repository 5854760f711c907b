// The desktop's app-present check: the MIME database is asked, with an argv, which application handles
// the social app's address scheme.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/device/desktop_device.hpp"

namespace {

namespace fs = std::filesystem;

// Runs DesktopDevice::hasSchemeHandler against a shell script written for each test. The script
// first records its arguments and then does what the test's body says, so both the question asked
// and the reading of output, exit status and delay can be checked. The directory carries the
// process id and is removed with the fixture.
class SchemeHandlerTest : public ::testing::Test {
  protected:
    SchemeHandlerTest() { fs::create_directories(dir); }
    ~SchemeHandlerTest() override { fs::remove_all(dir); }

    // A stand-in for the MIME query program that records its arguments.
    kb::DesktopDevice deviceWith(const std::string& body) {
        const fs::path script = dir / "mime-query";
        // Each argument is followed by a bar, so args() shows where one ends. The temporary stream
        // closes here, before the script is run.
        std::ofstream(script) << "#!/bin/sh\nprintf '%s|' \"$@\" > " << (dir / "args").string() << "\n"
                              << body;
        fs::permissions(script, fs::perms::owner_all);
        kb::DesktopDeviceOptions o;
        o.mimeQuery = script.string();
        o.opener = "true";
        return kb::DesktopDevice(o);
    }
    std::string args() {
        std::ifstream in(dir / "args");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    fs::path dir = fs::temp_directory_path() / ("kerbside-mime-" + std::to_string(::getpid()));
};

TEST_F(SchemeHandlerTest, AHandlerNamedByTheDesktopCounts) {
    // Only the fb scheme gets a name printed; both questions exit with 0.
    kb::DesktopDevice d = deviceWith("[ \"$3\" = x-scheme-handler/fb ] && echo social-app.desktop\nexit 0\n");
    EXPECT_TRUE(d.hasSchemeHandler("fb"));
    EXPECT_EQ(args(), "query|default|x-scheme-handler/fb|");
    EXPECT_FALSE(d.hasSchemeHandler("market"));  // empty answer
}

TEST_F(SchemeHandlerTest, FailuresAndOddSchemesCountAsNoHandler) {
    // A failing exit status outweighs the printed name.
    EXPECT_FALSE(deviceWith("echo x.desktop\nexit 3\n").hasSchemeHandler("fb"));
    EXPECT_FALSE(deviceWith("exit 0\n").hasSchemeHandler("fb; rm -rf /"));
    kb::DesktopDeviceOptions missing;
    missing.mimeQuery = (dir / "no-such-program").string();
    EXPECT_FALSE(kb::DesktopDevice(missing).hasSchemeHandler("fb"));
}

TEST_F(SchemeHandlerTest, AHungQueryIsGivenUpAfterTwoSeconds) {
    // exec replaces the shell, so the sleep is the started process itself.
    kb::DesktopDevice d = deviceWith("exec sleep 30\n");
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(d.hasSchemeHandler("fb"));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

}  // namespace
