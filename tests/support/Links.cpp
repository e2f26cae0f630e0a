/*
 * Makes symbolic links and finds out whether the system can. On Windows whyNoLinks() tries
 * makeLink() on a file of its own and reads through the result; elsewhere QFile::link does the
 * work and the reason is always empty.
 */
#include "support/Links.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace testsupport {

#ifdef Q_OS_WIN

bool makeLink(const QString& target, const QString& link)
{
    const QString linkPath = QDir::toNativeSeparators(QFileInfo(link).absoluteFilePath());
    // Windows marks a link to a folder with a flag, so the target is looked up from the link's
    // folder, as the link will resolve it; a missing target gets a file link.
    const QFileInfo pointedAt(QDir(QFileInfo(link).absolutePath()), target);
    DWORD flags = SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE;
    if (pointedAt.isDir())
        flags |= SYMBOLIC_LINK_FLAG_DIRECTORY;
    const QString to = QDir::toNativeSeparators(target);
    // Wine answers yes and makes nothing: the link is looked for.
    return CreateSymbolicLinkW(reinterpret_cast<const wchar_t*>(linkPath.utf16()),
                               reinterpret_cast<const wchar_t*>(to.utf16()), flags)
           && QFileInfo(link).isSymLink();
}

QString whyNoLinks()
{
    // Tried once per process; later calls reuse the answer.
    static const bool made = [] {
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("vero.txt")));
        if (!dir.isValid() || !file.open(QIODevice::WriteOnly) || file.write("x") != 1)
            return false;
        // Closing flushes the buffered byte, which the read through the link must find.
        file.close();
        const QString link = dir.filePath(QStringLiteral("collegamento.txt"));
        QFile through(link);
        return makeLink(file.fileName(), link) && through.open(QIODevice::ReadOnly) && through.readAll() == "x";
    }();
    if (made)
        return {};
    return QStringLiteral("no symbolic link can be made here: Windows makes them only in developer mode or with "
                          "the right to, Wine makes none, and QFile::link makes a shortcut, which is no link");
}

#else

bool makeLink(const QString& target, const QString& link) { return QFile::link(target, link); }

QString whyNoLinks() { return {}; }

#endif

} // namespace testsupport
