// The attachments folder at file level: which stored names become paths, the
// numbered names a taken name gives way to, and a copy that reports its
// progress, can be stopped, reuses the same bytes and never replaces a file of
// the folder, nor writes through a link; where a stored name leads before it
// is opened.
#include "storage/AttachmentStore.h"
#include "storage/ProgramFolder.h"
#include "support/Bytes.h"
#include "support/Links.h"
#include "support/TemporaryProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <QtTest>

namespace {

using testing::fileBytes;

// A short or refused write counts as failure. The file closes when f goes out of scope, so the
// bytes have left Qt's buffer before the caller reads the path.
bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Hidden brings out names with a leading dot and System brings out broken links, so a leftover of
// either kind shows in the comparisons. Sorting by name gives the list a fixed order.
QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// Every file of the folder with its bytes.
QMap<QString, QByteArray> contents(const QString& folder)
{
    QMap<QString, QByteArray> all;
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System))
        all.insert(name, fileBytes(folder + name));
    return all;
}

using Files = QMap<QString, QByteArray>;

} // namespace

// The tests run the storage functions on real files: program_ is the program folder that holds the
// attachments folder, outside_ is where sources and outside link targets lie. Both are rebuilt by
// init, because several tests create the attachments folder themselves and one checks that it is
// absent.
class TestAttachmentStore : public QObject {
    Q_OBJECT

    std::unique_ptr<testing::TemporaryProgramFolder> program_;
    std::unique_ptr<QTemporaryDir> outside_;

private slots:
    void init()
    {
        program_ = std::make_unique<testing::TemporaryProgramFolder>();
        outside_ = std::make_unique<QTemporaryDir>();
    }

