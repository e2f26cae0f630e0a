/*
 * Keeps a file unreadable from constructor to destructor, through an open handle's share mode on
 * Windows and through permission bits elsewhere; the destructor undoes only what the constructor
 * recorded as done.
 */
#include "support/UnreadableFile.h"

#include <QDir>
#include <QFile>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace testsupport {

#ifdef Q_OS_WIN

UnreadableFile::UnreadableFile(const QString& path, Writing writing) : path_(path)
{
    const QString native = QDir::toNativeSeparators(path);
    // Others may do what the handle shares: never read; rename, replace and
    // remove always; write when asked.
    const DWORD share = FILE_SHARE_DELETE | (writing == Writing::Allowed ? FILE_SHARE_WRITE : 0);
    const HANDLE handle = CreateFileW(reinterpret_cast<const wchar_t*>(native.utf16()), GENERIC_READ, share, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    // INVALID_HANDLE_VALUE is not null, so returning before it is stored keeps the destructor from
    // closing it.
    if (handle == INVALID_HANDLE_VALUE)
        return;
    handle_ = handle;
    made_ = true;
}

UnreadableFile::~UnreadableFile()
{
    if (handle_)
        CloseHandle(handle_);
}

QString UnreadableFile::whyReadableHere() { return {}; }

#else

UnreadableFile::UnreadableFile(const QString& path, Writing writing) : path_(path)
{
    // Allowed leaves mode 0200, so the owner can open the file for writing but not reading; the
    // empty set is mode 0000.
    made_ =
        QFile::setPermissions(path, writing == Writing::Allowed ? QFileDevice::WriteOwner : QFileDevice::Permissions());
}

UnreadableFile::~UnreadableFile()
{
    // Works by path: after a rename or replacement, whatever then lies at path_ gets these bits,
    // not the earlier ones.
    if (made_)
        QFile::setPermissions(path_, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

QString UnreadableFile::whyReadableHere()
{
    if (::geteuid() == 0)
        return QStringLiteral("the superuser reads any file");
    return {};
}

#endif

} // namespace testsupport
