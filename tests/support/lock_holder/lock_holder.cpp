// lumivo_lock_holder: a second process for the tests of one program per
// folder. It takes a lock, prints "held" (or why not) and keeps the lock
// until a line comes on its input (or it is killed).
//
//   lumivo_lock_holder folder FOLDER        the program's own lock on FOLDER
//   lumivo_lock_holder file FILE HEXBYTES   FILE locked as a running program
//                                           locks it, with the bytes in it
//
// The second form takes the lock without the program's code, so that a test
// of the program's lock meets the lock of another program as it lies on the
// disc: on Linux an exclusive flock on the whole file; on Windows LockFileEx
// on the one byte at 4 GiB, far past any content.
#include "storage/FolderLock.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <iostream>
#include <memory>
#include <string>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace {

#ifdef Q_OS_WIN

bool lockFile(const QString& path, const QByteArray& content)
{
    const HANDLE file = CreateFileW(reinterpret_cast<const wchar_t*>(path.utf16()), GENERIC_READ | GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    OVERLAPPED at = {};
    at.OffsetHigh = 1;
    DWORD written = 0;
    return LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)
           && WriteFile(file, content.constData(), DWORD(content.size()), &written, nullptr)
           && written == DWORD(content.size());
    // The handle stays open, and the lock with it, until the process ends.
}

#else

bool lockFile(const QString& path, const QByteArray& content)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT, 0644);
    return fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0
           && ::write(fd, content.constData(), size_t(content.size())) == content.size();
    // The descriptor stays open, and the lock with it, until the process ends.
}

#endif

} // namespace

int main(int argc, char** argv)
{
    // The toolkit reads the arguments in full (on Windows from the UTF-16
    // command line), whatever the names in them.
    const QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    const QString kind = arguments.value(1);
    const QString path = arguments.value(2);
    std::unique_ptr<storage::FolderLock> folderLock;
    bool held = false;
    if (kind == QLatin1String("folder") && arguments.size() == 3) {
        folderLock = std::make_unique<storage::FolderLock>(path);
        held = folderLock->held();
    } else if (kind == QLatin1String("file") && arguments.size() == 4) {
        held = lockFile(path, QByteArray::fromHex(arguments.at(3).toLatin1()));
    } else {
        std::fprintf(stderr, "usage: lumivo_lock_holder folder FOLDER | file FILE HEXBYTES\n");
        return 2;
    }
    std::cout << (held ? "held" : "not held") << std::endl;
    if (!held)
        return 1;
    std::string line;
    std::getline(std::cin, line);
    return 0;
}