    void names_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("kind");
        using K = storage::AttachmentName;
        QTest::newRow("plain") << "Intervista (1998).mp3" << int(K::Plain);
        // The euro sign counts as part of the code page although it lies outside Latin-1, so the
        // check cannot simply accept characters up to U+00FF.
        QTest::newRow("accents") << QString::fromUtf8("Città è già €.txt") << int(K::Plain);
        QTest::newRow("blank") << " \t " << int(K::Empty);
        QTest::newRow("parent") << "../x" << int(K::NotPlain);
        QTest::newRow("absolute") << "/etc/passwd" << int(K::NotPlain);
        QTest::newRow("backslash") << "a\\b" << int(K::NotPlain);
        QTest::newRow("dot") << "." << int(K::NotPlain);
        QTest::newRow("dotdot") << ".." << int(K::NotPlain);
        QTest::newRow("drive") << "C:" << int(K::NotPlain);
        QTest::newRow("control") << "a\nb" << int(K::NotPlain);
        QTest::newRow("250") << QString(250, 'a') << int(K::Plain);
        QTest::newRow("251") << QString(251, 'a') << int(K::TooLong);
        QTest::newRow("kanji") << QString::fromUtf8("東京.txt") << int(K::OutsideCodePage);
        QTest::newRow("emoji") << QString::fromUtf8("\U0001F3AC.txt") << int(K::OutsideCodePage);
    }
    void names()
    {
        QFETCH(QString, name);
        QFETCH(int, kind);
        QCOMPARE(int(storage::classifyAttachmentName(name)), kind);
        const std::optional<QString> path = storage::attachmentPath(name);
        // A path comes back for Plain names only; each other kind must give no path, so a caller
        // cannot get one for a refused name.
        QCOMPARE(bool(path), kind == int(storage::AttachmentName::Plain));
        if (path)
            QCOMPARE(*path, program_->path() + "/Documenti_Allegati/" + name);
    }

    void copyReportsProgressAndKeepsTheBytes()
    {
        QByteArray bytes(5 * (1 << 20) + 123, '\0');
        // The term i * 7 alone repeats after 256 bytes; i / 997 shifts the pattern so that large
        // blocks differ. Byte 0 is 0 but byte 1048576 is 27, so a block copied twice or out of
        // order would show.
        for (int i = 0; i < bytes.size(); ++i)
            bytes[i] = char(i * 7 + i / 997);
        const QString source = outside_->filePath("trailer.mkv");
        QVERIFY(writeBytes(source, bytes));
        QList<qint64> seen;
        qint64 total = -1;
        const auto result = storage::attachFile(source, "trailer.mkv", [&](qint64 done, qint64 all) {
            seen.append(done);
            total = all;
            return true;
        });
        QCOMPARE(result.result, storage::CopyResult::Copied);
        QCOMPARE(result.name, "trailer.mkv");
        QVERIFY(fileBytes(storage::attachmentFolderPath() + "trailer.mkv") == bytes);
        QCOMPARE(total, bytes.size());
        // At least one report for each full mebibyte is expected. Sorted counts that end at the
        // full size mean that the progress does not run back and that the last report is complete.
        QVERIFY(seen.size() >= 5);
        QCOMPARE(seen.last(), bytes.size());
        QVERIFY(std::is_sorted(seen.begin(), seen.end()));
        QCOMPARE(entries(storage::attachmentFolderPath()), QStringList {"trailer.mkv"});
    }

    // The chosen name is already held by other bytes, so the copy is bound for a numbered name;
    // stopping it must leave neither that name nor a temporary file, and the older file as it was.
    void stoppedCopyLeavesNothing()
    {
        const QString source = outside_->filePath("film.mkv");
        QVERIFY(writeBytes(source, QByteArray(3 << 20, 'F')));
        QVERIFY(QDir().mkpath(storage::attachmentFolderPath()));
        QVERIFY(writeBytes(storage::attachmentFolderPath() + "film.mkv", "vecchio"));
        int calls = 0;
        // The first report answers true (1 < 2), the second false (2 < 2). That calls stays at 2
        // shows that no report follows the refusal.
        const auto result = storage::attachFile(source, "film.mkv", [&](qint64, qint64) { return ++calls < 2; });
        QCOMPARE(result.result, storage::CopyResult::Cancelled);
        QCOMPARE(calls, 2);
        QCOMPARE(fileBytes(storage::attachmentFolderPath() + "film.mkv"), QByteArray("vecchio"));
        QCOMPARE(entries(storage::attachmentFolderPath()), QStringList {"film.mkv"});
    }

    // A link in the folder takes its name like any file: it is neither
    // written through, nor replaced, nor reused, even when it leads to the very
    // same bytes.
    void aLinkInTheFolderIsLeftAlone()
    {
        // The target holds the same bytes as the source, so a comparison through the link would
        // wrongly find a file to reuse.
        const QString victim = outside_->filePath("passwd");
        QVERIFY(writeBytes(victim, "nota"));
        QVERIFY(QDir().mkpath(storage::attachmentFolderPath()));
        const QString link = storage::attachmentFolderPath() + "note.txt";
        MAKE_LINK(victim, link);
        // This link leads to nothing, so asking whether the file exists says no, yet the name is
        // taken. With both links in place the first free name is number 3.
        MAKE_LINK(outside_->filePath("nothing"), storage::attachmentFolderPath() + "note (2).txt");
        const QString source = outside_->filePath("note.txt");
        QVERIFY(writeBytes(source, "nota"));
        const auto result = storage::attachFile(source, "note.txt");
        QCOMPARE(result.result, storage::CopyResult::Copied);
        QCOMPARE(result.name, "note (3).txt");
        QCOMPARE(fileBytes(victim), QByteArray("nota"));
        QCOMPARE(QFileInfo(link).symLinkTarget(), victim);
        QCOMPARE(fileBytes(storage::attachmentFolderPath() + "note (3).txt"), QByteArray("nota"));
        QVERIFY(!QFileInfo::exists(outside_->filePath("nothing")));
    }

    // A file of the folder is never replaced: the same bytes under the name or
    // one of its numbered names are reused, other bytes go to the first name
    // that no entry takes, letter case aside.
    void sameNameDifferentBytes_data()
    {
        QTest::addColumn<Files>("before");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("reused");
        QTest::addColumn<QString>("expected");
        QTest::newRow("free") << Files {} << "IMG_0001.JPG" << QByteArray("B") << false << "IMG_0001.JPG";
        QTest::newRow("other bytes") << Files {{"IMG_0001.JPG", "A"}} << "IMG_0001.JPG" << QByteArray("BB") << false
                                     << "IMG_0001 (2).JPG";
        QTest::newRow("other bytes, same size")
            << Files {{"IMG_0001.JPG", "A"}} << "IMG_0001.JPG" << QByteArray("B") << false << "IMG_0001 (2).JPG";
        QTest::newRow("same bytes") << Files {{"IMG_0001.JPG", "B"}} << "IMG_0001.JPG" << QByteArray("B") << true
                                    << "IMG_0001.JPG";
        // The search does not stop at number 2, whose bytes differ; it goes on to number 3 and
        // reuses it.
        QTest::newRow("same bytes, numbered")
            << Files {{"IMG_0001.JPG", "A"}, {"IMG_0001 (2).JPG", "C"}, {"IMG_0001 (3).JPG", "B"}} << "IMG_0001.JPG"
            << QByteArray("B") << true << "IMG_0001 (3).JPG";
        // The result gives the name as it stands on disc, not as it was chosen, so the returned
        // name is one the folder really has.
        QTest::newRow("same bytes, other case")
            << Files {{"img_0001.jpg", "B"}} << "IMG_0001.JPG" << QByteArray("B") << true << "img_0001.jpg";
        // The same bytes under a name that is not one of the numbered forms are not looked for, so
        // a second copy is made.
        QTest::newRow("same bytes, unrelated name")
            << Files {{"IMG_0001 copia.JPG", "B"}} << "IMG_0001.JPG" << QByteArray("B") << false << "IMG_0001.JPG";
        QTest::newRow("other case taken")
            << Files {{"img_0001.jpg", "A"}} << "IMG_0001.JPG" << QByteArray("B") << false << "IMG_0001 (2).JPG";
        QTest::newRow("accented case taken")
            << Files {{"CITTÀ.txt", "A"}} << "città.txt" << QByteArray("B") << false << "città (2).txt";
        QTest::newRow("numbered, other case taken") << Files {{"IMG_0001.JPG", "A"}, {"img_0001 (2).jpg", "C"}}
                                                    << "IMG_0001.JPG" << QByteArray("B") << false << "IMG_0001 (3).JPG";
        // Number 2 is the first free one and is taken, even though 3 exists; the numbers do not go
        // on from the highest.
        QTest::newRow("gap kept") << Files {{"a.txt", "A"}, {"a (3).txt", "C"}} << "a.txt" << QByteArray("B") << false
                                  << "a (2).txt";
        QTest::newRow("no extension") << Files {{"LEGGIMI", "A"}} << "LEGGIMI" << QByteArray("B") << false
                                      << "LEGGIMI (2)";
        // A leading dot does not start an extension, so the number goes after the whole name; in
        // the next row only the last extension is split off.
        QTest::newRow("hidden name") << Files {{".profilo", "A"}} << ".profilo" << QByteArray("B") << false
                                     << ".profilo (2)";
        QTest::newRow("two dots") << Files {{"film.tar.gz", "A"}} << "film.tar.gz" << QByteArray("B") << false
                                  << "film.tar (2).gz";
    }
    void sameNameDifferentBytes()
    {
        QFETCH(Files, before);
        QFETCH(QString, chosen);
        QFETCH(QByteArray, bytes);
        QFETCH(bool, reused);
        QFETCH(QString, expected);
        const QString folder = storage::attachmentFolderPath();
        QVERIFY(QDir().mkpath(folder));
        for (auto it = before.cbegin(); it != before.cend(); ++it)
            QVERIFY(writeBytes(folder + it.key(), it.value()));
        const QString source = outside_->filePath(chosen);
        QVERIFY(writeBytes(source, bytes));

        const auto result = storage::attachFile(source, chosen);
        QCOMPARE(result.result, reused ? storage::CopyResult::Reused : storage::CopyResult::Copied);
        QCOMPARE(result.name, expected);
        // What was there is there byte for byte; at most the one new file beside it.
        Files after = before;
        // For a reused file this sets the same key to the same bytes and changes nothing; for a
        // copied one it adds the single new entry. In the row with BB the folder ends as
        // IMG_0001.JPG with A and IMG_0001 (2).JPG with BB.
        after.insert(expected, bytes);
        QCOMPARE(contents(folder), after);
    }

    // A folder (or any entry) takes a name too.
    void aFolderTakesItsName()
    {
        const QString folder = storage::attachmentFolderPath();
        QVERIFY(QDir().mkpath(folder + "scena.avi"));
        QVERIFY(QDir().mkpath(folder + "SCENA (2).AVI"));
        const QString source = outside_->filePath("scena.avi");
        QVERIFY(writeBytes(source, "AVI"));
        const auto result = storage::attachFile(source, "scena.avi");
        QCOMPARE(result.result, storage::CopyResult::Copied);
        QCOMPARE(result.name, "scena (3).avi");
        QCOMPARE(fileBytes(folder + "scena (3).avi"), QByteArray("AVI"));
    }

    // The numbered names fit the record (250 characters of the code page) and
    // the file system (255 bytes): the part before the extension gives way.
    void numberedNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("expected");
        const QString e = QString(QChar(0xE8)); // "è": one byte in the record, two on this disc
        QTest::newRow("plain") << "a.txt" << 2 << "a (2).txt";
        QTest::newRow("ten") << "a.txt" << 10 << "a (10).txt";
        // 246 letters and .txt make 250. The suffix " (2)" needs 4 more, so 4 letters go: 242 + 4
        // + 4 = 250. The suffix " (10)" needs 5, which leaves 241 letters.
        QTest::newRow("250 characters") << QString(246, 'a') + ".txt" << 2 << QString(242, 'a') + " (2).txt";
        QTest::newRow("250 characters, ten") << QString(246, 'a') + ".txt" << 10 << QString(241, 'a') + " (10).txt";
        QTest::newRow("249 characters") << QString(245, 'a') + ".txt" << 2 << QString(242, 'a') + " (2).txt";
        // Here the bytes run out first: 125 two-byte letters and .txt make 254 bytes. Whole
        // letters are dropped, and 123 of them give 246 + 4 + 4 = 254, while 124 would give 256.
        QTest::newRow("255 bytes") << e.repeated(125) + ".txt" << 2 << e.repeated(123) + " (2).txt";
        // Both limits are met at once: 5 + 237 + 8 is 250 characters, and 10 + 237 + 8 is 255
        // bytes.
        QTest::newRow("bytes and characters")
            << e.repeated(5) + QString(241, 'b') + ".txt" << 2 << e.repeated(5) + QString(237, 'b') + " (2).txt";
        // The part before the dot is one letter and cannot give up four, so the name is cut as if
        // it had no extension and the number goes at the end: 2 + 244 + 4 = 250.
        QTest::newRow("long extension") << "a." + QString(248, 'x') << 2 << "a." + QString(244, 'x') + " (2)";
        QTest::newRow("not plain") << "../a.txt" << 2 << "";
        QTest::newRow("outside the code page") << QString::fromUtf8("東京.txt") << 2 << "";
        // Numbering starts at 2, since the bare name counts as the first; 1 gives an empty string,
        // as do names that are not plain.
        QTest::newRow("not a number") << "a.txt" << 1 << "";
    }
    void numberedNames()
    {
        QFETCH(QString, name);
        QFETCH(int, n);
        QFETCH(QString, expected);
        const QString numbered = storage::numberedAttachmentName(name, n);
        QCOMPARE(numbered, expected);
        if (!numbered.isEmpty()) {
            QCOMPARE(storage::classifyAttachmentName(numbered), storage::AttachmentName::Plain);
            QVERIFY(numbered.toUtf8().size() <= 255);
        }
    }

    // A copy whose numbered name had to be cut lands on disc under that name.
    void aCutNumberedNameIsWritten()
    {
        const QString e = QString(QChar(0xE8));
        // This name takes 254 bytes, so its numbered form is cut as in the table above; the second
        // attachFile must cut it the same way to find the file again.
        const QString name = e.repeated(125) + ".txt";
        const QString folder = storage::attachmentFolderPath();
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(writeBytes(folder + name, "A"));
        QVERIFY(writeBytes(outside_->filePath(name), "B"));
        const auto result = storage::attachFile(outside_->filePath(name), name);
        QCOMPARE(result.result, storage::CopyResult::Copied);
        QCOMPARE(result.name, e.repeated(123) + " (2).txt");
        QCOMPARE(contents(folder), (Files {{name, "A"}, {result.name, "B"}}));
        // Reused, not copied again, the next time.
        QCOMPARE(storage::attachFile(outside_->filePath(name), name).result, storage::CopyResult::Reused);
    }

    // What a stored name leads to before it is handed to the system.
    void locate_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("state");
        using S = storage::StoredAttachment;
        // The stored name has blanks around it and is still found, so they are trimmed before the
        // lookup.
        QTest::newRow("file") << "file"
                              << " doc.pdf " << int(S::Present);
        QTest::newRow("missing") << ""
                                 << "doc.pdf" << int(S::Missing);
        QTest::newRow("folder") << "dir"
                                << "doc.pdf" << int(S::Missing);
        QTest::newRow("link inside") << "link-inside"
                                     << "doc.pdf" << int(S::Present);
        QTest::newRow("link outside") << "link-outside"
                                      << "doc.pdf" << int(S::LeadsOutside);
        // The limit is the attachments folder itself: a link to a file one level up, in the
        // program folder, already leads outside.
        QTest::newRow("link to the program folder") << "link-program"
                                                    << "doc.pdf" << int(S::LeadsOutside);
        QTest::newRow("dangling link") << "link-dangling"
                                       << "doc.pdf" << int(S::Missing);
        QTest::newRow("parent") << "file"
                                << "../doc.pdf" << int(S::InvalidName);
    }
    void locate()
    {
        QFETCH(QString, setup);
        QFETCH(QString, stored);
        QFETCH(int, state);
        const QString folder = storage::attachmentFolderPath();
        QVERIFY(QDir().mkpath(folder));
        const QString target = folder + "doc.pdf";
        if (setup == "file") {
            QVERIFY(writeBytes(target, "PDF"));
        } else if (setup == "dir") {
            QVERIFY(QDir().mkpath(target));
        } else if (setup == "link-inside") {
            QVERIFY(writeBytes(folder + "vero.pdf", "PDF"));
            MAKE_LINK(folder + "vero.pdf", target);
        } else if (setup == "link-outside") {
            QVERIFY(writeBytes(outside_->filePath("segreto.pdf"), "PDF"));
            MAKE_LINK(outside_->filePath("segreto.pdf"), target);
        } else if (setup == "link-program") {
            QVERIFY(writeBytes(program_->filePath("Archivio_Attori.pro"), "PDF"));
            // The relative target resolves from the link's own folder.
            MAKE_LINK("../Archivio_Attori.pro", target);
        } else if (setup == "link-dangling") {
            MAKE_LINK(outside_->filePath("nulla.pdf"), target);
        }
        const storage::AttachmentLocation where = storage::locateAttachment(stored);
        QCOMPARE(int(where.state), state);
        // For a link inside the folder the path given is the link, not vero.pdf. In the other
        // states the path is empty, so there is nothing for a caller to open.
        QCOMPARE(where.path, state == int(storage::StoredAttachment::Present) ? target : QString());
    }

    void invalidNamesAndSameFileTouchNothing()
    {
        const QString source = outside_->filePath("x");
        QVERIFY(writeBytes(source, "x"));
        for (const QString name : {"../x", "/tmp/x", "a\\b", ".."})
            QCOMPARE(storage::attachFile(source, name).result, storage::CopyResult::InvalidName);
        // A refused name is turned down before anything is made: not even the attachments folder
        // appears. For ../x the file would have landed beside that folder.
        QVERIFY(!QFileInfo::exists(storage::attachmentFolderPath()));
        QVERIFY(!QFileInfo::exists(program_->path() + "/x"));

        QVERIFY(QDir().mkpath(storage::attachmentFolderPath()));
        const QString held = storage::attachmentFolderPath() + "x";
        QVERIFY(writeBytes(held, "held"));
        // The folder's own file, also reached through another spelling of its path.
        const QString roundabout = storage::attachmentFolderPath() + "../Documenti_Allegati/x";
        // Source and held file are the same file under two spellings. Opening it for writing would
        // empty it before it was read, so it must be recognised and reused, with no x (2) made.
        const auto result = storage::attachFile(roundabout, "x");
        QCOMPARE(result.result, storage::CopyResult::Reused);
        QCOMPARE(result.name, "x");
        QCOMPARE(fileBytes(held), QByteArray("held"));
        QCOMPARE(entries(storage::attachmentFolderPath()), QStringList {"x"});
    }
};

QTEST_GUILESS_MAIN(TestAttachmentStore)
#include "test_attachment_store.moc"
