#pragma once
// One running program per program folder. The lock is one the operating system
// holds for the process on the lock file (ProcessLock.h), taken at start-up
// before anything is shown; a second program started on the same folder finds
// it taken and must stop rather than write beside the first. It ends with the
// process, however the process ended, so a crash never leaves a lock behind:
// the file's content only says who holds it (computer, process, since when),
// for the message a second program shows. An empty, cut or foreign content,
// or one written on another computer, never refuses a start by itself.
//
// Only while the lock is held may the temporary files that a crash left behind
// (the ones whose names carry the program's marker) be removed: a second
// program must never remove a temporary file that the first is writing.
#include "storage/Catalogue.h"
#include "storage/ProcessLock.h"

#include <QString>

namespace storage {

class FolderLock {
public:
    enum class State {
        Held, // this program holds the folder
        InUse, // another running program holds it
        Unavailable, // no lock can be made there (a folder that may not be written, no locks on its disc)
    };

    explicit FolderLock(const QString& folder);
    ~FolderLock(); // releases the lock
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    State state() const { return state_; }
    bool held() const { return state_ == State::Held; }
    // With a trailing separator.
    QString folder() const { return folder_; }
    // When another program holds the folder: the computer its lock file names,
    // when that is not this one; empty otherwise.
    QString otherComputer() const { return otherComputer_; }

private:
    QString folder_;
    ProcessLock lock_;
    State state_ = State::Unavailable;
    QString otherComputer_;
};

// What a lock file says of its holder, and the computer named in such words.
QByteArray lockOwnerContent();
QString lockOwnerComputer(const QByteArray& content);

// Removes the marked temporary files left in the lock's folder and in its photo
// and attachment folders, and nothing else: no other file, no subfolder, no
// link. Does nothing unless the lock is held. Returns how many were removed.
int removeLeftovers(const FolderLock& lock);

} // namespace storage
