#include "storage/CatalogueFiles.h"

#include "storage/ArchiveKinds.h"
#include "storage/AttachmentStore.h"
#include "storage/PhotoStore.h"
#include "storage/ProgramFolder.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace storage {
namespace {

constexpr ArchiveKind kinds[] = {ArchiveKind::Dvd, ArchiveKind::Actors, ArchiveKind::Directors};

const QStringList& catalogueFolders()
{
    static const QStringList folders = [] {
        QStringList list;
        for (ArchiveKind kind : kinds)
            if (!list.contains(archiveIdentity(kind).photoFolder))
                list << archiveIdentity(kind).photoFolder;
        list << attachmentFolderName;
        return list;
    }();
    return folders;
}

bool isTopLevelCatalogueFile(const QString& name)
{
    if (name == passwordFileName)
        return true;
    for (ArchiveKind kind : kinds) {
        const ArchiveIdentity& identity = archiveIdentity(kind);
        if (identity.perCollection) {
            // A collection or its loans: any name with that ending that is more than the ending.
            for (const QString& ending : {identity.fileName, loansExtension})
                if (name.size() > ending.size() && name.endsWith(ending))
                    return true;
        } else if (name == identity.fileName) {
            return true;
        }
        if (!identity.filmographyPrefix.isEmpty()) {
            static const QRegularExpression number(QStringLiteral("^[0-9]+\\.pro$"));
            if (name.startsWith(identity.filmographyPrefix)
                && number.match(QStringView(name).mid(identity.filmographyPrefix.size())).hasMatch())
                return true;
        }
    }
    return false;
}

// Every name, relative to `folder`, of the entries that may belong to the
// catalogue: top-level files and everything below the three folders.
QStringList candidateNames(const QString& folder)
{
    QStringList names;
    const QDir root(folder);
    const auto filter = QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    for (const QString& entry : root.entryList(filter))
        names << entry;
    for (const QString& sub : catalogueFolders()) {
        const QFileInfo info(root.filePath(sub));
        if (!info.isDir() || info.isSymLink())
            continue;
        QDirIterator it(root.filePath(sub), filter, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            it.next();
            names << root.relativeFilePath(it.filePath());
        }
    }
    names.erase(std::remove_if(names.begin(), names.end(), [](const QString& n) { return !isCatalogueName(n); }),
                names.end());
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

qint64 CatalogueListing::totalSize() const
{
    qint64 total = 0;
    for (const CatalogueFile& f : files)
        total += f.size;
    return total;
}

bool isCatalogueName(const QString& name)
{
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.contains(QLatin1Char('\\'))
        || name.contains(QChar(0)) || name.contains(QLatin1Char(':')))
        return false;
    const QStringList parts = name.split(QLatin1Char('/'));
    for (const QString& part : parts) {
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String("..") || isMarkedTemporary(part))
            return false;
    }
    if (parts.size() == 1)
        return isTopLevelCatalogueFile(name);
    return catalogueFolders().contains(parts.first());
}

CatalogueListing listCatalogue(const QString& folder)
{
    CatalogueListing listing;
    const QString root = QFileInfo(folder).canonicalFilePath() + QLatin1Char('/');
    const QDir dir(folder);
    for (const QString& name : candidateNames(folder)) {
        const QFileInfo info(dir.filePath(name));
        if (info.isSymLink()) {
            // A link is kept as the file it names only when that file belongs
            // to this folder; otherwise the copy would carry someone else's file.
            const QString target = info.canonicalFilePath();
            if (target.isEmpty() || !target.startsWith(root) || !QFileInfo(target).isFile()) {
                listing.leftOut.append({name, LeftOutFile::Reason::LinkOutside});
                continue;
            }
            listing.files.append({name, target, QFileInfo(target).size()});
            continue;
        }
        if (info.isFile())
            listing.files.append({name, info.filePath(), info.size()});
    }
    return listing;
}

QStringList catalogueNamesIn(const QString& folder) { return candidateNames(folder); }

} // namespace storage
