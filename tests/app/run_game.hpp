#pragma once
// Runs the game binary with arguments, as a player's shell would, and collects its exit status and
// everything it printed.

#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace app_test {

struct Result {
    int status;
    std::string output;
};

inline Result runGame(const std::string& args, const std::string& prefix = "") {
    const std::string cmd = prefix + std::string(KB_KERBSIDE_EXE) + " " + args + " 2>&1";
    Result r{0, {}};
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return {-1, "popen failed"};
    char buf[4096];
    while (std::fgets(buf, sizeof buf, p)) r.output += buf;
    const int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

}  // namespace app_test
