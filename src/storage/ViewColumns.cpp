/*
 * Finds, reads and writes the small text file holding the column list of one archive. Reading is
 * lenient: lines outside the section or without the key are skipped, and a file that yields no
 * name counts as absent. Writing goes through WholeFile, so the previous list survives until
 * commit.
 */
#include "storage/ViewColumns.h"

#include "storage/Catalogue.h"
#include "storage/ProgramFolder.h"
#include "storage/WholeFile.h"

#include <QFile>

namespace storage {
namespace {

const QByteArray section = QByteArrayLiteral("[Tabella]");
const QByteArray key = QByteArrayLiteral("Colonne=");
// Far more than any layout's columns take: a larger file is no file of ours.
constexpr qint64 largestFile = 64 << 10;

} // namespace

QString viewColumnsPath(const Archive& archive)
{
    switch (archive.kind) {
    case ArchiveKind::Dvd:
        return companionPath(archive.path, CatalogueRole::ViewColumns);
    case ArchiveKind::Actors:
        return programPath(actorColumnsFileName);
    case ArchiveKind::Directors:
        return programPath(directorColumnsFileName);
    }
    return {};
}

std::optional<QStringList> readViewColumns(const QString& path)
{
    QFile file(path);
    // A size above 65536 bytes is refused before anything is read into memory.
    if (!file.open(QIODevice::ReadOnly) || file.size() > largestFile)
        return std::nullopt;
    const QByteArray bytes = file.read(largestFile);
    bool inSection = false;
    QStringList columns;
    for (QByteArray line : bytes.split('\n')) {
        line = line.trimmed();
        if (line.startsWith('[')) {
            // Any other header ends the section. The match is exact, case included, and trimming
            // has already removed the CR.
            inSection = line == section;
            continue;
        }
        if (!inSection || !line.startsWith(key))
            continue;
        for (const QByteArray& name : line.mid(key.size()).split(',')) {
            const QString column = QString::fromUtf8(name.trimmed());
            // Blank and repeated names are dropped, the first place winning: "#, txtTitolo,,#"
            // gives "#" and "txtTitolo". Several key lines in the section add up to one list.
            if (!column.isEmpty() && !columns.contains(column))
                columns << column;
        }
    }
    if (columns.isEmpty())
        return std::nullopt;
    return columns;
}

bool writeViewColumns(const QString& path, const QStringList& columns)
{
    WholeFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // The comma is the only separator and is not escaped, so a name must not contain one. An empty
    // list is written, but reads back as nullopt.
    const QByteArray text = section + "\r\n" + key + columns.join(QLatin1Char(',')).toUtf8() + "\r\n";
    if (file.write(text) != text.size())
        return false;
    return file.commit();
}

} // namespace storage
