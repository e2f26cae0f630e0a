#pragma once
// A second process that holds a lock, for the tests of one program per
// folder: the helper program lumivo_lock_holder, built beside the tests,
// takes the lock, says so, and keeps it until it is let go or killed. It
// stands for a second running program (or one that crashed while holding).
#include <QByteArray>
#include <QProcess>
#include <QString>

namespace testsupport {

class LockHolder {
public:
    LockHolder() = default;
    ~LockHolder(); // kills a holder still running
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;

    // Takes the program's own lock on `folder` (storage::FolderLock). Returns
    // once the holder says it holds it: empty, or why it does not.
    QString holdFolder(const QString& folder);
    // Locks the file `path` (made when missing) as a running program does,
    // without the program's code, and writes `content` into it.
    QString holdFile(const QString& path, const QByteArray& content);

    // Lets the lock go and waits for the holder to end; false when it did
    // not end by itself.
    bool release();
    // Ends the holder at once, as a crash would, without letting the lock go.
    bool kill();

private:
    QString start(const QStringList& arguments);

    QProcess process_;
};

} // namespace testsupport
