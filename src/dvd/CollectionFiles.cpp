#include "dvd/CollectionFiles.h"

#include "storage/ArchiveKinds.h"
#include "storage/FolderEntries.h"
#include "storage/PhotoStore.h"
#include "storage/PrivateFiles.h"
#include "storage/ProgramFolder.h"
#include "storage/TextCodec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace dvd {
namespace {
const storage::ArchiveIdentity& collections() { return storage::archiveIdentity(storage::ArchiveKind::Dvd); }

bool isControl(QChar c) { return c.unicode() < 32 || c.unicode() == 127; }

// Removes the files named after the collection at `path` (its loans). A link
// among them is removed itself, never what it names.
bool removeCompanions(const QString& path, QString* error)
{
    for (const QString& companion : storage::companionPaths(path)) {
        QFile file(companion);
        file.remove();
        const QFileInfo info(companion);
        if (info.exists() || info.isSymLink()) {
            if (error)
                *error = file.errorString();
            return false;
        }
    }
    return true;
}
} // namespace

bool isRefusedNameChar(QChar c)
{
    switch (c.unicode()) {
    case 34: // "
    case 42: // *
    case 47: // /
    case 58: // :
    case 60: // <
    case 62: // >
    case 63: // ?
    case 92: // backslash
    case 176: // degree sign
    case 199: // C cedilla
    case 209: // N tilde
    case 231: // c cedilla
    case 241: // n tilde
        return true;
    default:
        return false;
    }
}

QString withoutRefusedChars(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text)
        if (!isRefusedNameChar(c) && !isControl(c))
            out += c;
    return out;
}

bool isUsableCollectionName(const QString& name)
{
    // Without '/' and '\' a name is a single file name, so that program folder +
    // name + ".dvd" always lies directly in the program folder: even "." and ".."
    // only give the ordinary file names "..dvd" and "...dvd".
    if (storage::isBlank(name) || name.size() > maxCollectionNameLength)
        return false;
    return std::none_of(name.begin(), name.end(), [](QChar c) { return isRefusedNameChar(c) || isControl(c); });
}

bool collectionNameFits(const QString& name)
{
    return storage::longestDvdPhotoNameBytes(name) <= storage::maxFileNameBytes;
}

QString collectionPath(const QString& name) { return storage::programPath(collections().archiveFileName(name)); }

QString collectionNameFromFileName(const QString& fileName)
{
    return fileName.left(qMax(qsizetype(0), fileName.size() - collections().fileName.size()));
}

QStringList listCollectionFiles()
{
    QDir folder(storage::programFolder());
    // Hidden files too: a collection whose name starts with a dot is still a collection.
    QStringList names;
    const QFileInfoList found = folder.entryInfoList({QStringLiteral("*") + collections().fileName},
                                                     QDir::Files | QDir::Hidden | QDir::CaseSensitive, QDir::NoSort);
    for (const QFileInfo& info : found)
        if (isCollectionFile(info.filePath()))
            names.append(info.fileName());
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const int folded = storage::compareAsciiCaseless(a, b);
        return folded != 0 ? folded < 0 : a < b;
    });
    return names;
}

QStringList listUnreadableCollectionFiles()
{
    QStringList names;
    for (const storage::FolderEntry& e : storage::folderEntries(storage::programFolder()))
        if (!e.readable && !e.folder && e.name.endsWith(collections().fileName)
            && e.name.size() > collections().fileName.size())
            names.append(e.name);
    std::sort(names.begin(), names.end());
    return names;
}

bool isCollectionFile(const QString& path)
{
    // QFileInfo follows links: a dangling one, a folder, a pipe or a device is no file.
    return QFileInfo(path).isFile();
}

bool collectionExists(const QString& path)
{
    // A folder of that name is no collection: creating one there fails with the
    // system's own description rather than claiming the collection exists.
    const QFileInfo info(path);
    return (info.exists() && !info.isDir()) || info.isSymLink();
}

CreateResult createEmptyCollection(const QString& path)
{
    QFile file(path);
    // A loans file left by an earlier collection of the same name belongs to
    // cards that are gone: the new collection starts with nothing lent. The
    // loans of a collection that is there are never touched (its creation fails).
    QString error;
    if (!collectionExists(path) && !removeCompanions(path, &error))
        return {false, error};
    // NewOnly: the file is created here or not at all, so nothing that appeared
    // meanwhile (or a link pointing elsewhere) is ever cut short.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, storage::newFilePermissions()))
        return {false, file.errorString()};
    file.close();
    return {true, QString()};
}

bool deleteCollection(const QString& path, QString* error)
{
    // The loans go first: a collection left without its loans file has nothing
    // lent, while a loans file left without its collection would lend the cards
    // of the next collection of that name.
    if (!removeCompanions(path, error))
        return false;
    QFile file(path);
    file.remove();
    if (!collectionExists(path))
        return true;
    if (error)
        *error = file.errorString();
    return false;
}

} // namespace dvd
