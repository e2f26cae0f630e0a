/*
 * Takes an exclusive lock on an open file without waiting, and lets the holder write content into
 * that file. The Windows and POSIX halves follow the same path: take() drops any earlier lock,
 * opens the file, locks it, and only then stores the handle and whether it can be written.
 * setContent() and release() go by those two fields, so a take() that fails leaves the object
 * holding nothing.
 */
#include "storage/ProcessLock.h"

#include <QFile>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace storage {

ProcessLock::~ProcessLock() { release(); }

#ifdef Q_OS_WIN

namespace {
// Far past any content the file will ever have: one byte at 4 GiB.
constexpr DWORD lockOffsetHigh = 1;

HANDLE asHandle(long long value) { return reinterpret_cast<HANDLE>(static_cast<intptr_t>(value)); }
} // namespace

ProcessLock::Outcome ProcessLock::take(const QString& path)
{
    release();
    const auto name = reinterpret_cast<const wchar_t*>(path.utf16());
    const DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    bool writable = true;
    HANDLE h =
        CreateFileW(name, GENERIC_READ | GENERIC_WRITE, share, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        writable = false;
        h = CreateFileW(name, GENERIC_READ, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    }
    if (h == INVALID_HANDLE_VALUE)
        return Outcome::Refused;
    OVERLAPPED at = {};
    at.OffsetHigh = lockOffsetHigh;
    if (!LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
        // Read before CloseHandle, which may replace the thread's last error.
        const DWORD error = GetLastError();
        CloseHandle(h);
        return error == ERROR_LOCK_VIOLATION || error == ERROR_SHARING_VIOLATION ? Outcome::Busy : Outcome::Refused;
    }
    handle_ = static_cast<long long>(reinterpret_cast<intptr_t>(h));
    writable_ = writable;
    return Outcome::Held;
}

bool ProcessLock::setContent(const QByteArray& bytes)
{
    if (!held() || !writable_)
        return false;
    HANDLE h = asHandle(handle_);
    LARGE_INTEGER start = {};
    DWORD written = 0;
    // SetEndOfFile cuts at the file pointer, so the pointer goes to 0 first; it stays there, and
    // the write then starts at byte 0.
    return SetFilePointerEx(h, start, nullptr, FILE_BEGIN) && SetEndOfFile(h)
           && WriteFile(h, bytes.constData(), DWORD(bytes.size()), &written, nullptr) && written == DWORD(bytes.size());
}

void ProcessLock::release()
{
    if (!held())
        return;
    HANDLE h = asHandle(handle_);
    // Emptied while the lock is still held: after the close another process may have locked the
    // file and written its own content.
    if (writable_) {
        LARGE_INTEGER start = {};
        if (SetFilePointerEx(h, start, nullptr, FILE_BEGIN))
            SetEndOfFile(h);
    }
    CloseHandle(h); // the lock goes with the handle
    handle_ = invalid;
    writable_ = false;
}

#else

ProcessLock::Outcome ProcessLock::take(const QString& path)
{
    release();
    const QByteArray name = QFile::encodeName(path);
    bool writable = true;
    int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    // Only a lack of write permission leads to the read-only try. Other errors, such as a link as
    // the last path component (O_NOFOLLOW), end in Refused.
    if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM)) {
        writable = false;
        fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    }
    if (fd < 0)
        return Outcome::Refused;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // errno is read before close() can change it.
        const bool busy = errno == EWOULDBLOCK;
        ::close(fd);
        return busy ? Outcome::Busy : Outcome::Refused;
    }
    handle_ = fd;
    writable_ = writable;
    return Outcome::Held;
}

bool ProcessLock::setContent(const QByteArray& bytes)
{
    if (!held() || !writable_)
        return false;
    const int fd = int(handle_);
    if (::ftruncate(fd, 0) != 0)
        return false;
    qsizetype done = 0;
    // pwrite may take fewer bytes than asked: if 6 of 10 go through, the next turn writes the
    // remaining 4 at offset 6.
    while (done < bytes.size()) {
        const ssize_t n = ::pwrite(fd, bytes.constData() + done, size_t(bytes.size() - done), off_t(done));
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

void ProcessLock::release()
{
    if (!held())
        return;
    const int fd = int(handle_);
    if (writable_)
        (void)::ftruncate(fd, 0); // what it said is no longer so; a failure leaves words no one reads
    ::close(fd); // the lock goes with the last descriptor of the open file
    handle_ = invalid;
    writable_ = false;
}

#endif

} // namespace storage
