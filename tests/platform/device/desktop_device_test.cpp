// The desktop device starts a stand-in opener that records its arguments, so no browser ever opens.
#include "platform/device/desktop_device.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"

namespace fs = std::filesystem;

namespace {

// Runs the desktop device against a small shell script in place of the real opener. Each test gets
// a fresh directory holding the script, and every run of the script leaves one "call." file there.
// A test opens an address, waits with childrenGone until the started process has ended, and only
// then reads the files through calls; reading earlier could miss a run. The plain tests at the end
// need no script and check defaults, quitting and how the opener is chosen.
class DesktopDeviceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::path(::testing::TempDir()) / "kb-device-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so it needs the string's own writable
        // buffer, and pattern then holds the real path.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        opener_ = dir_ / "opener";
        // Each run writes its argument count and arguments, one a line, and publishes them whole.
        std::ofstream(opener_) << "#!/bin/sh\n"
                               << "out='" << dir_.string() << "'\n"
                               << "printf '%s\\n' \"$#\" \"$@\" > \"$out/tmp.$$\"\n"
                               << "mv \"$out/tmp.$$\" \"$out/call.$$\"\n";
        // A newly written file has no execute permission, and the script could not be started
        // without it.
        fs::permissions(opener_, fs::perms::owner_all);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Names the opener in the options, which wins over the KERBSIDE_OPENER variable, so the
    // tester's environment has no effect.
    kb::DesktopDevice makeDevice() {
        kb::DesktopDeviceOptions options;
        options.opener = opener_.string();
        return kb::DesktopDevice(options);
    }

    // Waits until every opener this thread started has finished and been collected: a child that is
    // still listed here is either running or a zombie nobody reaped.
    static bool childrenGone() {
        // The kernel keeps this list per thread, so the call must come from the same thread that
        // called openUrl.
        const std::string path = "/proc/self/task/" + std::to_string(gettid()) + "/children";
        // Waits up to 1000 * 10 ms, about ten seconds, before giving up.
        for (int i = 0; i < 1000; ++i) {
            std::ifstream in(path);
            // An unreadable list counts as failure, so a missing file is not mistaken for having
            // no children.
            if (!in) return false;
            std::string pids;
            std::getline(in, pids);
            if (pids.empty()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    // Gives one entry per finished run: the argument count first, then each argument. Directory
    // order is unspecified, so a test with several runs would have to sort the result.
    std::vector<std::vector<std::string>> calls() const {
        std::vector<std::vector<std::string>> out;
        for (const auto& entry : fs::directory_iterator(dir_)) {
            // Skips the script itself and any "tmp." file that has not been renamed yet.
            if (entry.path().filename().string().rfind("call.", 0) != 0) continue;
            std::ifstream in(entry.path());
            std::vector<std::string> lines;
            for (std::string line; std::getline(in, line);) lines.push_back(line);
            out.push_back(lines);
        }
        return out;
    }

    fs::path dir_;
    fs::path opener_;
};

TEST_F(DesktopDeviceTest, HandsTheAddressToTheOpenerAsOneArgumentWithoutAShell) {
    // Without this list childrenGone can only return false, and the test would fail for a reason
    // unrelated to the device.
    if (!fs::exists("/proc/self/task/" + std::to_string(gettid()) + "/children"))
        GTEST_SKIP() << "this kernel does not list child processes";
    auto dev = makeDevice();
    const std::string marker = (dir_ / "pwned").string();
    // If a shell read any of this, one of the forms (a separator, a substitution, a pipe or a
    // redirection) could create the marker file. ${IFS} stands in for the blank before the file
    // name, since an address with a real space is refused before any opener starts.
    const std::string address = "https://x/?a=1;touch${IFS}" + marker + "&b=$(touch${IFS}" + marker +
                                ")`touch${IFS}" + marker + "`|'\">" + marker;

    kb::LogCapture log;
    EXPECT_FALSE(dev.openUrl("file://" + marker));
    EXPECT_TRUE(dev.openUrl(address));
    ASSERT_TRUE(childrenGone());

    // One entry means the refused file address started nothing, and the count "1" means the other
    // arrived unsplit.
    EXPECT_EQ(calls(), (std::vector<std::vector<std::string>>{{"1", address}}));
    EXPECT_FALSE(fs::exists(marker));
    EXPECT_TRUE(log.contains(kb::LogLevel::Warning, "scheme \"file\""));
    // The single line is the refusal's warning, so a successful opening logs nothing.
    EXPECT_EQ(log.lines().size(), 1u);
}

TEST_F(DesktopDeviceTest, AMissingOpenerIsReportedNotFatal) {
    kb::DesktopDeviceOptions options;
    options.opener = (dir_ / "no-such-opener").string();
    kb::DesktopDevice dev(options);
    kb::LogCapture log;
    // The address itself is acceptable, so the false result comes from the failed start, which
    // openUrl reports to its caller.
    EXPECT_FALSE(dev.openUrl("https://example.com"));
    EXPECT_TRUE(log.contains(kb::LogLevel::Warning, "Could not start the opener"));
}

TEST(DesktopDevice, DefaultsAndQuitThroughTheEngine) {
    kb::DesktopDeviceOptions options;
    options.opener = "/nonexistent/opener";
    options.installedApps = {"com.facebook.katana"};
    kb::DesktopDevice dev(options);
    EXPECT_EQ(dev.packageIdentifier(), "com.kerbside.citybus");
    EXPECT_EQ(dev.versionText(), "1.0");
    EXPECT_FLOAT_EQ(dev.screenDpi(), 160.0f);
    EXPECT_TRUE(dev.isAppInstalled("com.facebook.katana"));
    EXPECT_FALSE(dev.isAppInstalled("com.example.other"));

    dev.quit();  // no engine yet: nothing to ask
    kb::Engine engine;
    // The device was made before the engine and was never handed it, so quit has to look up the
    // running engine at the time of the call.
    dev.quit();
    EXPECT_TRUE(engine.quitRequested());
}

TEST(DesktopDevice, OpenerComesFromTheEnvironmentUnlessGiven) {
    ::setenv("KERBSIDE_OPENER", "/opt/recorder", 1);
    // The variable belongs to the whole process, so it is removed again below, before the PATH
    // checks and later tests.
    EXPECT_EQ(kb::DesktopDevice().opener(), "/opt/recorder");
    kb::DesktopDeviceOptions options;
    options.opener = "/usr/local/bin/opener";
    EXPECT_EQ(kb::DesktopDevice(options).opener(), "/usr/local/bin/opener");
    ::unsetenv("KERBSIDE_OPENER");

    // Otherwise the compiled opener when it is on PATH, the script when not.
    const fs::path bin = fs::temp_directory_path() / "kb-opener-path";
    // A "gio" left by an interrupted run would spoil the first check, which needs an empty
    // directory.
    fs::remove_all(bin);
    fs::create_directories(bin);
    // Copied into a string because changing PATH may invalidate the pointer getenv returned; the
    // copy restores it at the end.
    const std::string savedPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", bin.c_str(), 1);
    EXPECT_EQ(kb::DesktopDevice().opener(), "xdg-open");
    // The file only has to be found on PATH; no address is opened here, so it is not run.
    std::ofstream(bin / "gio") << "#!/bin/sh\n";
    fs::permissions(bin / "gio", fs::perms::owner_all);
    // A new device is made for this check because the choice must reflect the PATH contents after
    // "gio" was added.
    EXPECT_EQ(kb::DesktopDevice().opener(), "gio open");
    ::setenv("PATH", savedPath.c_str(), 1);
    fs::remove_all(bin);
}

}  // namespace
