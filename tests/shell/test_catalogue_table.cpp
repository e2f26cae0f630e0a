// The table of what a program folder holds, checked against a real catalogue:
// one laid down by the program's own writers, backed up, and restored over
// itself with a move that cannot be made, so that the program's hidden files
// (the lock, the staging folder, the journal, a temporary file) are there too.
#include "dvd/CollectionFiles.h"
#include "shell/DataFolder.h"
#include "shell/Installer.h"
#include "storage/ArchiveKinds.h"
#include "storage/AttachmentStore.h"
#include "storage/Backup.h"
#include "storage/CardLayouts.h"
#include "storage/Catalogue.h"
#include "storage/CatalogueFiles.h"
#include "storage/FolderLock.h"
#include "storage/Loans.h"
#include "storage/PhotoStore.h"
#include "storage/ProgramFolder.h"
#include "storage/Restore.h"
#include "storage/ThumbnailCache.h"
#include "storage/ViewColumns.h"
#include "support/Bytes.h"
#include "support/LoanMaker.h"
#include "support/TemporaryProgramFolder.h"

#include <QDirIterator>
#include <QImage>
#include <QSet>
#include <QtTest>

using storage::CatalogueRole;

namespace {

// Every file and folder under `folder`, relative to it, links not followed.
QSet<QString> namesIn(const QString& folder)
{
    QSet<QString> names;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        names.insert(QDir(folder).relativeFilePath(it.next()));
    return names;
}

QImage picture()
{
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    return image;
}

} // namespace

