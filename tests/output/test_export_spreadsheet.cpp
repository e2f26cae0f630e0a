// A real spreadsheet program reads the exported file: LibreOffice converts an
// export to CSV and every cell must be the stored value, trimmed. Skipped where
// LibreOffice is not installed.
#include "output/test_export_fixture.h"
#include "support/Csv.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace fixture;

namespace {

// One CSV record per line, fields separated by commas, quoted fields with "" for a quote.
QList<QStringList> parseCsv(const QString& text) { return testing::parseCsv(text, u','); }

} // namespace

class TestExportSpreadsheet : public QObject {
    Q_OBJECT

private slots:
    void libreOfficeReadsEveryCell()
    {
        const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
        if (soffice.isEmpty())
            QSKIP("LibreOffice (soffice) is not installed");

        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        storage::setProgramFolder(folder.path());

        // Values a spreadsheet program likes to reinterpret: leading zeros, a
        // formula, a date, a number with a decimal comma, markup and quotes.
        const QList<QMap<QString, QString>> cards = {
            {{"txtTitolo", "  La città è perché  "},
             {"txtRegista", "Tom & Jerry"},
             {"txtNazione", "<b>Italia</b>"},
             {"txtAnno", "00123"},
             {"txtProtagonista", "=1+1"},
             {"txtCast", "Il \"Padrino\", l'altro"},
             {"txtPrezzo", "\u20ac 9,90"},
             {"txtDurata", "12/03/2001"},
             {"txtEtichetta", "1,5"},
             {"txtNote", "a > b; c < d"}},
            {},
            {{"txtTitolo", "Ultima"}, {"txtGiudizio", "Più che buono"}, {"txtNote", "-12"}},
        };
        const storage::Archive archive = archiveOf(Kind::Dvd);
        writeArchive(archive, cards);
        testing::ScriptedMessages messages;
        messages.answerNext(ui::Answer::Yes);
        messages.answerNext(ui::Answer::No);
        exportOnce(Kind::Dvd, archive);
        const QString exported = outputFileOf(Kind::Dvd);
        QVERIFY(QFile::exists(exported));
        // LUMIVO_SHOT_DIR keeps the exported file for a look in a spreadsheet program.
        const QString shots = qEnvironmentVariable("LUMIVO_SHOT_DIR");
        if (!shots.isEmpty()) {
            QFile::remove(shots + "/Collezione_DVD.xls");
            QVERIFY(QFile::copy(exported, shots + "/Collezione_DVD.xls"));
        }

        QTemporaryDir profile;
        QVERIFY(profile.isValid());
        QProcess lo;
        lo.setProcessChannelMode(QProcess::MergedChannels);
        lo.start(soffice, {"-env:UserInstallation=" + QUrl::fromLocalFile(profile.path()).toString(), "--headless",
                           "--convert-to", "csv:Text - txt - csv (StarCalc):44,34,76", "--outdir",
                           folder.filePath("csv"), exported});
        QVERIFY(lo.waitForFinished(110000));
        const QString csvPath = folder.filePath("csv/Collezione_DVD.csv");
        QVERIFY2(QFile::exists(csvPath), lo.readAll().constData());
        const QList<QStringList> rows = parseCsv(QString::fromUtf8(fileBytes(csvPath)));

        QCOMPARE(rows.size(), cards.size() + 1);
        const QList<Column> columns = columnsOf(Kind::Dvd);
        QStringList headers;
        for (const Column& c : columns)
            headers.append(QString::fromLatin1(c.header));
        QCOMPARE(rows.at(0), headers);
        for (int r = 0; r < cards.size(); ++r) {
            QStringList expected;
            for (const Column& c : columns)
                expected.append(cards.at(r).value(c.field).trimmed());
            // Trailing empty cells may be left out of the CSV line.
            QStringList got = rows.at(r + 1);
            while (got.size() < expected.size())
                got.append(QString());
            QCOMPARE(got, expected);
        }
    }
};

QTEST_MAIN(TestExportSpreadsheet)
#include "test_export_spreadsheet.moc"
