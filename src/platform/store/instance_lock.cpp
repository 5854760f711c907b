/*
 * Guards a data folder with flock on a descriptor of the folder itself. The constructor settles
 * state_, and fd_ stays open only when that is Held. allowsStart turns the state into a log line
 * and an answer, and holdsFolder checks later that the path still leads to the locked folder,
 * moving the lock if it does not.
 */
#include "platform/store/instance_lock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/core/log.hpp"

namespace kb {

InstanceLock::InstanceLock(const std::filesystem::path& dataDir) : dir_(dataDir) {
    std::error_code ec;
    // ec is not looked at, since a folder that could not be made fails the open below.
    std::filesystem::create_directories(dataDir, ec);
    // The folder, links followed: a file in its place is no data folder and cannot be locked.
    fd_ = ::open(dataDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0) {
        error_ = "cannot open the folder: " + std::string(std::strerror(errno));
        return;
    }
    if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
        state_ = State::Held;
        return;
    }
    // Kept first, because close may set errno anew.
    const int err = errno;
    ::close(fd_);
    fd_ = -1;
    if (err == EWOULDBLOCK)
        state_ = State::HeldByOther;
    else
        error_ = "cannot lock the folder: " + std::string(std::strerror(err));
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
    log::warning("The data folder '" + dir_.string() + "' cannot be locked (" + error_ +
                 "), so another game on it would not be noticed: this game shows the saved progress "
                 "but saves nothing");
    return true;
}

bool InstanceLock::holdsFolder() {
    if (state_ != State::Held) return false;
    struct stat held {};
    struct stat now {};
    if (::fstat(fd_, &held) != 0) return false;
    // Device and inode together identify a folder, so a different pair means the path now leads
    // elsewhere.
    if (::stat(dir_.c_str(), &now) == 0 && now.st_dev == held.st_dev && now.st_ino == held.st_ino)
        return true;
    const int fd = ::open(dir_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    // The new lock is taken before the old one is dropped, so on failure fd_ still holds the old
    // folder.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    ::close(fd_);
    fd_ = fd;
    log::warning("The data folder '" + dir_.string() +
                 "' was replaced while the game ran; it holds the new one");
    return true;
}

InstanceLock::~InstanceLock() {
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace kb
