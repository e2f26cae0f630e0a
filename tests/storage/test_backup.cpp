// Backup and restore of a whole catalogue: round trips file by file, the zip's
// own form (manifest, UTF-8 names, stored and deflated entries), damaged zips
// refused with nothing changed, and a restore cut short finished at start-up.
#include "storage/Backup.h"
#include "storage/CardLayouts.h"
#include "storage/CatalogueFiles.h"
#include "storage/FolderLock.h"
#include "storage/ProgramFolder.h"
#include "storage/Restore.h"
#include "support/Links.h"
#include "support/RawNames.h"
#include "support/Unprivileged.h"
#include "support/UnreadableFile.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <optional>

#include <zip.h>

using namespace storage;

namespace {

using Snapshot = QMap<QString, QByteArray>;

// Missing parent folders are made on the way, so a test can lay a nested file by its full path
// alone. The result is false if the file does not open or not all bytes are taken.
bool put(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A file that does not open gives a marker, so it cannot compare equal to an empty one such as
// Filmografia_Regista_1.pro.
QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Every file below `folder`, by relative name.
Snapshot snapshot(const QString& folder)
{
    // The iterator does not enter linked folders, but a link to a file is listed and read as the
    // file it leads to. Only files are recorded: an empty folder left behind does not show, which
    // is why tests check the staging folder separately.
    Snapshot files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(QDir(folder).relativeFilePath(path), bytesOf(path));
    }
    return files;
}

// The selection uses isCatalogueName, the storage code's own rule, on names relative to the
// folder, so the keys must come from snapshot in that form.
Snapshot catalogueOnly(const Snapshot& all)
{
    Snapshot c;
    for (auto it = all.cbegin(); it != all.cend(); ++it)
        if (isCatalogueName(it.key()))
            c.insert(it.key(), it.value());
    return c;
}

// Each record is the byte 5, five fill letters and zeros up to the size: with size 10 and fill A,
// a record is 5, AAAAA and four zeros. The size must be at least 6, or the letters would run into
// the next record.
QByteArray records(int count, int size, char fill)
{
    QByteArray bytes(qsizetype(count) * size, '\0');
    for (int i = 0; i < count; ++i) {
        bytes[qsizetype(i) * size] = 5;
        bytes.replace(qsizetype(i) * size + 1, 5, QByteArray(5, fill));
    }
    return bytes;
}

// A catalogue with several collections, photos, attachments and
// filmographies, and files beside it that are not part of it.
void layCatalogue(const QString& f, char tag)
{
    // Two catalogues laid with different tags have the same names and sizes but other bytes, so a
    // file that a restore did not replace still shows as different. Record sizes come from the
    // layouts, not from fixed numbers.
    const int dvd = dvdCardLayout().recordSize();
    const int person = personCardLayout().recordSize();
    QVERIFY(put(f + "Western.dvd", records(3, dvd, tag)));
    QVERIFY(put(f + QStringLiteral("Noir è bello.dvd"), records(2, dvd, tag) + QByteArray(100, 'x'))); // short tail
    QVERIFY(put(f + "Archivio_Attori.pro", records(2, person, tag)));
    QVERIFY(put(f + "Archivio_Registi.pro", records(1, person, tag)));
    QVERIFY(put(f + "Filmografia_Attore_1.pro", records(4, filmographyLayout().recordSize(), tag)));
    QVERIFY(put(f + "Filmografia_Regista_1.pro", QByteArray()));
    QVERIFY(put(f + "Western.prestiti", QByteArray("prestito ") + tag));
    QVERIFY(put(f + "unins000.dll", QByteArray("[Accesso]\nValore=12AB") + tag + '\n'));
    QVERIFY(put(f + "Collezione_DVD/Western_Foto_1.jpg", QByteArray("\xFF\xD8\xFF jpeg ") + tag));
    QVERIFY(put(f + QStringLiteral("Collezione_DVD/Noir è bello_Foto_1.jpg"), QByteArray("\xFF\xD8\xFF noir ") + tag));
    QVERIFY(put(f + "Anagrafica/Scheda_Attore_1.jpg", QByteArray("\xFF\xD8\xFF attore ") + tag));
    // These are 4001 bytes of repeating text, which zipForm expects to find deflated, while it
    // expects the PDF below to be stored.
    QVERIFY(put(f + "Documenti_Allegati/scheda.txt", QByteArray("Appunti ").repeated(500) + tag));
    QVERIFY(put(f + QStringLiteral("Documenti_Allegati/Città aperta.pdf"), QByteArray("%PDF-1.4 ") + tag));
}

// Among these are near misses: a spreadsheet named like the photo folder, a temporary name and
// another zip. None may enter a backup or be touched by a restore.
void layOutsiders(const QString& f)
{
    QVERIFY(put(f + "lumivo", "the executable"));
    QVERIFY(put(f + "Guida.pdf", "the guide"));
    QVERIFY(put(f + "Collezione_DVD.xls", "an export"));
    QVERIFY(put(f + ".lumivo~abcdef.tmp", "a leftover"));
    QVERIFY(put(f + "Vecchia copia.zip", "an older backup"));
}

struct ZipEntry {
    QString name;
    quint16 method = 0;
    quint16 flags = 0;
    QDateTime modified; // local time, to the two seconds a zip keeps
};

// The central directory read straight from the bytes, as any unzip tool reads it.
QList<ZipEntry> centralDirectory(const QByteArray& zip)
{
    // Each header has 46 fixed bytes, then the name, the extra field and the comment, whose
    // lengths it gives; the next search starts after them. Searching for the signature from the
    // start of the file takes for granted that the four bytes do not occur in the entries' data.
    QList<ZipEntry> entries;
    qsizetype at = zip.indexOf(QByteArray("PK\x01\x02", 4));
    while (at >= 0 && at + 46 <= zip.size()) {
        // Zip numbers are little-endian: the bytes 08 00 give 8. Going through uchar keeps a byte
        // of 0x80 or more from turning negative.
        const auto u16 = [&](qsizetype o) { return quint16(uchar(zip[at + o]) | uchar(zip[at + o + 1]) << 8); };
        ZipEntry e;
        e.flags = u16(8);
        e.method = u16(10);
        // Date and time are packed in 16 bits each. 6 May 2024 is 44 << 9 | 5 << 5 | 6 = 22694,
        // years counted from 1980; 07:08:10 is 7 << 11 | 8 << 5 | 5 = 14597, the seconds halved.
        const quint16 time = u16(12), date = u16(14);
        e.modified = QDateTime(QDate(1980 + (date >> 9), (date >> 5) & 0x0F, date & 0x1F),
                               QTime(time >> 11, (time >> 5) & 0x3F, (time & 0x1F) * 2));
        const int nameLength = u16(28), extra = u16(30), comment = u16(32);
        e.name = QString::fromUtf8(zip.mid(at + 46, nameLength));
        entries << e;
        at = zip.indexOf(QByteArray("PK\x01\x02", 4), at + 46 + nameLength + extra + comment);
    }
    return entries;
}

// Rewrites an entry of a zip through libzip (the CRC stays right, so only the
// manifest can tell), or adds one.
bool replaceEntry(const QString& zipPath, const QString& name, const QByteArray& content, bool add = false)
{
    int code = 0;
    zip_t* za = zip_open(QFile::encodeName(zipPath).constData(), 0, &code);
    if (!za)
        return false;
    // libzip releases this buffer with free, as the last argument of zip_source_buffer asks, so it
    // has to come from malloc and cannot be the QByteArray's own memory. It is read only at
    // zip_close and must last until then. The extra byte keeps the request above zero for empty
    // content.
    auto* copy = static_cast<char*>(malloc(size_t(content.size()) + 1));
    memcpy(copy, content.constData(), size_t(content.size()));
    zip_source_t* src = zip_source_buffer(za, copy, zip_uint64_t(content.size()), 1);
    bool ok;
    if (add) {
        ok = zip_file_add(za, name.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8) >= 0;
    } else {
        const zip_int64_t index = zip_name_locate(za, name.toUtf8().constData(), 0);
        ok = index >= 0 && zip_file_replace(za, zip_uint64_t(index), src, 0) == 0;
    }
    // A successful add or replace hands src over to the archive; only after a failure does it
    // still belong to this function.
    if (!ok)
        zip_source_free(src);
    // The close comes first in the condition so that it runs even when ok is false; it is also the
    // step that writes the change to disc.
    return zip_close(za) == 0 && ok;
}

} // namespace

