#include "storage/CatalogueFiles.h"

#include "storage/FolderEntries.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace storage {
namespace {

struct Candidates {
    QStringList names; // relative to the folder, sorted
    QStringList unreadable; // names of catalogue files that cannot be reached as text, as far as they show
};

// The files and links of `folder` (relative to `root`, under `prefix`), and of
// its real subfolders when `deep`: a link to a folder below is never entered.
void gather(const QString& folder, const QString& prefix, bool deep, Candidates& found)
{
    for (const FolderEntry& e : folderEntries(folder)) {
        const QString name = prefix + e.name;
        if (!e.readable) {
            found.unreadable << name;
            continue;
        }
        if (e.folder) {
            if (deep)
                gather(folder + QLatin1Char('/') + e.name, name + QLatin1Char('/'), true, found);
            continue;
        }
        found.names << name;
    }
}

// Every name, relative to `folder`, of the entries that may belong to the
// catalogue: top-level files and everything below the three folders. The
// program folder and those three folders are taken as they are reached, links
// or not (a photo folder moved to a bigger disc and left as a link is served
// as if in place).
Candidates candidates(const QString& folder)
{
    Candidates found;
    const QDir root(folder);
    gather(root.path(), QString(), false, found);
    for (const QString& sub : catalogueFolders()) {
        if (QFileInfo(root.filePath(sub)).isDir())
            gather(root.filePath(sub), sub + QLatin1Char('/'), true, found);
    }
    const auto foreign = [](const QString& n) { return !isCatalogueName(n); };
    found.names.erase(std::remove_if(found.names.begin(), found.names.end(), foreign), found.names.end());
    found.unreadable.erase(std::remove_if(found.unreadable.begin(), found.unreadable.end(), foreign),
                           found.unreadable.end());
    std::sort(found.names.begin(), found.names.end());
    std::sort(found.unreadable.begin(), found.unreadable.end());
    return found;
}

// The places a link may lead to and still count as the catalogue's: the
// program folder and each of the three folders where it really lies.
QStringList insidePlaces(const QString& folder)
{
    QStringList places;
    const QDir root(folder);
    for (const QString& sub : QStringList {QString()} + catalogueFolders()) {
        const QString real = QFileInfo(sub.isEmpty() ? root.path() : root.filePath(sub)).canonicalFilePath();
        if (!real.isEmpty())
            places << real + QLatin1Char('/');
    }
    return places;
}

} // namespace

qint64 CatalogueListing::totalSize() const
{
    qint64 total = 0;
    for (const CatalogueFile& f : files)
        total += f.size;
    return total;
}

CatalogueListing listCatalogue(const QString& folder)
{
    CatalogueListing listing;
    const QStringList inside = insidePlaces(folder);
    const QDir dir(folder);
    const Candidates found = candidates(folder);
    for (const QString& name : found.names) {
        const QFileInfo info(dir.filePath(name));
        if (info.isSymLink()) {
            // A link is kept as the file it names only when that file belongs
            // to this catalogue; otherwise the copy would carry someone else's file.
            const QString target = info.canonicalFilePath();
            const bool within = std::any_of(inside.cbegin(), inside.cend(),
                                            [&target](const QString& place) { return target.startsWith(place); });
            if (target.isEmpty() || !within || !QFileInfo(target).isFile()) {
                listing.leftOut.append({name, LeftOutFile::Reason::LinkOutside});
                continue;
            }
            listing.files.append({name, target, QFileInfo(target).size()});
            continue;
        }
        if (info.isFile())
            listing.files.append({name, info.filePath(), info.size()});
    }
    for (const QString& name : found.unreadable)
        listing.leftOut.append({name, LeftOutFile::Reason::UnreadableName});
    return listing;
}

QStringList catalogueNamesIn(const QString& folder) { return candidates(folder).names; }

} // namespace storage
