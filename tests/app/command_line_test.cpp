// The game binary as a player starts it: boot to the menu headless, and refuse bad arguments clearly.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace {

struct Result {
    int status;
    std::string output;
};

Result run(const std::string& args) {
    const std::string cmd = std::string(KB_KERBSIDE_EXE) + " " + args + " 2>&1";
    Result r{0, {}};
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return {-1, "popen failed"};
    char buf[4096];
    while (std::fgets(buf, sizeof buf, p)) r.output += buf;
    const int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

}  // namespace

TEST(CommandLine, HeadlessBootReachesTheMenu) {
    const Result r = run("--headless --frames 240 --seed 7 --data-dir " + std::string(KB_TEST_BINARY_DIR) +
                      "/app-test-data");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("Scene 'Boot' loaded"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("Scene 'Menu' loaded"), std::string::npos) << r.output;
}

TEST(CommandLine, BadArgumentsAreRefusedWithAMessage) {
    for (const char* args : {"--frames 0", "--frames lots", "--no-such-option"}) {
        const Result r = run(args);
        EXPECT_NE(r.status, 0) << args;
        EXPECT_NE(r.output.find("--"), std::string::npos) << args << ": " << r.output;
    }
}
