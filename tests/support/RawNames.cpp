/*
 * Makes and finds files by the exact bytes of their names, through system calls, because a name
 * passed through QString could come out as other bytes. The Windows branch touches no file and
 * gives the reasons a test skips with.
 */
#include "support/RawNames.h"

#include <QFile>

#ifndef Q_OS_WIN
#include <fcntl.h>
#include <unistd.h>
#endif

namespace testsupport {

#ifdef Q_OS_WIN

QString whyNoRawNames()
{
    return QStringLiteral("Windows names files in UTF-16: there is no name that no text can hold");
}

QString whyNoControlCharactersInNames() { return QStringLiteral("Windows file names cannot hold control characters"); }

bool makeFileUnderRawName(const QString& folder, const QByteArray& name, const QByteArray& content)
{
    Q_UNUSED(folder)
    Q_UNUSED(name)
    Q_UNUSED(content)
    return false;
}

bool rawNameExists(const QString& folder, const QByteArray& name)
{
    Q_UNUSED(folder)
    Q_UNUSED(name)
    return false;
}

#else

namespace {
// Only the folder is encoded from text; a byte E9 in the name stays E9.
QByteArray rawPath(const QString& folder, const QByteArray& name) { return QFile::encodeName(folder) + '/' + name; }
} // namespace

QString whyNoRawNames() { return {}; }

QString whyNoControlCharactersInNames() { return {}; }

bool makeFileUnderRawName(const QString& folder, const QByteArray& name, const QByteArray& content)
{
    // The toolkit names files by text: the bytes go to the system as they are.
    const int fd = ::open(rawPath(folder, name).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    // A short write counts as failure. The descriptor is closed whatever the write gave, and the
    // file stays in the folder.
    const bool written = ::write(fd, content.constData(), size_t(content.size())) == content.size();
    return ::close(fd) == 0 && written;
}

bool rawNameExists(const QString& folder, const QByteArray& name)
{
    return ::access(rawPath(folder, name).constData(), F_OK) == 0;
}

#endif

} // namespace testsupport
