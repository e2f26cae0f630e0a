#include "storage/FileSystem.h"
#include "storage/Paths.h"

#include <QFile>

#ifdef Q_OS_WIN
#include <QDir>

#include <io.h>
#include <string>
#include <windows.h>
#else
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#endif

namespace storage {

#ifdef Q_OS_WIN

namespace {

std::wstring nativePath(const QString& path) { return QDir::toNativeSeparators(path).toStdWString(); }

bool syncHandle(int fd)
{
    if (fd < 0)
        return false;
    const intptr_t handle = _get_osfhandle(fd);
    if (handle == -1 || handle == -2)
        return false;
    return FlushFileBuffers(reinterpret_cast<HANDLE>(handle)) != 0;
}

} // namespace

// Both renames ask not to return before the move is on the disc: there is no
// folder to sync after them.
Renamed renameWithoutReplacing(const QString& from, const QString& to)
{
    const std::wstring target = nativePath(to);
    if (MoveFileExW(nativePath(from).c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH))
        return Renamed::Done;
    const DWORD error = GetLastError();
    // A folder of that name may be refused as "access denied": whatever is
    // there takes the name.
    if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS
        || GetFileAttributesW(target.c_str()) != INVALID_FILE_ATTRIBUTES)
        return Renamed::Taken;
    return Renamed::Failed;
}

Replaced replaceByRename(const QString& from, const QString& to)
{
    if (MoveFileExW(nativePath(from).c_str(), nativePath(to).c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return Replaced::Done;
    return GetLastError() == ERROR_NOT_SAME_DEVICE ? Replaced::OtherDisc : Replaced::Failed;
}

bool syncToDisc(QFileDevice& file) { return file.flush() && syncHandle(file.handle()); }

// Nothing to do: NTFS journals its names, and the renames above return only
// once the move is on the disc. A folder can be flushed only when it is opened
// for writing with backup semantics, which asks for write access to the
// folder itself, and not every file system a portable folder may sit on (a
// memory stick, a network share) takes it: a refusal there would turn a
// finished restore into a failed one.
bool syncFolder(const QString& folder)
{
    Q_UNUSED(folder)
    return true;
}

// Windows has no way to start writing out without waiting for it.
void startWritingOut(QFileDevice& file) { Q_UNUSED(file) }

#else

Renamed renameWithoutReplacing(const QString& from, const QString& to)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
#ifdef RENAME_NOREPLACE
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return Renamed::Done;
    if (errno == EEXIST)
        return Renamed::Taken;
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
        return Renamed::Failed;
#endif
    // A file system without that kind of rename: a new link never replaces a
    // name either.
    if (::linkat(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), 0) == 0) {
        ::unlink(source.constData());
        return Renamed::Done;
    }
    if (errno == EEXIST)
        return Renamed::Taken;
    if (errno != EPERM && errno != EOPNOTSUPP)
        return Renamed::Failed;
    // Nor links (a memory stick): look first, then rename.
    struct stat existing;
    if (::lstat(target.constData(), &existing) == 0)
        return Renamed::Taken;
    return std::rename(source.constData(), target.constData()) == 0 ? Renamed::Done : Renamed::Failed;
}

Replaced replaceByRename(const QString& from, const QString& to)
{
    std::error_code failed;
    std::filesystem::rename(fsPath(from), fsPath(to), failed);
    if (!failed)
        return Replaced::Done;
    return failed == std::errc::cross_device_link ? Replaced::OtherDisc : Replaced::Failed;
}

bool syncToDisc(QFileDevice& file) { return file.flush() && ::fsync(file.handle()) == 0; }

bool syncFolder(const QString& folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

void startWritingOut(QFileDevice& file)
{
#ifdef Q_OS_LINUX
    ::sync_file_range(file.handle(), 0, 0, SYNC_FILE_RANGE_WRITE);
#else
    Q_UNUSED(file)
#endif
}

#endif

} // namespace storage
