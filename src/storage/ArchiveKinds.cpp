/*
 * Keeps one table with a row for each kind of archive and builds file names, photo names and
 * filmography paths from it. Callers find a row by kind, or a kind by its caller word, and the
 * row's own methods then join the stored pieces with a collection name or card position.
 */
#include "storage/ArchiveKinds.h"

#include "storage/CardLayouts.h"
#include "storage/ProgramFolder.h"

#include <array>

namespace storage {
namespace {

// These names are the file format: archives and photos written by any
// installation are found again only under exactly these names.
const std::array<ArchiveIdentity, 3>& identities()
{
    // Built once, on first use, and never changed, so references to its rows stay valid. The
    // values follow the field order of ArchiveIdentity.
    static const std::array<ArchiveIdentity, 3> table {{
        {ArchiveKind::Dvd, &dvdCardLayout(), true, QStringLiteral(".dvd"), QStringLiteral("Collezione_DVD"),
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

} // namespace

QString ArchiveIdentity::archiveFileName(const QString& collectionName) const { return collectionName + fileName; }

PhotoNaming ArchiveIdentity::photoNaming(const QString& collectionName) const
{
    // For a collection "Horror" this gives the folder "Collezione_DVD" and the prefix
    // "Horror_Foto_".
    return {photoFolder, collectionName + photoPrefix};
}

QString ArchiveIdentity::filmographyPath(qint64 position) const
{
    // Actor card 12 gives "Filmografia_Attore_12.pro". The prefix is not checked, so call this
    // only for kinds that have one.
    return programPath(filmographyPrefix + QString::number(position) + QStringLiteral(".pro"));
}

const ArchiveIdentity& archiveIdentity(ArchiveKind kind)
{
    for (const ArchiveIdentity& identity : identities())
        if (identity.kind == kind)
            return identity;
    // A kind added to the enum without a row would get the Dvd identity here.
    return identities().front(); // every kind has its row
}

std::optional<ArchiveKind> archiveKindOfCallerWord(const QString& word)
{
    // The match is exact, letter case included: "registi" is found, "Registi" is not.
    for (const ArchiveIdentity& identity : identities())
        if (identity.callerWord == word)
            return identity.kind;
    return std::nullopt;
}

} // namespace storage
