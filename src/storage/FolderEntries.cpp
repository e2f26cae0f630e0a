/*
 * Lists a folder through QDir on Windows and through readdir elsewhere, where each name's raw
 * bytes are needed to tell whether its text leads back to the file. The readdir branch returns
 * entries in no set order.
 */
#include "storage/FolderEntries.h"

#include "storage/TextCodec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifndef Q_OS_WIN
#include <dirent.h>
#include <sys/stat.h>
#endif

namespace storage {

#ifdef Q_OS_WIN

// Windows names files in UTF-16: every name is text.
QList<FolderEntry> folderEntries(const QString& folder)
{
    QList<FolderEntry> entries;
    const QFileInfoList infos =
        QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& info : infos)
        entries.append({info.fileName(), true, info.isDir() && !info.isSymLink(), info.isSymLink()});
    return entries;
}

#else

QList<FolderEntry> folderEntries(const QString& folder)
{
    QList<FolderEntry> entries;
    const QByteArray path = QFile::encodeName(folder);
    DIR* dir = ::opendir(path.constData());
    if (!dir)
        return entries;
    while (const dirent* e = ::readdir(dir)) {
        const QByteArray raw(e->d_name);
        if (raw == "." || raw == "..")
            continue;
        FolderEntry entry;
        entry.name = QFile::decodeName(raw);
        // Under UTF-8 a lone byte 0xE9 decodes to U+FFFD, which encodes to three other bytes, so
        // the comparison fails.
        entry.readable = QFile::encodeName(entry.name) == raw;
        if (!entry.readable)
            entry.name = fromCodePage(raw);
        struct stat st;
        // The path is built from the raw bytes, so unreadable names are found too; on failure both
        // flags stay false and the entry is still listed.
        if (::lstat((path + '/' + raw).constData(), &st) == 0) {
            entry.link = S_ISLNK(st.st_mode);
            entry.folder = S_ISDIR(st.st_mode);
        }
        entries.append(entry);
    }
    ::closedir(dir);
    return entries;
}

#endif

} // namespace storage
