/*
 * Reads mode bits and swaps the umask through the POSIX calls; on Windows the same functions
 * return fixed values.
 */
#include "support/FileModes.h"

#include <QFile>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif

namespace testsupport {

#ifdef Q_OS_WIN

QString whyNoFileModes()
{
    return QStringLiteral("Windows has no file modes: each user's files are private by the folder they are in");
}

int modeOf(const QString& path)
{
    Q_UNUSED(path)
    return -1;
}

int setUmask(int mask)
{
    Q_UNUSED(mask)
    return 0;
}

#else

QString whyNoFileModes() { return {}; }

int modeOf(const QString& path)
{
    struct stat st;
    // lstat reads a link itself; the mask drops the file type, so 0100644 gives 0644.
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

int setUmask(int mask) { return int(::umask(mode_t(mask))); }

#endif

} // namespace testsupport
