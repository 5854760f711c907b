#pragma once
// One game process per data folder: a second one would overwrite the first one's progress.

#include <filesystem>
#include <string>

namespace kb {

// Holds an exclusive lock on a file in the data folder while it lives. The system drops the lock when
// the process ends, however it ends, so a crash never leaves the folder locked.
class InstanceLock {
  public:
    static constexpr const char* kFileName = "kerbside.lock";
    enum class State { Held, HeldByOther, Unavailable };

    // Creates the folder when it is missing.
    explicit InstanceLock(const std::filesystem::path& dataDir);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    State state() const { return state_; }
    // Why the lock could not be taken (Unavailable only).
    const std::string& error() const { return error_; }
    // Logs why the game must not start (another process holds the folder) and says so; a folder that
    // cannot be locked at all is only warned about, the store reports its own faults.
    bool allowsStart() const;

  private:
    std::filesystem::path dir_;
    int fd_ = -1;
    State state_ = State::Unavailable;
    std::string error_;
};

}  // namespace kb
