// The files that no save may replace, judged by where a path leads: every kind
// of catalogue file and program file, reached straight, through "..", through
// links either way and in another letter case; and the names that only look
// like them, which stay free.
#include "storage/OwnFiles.h"
#include "support/Links.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace storage;

namespace {
bool put(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write("x") == 1;
}
} // namespace

class TestOwnFiles : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    QString base_; // holds programma/ (the program folder) and altrove/ (elsewhere)

    QString at(const QString& relative) const { return base_ + relative; }

private slots:
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        base_ = dir_.path() + QLatin1Char('/');
        for (const char* name :
             {"Western.dvd", "Western.prestiti", "Archivio_Attori.pro", "Archivio_Registi.pro",
              "Filmografia_Attore_3.pro", "Filmografia_Regista_12.pro", "unins000.dll",
              "Collezione_DVD/Western_Foto_1.jpg", "Anagrafica/Scheda_Attore_1.jpg", ".lumivo.lock",
              ".lumivo~ripristino/Western.dvd", ".lumivo~ripristino.piano", ".lumivo~AbC123.tmp", "Collezione_DVD.xls",
              "Western.dvd.xlsx", "Archivio_Attori.pro.bak", "Esportazioni/Western.dvd"})
            QVERIFY(put(at("programma/") + QLatin1String(name)));
        for (const char* name : {"altrove/Western.dvd", "altrove/dati/Esterno.dvd", "altrove/allegati/locandina.jpg"})
            QVERIFY(put(at(QLatin1String(name))));

        // The links, where links can be made; elsewhere the rows that need
        // them skip.
        if (!testsupport::whyNoLinks().isEmpty())
            return;
        // The program folder reached through a link, and a link from elsewhere
        // into its photo folder.
        QVERIFY(testsupport::makeLink(at("programma"), at("collegamento")));
        QVERIFY(testsupport::makeLink(at("programma/Collezione_DVD"), at("altrove/foto")));
        // Links from elsewhere to one of its files, and to one it does not have yet.
        QVERIFY(testsupport::makeLink(at("programma/Archivio_Attori.pro"), at("altrove/scorciatoia.xlsx")));
        QVERIFY(testsupport::makeLink(at("programma/Nuova.dvd"), at("altrove/rotto.xlsx")));
        // Links in the program folder to files and folders kept elsewhere.
        QVERIFY(testsupport::makeLink(at("altrove/dati/Esterno.dvd"), at("programma/Esterno.dvd")));
        QVERIFY(testsupport::makeLink(at("altrove/allegati"), at("programma/Documenti_Allegati")));
    }

    void judgedByPlace_data()
    {
        QTest::addColumn<QString>("folder"); // how the program folder is spelled
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("own");
        QTest::addColumn<bool>("throughLinks"); // the row needs the links made above

        const QString p = QStringLiteral("programma/");
        // Each kind of file of the catalogue and of the program, straight.
        for (const char* name : {"Western.dvd", "Western.prestiti", "Archivio_Attori.pro", "Archivio_Registi.pro",
                                 "Filmografia_Attore_3.pro", "Filmografia_Regista_12.pro", "unins000.dll",
                                 "Collezione_DVD/Western_Foto_1.jpg", "Anagrafica/Scheda_Attore_1.jpg",
                                 "Documenti_Allegati/locandina.jpg", ".lumivo.lock", ".lumivo~ripristino",
                                 ".lumivo~ripristino/Western.dvd", ".lumivo~ripristino.piano", ".lumivo~AbC123.tmp"})
            QTest::newRow(name) << p << p + QLatin1String(name) << true << false;
        // Names the catalogue would take, not there yet.
        QTest::newRow("new collection") << p << p + "Nuova.dvd" << true << false;
        QTest::newRow("new filmography") << p << p + "Filmografia_Attore_40.pro" << true << false;
        QTest::newRow("missing photo") << p << p + "Collezione_DVD/Western_Foto_99.jpg" << true << false;
        QTest::newRow("missing folder in a photo folder") << p << p + "Anagrafica/nuova/x.jpg" << true << false;
        QTest::newRow("temporary file in a photo folder")
            << p << p + "Collezione_DVD/.lumivo~Zz9Yy8.tmp" << true << false;
        QTest::newRow("the photo folder itself") << p << p + "Collezione_DVD" << true << false;
        // The same files by other ways.
        QTest::newRow("through ..") << p << p + "Collezione_DVD/../Western.dvd" << true << false;
        QTest::newRow(".. after a link into the folder")
            << p << QStringLiteral("altrove/foto/../Western.dvd") << true << true;
        QTest::newRow("through a link to the folder")
            << p << QStringLiteral("collegamento/Archivio_Attori.pro") << true << true;
        QTest::newRow("through a link to the photo folder")
            << p << QStringLiteral("altrove/foto/Western_Foto_1.jpg") << true << true;
        QTest::newRow("program folder through a link")
            << QStringLiteral("collegamento/") << p + "Western.dvd" << true << true;
        QTest::newRow("both through links")
            << QStringLiteral("collegamento/") << QStringLiteral("altrove/foto/../unins000.dll") << true << true;
        QTest::newRow("a link to an archive") << p << QStringLiteral("altrove/scorciatoia.xlsx") << true << true;
        QTest::newRow("a dangling link to a new collection")
            << p << QStringLiteral("altrove/rotto.xlsx") << true << true;
        QTest::newRow("collection linked from elsewhere") << p << p + "Esterno.dvd" << true << true;
        QTest::newRow("the file a collection links to")
            << p << QStringLiteral("altrove/dati/Esterno.dvd") << true << true;
        QTest::newRow("attachment folder linked elsewhere")
            << p << QStringLiteral("altrove/allegati/locandina.jpg") << true << true;
        QTest::newRow("new file in a linked attachment folder")
            << p << QStringLiteral("altrove/allegati/nuovo.pdf") << true << true;

        // Names that only look like them, and files elsewhere.
        for (const char* name :
             {"Western.dvd.xlsx", "Archivio_Attori.pro.bak", "Collezione_DVD.xls", "Esportazioni/Western.dvd",
              "Filmografia_Attore_x.pro", ".lumivo.lock.bak", "Lumivo_copia_2024-01-31.zip", ".dvd"})
            QTest::newRow(name) << p << p + QLatin1String(name) << false << false;
        QTest::newRow("same name in another folder") << p << QStringLiteral("altrove/Western.dvd") << false << false;
        QTest::newRow("out through ..") << p << p + "../altrove/Western.dvd" << false << false;
        QTest::newRow("new file through a link to the folder")
            << p << QStringLiteral("collegamento/Western.xlsx") << false << true;
        QTest::newRow("the program folder itself") << p << QStringLiteral("programma") << false << false;
    }

    void judgedByPlace()
    {
        QFETCH(QString, folder);
        QFETCH(QString, path);
        QFETCH(bool, own);
        QFETCH(bool, throughLinks);
        if (throughLinks)
            SKIP_UNLESS_LINKS();
        QCOMPARE(isCatalogueFile(at(folder), at(path)), own);
    }

    // Where the file system folds case, another spelling of a file or folder
    // is that file or folder; where it does not, it names another place, and
    // that place is free.
    void otherLetterCase_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("collection") << "programma/WESTERN.DVD";
        QTest::newRow("password file") << "programma/Unins000.DLL";
        QTest::newRow("photo folder") << "programma/collezione_dvd/Western_Foto_1.jpg";
        QTest::newRow("new photo in the photo folder") << "programma/COLLEZIONE_DVD/nuova.jpg";
        QTest::newRow("staging folder") << "programma/.LUMIVO~RIPRISTINO/Western.dvd";
        QTest::newRow("program folder") << "PROGRAMMA/Archivio_Attori.pro";
        QTest::newRow("program folder, new collection") << "Programma/Nuova.dvd";
    }

    void otherLetterCase()
    {
        QFETCH(QString, path);
        const bool folds = QFileInfo::exists(at("PROGRAMMA/WESTERN.DVD"));
        QCOMPARE(isCatalogueFile(at("programma/"), at(path)), folds);
    }
};

QTEST_MAIN(TestOwnFiles)
#include "test_own_files.moc"
