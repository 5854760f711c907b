/*
 * Takes an exclusive flock on a file in the data folder when constructed, and holds it by keeping
 * the descriptor open. The outcome is fixed there; allowsStart() only turns it into a log line and
 * an answer.
 */
#include "platform/store/instance_lock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/core/log.hpp"

namespace kb {

InstanceLock::InstanceLock(const std::filesystem::path& dataDir) : dir_(dataDir) {
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    const auto file = dataDir / kFileName;
    // Without O_CLOEXEC a program started by the game could inherit the descriptor and keep the
    // lock past the game's end.
    fd_ = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd_ < 0) {
        error_ = "cannot open '" + file.string() + "': " + std::strerror(errno);
        return;
    }
    if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
        state_ = State::Held;
        return;
    }
    // close() may overwrite errno, which still decides the state below.
    const int err = errno;
    ::close(fd_);
    fd_ = -1;
    if (err == EWOULDBLOCK) {
        state_ = State::HeldByOther;
    } else {
        error_ = "cannot lock '" + file.string() + "': " + std::strerror(err);
    }
}

bool InstanceLock::allowsStart() const {
    switch (state_) {
        case State::Held:
            return true;
        case State::HeldByOther:
            log::error("Kerbside is already running with the data folder '" + dir_.string() +
                       "'; close that game first, or start this one with another --data-dir");
            return false;
        case State::Unavailable:
            break;
    }
    log::warning("Another game on the data folder '" + dir_.string() + "' would not be noticed (" + error_ +
                 ")");
    return true;
}

InstanceLock::~InstanceLock() {
    // This drops the lock; the file itself stays.
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace kb
