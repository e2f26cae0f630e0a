// A collection exported to a spreadsheet and imported back is the same
// collection, byte for byte: the export's own headers are mapped at once, and
// every value stored as typing stores it comes back as it was.
#include "dvd/DvdExport.h"
#include "dvd/DvdImport.h"
#include "exchange/ColumnMapping.h"
#include "exchange/Importer.h"
#include "exchange/TableSource.h"
#include "output/core/ExportModel.h"
#include "output/core/WorkbookWriters.h"
#include "storage/CardLayouts.h"
#include "storage/RecordLayout.h"
#include "storage/TextCodec.h"
#include "support/Bytes.h"
#include "support/TemporaryProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QtTest>

namespace {

// A text of exactly `length` characters made of `piece` over and over.
QString filled(const QString& piece, int length)
{
    // Whole copies of the piece are appended until the text is long enough, then the excess is cut
    // off: a piece of 10 characters and a length of 23 give three copies, cut from 30 to 23. The
    // piece must not be empty, or the loop would never end. A length of 0 gives an empty text.
    QString text;
    while (text.size() < length)
        text += piece;
    return text.left(length);
}

// The cards of the collection: what typing stores (fitCodePage, trimmed).
void fillCard(storage::Record& card, int n)
{
    const storage::RecordLayout& layout = card.layout();
    // Fitting to the code page comes before trimming, so the blanks are taken off the text in its
    // final form.
    const auto typed = [&card](const char* field, const QString& text) {
        card.setValue(QLatin1String(field), storage::trimmed(storage::fitCodePage(text)));
    };
    // Card 2 takes one character less than the capacity from the filler and ends in an accented
    // letter. A capacity of 30 gives 29 characters plus the accent, with no blank at either end
    // for trimming to remove.
    switch (n) {
    case 1:
        typed("txtTitolo", QStringLiteral("Perché è così «vero» – € 12,50"));
        typed("txtRegista", QStringLiteral("Jean-Luc   Godard")); // a run of blanks inside
        // The leading zeros would be lost if the value passed through the spreadsheet as a number.
        typed("txtAnno", QStringLiteral("00123"));
        // Must come back as these four characters, not as the result of a formula.
        typed("txtPrezzo", QStringLiteral("=1+1"));
        typed("txtCast", QStringLiteral("\"Citato\"; con; punti e virgola, e virgole"));
        typed("txtNote", QStringLiteral("<b>&amp;</b> 'apici'"));
        break;
    case 2:
        // Every exported field at its full capacity, accents at the very end.
        for (int f = 0; f < 20; ++f)
            typed(layout.names().at(f).toLatin1().constData(),
                  filled(QStringLiteral("àèìòù xyz "), layout.capacity(f) - 1) + QStringLiteral("é"));
        break;
    case 3:
        typed("txtTitolo", QStringLiteral("Solo il titolo"));
        break;
    }
}

// A field is stored as one length byte followed by its text, so the text starts at offset + 1. The
// cast matters for lengths above 127: where char is signed, 200 would read as -56, and mid() with
// a negative length returns everything up to the end of the record.
QByteArray fieldBytes(const QByteArray& record, const char* field)
{
    const storage::RecordLayout& layout = storage::dvdCardLayout();
    const int f = layout.indexOf(QLatin1String(field));
    return record.mid(layout.offset(f) + 1, static_cast<unsigned char>(record.at(layout.offset(f))));
}

} // namespace

