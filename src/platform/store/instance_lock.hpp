#pragma once
// One game process per data folder: a second one would overwrite the first one's progress.

#include <filesystem>
#include <string>

namespace kb {

// Holds an exclusive lock on the data folder itself while it lives: not on a file in it, which could
// be deleted or replaced while the game runs and let a second game in. A folder cannot be swapped
// under an open descriptor, and a read-only folder locks as well as a writable one. The system drops
// the lock when the process ends, however it ends, so a crash never leaves the folder locked.
class InstanceLock {
  public:
    enum class State { Held, HeldByOther, Unavailable };

    // Creates the folder when it is missing.
    explicit InstanceLock(const std::filesystem::path& dataDir);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    State state() const { return state_; }
    // Why the lock could not be taken (Unavailable only).
    const std::string& error() const { return error_; }
    // Logs why the game must not start (another process holds the folder) and says so. A folder that
    // cannot be locked at all lets the game start, with a warning that it keeps the save read-only.
    bool allowsStart() const;
    // Whether this game may write the save: only while it holds the lock, so two games can never both
    // write the same progress.
    bool allowsWriting() const { return state_ == State::Held; }
    // Whether the folder at the path is still the one held. When it was replaced while the game ran
    // (deleted and made anew, or another moved in), the lock moves to the new folder if no other game
    // holds it; otherwise this game must not write there.
    bool holdsFolder();

  private:
    std::filesystem::path dir_;
    int fd_ = -1;
    State state_ = State::Unavailable;
    std::string error_;
};

}  // namespace kb
