/*
 * Decides what a file name in a program folder means by matching it against one table. makeRows()
 * builds that table from the archives in identities() and from the fixed names of the header;
 * catalogueRows() then keeps it. A caller's name goes through catalogueRowOf() to
 * CatalogueRow::matches(), and the flags of the row found (copied, own) settle the answer;
 * holdsCatalogue() and the companion paths instead scan the rows for a flag of their own. Both
 * tables are made at first use and not changed afterwards, so the references and row pointers
 * handed out stay valid while the program runs.
 */
#include "storage/Catalogue.h"

#include "storage/ArchiveKinds.h"
#include "storage/CardLayouts.h"
#include "storage/ProgramFolder.h"

#include <QDir>
#include <QRegularExpression>

#include <algorithm>
#include <array>

namespace storage {
namespace {

// Built at its first use, which may come while other files' constants are
// being made: it reads no constant of this file.
const std::array<ArchiveIdentity, 3>& identities()
{
    static const std::array<ArchiveIdentity, 3> table {{
        {ArchiveKind::Dvd, &dvdCardLayout(), true, collectionExtension, QStringLiteral("Collezione_DVD"),
         QStringLiteral("_Foto_"), QString(), QStringLiteral("dvd")},
        {ArchiveKind::Actors, &personCardLayout(), false, QStringLiteral("Archivio_Attori.pro"),
         QStringLiteral("Anagrafica"), QStringLiteral("Scheda_Attore_"), QStringLiteral("Filmografia_Attore_"),
         QStringLiteral("anagrafica")},
        {ArchiveKind::Directors, &personCardLayout(), false, QStringLiteral("Archivio_Registi.pro"),
         QStringLiteral("Anagrafica"), QStringLiteral("Scheda_Regista_"), QStringLiteral("Filmografia_Regista_"),
         QStringLiteral("registi")},
    }};
    return table;
}

// The order of the rows matters where two could match: catalogueRowOf() takes the first that does,
// apart from the Marked row, which it tries ahead of the rest.
QList<CatalogueRow> makeRows()
{
    using Role = CatalogueRole;
    using Shape = CatalogueRow::Shape;
    // {role, shape, name, archive, copied, own, marksCatalogue, goesWithCollection}
    QList<CatalogueRow> rows;
    QStringList photoFolders;
    for (const ArchiveIdentity& a : identities()) {
        // Actors and directors both name "Anagrafica"; without this test the folder would get two
        // Photos rows and appear twice in catalogueFolders().
        if (!photoFolders.contains(a.photoFolder))
            photoFolders << a.photoFolder;
        if (a.perCollection)
            rows.append({Role::Collection, Shape::Ending, a.fileName, a.kind, true, true, true, false});
        else
            rows.append({Role::PersonArchive, Shape::Exact, a.fileName, a.kind, true, true, true, false});
        // The collections have an empty prefix and so get no Filmography row.
        if (!a.filmographyPrefix.isEmpty())
            rows.append({Role::Filmography, Shape::Numbered, a.filmographyPrefix, a.kind, true, true, false, false});
    }
    rows.append({Role::Loans, Shape::Ending, loansExtension, ArchiveKind::Dvd, true, true, false, true});
    rows.append({Role::ViewColumns, Shape::Ending, viewColumnsExtension, ArchiveKind::Dvd, true, true, false, true});
    // These two belong to archives with one fixed file each, not to a collection, so
    // goesWithCollection stays false and deleting a collection leaves them alone.
    rows.append({Role::ViewColumns, Shape::Exact, actorColumnsFileName, ArchiveKind::Actors, true, true, false, false});
    rows.append(
        {Role::ViewColumns, Shape::Exact, directorColumnsFileName, ArchiveKind::Directors, true, true, false, false});
    // No archive is named here, since one folder can serve two of them.
    for (const QString& folder : std::as_const(photoFolders))
        rows.append({Role::Photos, Shape::Folder, folder, std::nullopt, true, true, false, false});
    rows.append({Role::Attachments, Shape::Folder, attachmentFolderName, std::nullopt, true, true, false, false});
    rows.append({Role::Password, Shape::Exact, passwordFileName, std::nullopt, true, true, true, false});
    // The guide is the user's to read and to replace: a copy does not carry it
    // (each installation lays down its own), and a save may write over it.
    rows.append({Role::Guide, Shape::Exact, guideFileName, std::nullopt, false, false, false, false});
    // From here down the rows are own but not copied: isCatalogueName() refuses these names, while
    // isOwnTopName() claims them.
    rows.append({Role::GuideRecord, Shape::Exact, seededGuideRecordName, std::nullopt, false, true, false, false});
    rows.append({Role::Lock, Shape::Exact, folderLockName, std::nullopt, false, true, false, false});
    rows.append({Role::RestoreJournal, Shape::Exact, restoreJournalName, std::nullopt, false, true, false, false});
    rows.append({Role::RestoreStaging, Shape::Folder, stagingFolderName, std::nullopt, false, true, false, false});
    rows.append({Role::ImportJournal, Shape::Exact, importJournalName, std::nullopt, false, true, false, false});
    rows.append({Role::Thumbnails, Shape::Folder, thumbnailFolderName, std::nullopt, false, true, false, false});
    rows.append({Role::Temporary, Shape::Marked, QString(), std::nullopt, false, true, false, false});
    return rows;
}

constexpr QLatin1String temporarySuffix(".tmp");
// QTemporaryFile puts random characters in place of these six X. isMarkedTemporary() counts on the
// same length, so a change here also changes which leftovers are recognised.
constexpr QLatin1String randomPart("XXXXXX");

} // namespace

// The archives.

QString ArchiveIdentity::archiveFileName(const QString& collectionName) const { return collectionName + fileName; }

// For a collection "Film" the photo names start with "Film_Foto_"; for the people's archives an
// empty collection name leaves just "Scheda_Attore_" or "Scheda_Regista_".
PhotoNaming ArchiveIdentity::photoNaming(const QString& collectionName) const
{
    return {photoFolder, collectionName + photoPrefix};
}

// Position 12 of the actors gives "Filmografia_Attore_12.pro", the form that the Numbered shape
// accepts. It needs an archive with a prefix: for the collections the name would be a bare
// "12.pro", which no row matches.
QString ArchiveIdentity::filmographyPath(qint64 position) const
{
    return programPath(filmographyPrefix + QString::number(position) + QStringLiteral(".pro"));
}

const ArchiveIdentity& archiveIdentity(ArchiveKind kind)
{
    for (const ArchiveIdentity& identity : identities())
        if (identity.kind == kind)
            return identity;
    return identities().front(); // every kind has its row
}

// The comparison is exact, letter case included: "registi" gives Directors, while "Registi" or an
// empty word gives nullopt.
std::optional<ArchiveKind> archiveKindOfCallerWord(const QString& word)
{
    for (const ArchiveIdentity& identity : identities())
        if (identity.callerWord == word)
            return identity.kind;
    return std::nullopt;
}

// The files.

bool CatalogueRow::matches(const QString& n, Qt::CaseSensitivity cs) const
{
    switch (shape) {
    case Shape::Exact:
        return n.compare(name, cs) == 0;
    case Shape::Ending:
        // "Film.dvd" matches, but a bare ".dvd" does not, and neither does "Anagrafica/Film.dvd":
        // the slash test keeps this shape to the top of the program folder.
        return n.size() > name.size() && n.endsWith(name, cs) && !n.contains(QLatin1Char('/'));
    case Shape::Numbered: {
        static const QRegularExpression number(QStringLiteral("^[0-9]+\\.pro$"));
        // Built from the same pattern, so that the two differ in letter case alone.
        static const QRegularExpression folded(number.pattern(), QRegularExpression::CaseInsensitiveOption);
        return n.startsWith(name, cs)
               && (cs == Qt::CaseSensitive ? number : folded).match(QStringView(n).mid(name.size())).hasMatch();
    }
    case Shape::Folder:
        // The length test comes first because at() needs a valid index. "Anagrafica/x" matches;
        // "Anagrafica/" and "Anagrafica2/x" do not.
        return n.size() > name.size() + 1 && n.startsWith(name, cs) && n.at(name.size()) == QLatin1Char('/');
    case Shape::Marked:
        // Only the last part of the path is tested, so a temporary file is recognised at any
        // depth; the case argument plays no part here.
        return isMarkedTemporary(n.section(QLatin1Char('/'), -1));
    }
    return false;
}

const QList<CatalogueRow>& catalogueRows()
{
    static const QList<CatalogueRow> rows = makeRows();
    return rows;
}

const CatalogueRow* catalogueRowOf(const QString& name)
{
    // The marked temporaries first: a temporary file in a photo folder is the
    // program's, not a photo.
    const QList<CatalogueRow>& rows = catalogueRows();
    const auto marked = std::find_if(rows.cbegin(), rows.cend(),
                                     [](const CatalogueRow& r) { return r.shape == CatalogueRow::Shape::Marked; });
    if (marked != rows.cend() && marked->matches(name))
        return &*marked;
    for (const CatalogueRow& row : rows)
        if (row.matches(name))
            return &row;
    return nullptr;
}

bool isCatalogueName(const QString& name)
{
    // A colon could be a drive letter or a stream name on Windows, and a backslash a separator
    // there, so both are refused on every system.
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.contains(QLatin1Char('\\'))
        || name.contains(QChar(0)) || name.contains(QLatin1Char(':')))
        return false;
    const QStringList parts = name.split(QLatin1Char('/'));
    for (const QString& part : parts) {
        // An empty part comes from a doubled or a trailing slash, as in "Anagrafica//x". A marked
        // name is refused in any part, not just the last.
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String("..") || isMarkedTemporary(part))
            return false;
    }
    const CatalogueRow* row = catalogueRowOf(name);
    return row && row->copied;
}