class TestImportRoundTrip : public QObject {
    Q_OBJECT

private slots:
    void roundTrip_data()
    {
        // The value serves both as the file's extension and as the choice of writer in
        // roundTrip().
        QTest::addColumn<QString>("format");
        QTest::newRow("csv") << QStringLiteral("csv");
        QTest::newRow("xlsx") << QStringLiteral("xlsx");
    }
    void roundTrip()
    {
        QFETCH(QString, format);
        testing::TemporaryProgramFolder folder;
        const QString original = folder.filePath(QStringLiteral("Originale.dvd"));
        testing::writeCards(original, storage::dvdCardLayout(), 3, fillCard);

        // The export as the window writes it.
        const output::ExportDescriptor& d = dvd::dvdExportDescriptor();
        output::ExportModel model(d.columns);
        model.fill(original, storage::dvdCardLayout());
        output::SheetContent content;
        content.sheetName = d.sheetName;
        for (const output::ExportColumn& column : d.columns)
            content.headers.append({column.header, column.fileWidth});
        content.rows = model.cardCount();
        // The lambda holds the model by reference, so the model must outlive every use of the
        // content.
        content.row = [&model](qint64 row, QByteArrayView* cells) { model.rowCells(row, cells); };
        const QString sheet = folder.filePath(QStringLiteral("esportati.") + format);
        {
            // The file lives in its own block so that the CSV is flushed and closed before
            // openTable() reads it.
            QFile file(sheet);
            QVERIFY(file.open(QIODevice::WriteOnly));
            if (format == QLatin1String("csv")) {
                QVERIFY(output::writeCsv(file, content));
            } else {
                // The workbook is written by path, so this handle is released first.
                file.close();
                QVERIFY(output::writeWorkbook(sheet, folder.path(), content));
            }
        }

        exchange::OpenedTable opened = exchange::openTable(sheet);
        // QVERIFY leaves the test on failure, so the source is not dereferenced when it is null.
        QVERIFY(opened.source);
        QStringList header;
        QVERIFY(opened.source->next(header));
        QVERIFY(exchange::isOwnExport(header, dvd::dvdImportTarget()));
        const exchange::ColumnMapping mapping = exchange::proposeMapping(header, dvd::dvdImportTarget());

        const QString copy = folder.filePath(QStringLiteral("Copia.dvd"));
        const exchange::ImportOutcome out = exchange::importTable({sheet, copy, {}}, dvd::dvdImportTarget(), mapping);
        QCOMPARE(out.result, exchange::ImportOutcome::Result::Done);
        QCOMPARE(out.counts.cards, 3);
        QCOMPARE(out.counts.notesValues, 0);
        QVERIFY(out.counts.replaced.empty() && out.counts.folded.empty());
        // Comparing whole files also covers the length bytes, whatever follows a value within its
        // field, and the order of the cards.
        QCOMPARE(testing::fileBytes(copy), testing::fileBytes(original));
    }

    // A column taken out of the export in the spreadsheet leaves its field empty.
    void aMissingColumnGivesEmptyFields()
    {
        testing::TemporaryProgramFolder folder;
        const QString csv = folder.filePath(QStringLiteral("ridotto.csv"));
        // A UTF-8 byte order mark, quoted fields separated by semicolons and CRLF line ends, with
        // one card whose last value is empty.
        testing::writeBytes(csv, "\xEF\xBB\xBF\"Titolo film\";\"Nazione\";\"Note\"\r\n\"Rio Bravo\";\"USA\";\"\"\r\n");
        exchange::OpenedTable opened = exchange::openTable(csv);
        QVERIFY(opened.source);
        QStringList header;
        QVERIFY(opened.source->next(header));
        QVERIFY(exchange::isOwnExport(header, dvd::dvdImportTarget()));
        const QString path = folder.filePath(QStringLiteral("Ridotto.dvd"));
        const exchange::ImportOutcome out = exchange::importTable(
            {csv, path, {}}, dvd::dvdImportTarget(), exchange::proposeMapping(header, dvd::dvdImportTarget()));
        QCOMPARE(out.result, exchange::ImportOutcome::Result::Done);
        const QByteArray record = testing::fileBytes(path);
        // One card makes a file of exactly one record, so fieldBytes() can use the layout's
        // offsets from the start of the file.
        QCOMPARE(record.size(), storage::dvdCardLayout().recordSize());
        QCOMPARE(fieldBytes(record, "txtTitolo"), QByteArray("Rio Bravo"));
        QCOMPARE(fieldBytes(record, "txtNazione"), QByteArray("USA"));
        // No column supplies this field, so its length byte must be 0.
        QCOMPARE(fieldBytes(record, "txtRegista"), QByteArray());
    }
};

QTEST_GUILESS_MAIN(TestImportRoundTrip)
#include "test_import_roundtrip.moc"
