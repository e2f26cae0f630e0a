#pragma once
// One running program per program folder. The lock is a lock file in the folder,
// taken at start-up before anything is shown; a second program started on the
// same folder finds it taken and must stop rather than write beside the first.
// A lock left by a program that crashed is recognised as stale and taken over,
// however old it is; a lock is never taken from a program that is running.
//
// Only while the lock is held may the temporary files that a crash left behind
// (the ones whose names carry the program's marker) be removed: a second
// program must never remove a temporary file that the first is writing.
#include <QString>
#include <memory>

class QLockFile;

namespace storage {

class FolderLock {
public:
    enum class State {
        Held, // this program holds the folder
        InUse, // another running program holds it
        Unavailable, // no lock can be made there (a folder that may not be written)
    };

    explicit FolderLock(const QString& folder);
    ~FolderLock(); // releases the lock
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    State state() const { return state_; }
    bool held() const { return state_ == State::Held; }
    // With a trailing separator.
    QString folder() const { return folder_; }

private:
    QString folder_;
    std::unique_ptr<QLockFile> lock_;
    State state_ = State::Unavailable;
};

// The name of the lock file in the program folder.
inline const QString folderLockName = QStringLiteral(".lumivo.lock");

// Removes the marked temporary files left in the lock's folder and in its photo
// and attachment folders, and nothing else: no other file, no subfolder, no
// link. Does nothing unless the lock is held. Returns how many were removed.
int removeLeftovers(const FolderLock& lock);

// The start of a run on a program folder: takes its lock and, once the lock is
// held, finishes a restore that was cut short (Restore.h) and removes the leftovers. A folder in which no lock can be made is used
// without one (nothing can be written there anyway) and left as it is.
std::unique_ptr<FolderLock> claimFolder(const QString& folder);

} // namespace storage