class TestCatalogueTable : public QObject {
    Q_OBJECT

private slots:
    // Each file the program writes falls under the row of its kind, each row is
    // met by a file of a real catalogue, and a backup takes exactly the rows it
    // is told to.
    void eachRowMatchesTheFilesOfARealCatalogue()
    {
        testing::TemporaryProgramFolder dir;
        QVERIFY(dir.isValid());
        const QString folder = storage::programFolder();
        using storage::archiveIdentity;
        using storage::ArchiveKind;

        // The catalogue, laid down by the program's own writers.
        const QString western = dvd::collectionPath(QStringLiteral("Western"));
        QVERIFY(dvd::createEmptyCollection(western).ok);
        testing::writeCards(western, storage::dvdCardLayout(), 2);
        QVERIFY(storage::writePhoto(storage::PhotoNaming::dvdCollection(QStringLiteral("Western")).path(1), picture()));
        QVERIFY(storage::appendLoan(storage::loansPath(western), testing::loan(1, "Anna", "02/01/2027")).ok);
        const QStringList columns {storage::cardNumberColumn, QStringLiteral("txtTitolo")};
        QVERIFY(storage::writeViewColumns(
            storage::viewColumnsPath(storage::Archive::dvdCollection(western, QStringLiteral("Western"))), columns));
        for (ArchiveKind kind : {ArchiveKind::Actors, ArchiveKind::Directors}) {
            const storage::ArchiveIdentity& people = archiveIdentity(kind);
            testing::writeCards(storage::programPath(people.archiveFileName()), storage::personCardLayout(), 1);
            QVERIFY(storage::writePhoto(people.photoNaming().path(1), picture()));
            testing::writeCards(people.filmographyPath(1), storage::filmographyLayout(), 1);
            QVERIFY(storage::writeViewColumns(storage::viewColumnsPath(storage::Archive::ofKind(kind)), columns));
        }
        // The covers' thumbnails of a portable folder, kept in its hidden folder.
        storage::ThumbnailCache thumbnails(QSize(4, 4));
        QVERIFY(!thumbnails.thumbnail(storage::PhotoNaming::dvdCollection(QStringLiteral("Western")).path(1)).isNull());
        testing::writeBytes(dir.filePath(QStringLiteral("lettera.txt")), "da allegare");
        QCOMPARE(storage::attachFile(dir.filePath(QStringLiteral("lettera.txt")), QStringLiteral("Lettera.txt")).result,
                 storage::CopyResult::Copied);
        QVERIFY(!storage::isCatalogueName(QStringLiteral("lettera.txt"))); // the user's own file, not the catalogue's
        QVERIFY(installer::seed({}).ok()); // the password file, the guide and its fingerprint
        const std::unique_ptr<storage::FolderLock> lock = shell::claimFolder(folder).lock;
        QVERIFY(lock->held());

        // A backup takes what the rows it copies name, and nothing else.
        const QString zip = dir.filePath(QStringLiteral("copia.zip"));
        const storage::BackupResult backup = storage::writeBackup(folder, zip);
        QVERIFY(backup.ok());
        QSet<QString> copied;
        for (const storage::CatalogueFile& f : storage::listCatalogue(folder).files)
            copied.insert(f.name);

        // Restored over itself while a file stands where the photo folder of
        // the people should be: the automatic copy is written through a
        // temporary file, the staging folder fills, the journal is written,
        // and the move into that folder fails, leaving both for the next start.
        QSet<QString> seen = namesIn(folder);
        const QString people = archiveIdentity(ArchiveKind::Actors).photoFolder;
        QVERIFY(QDir(dir.filePath(people)).removeRecursively());
        testing::writeBytes(dir.filePath(people), "a file where a folder should be");
        const storage::RestoreResult restore = storage::restoreBackup(folder, zip, [&](qint64, qint64) {
            seen.unite(namesIn(folder));
            return true;
        });
        QCOMPARE(restore.status, storage::RestoreStatus::Unfinished);
        seen.unite(namesIn(folder));

        // What each file written above is, and whether a copy carries it.
        struct Kind {
            CatalogueRole role;
            bool inCopy;
        };
        const QMap<QString, Kind> expected {
            {QStringLiteral("Western.dvd"), {CatalogueRole::Collection, true}},
            {QStringLiteral("Western.prestiti"), {CatalogueRole::Loans, true}},
            {QStringLiteral("Western.colonne"), {CatalogueRole::ViewColumns, true}},
            {QStringLiteral("Colonne_Attori.ini"), {CatalogueRole::ViewColumns, true}},
            {QStringLiteral("Colonne_Registi.ini"), {CatalogueRole::ViewColumns, true}},
            {QStringLiteral("Collezione_DVD/Western_Foto_1.jpg"), {CatalogueRole::Photos, true}},
            {QStringLiteral("Archivio_Attori.pro"), {CatalogueRole::PersonArchive, true}},
            {QStringLiteral("Archivio_Registi.pro"), {CatalogueRole::PersonArchive, true}},
            {QStringLiteral("Anagrafica/Scheda_Attore_1.jpg"), {CatalogueRole::Photos, true}},
            {QStringLiteral("Anagrafica/Scheda_Regista_1.jpg"), {CatalogueRole::Photos, true}},
            {QStringLiteral("Filmografia_Attore_1.pro"), {CatalogueRole::Filmography, true}},
            {QStringLiteral("Filmografia_Regista_1.pro"), {CatalogueRole::Filmography, true}},
            {QStringLiteral("Documenti_Allegati/Lettera.txt"), {CatalogueRole::Attachments, true}},
            {QStringLiteral("unins000.dll"), {CatalogueRole::Password, true}},
            {QStringLiteral("Guida.pdf"), {CatalogueRole::Guide, false}},
            {QStringLiteral(".lumivo-guida"), {CatalogueRole::GuideRecord, false}},
            {QStringLiteral(".lumivo.lock"), {CatalogueRole::Lock, false}},
            {QStringLiteral(".lumivo~ripristino.piano"), {CatalogueRole::RestoreJournal, false}},
            {QStringLiteral(".lumivo~ripristino/Western.dvd"), {CatalogueRole::RestoreStaging, false}},
        };
        for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
            QVERIFY2(seen.contains(it.key()), qPrintable(it.key()));
            const storage::CatalogueRow* row = storage::catalogueRowOf(it.key());
            QVERIFY2(row && row->role == it->role, qPrintable(it.key()));
            QCOMPARE(row->copied, it->inCopy);
            QCOMPARE(copied.contains(it.key()), it->inCopy);
        }
        // Every other name met on the way is a folder of the table, the user's
        // own file and its copy, the automatic copy, or the program's.
        QSet<CatalogueRole> met;
        for (const Kind& kind : expected)
            met.insert(kind.role);
        for (const QString& name : std::as_const(seen)) {
            if (expected.contains(name) || storage::ownFolders().contains(name)
                || name.startsWith(storage::automaticCopyPrefix) || name == QLatin1String("lettera.txt")
                || name == QLatin1String("copia.zip"))
                continue;
            const storage::CatalogueRow* row = storage::catalogueRowOf(name);
            QVERIFY2(row, qPrintable(name));
            QVERIFY2(row->role == CatalogueRole::Temporary || row->role == CatalogueRole::RestoreStaging
                         || row->role == CatalogueRole::Thumbnails,
                     qPrintable(name));
            QVERIFY2(!copied.contains(name), qPrintable(name));
            met.insert(row->role);
        }
        // An import's journal lasts only while its files take their names,
        // which nothing here can stop in the middle; the journal's own tests
        // and the fault trials lay it down.
        met.insert(CatalogueRole::ImportJournal);
        for (const storage::CatalogueRow& row : storage::catalogueRows())
            QVERIFY2(met.contains(row.role), qPrintable(QString::number(int(row.role))));
    }

    // What marks a folder as a catalogue's: the rows that say so, in any
    // letter case, and nothing else of the table.
    void aFolderHoldsACatalogueWhenAMarkingFileIsThere_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("holds");
        QTest::newRow("password file") << QStringLiteral("unins000.dll") << true;
        QTest::newRow("password file, other case") << QStringLiteral("UNINS000.DLL") << true;
        QTest::newRow("collection") << QStringLiteral("Western.dvd") << true;
        QTest::newRow("collection, other case") << QStringLiteral("WESTERN.DVD") << true;
        QTest::newRow("actors") << QStringLiteral("Archivio_Attori.pro") << true;
        QTest::newRow("directors") << QStringLiteral("Archivio_Registi.pro") << true;
        QTest::newRow("the ending alone") << QStringLiteral(".dvd") << false;
        QTest::newRow("loans alone") << QStringLiteral("Western.prestiti") << false;
        QTest::newRow("filmography alone") << QStringLiteral("Filmografia_Attore_1.pro") << false;
        QTest::newRow("guide alone") << QStringLiteral("Guida.pdf") << false;
        QTest::newRow("lock alone") << QStringLiteral(".lumivo.lock") << false;
    }
    void aFolderHoldsACatalogueWhenAMarkingFileIsThere()
    {
        QFETCH(QString, name);
        QFETCH(bool, holds);
        QTemporaryDir dir;
        QVERIFY(!storage::holdsCatalogue(dir.path()));
        testing::writeBytes(dir.filePath(name), "x");
        QCOMPARE(storage::holdsCatalogue(dir.path()), holds);
        QCOMPARE(shell::chooseFolder(dir.path(), QString(), QStringLiteral("/dati")).kind,
                 holds ? storage::FolderKind::Portable : storage::FolderKind::Installed);
    }

    // A collection goes with the files named after it, and only those.
    void deletingACollectionTakesItsCompanions()
    {
        testing::TemporaryProgramFolder dir;
        const QString western = dvd::collectionPath(QStringLiteral("Western"));
        QVERIFY(dvd::createEmptyCollection(western).ok);
        QVERIFY(storage::appendLoan(storage::loansPath(western), testing::loan(1, "Anna", "02/01/2027")).ok);
        const QString columns =
            storage::viewColumnsPath(storage::Archive::dvdCollection(western, QStringLiteral("Western")));
        QVERIFY(storage::writeViewColumns(columns, {QStringLiteral("txtTitolo")}));
        const QString other = dvd::collectionPath(QStringLiteral("Western 2"));
        QVERIFY(dvd::createEmptyCollection(other).ok);
        QVERIFY(storage::appendLoan(storage::loansPath(other), testing::loan(1, "Bice", "02/01/2027")).ok);
        QCOMPARE(storage::companionPaths(western), (QStringList {dir.filePath(QStringLiteral("Western.prestiti")),
                                                                 dir.filePath(QStringLiteral("Western.colonne"))}));

        QVERIFY(dvd::deleteCollection(western));
        QVERIFY(!QFileInfo::exists(western));
        QVERIFY(!QFileInfo::exists(storage::loansPath(western)));
        QVERIFY(!QFileInfo::exists(columns));
        QVERIFY(QFileInfo::exists(other));
        QVERIFY(QFileInfo::exists(storage::loansPath(other)));
    }
};

QTEST_MAIN(TestCatalogueTable)
#include "test_catalogue_table.moc"
