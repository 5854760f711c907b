#pragma once
// Runs part of a test in a forked child, for faults that must not reach the test process (a user
// switch, a mount namespace, a file-size limit). The child's failures print as usual and fail the test.

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

namespace kb::test {

// 0 when the body ran without a failure in the child; 77 when it skipped.
inline int inChild(const std::function<void()>& body) {
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        body();
        std::fflush(nullptr);
        _exit(::testing::Test::HasFailure() ? 1 : ::testing::Test::IsSkipped() ? 77 : 0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Permission faults do not stop root: a root test process gives `dir` to an unprivileged user and
// becomes that user (in the child only). False when that is not possible here.
inline bool becomePlainUser(const std::filesystem::path& dir) {
    if (geteuid() != 0) return true;
    constexpr uid_t kNobody = 65534;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir))
        if (lchown(entry.path().c_str(), kNobody, kNobody) != 0) return false;
    if (chown(dir.c_str(), kNobody, kNobody) != 0) return false;
    return setgroups(0, nullptr) == 0 && setgid(kNobody) == 0 && setuid(kNobody) == 0 && geteuid() == kNobody;
}

}  // namespace kb::test