// dir_ lasts for the whole run and is not cleared between tests. The tests keep apart by taking
// new numbered folders or zip names of their own in it, so a new test must not reuse a name that
// another leaves there.
class TestBackup : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    int folders_ = 0;

    // The path ends in a slash because the tests append file names to it directly.
    QString newFolder()
    {
        const QString f = dir_.filePath(QStringLiteral("f%1/").arg(++folders_));
        QDir().mkpath(f);
        return f;
    }
    QString catalogueA()
    {
        const QString f = newFolder();
        layCatalogue(f, 'A');
        layOutsiders(f);
        return f;
    }
    // A failed backup comes back as an empty string, which a caller can test before using the
    // path.
    QString backupOf(const QString& folder)
    {
        const QString zip = dir_.filePath(QStringLiteral("copia%1.zip").arg(++folders_));
        const BackupResult r = writeBackup(folder, zip);
        return r.ok() ? zip : QString();
    }

private slots:
    void initTestCase() { QVERIFY(dir_.isValid()); }

    void roundTrip_data()
    {
        QTest::addColumn<bool>("overAnother");
        QTest::newRow("into an empty folder") << false;
        QTest::newRow("over a different catalogue") << true;
    }

    void roundTrip()
    {
        QFETCH(bool, overAnother);
        const QString source = catalogueA();
        const QString zip = backupOf(source);
        QVERIFY(!zip.isEmpty());

        const QString target = newFolder();
        if (overAnother) {
            // The same names with B's bytes must be replaced, and the extra catalogue files below
            // must go, since a restore makes the catalogue equal to the backup and does not merge
            // the two.
            layCatalogue(target, 'B');
            // Files of the other catalogue that the backup does not hold.
            QVERIFY(put(target + "Horror.dvd", records(1, dvdCardLayout().recordSize(), 'B')));
            QVERIFY(put(target + "Anagrafica/Scheda_Regista_9.jpg", "B"));
            QVERIFY(put(target + "Documenti_Allegati/altro.doc", "B"));
            QVERIFY(put(target + "Filmografia_Regista_9.pro", "B"));
            QVERIFY(put(target + "Horror.prestiti", "B"));
            QVERIFY(put(target + "Guida.pdf", "B's guide"));
        }
        const Snapshot targetBefore = snapshot(target);

        const RestoreResult r = restoreBackup(target, zip);
        QVERIFY2(r.ok(), qPrintable(r.name));
        const Snapshot after = snapshot(target);
        QCOMPARE(catalogueOnly(after), catalogueOnly(snapshot(source)));
        // Only catalogue files changed: the rest of the folder is as it was,
        // apart from the automatic copy of what was there before.
        QVERIFY(QFileInfo::exists(r.automaticCopy));
        // Names outside the catalogue must keep their bytes: Guida.pdf is still B's guide, not the
        // guide from the source folder.
        for (auto it = targetBefore.cbegin(); it != targetBefore.cend(); ++it)
            if (!isCatalogueName(it.key()))
                QCOMPARE(after.value(it.key()), it.value());
        QVERIFY(!QFileInfo::exists(target + stagingFolderName));
        QVERIFY(!QFileInfo::exists(target + restoreJournalName));

        // The automatic copy holds the catalogue that was replaced.
        const VerifyResult copy = verifyBackup(r.automaticCopy);
        QVERIFY(copy.ok());
        // The copy is made even for an empty target, where both counts are 0.
        QCOMPARE(copy.manifest.files.size(), catalogueOnly(targetBefore).size());
    }

    // A backup written to, checked and restored from a place whose name holds
    // letters of no single code page: the zip library gets the name whole.
    void aZipNamedInAnyLettersIsWrittenCheckedAndRestored()
    {
        const QString source = catalogueA();
        const QString place = dir_.filePath(QStringLiteral("Копии ★ €"));
        QVERIFY(QDir().mkpath(place));
        const QString zip = place + QStringLiteral("/Суббота.zip");
        const BackupResult written = writeBackup(source, zip);
        QVERIFY2(written.ok(), qPrintable(written.name));
        QVERIFY(verifyBackup(zip).ok());
        const QString target = newFolder();
        const RestoreResult r = restoreBackup(target, zip);
        QVERIFY2(r.ok(), qPrintable(r.name));
        QCOMPARE(catalogueOnly(snapshot(target)), catalogueOnly(snapshot(source)));
    }

    // A link to a file inside the folder is stored as that file; one to a file
    // outside is left out and named.
    void aLinkInsideIsStoredAndOneOutsideIsLeftOut()
    {
        const QString source = catalogueA();
        MAKE_LINK(source + "Western.prestiti", source + "Documenti_Allegati/collegamento.txt");
        QVERIFY(put(dir_.filePath("fuori.txt"), "outside"));
        MAKE_LINK(dir_.filePath("fuori.txt"), source + "Documenti_Allegati/fuori.txt");
        const QString zip = dir_.filePath("collegamenti.zip");
        const BackupResult r = writeBackup(source, zip);
        QVERIFY(r.ok());
        QCOMPARE(r.leftOut, (QList<LeftOutFile> {{"Documenti_Allegati/fuori.txt", LeftOutFile::Reason::LinkOutside}}));
        QStringList names;
        for (const ZipEntry& e : centralDirectory(bytesOf(zip)))
            names << e.name;
        QStringList expected = catalogueOnly(snapshot(source)).keys();
        // snapshot reads through both links, so the outside file is in its list and has to be
        // taken out by hand; the inside link stays.
        expected.removeAll("Documenti_Allegati/fuori.txt");
        expected << manifestName;
        names.sort();
        expected.sort();
        QCOMPARE(names, expected);
        // Stored as the file it leads to.
        const VerifyResult v = verifyBackup(zip);
        QVERIFY(v.ok());
        QCOMPARE(summarise(v.manifest).attachments, 3);
        bool stored = false;
        for (const ManifestEntry& e : v.manifest.files)
            if (e.name == "Documenti_Allegati/collegamento.txt") {
                // Western.prestiti holds the nine bytes of "prestito " and the tag A, 10 in all,
                // so this size shows that the target's content was stored.
                QCOMPARE(e.size, qint64(10));
                stored = true;
            }
        // Without the flag the loop would pass silently when the name is not in the manifest.
        QVERIFY(stored);
    }

    void zipForm()
    {
        const QString source = catalogueA();
        // Each file keeps its own time in the zip; the manifest has the backup's.
        const QDateTime westernTime(QDate(2024, 5, 6), QTime(7, 8, 10));
        {
            QFile western(source + "Western.dvd");
            // ReadWrite leaves the bytes in place, where WriteOnly would empty the file. The time
            // set has an even second because a zip keeps steps of two, so 07:08:10 comes back
            // exactly.
            QVERIFY(western.open(QIODevice::ReadWrite));
            QVERIFY(western.setFileTime(westernTime, QFileDevice::FileModificationTime));
        }
        const QString zip = dir_.filePath("forma.zip");
        const BackupResult r = writeBackup(source, zip);
        QVERIFY(r.ok());
        QVERIFY(r.leftOut.isEmpty());

        const QList<ZipEntry> entries = centralDirectory(bytesOf(zip));
        QHash<QString, ZipEntry> byName;
        for (const ZipEntry& e : entries)
            byName.insert(e.name, e);
        QStringList expected = catalogueOnly(snapshot(source)).keys();
        expected << manifestName;
        QStringList names = byName.keys();
        names.sort();
        expected.sort();
        QCOMPARE(names, expected);
        QVERIFY(byName.value(QStringLiteral("Collezione_DVD/Noir è bello_Foto_1.jpg")).flags & 0x0800); // UTF-8 flag
        QCOMPARE(byName.value("Collezione_DVD/Western_Foto_1.jpg").method, quint16(0)); // stored
        QCOMPARE(byName.value(QStringLiteral("Documenti_Allegati/Città aperta.pdf")).method, quint16(0));
        QCOMPARE(byName.value("Western.dvd").method, quint16(8)); // deflated
        QCOMPARE(byName.value("Documenti_Allegati/scheda.txt").method, quint16(8));
        QCOMPARE(byName.value("Western.dvd").modified, westernTime);
        QCOMPARE(bytesOf(zip).size() < snapshot(source).value("Western.dvd").size(), true);

        const VerifyResult v = verifyBackup(zip);
        QVERIFY(v.ok());
        QCOMPARE(v.manifest.version, programVersion());
        QVERIFY(v.manifest.date.isValid());
        // The manifest's date may be finer than the entry's time, which a zip keeps in steps of
        // two seconds, so a difference of up to 2 is accepted.
        QVERIFY(qAbs(byName.value(manifestName).modified.secsTo(v.manifest.date.toLocalTime())) <= 2);
        const BackupSummary s = summarise(v.manifest);
        QCOMPARE(s.collections.value("Western"), 3);
        QCOMPARE(s.collections.value(QStringLiteral("Noir è bello")), 2); // the short tail is no card
        QCOMPARE(s.actors, 2);
        QCOMPARE(s.directors, 1);
        QCOMPARE(s.photos, 3);
        QCOMPARE(s.attachments, 2);
    }

    // damage is either a keyword that damagedZipRefused handles in a branch of its own or, in the
    // rows with foreign names, the very name of the entry to add.
    void damagedZipRefused_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<int>("error");
        QTest::newRow("entry cut short") << "short" << int(VerifyError::WrongSize);
        QTest::newRow("wrong hash") << "hash" << int(VerifyError::WrongHash);
        QTest::newRow("bytes damaged in place") << "crc" << int(VerifyError::Unreadable);
        QTest::newRow("parent folder in a name") << "../fuori.dvd" << int(VerifyError::ForeignName);
        QTest::newRow("parent inside a folder") << "Documenti_Allegati/../../x.dvd" << int(VerifyError::ForeignName);
        QTest::newRow("absolute name") << "/tmp/x.dvd" << int(VerifyError::ForeignName);
        QTest::newRow("name backup never writes") << "lumivo" << int(VerifyError::ForeignName);
        // A name of the catalogue's own kind that the manifest does not list.
        QTest::newRow("member not in the manifest") << "Intruso.dvd" << int(VerifyError::ForeignName);
        QTest::newRow("no manifest") << "nomanifest" << int(VerifyError::NoManifest);
        QTest::newRow("manifest entry missing") << "missing" << int(VerifyError::Missing);
        QTest::newRow("not a zip") << "garbage" << int(VerifyError::CannotOpen);
        // A size no file can have is refused before it is ever converted.
        QTest::newRow("size past any file") << "size:1e300" << int(VerifyError::NoManifest);
        // 1e17 lies past 2^53, about 9.007e15, up to which a double holds each whole number
        // exactly.
        QTest::newRow("size past exact whole numbers") << "size:1e17" << int(VerifyError::NoManifest);
        QTest::newRow("negative size") << "size:-5" << int(VerifyError::NoManifest);
        QTest::newRow("size with a fraction") << "size:12.5" << int(VerifyError::NoManifest);
    }

    void damagedZipRefused()
    {
        QFETCH(QString, damage);
        QFETCH(int, error);
        const QString zip = backupOf(catalogueA());
        QVERIFY(!zip.isEmpty());
        if (damage == "short") {
            QVERIFY(replaceEntry(zip, "Western.dvd", QByteArray(100, 'A')));
        } else if (damage == "hash") {
            // A second catalogue laid with tag A has the same bytes, so only byte 10 differs. The
            // size still fits and libzip writes a matching CRC; the hash in the manifest is what
            // fails.
            QByteArray other = bytesOf(catalogueA() + "Western.dvd");
            other[10] = 'Z';
            QVERIFY(replaceEntry(zip, "Western.dvd", other));
        } else if (damage == "crc") {
            QByteArray bytes = bytesOf(zip);
            // The photo is stored without compression, so its text can be found in the raw zip.
            // The change leaves the recorded CRC as it was, so the reading itself fails and the
            // error is Unreadable, not WrongHash.
            const qsizetype at = bytes.indexOf("jpeg A");
            QVERIFY(at > 0);
            bytes[at] = 'J';
            QVERIFY(put(zip, bytes));
        } else if (damage == "nomanifest") {
            int code = 0;
            zip_t* za = zip_open(QFile::encodeName(zip).constData(), 0, &code);
            QVERIFY(za);
            zip_delete(za, zip_uint64_t(zip_name_locate(za, manifestName.toUtf8().constData(), 0)));
            QCOMPARE(zip_close(za), 0);
        } else if (damage == "missing") {
            int code = 0;
            zip_t* za = zip_open(QFile::encodeName(zip).constData(), 0, &code);
            QVERIFY(za);
            // If the name were not found, -1 would turn into an index no entry has and the
            // deletion would fail the check.
            QCOMPARE(zip_delete(za, zip_uint64_t(zip_name_locate(za, "Western.prestiti", 0))), 0);
            QCOMPARE(zip_close(za), 0);
        } else if (damage.startsWith("size:")) {
            int code = 0;
            zip_t* za = zip_open(QFile::encodeName(zip).constData(), ZIP_RDONLY, &code);
            QVERIFY(za);
            zip_file_t* f = zip_fopen(za, manifestName.toUtf8().constData(), 0);
            QVERIFY(f);
            // The manifest is taken in one read of up to 65536 bytes, so that of this small
            // catalogue has to fit in it.
            QByteArray manifest(1 << 16, '\0');
            const zip_int64_t n = zip_fread(f, manifest.data(), zip_uint64_t(manifest.size()));
            zip_fclose(f);
            zip_discard(za);
            QVERIFY(n > 0);
            manifest.truncate(qsizetype(n));
            static const QRegularExpression size(QStringLiteral("\"dimensione\": [0-9]+"));
            const QString text = QString::fromUtf8(manifest);
            const QRegularExpressionMatch m = size.match(text);
            QVERIFY(m.hasMatch());
            // Only the first size in the manifest changes. mid(5) drops "size:", so size:12.5 puts
            // 12.5 in place of the digits.
            const QString changed = QString(text).replace(m.capturedStart(), m.capturedLength(),
                                                          QStringLiteral("\"dimensione\": ") + damage.mid(5));
            QVERIFY(replaceEntry(zip, manifestName, changed.toUtf8()));
        } else if (damage == "garbage") {
            QVERIFY(put(zip, QByteArray("PK not really a zip").repeated(10)));
        } else {
            // The remaining rows add an entry named by the row itself; the manifest does not list
            // it.
            QVERIFY(replaceEntry(zip, damage, "intruder", true));
        }

        // Refused by the check alone, and the foreign name is the one named.
        const VerifyResult v = verifyBackup(zip);
        QCOMPARE(int(v.error), error);
        if (v.error == VerifyError::ForeignName)
            QCOMPARE(v.name, damage);

        const QString target = newFolder();
        layCatalogue(target, 'B');
        const Snapshot before = snapshot(target);
        const RestoreResult r = restoreBackup(target, zip);
        QCOMPARE(int(r.status), int(RestoreStatus::Refused));
        QCOMPARE(int(r.refusal), error);
        QCOMPARE(snapshot(target), before); // not even an automatic copy
        // Seen from the target, ../fuori.dvd would land in dir_.
        QVERIFY(!QFileInfo::exists(dir_.filePath("fuori.dvd")));
        // A file of that name may be there for other reasons; the check fails only in the row for
        // that name and only if the file holds the bytes this test added.
        QVERIFY(!QFileInfo::exists("/tmp/x.dvd") || damage != "/tmp/x.dvd" || bytesOf("/tmp/x.dvd") != "intruder");
    }

    // The window checks the zip, then hands its manifest to the restore: a
    // zip that changed in between is refused as its files are staged, and
    // the catalogue is as it was, without even an automatic copy.
    void aZipChangedSinceItsCheckIsRefusedAsItIsStaged_data()
    {
        QTest::addColumn<bool>("shorter");
        QTest::addColumn<int>("error");
        QTest::newRow("other bytes") << false << int(VerifyError::WrongHash);
        QTest::newRow("cut short") << true << int(VerifyError::WrongSize);
    }
    void aZipChangedSinceItsCheckIsRefusedAsItIsStaged()
    {
        QFETCH(bool, shorter);
        QFETCH(int, error);
        const QString source = catalogueA();
        const QString zip = backupOf(source);
        const VerifyResult checked = verifyBackup(zip);
        QVERIFY(checked.ok());
        QByteArray other = bytesOf(source + "Western.dvd");
        other[10] = 'Z';
        // Cut to 100 bytes the entry fails on size; at full length, with byte 10 changed, it fails
        // on hash.
        QVERIFY(replaceEntry(zip, "Western.dvd", shorter ? other.left(100) : other));

        const QString target = newFolder();
        layCatalogue(target, 'B');
        const Snapshot before = snapshot(target);
        const RestoreResult r = restoreBackup(target, zip, checked.manifest);
        QCOMPARE(int(r.status), int(RestoreStatus::Refused));
        QCOMPARE(int(r.refusal), error);
        QCOMPARE(r.name, QStringLiteral("Western.dvd"));
        QCOMPARE(snapshot(target), before);
    }

    void cancelledBackupLeavesOlderWhole()
    {
        const QString source = catalogueA();
        const QString zip = dir_.filePath("annullata.zip");
        QVERIFY(put(zip, "an older backup"));
        // The copy is stopped at the first, third and twentieth report; with stopAt 1 the first
        // answer is already false. In each round the older zip keeps its bytes and no marked
        // temporary file stays beside it.
        for (int stopAt : {1, 3, 20}) {
            int calls = 0;
            const BackupResult r = writeBackup(source, zip, [&](qint64, qint64) { return ++calls < stopAt; });
            QCOMPARE(int(r.status), int(BackupStatus::Cancelled));
            QCOMPARE(bytesOf(zip), QByteArray("an older backup"));
            for (const QString& n : QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden))
                QVERIFY2(!isMarkedTemporary(n), qPrintable(n));
        }
    }

    void brokenLinkAndFolderAreLeftOut()
    {
        const QString source = catalogueA();
        MAKE_LINK(source + "manca.dvd", source + "Rotto.dvd"); // a link to nothing
        QFile::remove(source + "Western.dvd");
        QVERIFY(QDir().mkdir(source + "Western.dvd")); // a folder where a collection should be: not a file
        const QString zip = dir_.filePath("parziale.zip");
        const BackupResult r = writeBackup(source, zip);
        QVERIFY(r.ok());
        // Only the broken link is reported, with the same reason as a link outside. The folder
        // named Western.dvd is not a file to copy and is passed over without a note.
        QCOMPARE(r.leftOut, (QList<LeftOutFile> {{"Rotto.dvd", LeftOutFile::Reason::LinkOutside}}));
    }

    // The photo folder moved to a bigger disc and left as a link: backed up
    // and restored as if in place. A link below it to a folder elsewhere is
    // not entered, and is named.
    void aLinkedPhotoFolderIsServedAsInPlace()
    {
        const QString source = catalogueA();
        const QString disc = newFolder();
        QVERIFY(QDir(source + "Collezione_DVD").removeRecursively());
        QVERIFY(put(disc + "Western_Foto_1.jpg", "poster"));
        // This link stays within the photo folder's real place, so it counts as inside, unlike the
        // one to elsewhere further down.
        MAKE_LINK(disc + "Western_Foto_1.jpg", disc + "Western_Foto_2.jpg"); // a link inside it
        MAKE_LINK(disc, source + "Collezione_DVD");
        const QString elsewhere = newFolder();
        QVERIFY(put(elsewhere + "segreto.txt", "not the catalogue's"));
        MAKE_LINK(elsewhere, disc + "altro");

        const QString zip = dir_.filePath("collegata.zip");
        const BackupResult r = writeBackup(source, zip);
        QVERIFY(r.ok());
        const VerifyResult v = verifyBackup(zip);
        QStringList names;
        for (const ManifestEntry& e : v.manifest.files)
            names << e.name;
        QVERIFY(names.contains("Collezione_DVD/Western_Foto_1.jpg"));
        QVERIFY(names.contains("Collezione_DVD/Western_Foto_2.jpg"));
        QVERIFY(!names.contains("Collezione_DVD/altro/segreto.txt"));
        // The linked folder is named once, by its own name; the file below it is not listed.
        QCOMPARE(r.leftOut, (QList<LeftOutFile> {{"Collezione_DVD/altro", LeftOutFile::Reason::LinkOutside}}));

        // Restored over the same folder, the link stays and the photos are in it.
        QVERIFY(put(disc + "Western_Foto_1.jpg", "changed since"));
        const RestoreResult restored = restoreBackup(source, zip);
        QVERIFY2(restored.ok(), qPrintable(restored.name));
        // A restore that put a real folder in place of the link would leave the photos on the
        // other disc unchanged, so the poster is read back from there.
        QVERIFY(QFileInfo(source + "Collezione_DVD").isSymLink());
        QCOMPARE(bytesOf(disc + "Western_Foto_1.jpg"), QByteArray("poster"));
        QCOMPARE(bytesOf(elsewhere + "segreto.txt"), QByteArray("not the catalogue's"));
    }

    // A name from an old disc in bytes that are not UTF-8: it cannot be read
    // through a text path, so the copy names it instead of passing over it.
    void aNameNoTextCanHoldIsNamedAsLeftOut()
    {
        SKIP_UNLESS_RAW_NAMES();
        const QString source = catalogueA();
        // 0xE8 is è in Latin-1, but in UTF-8 it opens a sequence that the following dot cannot
        // continue, so the name is not valid UTF-8. The report below shows it as è.
        const QByteArray raw = "Poliziesco_\xe8.dvd";
        QVERIFY(testsupport::makeFileUnderRawName(source, raw, "cards"));
        const BackupResult r = writeBackup(source, dir_.filePath("nomi.zip"));
        QVERIFY(r.ok());
        QCOMPARE(r.leftOut,
                 (QList<LeftOutFile> {{QStringLiteral("Poliziesco_è.dvd"), LeftOutFile::Reason::UnreadableName}}));
        // A restore leaves it where it is.
        QVERIFY(restoreBackup(source, dir_.filePath("nomi.zip")).ok());
        QVERIFY(testsupport::rawNameExists(source, raw));
    }

    // A file the copy cannot open is named; a restore, which would replace
    // it without a copy of it, is not carried out.
    void aFileThatCannotBeOpenedIsNamedAndStopsARestore()
    {
        const QString source = catalogueA();
        const QString zip = backupOf(source);
        QVERIFY(!zip.isEmpty());
        testsupport::openToEveryone(source);
        testsupport::openToEveryone(QFileInfo(zip).absolutePath());
        // The optional lets reset end the object before the file is read again at the end of the
        // test.
        std::optional<testsupport::UnreadableFile> unreadable(std::in_place, source + "Archivio_Registi.pro");
        QVERIFY(unreadable->made());
        const QString partial = dir_.filePath("senza_registi.zip");
        // The checks report by a returned text, empty when all went well, and the captures are
        // copies, so the lambda does not touch the test's own variables.
        const auto tryIt = [source, zip, partial]() -> QString {
            const BackupResult r = writeBackup(source, partial);
            if (!r.ok())
                return QStringLiteral("the backup failed instead of naming the file");
            if (r.leftOut != QList<LeftOutFile> {{"Archivio_Registi.pro", LeftOutFile::Reason::CannotOpen}})
                return QStringLiteral("the file was not named as one that cannot be opened");
            const RestoreResult restored = restoreBackup(source, zip);
            if (restored.status != RestoreStatus::CopyFailed || restored.name != "Archivio_Registi.pro")
                return QStringLiteral("the restore went ahead without a copy of the file");
            return {};
        };
        RUN_UNPRIVILEGED(tryIt);
        unreadable.reset();
        QCOMPARE(bytesOf(source + "Archivio_Registi.pro"), records(1, personCardLayout().recordSize(), 'A'));
    }

    void automaticCopiesKeepTheLastThree()
    {
        const QString target = catalogueA();
        // The three files are written within moments of each other and are no zips, so their age
        // can only be told from their names. The new copy makes four, and the one dated 2020 goes.
        const QStringList old {automaticCopyName(QDateTime(QDate(2020, 1, 1), QTime(8, 0))),
                               automaticCopyName(QDateTime(QDate(2021, 1, 1), QTime(8, 0))),
                               automaticCopyName(QDateTime(QDate(2022, 1, 1), QTime(8, 0)))};
        for (const QString& n : old)
            QVERIFY(put(target + n, "old copy"));
        const QString zip = backupOf(catalogueA());
        const RestoreResult r = restoreBackup(target, zip);
        QVERIFY(r.ok());
        QStringList left = QDir(target).entryList({automaticCopyPrefix + "*"}, QDir::Files, QDir::Name);
        QCOMPARE(left, (QStringList {old[1], old[2], QFileInfo(r.automaticCopy).fileName()}));
        // Backups leave them out.
        const VerifyResult v = verifyBackup(backupOf(target));
        for (const ManifestEntry& e : v.manifest.files)
            QVERIFY(!e.name.startsWith(automaticCopyPrefix));
    }

    // A restore stopped after its journal was written is finished by the next
    // start, before the leftover cleanup, at every point of the moves.
    void interruptedRestoreFinishedAtStart()
    {
        const QString source = catalogueA();
        const Snapshot wanted = catalogueOnly(snapshot(source));
        // The upper bound is included: 0 means that no file was moved yet, wanted.size() that all
        // were, with the removal of Horror.dvd still to do.
        for (int moved = 0; moved <= wanted.size(); ++moved) {
            const QString target = newFolder();
            layCatalogue(target, 'B');
            QVERIFY(put(target + "Horror.dvd", "B"));
            // The staged files, the plan, and the first `moved` moves made.
            QByteArray plan = "Lumivo ripristino 1\n";
            int i = 0;
            // Each file is listed with + but lies in one place: with moved at 2, the first two are
            // in the target and the rest in the staging folder. Finishing must take a missing
            // staged file as already moved.
            for (auto it = wanted.cbegin(); it != wanted.cend(); ++it, ++i) {
                plan += "+ " + it.key().toUtf8() + '\n';
                QVERIFY(put(target + (i < moved ? QString() : stagingFolderName + '/') + it.key(), it.value()));
            }
            // The last line, fine, closes the plan; Horror.dvd, which the backup lacks, is to be
            // removed.
            plan += "- Horror.dvd\nfine\n";
            QVERIFY(put(target + restoreJournalName, plan));
            {
                const FolderLock lock(target);
                QVERIFY(lock.held());
                QCOMPARE(finishPendingRestore(target).outcome, PendingRestore::Outcome::Finished);
            }
            QCOMPARE(catalogueOnly(snapshot(target)), wanted);
            QVERIFY(!QFileInfo::exists(target + stagingFolderName));
            QVERIFY(!QFileInfo::exists(target + restoreJournalName));
        }
    }

    // A restore cut short whose next move cannot be made (here a file stands
    // where the photo folder should be) is undone from the files it set
    // aside, whether the undoing starts now or was itself cut short.
    void aRestoreThatCannotBeFinishedIsPutBack_data()
    {
        QTest::addColumn<bool>("undoBegun");
        QTest::newRow("undone at start") << false;
        QTest::newRow("undoing cut short, taken up again") << true;
    }
    void aRestoreThatCannotBeFinishedIsPutBack()
    {
        QFETCH(bool, undoBegun);
        const QString target = newFolder();
        QVERIFY(put(target + "Western.dvd", "old western"));
        QVERIFY(put(target + "Horror.dvd", "old horror"));
        QVERIFY(put(target + "Collezione_DVD", "a file where a folder should be"));
        // Taken before the journal and the staged files are laid, so the final comparison also
        // requires that both are gone.
        const Snapshot before = snapshot(target);
        const QString staging = target + stagingFolderName + '/';
        // The lines z and c give the backup and the automatic copy that the result names again. A
        // + marks a file to be replaced, n one that is new and - one to be removed; putting back
        // has to restore the first and last kinds and remove the second.
        const QByteArray plan = "Lumivo ripristino 1\nz /copie/Sabato.zip\nc " + target.toUtf8()
                                + "Lumivo_prima_del_ripristino_1.zip\n+ Western.dvd\nn Noir.dvd\n"
                                  "n Collezione_DVD/Noir_Foto_1.jpg\n- Horror.dvd\nfine\n";
        QVERIFY(put(target + restoreJournalName, plan));
        QVERIFY(put(staging + "Collezione_DVD/Noir_Foto_1.jpg", "new photo"));
        if (undoBegun) {
            // Western was set aside and replaced, Noir moved in, then the
            // undoing began and was cut before it put anything back.
            QVERIFY(put(staging + "~prima/Western.dvd", "old western"));
            QVERIFY(put(target + "Western.dvd", "new western"));
            QVERIFY(put(target + "Noir.dvd", "new noir"));
            // This file marks the undoing as begun and holds the name whose move failed, the one
            // that failedName must report in both rows.
            QVERIFY(put(staging + "~annullamento", "Collezione_DVD/Noir_Foto_1.jpg"));
        } else {
            QVERIFY(put(staging + "Western.dvd", "new western"));
            QVERIFY(put(staging + "Noir.dvd", "new noir"));
        }

        const PendingRestore pending = finishPendingRestore(target);
        QCOMPARE(pending.outcome, PendingRestore::Outcome::PutBack);
        QCOMPARE(pending.backup, QStringLiteral("/copie/Sabato.zip"));
        QCOMPARE(pending.automaticCopy, target + "Lumivo_prima_del_ripristino_1.zip");
        QCOMPARE(pending.failedName, QStringLiteral("Collezione_DVD/Noir_Foto_1.jpg"));
        QCOMPARE(snapshot(target), before);
    }

    // Without a journal no move has begun, so the staged file is only half a preparation: it can
    // be dropped, and the outcome is None.
    void stagingWithoutJournalIsDropped()
    {
        const QString target = catalogueA();
        const Snapshot before = snapshot(target);
        QVERIFY(put(target + stagingFolderName + "/Western.dvd", "half extracted"));
        QCOMPARE(finishPendingRestore(target).outcome, PendingRestore::Outcome::None);
        const Snapshot expected = before;
        QCOMPARE(snapshot(target), expected);
    }

    // The entry to remove points out of the folder, so the plan is not carried out: the outcome is
    // Stuck and the collection stays in place.
    void damagedJournalMovesNothing()
    {
        const QString target = catalogueA();
        QVERIFY(put(target + restoreJournalName, "Lumivo ripristino 1\n- ../../etc/passwd\nfine\n"));
        QCOMPARE(finishPendingRestore(target).outcome, PendingRestore::Outcome::Stuck);
        QVERIFY(QFileInfo::exists(target + "Western.dvd"));
    }
};

QTEST_GUILESS_MAIN(TestBackup)
#include "test_backup.moc"
