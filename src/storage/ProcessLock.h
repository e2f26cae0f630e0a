#pragma once
// A lock that the operating system holds for the running process on an open
// file: it ends with the process, whatever the process died of (a crash, a
// kill, a power cut), so no stale lock can outlive its holder. On Linux a
// `flock` on the file's open description; on Windows `LockFileEx` over a byte
// range far past the file's content, so the content stays readable by others.
#include <QByteArray>
#include <QString>

namespace storage {

class ProcessLock {
public:
    enum class Outcome {
        Held, // this process holds the lock
        Busy, // another process holds it
        Refused, // no lock can be taken: the file cannot be made or opened, or the file system has no locks
    };

    ProcessLock() = default;
    ~ProcessLock(); // releases
    ProcessLock(const ProcessLock&) = delete;
    ProcessLock& operator=(const ProcessLock&) = delete;

    // Opens `path`, made when missing, and locks it without waiting. A file
    // that may only be read (a read-only folder where it exists already) is
    // locked through a read-only descriptor.
    Outcome take(const QString& path);
    bool held() const { return handle_ != invalid; }
    // Replaces the file's content; false when it may not be written.
    bool setContent(const QByteArray& bytes);
    // Empties the file (when it may be written) and lets the lock go.
    void release();

private:
    static constexpr long long invalid = -1;
    long long handle_ = invalid;
    bool writable_ = false;
};

} // namespace storage