const QStringList& catalogueFolders()
{
    static const QStringList folders = [] {
        QStringList list;
        for (const CatalogueRow& row : catalogueRows())
            if (row.shape == CatalogueRow::Shape::Folder && row.copied)
                list << row.name;
        return list;
    }();
    return folders;
}

const QStringList& ownFolders()
{
    static const QStringList folders = [] {
        QStringList list;
        for (const CatalogueRow& row : catalogueRows())
            if (row.shape == CatalogueRow::Shape::Folder && (row.copied || row.own))
                list << row.name;
        return list;
    }();
    return folders;
}

bool isOwnTopName(const QString& name)
{
    if (name.isEmpty() || name.contains(QLatin1Char('/')))
        return false;
    // A Folder row does not match the folder's own name, so "Anagrafica" has to be looked up here
    // before the rows are asked.
    if (ownFolders().contains(name))
        return true;
    const CatalogueRow* row = catalogueRowOf(name);
    return row && (row->copied || row->own);
}

QStringList temporaryPlaces()
{
    // The thumbnails of a portable folder are written through marked
    // temporary files too.
    return QStringList {QString()} + catalogueFolders() + QStringList {thumbnailFolderName};
}

bool holdsCatalogue(const QString& folder)
{
    const QDir dir(folder);
    // The empty name is refused explicitly because QDir would take it for the current directory.
    if (folder.isEmpty() || !dir.exists())
        return false;
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    // In any letter case, as the program itself finds its files where the
    // file system folds case.
    const QList<CatalogueRow>& rows = catalogueRows();
    return std::any_of(names.cbegin(), names.cend(), [&rows](const QString& name) {
        return std::any_of(rows.cbegin(), rows.cend(), [&name](const CatalogueRow& row) {
            return row.marksCatalogue && row.matches(name, Qt::CaseInsensitive);
        });
    });
}

