/*
 * Makes named pipes with mkfifo, for the owner only, and fails on a path already taken; the
 * Windows branch makes nothing and gives a reason.
 */
#include "support/NamedPipe.h"

#include <QFile>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif

namespace testsupport {

#ifdef Q_OS_WIN

QString whyNoNamedPipes() { return QStringLiteral("Windows has no named pipes in the file system"); }

bool makeNamedPipe(const QString& path)
{
    Q_UNUSED(path)
    return false;
}

#else

QString whyNoNamedPipes() { return {}; }

bool makeNamedPipe(const QString& path) { return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0; }

#endif

} // namespace testsupport
