#include "storage/OwnFiles.h"

#include "storage/Catalogue.h"
#include "storage/Paths.h"

#include <QDir>
#include <QFileInfo>
#include <QList>
#include <QStringList>

#include <filesystem>
#include <optional>
#include <system_error>

namespace storage {
namespace {

// True when both names lead to one file or folder: through a link, in another
// letter case where the file system folds it, the same folder mounted twice.
bool sameEntry(const QString& a, const QString& b)
{
    if (a == b)
        return true;
    std::error_code error;
    const bool same = std::filesystem::equivalent(fsPath(a), fsPath(b), error);
    return same && !error;
}

QString joined(const QString& folder, const QString& name)
{
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

// `path` without the separators that end it; a root keeps its own.
QString withoutEndingSeparator(QString path)
{
    path = QDir::fromNativeSeparators(path);
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')) && !path.endsWith(QLatin1String(":/")))
        path.chop(1);
    return path;
}

// Where `path` leads with every link on the way followed: the canonical path of
// the longest part of it that exists, then the rest as it is named. ".." is
// left to the file system wherever it can judge it, since after a link it
// leads elsewhere than the spelling says.
QString realPlace(const QString& path)
{
    QString at = path;
    QStringList rest;
    for (;;) {
        const QFileInfo here(at);
        if (here.exists()) {
            QString place = here.canonicalFilePath();
            if (place.isEmpty())
                break; // gone in the meantime
            for (const QString& part : std::as_const(rest))
                place = joined(place, part);
            return QDir::cleanPath(place);
        }
        const QString up = here.path();
        if (up == at || up.isEmpty())
            break;
        rest.prepend(here.fileName());
        at = up;
    }
    return QDir::cleanPath(path);
}

// Where the entry that `path` names lies itself: a link there is not followed.
QString entryPlace(const QString& path)
{
    const QFileInfo info(path);
    const QString name = info.fileName();
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return realPlace(path);
    return joined(realPlace(info.path()), name);
}

// The names of `place` below `folder` (none for the folder itself), or nothing
// when it lies elsewhere. The folder is found by what it is, not by its
// spelling, so that a folder mounted twice or spelled in another case is found.
std::optional<QStringList> partsBelow(const QString& folder, const QString& place)
{
    QStringList parts;
    QString at = place;
    for (;;) {
        if (sameEntry(at, folder))
            return parts;
        const QFileInfo here(at);
        const QString up = here.path();
        if (up == at || up.isEmpty())
            return std::nullopt;
        parts.prepend(here.fileName());
        at = up;
    }
}

QString swappedCase(const QString& name)
{
    QString swapped = name;
    for (QChar& c : swapped)
        c = c.isLower() ? c.toUpper() : c.toLower();
    return swapped;
}

// The name under which `folder` keeps the entry spelled `name`. Where the file
// system folds case, "WESTERN.DVD" opens "Western.dvd", and only the folder's
// listing tells the name the entry really has.
QString nameOnDisk(const QString& folder, const QString& name)
{
    const QString spelled = joined(folder, name);
    const QString other = swappedCase(name);
    if (other == name || !sameEntry(joined(folder, other), spelled))
        return name; // no other spelling reaches it: it is kept as spelled
    const QStringList entries =
        QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    if (entries.contains(name))
        return name;
    for (const QString& entry : entries)
        if (entry.compare(name, Qt::CaseInsensitive) == 0 && sameEntry(joined(folder, entry), spelled))
            return entry;
    return name;
}

// True when `place` lies in the program folder `root` under one of its own names.
bool isOwnPlace(const QString& root, const QString& place)
{
    const std::optional<QStringList> parts = partsBelow(root, place);
    if (!parts || parts->isEmpty())
        return false; // elsewhere, or the program folder itself
    const QString first = nameOnDisk(root, parts->first());
    if (ownFolders().contains(first))
        return true;
    return parts->size() == 1 && isOwnTopName(first);
}

// Where the program folder's own entries lead when they are links: a
// collection kept on another disc, a photo folder linked elsewhere. The program
// reads and writes through them, so what they lead to is the catalogue's too.
struct LinkedPlace {
    QString target;
    bool folder = false; // a whole folder of the catalogue: everything below it counts
};

QList<LinkedPlace> ownLinks(const QString& root)
{
    QList<LinkedPlace> links;
    const QFileInfoList entries =
        QDir(root).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        if (!entry.isSymLink() || !isOwnTopName(entry.fileName()))
            continue;
        const QString target = entry.canonicalFilePath();
        if (!target.isEmpty())
            links.append({target, ownFolders().contains(entry.fileName())});
    }
    return links;
}

bool isWhereOwnLinkLeads(const QList<LinkedPlace>& links, const QString& place)
{
    for (const LinkedPlace& link : links)
        if (link.folder ? partsBelow(link.target, place).has_value() : sameEntry(link.target, place))
            return true;
    return false;
}

} // namespace

bool isCatalogueFile(const QString& programFolder, const QString& path)
{
    if (programFolder.isEmpty() || path.isEmpty())
        return false;
    const QString folder = withoutEndingSeparator(programFolder);
    const QString canonicalFolder = QFileInfo(folder).canonicalFilePath();
    const QString root = canonicalFolder.isEmpty() ? QDir::cleanPath(folder) : canonicalFolder;

    QString absolute = withoutEndingSeparator(path);
    if (QDir::isRelativePath(absolute))
        absolute = joined(QDir::currentPath(), absolute);

    // The entry itself (a link in the program folder is one of its files, whatever
    // it names), and the file that a link there leads to, which a save replaces.
    QStringList places {entryPlace(absolute), realPlace(absolute)};
    const QFileInfo info(absolute);
    if (info.isSymLink() && !info.exists())
        places << realPlace(info.symLinkTarget()); // a dangling link: a save creates its file
    places.removeDuplicates();
    for (const QString& place : std::as_const(places))
        if (isOwnPlace(root, place))
            return true;
    const QList<LinkedPlace> links = ownLinks(root);
    for (const QString& place : std::as_const(places))
        if (isWhereOwnLinkLeads(links, place))
            return true;
    return false;
}

} // namespace storage