// "/x/Film.dvd" with Loans gives "/x/Film.prestiti". ViewColumns has three rows, and
// goesWithCollection picks the one that is an ending. A role without such a row gives an empty
// string, which callers must not use as a path.
QString companionPath(const QString& collectionPath, CatalogueRole role)
{
    QString stem = collectionPath;
    if (stem.endsWith(collectionExtension))
        stem.chop(collectionExtension.size());
    for (const CatalogueRow& row : catalogueRows())
        if (row.role == role && row.goesWithCollection)
            return stem + row.name;
    return {};
}

// Looks each row up again by its role, which works while a role has at most one row with
// goesWithCollection; a second one would repeat the first one's path.
QStringList companionPaths(const QString& collectionPath)
{
    QStringList paths;
    for (const CatalogueRow& row : catalogueRows())
        if (row.goesWithCollection)
            paths << companionPath(collectionPath, row.role);
    return paths;
}

QString temporaryNameTemplate() { return temporaryMarker + randomPart + temporarySuffix; }

bool isMarkedTemporary(const QString& fileName)
{
    // The length alone is not enough: ".lumivo~ripristino", the staging folder, also has 18
    // characters and the marker, and only the missing ".tmp" tells it apart.
    if (fileName.size() != temporaryMarker.size() + randomPart.size() + temporarySuffix.size()
        || !fileName.startsWith(temporaryMarker) || !fileName.endsWith(temporarySuffix))
        return false;
    const QStringView random = QStringView(fileName).mid(temporaryMarker.size(), randomPart.size());
    return std::all_of(random.begin(), random.end(),
                       [](QChar c) { return c != QLatin1Char('/') && c != QLatin1Char('\\') && c.unicode() > 32; });
}

} // namespace storage
