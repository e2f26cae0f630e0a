/*
 * Exercises the functions that turn a collection name into a .dvd file of the program folder and
 * list, create and delete such files. The tests use real files: write() and mkpath() set them up
 * under folder_, while the functions under test find them through storage::programFolder(), so
 * both must mean the same directory. QtTest calls init() before each test function and each data
 * row, so every case starts from a cleared folder and no slot depends on another's files.
 */
#include "dvd/CollectionFiles.h"
#include "storage/ProgramFolder.h"
#include "support/Links.h"
#include "support/TemporaryProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class TestCollectionFiles : public QObject {
    Q_OBJECT
private:
    testing::TemporaryProgramFolder folder_;

    // The parent directory must exist already, since opening a QFile creates none. WriteOnly cuts
    // an existing file, and the destructor closes it, so its size can be checked on return.
    void write(const QString& relative, const QByteArray& bytes = {})
    {
        QFile f(folder_.filePath(relative));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

private slots:
    void init() { folder_.clear(); }

    void nameRules_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("usable");
        QTest::newRow("plain") << "Film d'autore" << true;
        QTest::newRow("vertical bar") << "Anni | Ottanta" << true;
        QTest::newRow("accents kept") << QStringLiteral("Città è più") << true;
        QTest::newRow("dot") << "." << true; // "..dvd", a plain file in the folder
        QTest::newRow("dot dot") << ".." << true; // "...dvd"
        QTest::newRow("empty") << "" << false;
        QTest::newRow("blank") << " \t " << false;
        QTest::newRow("slash") << "../fuori" << false;
        QTest::newRow("backslash") << "..\\fuori" << false;
        QTest::newRow("colon") << "C:x" << false;
        QTest::newRow("newline") << "a\nb" << false;
        // With the 4 characters of ".dvd" these two rows make file names of 255 and 254
        // characters, so the limit falls between them.
        QTest::newRow("251 characters") << QString(251, QLatin1Char('x')) << false;
        QTest::newRow("250 characters") << QString(250, QLatin1Char('x')) << true;
    }
    void nameRules()
    {
        QFETCH(QString, name);
        QFETCH(bool, usable);
        QCOMPARE(dvd::isUsableCollectionName(name), usable);
        if (usable) // a usable name always lands directly in the program folder
            QCOMPARE(QFileInfo(dvd::collectionPath(name)).absolutePath() + QLatin1Char('/'), storage::programFolder());
    }

    void filterDropsExactlyTheRefusedCharacters()
    {
        // Eight ASCII characters and five others, each one QChar, which gives the 13 checked next.
        const QString refused = QStringLiteral("\"*/:<>?\\\u00B0\u00C7\u00D1\u00E7\u00F1");
        QCOMPARE(refused.size(), 13);
        for (QChar c : refused)
            QVERIFY2(dvd::isRefusedNameChar(c), qPrintable(QString(c)));
        // CR, LF and tab go too, though they are not among the 13, while the bar stays.
        QCOMPARE(dvd::withoutRefusedChars(QStringLiteral("a") + refused + QStringLiteral("|b\r\n\tc")),
                 QStringLiteral("a|bc"));
        QCOMPARE(dvd::withoutRefusedChars(QStringLiteral("Città, è più! #1 'x' (y) [z] & | ~")),
                 QStringLiteral("Città, è più! #1 'x' (y) [z] & | ~"));
    }

    void listsOnlyDvdFilesOfTheFolderSortedWithAsciiCaseFolded()
    {
        write("beta.dvd");
        write("Alfa.dvd");
        write("alfa2.dvd");
        write("Zeta.dvd");
        write(".nascosta.dvd");
        write("note.txt");
        write("vecchia.dvd.bak");
        QDir(folder_.path()).mkpath("sotto");
        write("sotto/interna.dvd");
        QDir(folder_.path()).mkpath("cartella.dvd"); // a folder is no collection

        // Folding puts "alfa2" before "beta" and "Zeta", and '.' sorts before '2', so "Alfa.dvd"
        // precedes "alfa2.dvd". The dot file must be listed although QDir skips hidden entries by
        // default.
        QCOMPARE(dvd::listCollectionFiles(),
                 QStringList({".nascosta.dvd", "Alfa.dvd", "alfa2.dvd", "beta.dvd", "Zeta.dvd"}));
    }

    void missingFolderListsNothing()
    {
        // This changes the program folder itself, so later tests need it to match folder_ again.
        storage::setProgramFolder(folder_.filePath("non_esiste"));
        QVERIFY(dvd::listCollectionFiles().isEmpty());
    }

    void nameComesFromTheFileName()
    {
        QCOMPARE(dvd::collectionNameFromFileName("Film d'autore.dvd"), QStringLiteral("Film d'autore"));
        // Cutting the suffix leaves an empty name here, which isUsableCollectionName refuses.
        QCOMPARE(dvd::collectionNameFromFileName(".dvd"), QString());
        QCOMPARE(dvd::collectionPath("Film"), storage::programFolder() + "Film.dvd");
    }

    void creationMakesAnEmptyFileAndNeverCutsAnExistingOne()
    {
        const QString path = dvd::collectionPath("Nuova");
        QVERIFY(!dvd::collectionExists(path));
        QVERIFY(dvd::createEmptyCollection(path).ok);
        QVERIFY(dvd::collectionExists(path));
        QCOMPARE(QFileInfo(path).size(), 0);

        write("Piena.dvd", QByteArray(3816, 'x'));
        const dvd::CreateResult again = dvd::createEmptyCollection(dvd::collectionPath("Piena"));
        QVERIFY(!again.ok);
        QVERIFY(!again.error.isEmpty());
        QCOMPARE(QFileInfo(dvd::collectionPath("Piena")).size(), 3816);
    }

    // A false collectionExists does not promise that creation will succeed, so callers must still
    // check ok.
    void aFolderInTheWayIsNoCollectionAndCannotBeCreated()
    {
        QDir(folder_.path()).mkpath("Occupata.dvd");
        const QString path = dvd::collectionPath("Occupata");
        QVERIFY(!dvd::collectionExists(path));
        const dvd::CreateResult created = dvd::createEmptyCollection(path);
        QVERIFY(!created.ok);
        QVERIFY(!created.error.isEmpty());
    }

    // QFile::exists follows links and reports false for a broken one, so it alone would make this
    // name look free.
    void aBrokenLinkCountsAsExistingAndIsNotFollowed()
    {
        const QString outside = folder_.filePath("altrove.bin");
        MAKE_LINK(outside, folder_.filePath("Link.dvd"));
        QVERIFY(dvd::collectionExists(dvd::collectionPath("Link")));
        QVERIFY(!dvd::createEmptyCollection(dvd::collectionPath("Link")).ok);
        QVERIFY(!QFile::exists(outside));
    }

    void deletionRemovesOnlyTheCollectionFile()
    {
        write("Vecchia.dvd", "dati");
        QDir(folder_.path()).mkpath("Collezione_DVD");
        // The photo's name starts with the collection's name, yet it must survive.
        write("Collezione_DVD/Vecchia_Foto_1.jpg", "jpg");
        QVERIFY(dvd::deleteCollection(dvd::collectionPath("Vecchia")));
        QVERIFY(!QFile::exists(dvd::collectionPath("Vecchia")));
        QVERIFY(QFile::exists(folder_.filePath("Collezione_DVD/Vecchia_Foto_1.jpg")));
    }
};

QTEST_GUILESS_MAIN(TestCollectionFiles)
#include "test_collection_files.moc"
