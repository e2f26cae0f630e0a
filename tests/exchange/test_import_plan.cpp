// The mapping of headers onto fields, the conversion of a row into a record as
// typing would store it, what the summary counts, and the import's writing:
// a whole archive under its name, or nothing at all.
#include "exchange/ColumnMapping.h"
#include "exchange/ImportPlan.h"
#include "exchange/Importer.h"
#include "storage/CardLayouts.h"
#include "storage/RecordLayout.h"
#include "support/Bytes.h"
#include "support/TemporaryProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QtTest>

using exchange::ColumnMapping;
using exchange::ImportCounts;
using exchange::ImportOutcome;

namespace {

// Three fields of the DVD card: enough to show every rule.
const exchange::ImportTarget& target()
{
    static const exchange::ImportTarget t = [] {
        exchange::ImportTarget x;
        x.layout = &storage::dvdCardLayout();
        x.fields = {
            {QStringLiteral("txtTitolo"),
             QStringLiteral("Titolo film"),
             {QStringLiteral("Titolo film"), QStringLiteral("Titolo"), QStringLiteral("Title")}},
            {QStringLiteral("txtRegista"),
             QStringLiteral("Regista"),
             {QStringLiteral("Regista"), QStringLiteral("Director")}},
            {QStringLiteral("txtNazione"),
             QStringLiteral("Nazione"),
             {QStringLiteral("Nazione"), QStringLiteral("Nazionalità")}},
            {QStringLiteral("txtNote"), QStringLiteral("Note"), {QStringLiteral("Note")}},
        };
        x.requiredField = QStringLiteral("txtTitolo");
        x.notesField = QStringLiteral("txtNote");
        return x;
    }();
    return t;
}

QByteArray fieldBytes(const QByteArray& record, const QString& field)
{
    const storage::RecordLayout& layout = storage::dvdCardLayout();
    const int f = layout.indexOf(field);
    const int length = static_cast<unsigned char>(record.at(layout.offset(f)));
    return record.mid(layout.offset(f) + 1, length);
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

// The names in a folder other than `keep`: what an import left behind.
QStringList namesIn(const QString& folder, const QStringList& keep = {})
{
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& k : keep)
        names.removeAll(k);
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

class TestImportPlan : public QObject {
    Q_OBJECT

private slots:
    void mapping_data()
    {
        QTest::addColumn<QStringList>("headers");
        QTest::addColumn<QList<int>>("fields");
        QTest::newRow("own headers") << QStringList {"Titolo film", "Regista", "Note"} << QList<int> {0, 1, 3};
        QTest::newRow("case, accents, blanks and a colon")
            << QStringList {"  TITOLO: ", "director", "Nazionalita", "Nazionalità"} << QList<int> {0, 1, 2, -1};
        QTest::newRow("the first of two columns naming a field")
            << QStringList {"Title", "Titolo", "Formato"} << QList<int> {0, -1, -1};
        QTest::newRow("inner blanks as one") << QStringList {"Titolo   film", "", "Regista"} << QList<int> {0, -1, 1};
    }
    void mapping()
    {
        QFETCH(QStringList, headers);
        QFETCH(QList<int>, fields);
        QCOMPARE(exchange::proposeMapping(headers, target()).fields, fields);
    }

    void aFieldGoesToOneColumnOnly()
    {
        ColumnMapping m = exchange::proposeMapping({"Titolo", "Regia", "Regista"}, target());
        QCOMPARE(m.fields, (QList<int> {0, -1, 1}));
        exchange::assignField(m, 1, 1);
        QCOMPARE(m.fields, (QList<int> {0, 1, -1}));
        exchange::assignField(m, 0, -1);
        QCOMPARE(m.fields, (QList<int> {-1, 1, -1}));
        QCOMPARE(m.unmappedColumns(), (QList<int> {0, 2}));
    }

    void ownExportIsKnownByItsHeaders_data()
    {
        QTest::addColumn<QStringList>("headers");
        QTest::addColumn<bool>("own");
        QTest::newRow("whole") << QStringList {"Titolo film", "Regista", "Nazione", "Note"} << true;
        QTest::newRow("a column taken out") << QStringList {"Titolo film", "Nazione"} << true;
        QTest::newRow("out of order") << QStringList {"Regista", "Titolo film"} << false;
        QTest::newRow("a column added") << QStringList {"Titolo film", "Formato"} << false;
        QTest::newRow("no title") << QStringList {"Regista", "Nazione"} << false;
        QTest::newRow("another name for a field") << QStringList {"Titolo", "Regista"} << false;
    }
    void ownExportIsKnownByItsHeaders()
    {
        QFETCH(QStringList, headers);
        QFETCH(bool, own);
        QCOMPARE(exchange::isOwnExport(headers, target()), own);
    }

    // Each value as typing would store it: composed, control characters one
    // blank, an accented letter the code page lacks its base letter, any other
    // such character '?', trimmed, cut at the capacity without the blanks the
    // cut leaves.
    void valuesGoInAsTyped_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<qint64>("cuts");
        QTest::newRow("composed and trimmed")
            << QString::fromUtf8("  Perche\xCC\x81  ") << QByteArray("Perch\xE9") << 0LL;
        QTest::newRow("line breaks and tabs") << QStringLiteral("a\tb\r\nc\nd") << QByteArray("a b c d") << 0LL;
        QTest::newRow("euro and inner blanks") << QString::fromUtf8("\xE2\x82\xAC  5") << QByteArray("\x80  5") << 0LL;
        QTest::newRow("base letter") << QString::fromUtf8("\xC5\x9Bwiat") << QByteArray("swiat") << 0LL;
        QTest::newRow("no such character")
            << QString::fromUtf8("\xE6\xBC\xA2 \xF0\x9F\x8E\xAC") << QByteArray("? ?") << 0LL;
        QTest::newRow("formula and zeros kept") << QStringLiteral("=1+1 00123") << QByteArray("=1+1 00123") << 0LL;
        QTest::newRow("full") << QString(120, QLatin1Char('x')) << QByteArray(120, 'x') << 0LL;
        QTest::newRow("cut") << QString(121, QLatin1Char('x')) << QByteArray(120, 'x') << 1LL;
        QTest::newRow("cut before blanks")
            << QString(118, QLatin1Char('x')) + QStringLiteral("   yz") << QByteArray(118, 'x') << 1LL;
    }
    void valuesGoInAsTyped()
    {
        QFETCH(QString, value);
        QFETCH(QByteArray, stored);
        QFETCH(qint64, cuts);
        const ColumnMapping m = exchange::proposeMapping({"Titolo"}, target());
        exchange::RowConverter converter(target(), m);
        QByteArray record(storage::dvdCardLayout().recordSize(), '\x55');
        QVERIFY(converter.convert({value}, 2, record.data()));
        QCOMPARE(fieldBytes(record, QStringLiteral("txtTitolo")), stored);
        const int title = storage::dvdCardLayout().indexOf(QStringLiteral("txtTitolo"));
        QCOMPARE(converter.counts().cuts[size_t(title)], cuts);
        // The rest of the record is what an empty card holds.
        const int after = storage::dvdCardLayout().offset(title) + 1 + int(stored.size());
        QCOMPARE(record.mid(after), QByteArray(record.size() - after, '\0'));
    }

    void changedCharactersAreCounted()
    {
        const ColumnMapping m = exchange::proposeMapping({"Titolo", "Regista"}, target());
        exchange::RowConverter converter(target(), m);
        QByteArray record(storage::dvdCardLayout().recordSize(), '\0');
        QVERIFY(converter.convert({QString::fromUtf8("\xC5\x9B\xC5\x9B"), QString::fromUtf8("\xE6\xBC\xA2")}, 2,
                                  record.data()));
        // A row without a title is not counted at all, whatever it holds.
        QVERIFY(!converter.convert({QString(), QString::fromUtf8("\xE6\xBC\xA2")}, 3, record.data()));
        const ImportCounts& c = converter.counts();
        QCOMPARE(c.folded.at(char32_t(0x15B)), 2);
        QCOMPARE(c.replaced.at(char32_t(0x6F22)), 1);
        QCOMPARE(c.cards, 1);
        QCOMPARE(c.skipped, 1);
        QCOMPARE(c.skippedRows, (QList<qint64> {3}));
    }

    // A column without a field is not lost: its values go to the notes, after
    // the notes' own value, as "Nome colonna: valore"; with the option off they
    // are counted as left out.
    void unmappedColumnsGoToTheNotes()
    {
        ColumnMapping m = exchange::proposeMapping({"Titolo", "Formato", "Note", ""}, target());
        exchange::RowConverter converter(target(), m);
        QByteArray record(storage::dvdCardLayout().recordSize(), '\0');
        QVERIFY(converter.convert({"Rio Bravo", " DVD ", "Regalo", "2 dischi", "avanzo"}, 2, record.data()));
        QCOMPARE(fieldBytes(record, QStringLiteral("txtNote")),
                 QByteArray("Regalo; Formato: DVD; Colonna 4: 2 dischi; Colonna 5: avanzo"));
        QCOMPARE(converter.counts().notesValues, 3);
        QCOMPARE(converter.counts().extraCells, 1);

        m.unmappedToNotes = false;
        exchange::RowConverter without(target(), m);
        QVERIFY(without.convert({"Rio Bravo", "DVD", "Regalo", "", "avanzo"}, 2, record.data()));
        QCOMPARE(fieldBytes(record, QStringLiteral("txtNote")), QByteArray("Regalo"));
        QCOMPARE(without.counts().droppedValues, 2);
    }

    // The summary reads the file through and writes nothing; rows without a
    // title are named by their line, blank lines only counted.
    void planCountsWithoutWriting()
    {
        testing::TemporaryProgramFolder folder;
        const QString csv = folder.filePath(QStringLiteral("film.csv"));
        writeFile(csv, "Titolo;Regista\r\nRio Bravo;Hawks\r\n;Ford\r\n;\r\n\"Un\r\ntitolo\";Leone\r\n;Kurosawa\r\n");
        const ColumnMapping m = exchange::proposeMapping({"Titolo", "Regista"}, target());
        const exchange::PlanResult plan = exchange::planImport(csv, target(), m);
        QVERIFY(!plan.fault.isFault());
        QCOMPARE(plan.counts.cards, 2);
        QCOMPARE(plan.counts.skippedRows, (QList<qint64> {3, 7}));
        QCOMPARE(plan.counts.blankRows, 1);
        QCOMPARE(namesIn(folder.path()), QStringList {"film.csv"});
    }

    void importWritesTheWholeArchive()
    {
        testing::TemporaryProgramFolder folder;
        const QString csv = folder.filePath(QStringLiteral("film.csv"));
        writeFile(csv, "Titolo,Regista\nRio Bravo,Howard Hawks\n,senza titolo\nSentieri selvaggi,John Ford\n");
        // What a deleted collection of that name left: the new cards must not take it up.
        const QString loans = folder.filePath(QStringLiteral("Western.prestiti"));
        writeFile(loans, "old loans");
        const QString path = folder.filePath(QStringLiteral("Western.dvd"));
        const ColumnMapping m = exchange::proposeMapping({"Titolo", "Regista"}, target());
        const ImportOutcome out = exchange::importTable({csv, path, {loans}}, target(), m);
        QCOMPARE(out.result, ImportOutcome::Result::Done);
        QCOMPARE(out.counts.cards, 2);
        const QByteArray bytes = testing::fileBytes(path);
        const int size = storage::dvdCardLayout().recordSize();
        QCOMPARE(bytes.size(), 2 * size);
        QCOMPARE(fieldBytes(bytes.mid(size), QStringLiteral("txtRegista")), QByteArray("John Ford"));
        QCOMPARE(namesIn(folder.path()), (QStringList {"Western.dvd", "film.csv"}));
    }

    // A sheet typed by hand and saved as CSV by LibreOffice, once in UTF-8 with
    // ';' and once in its default Windows-1252 with ',': the same cards, the
    // long title cut, the row without a title skipped by its line, the columns
    // without a field kept in the notes.
    void aSheetSavedByLibreOffice()
    {
        testing::TemporaryProgramFolder folder;
        QByteArray archives[2];
        for (int i = 0; i < 2; ++i) {
            const QString csv = QFINDTESTDATA(i == 0 ? "data/typed-by-hand-utf8.csv" : "data/typed-by-hand-1252.csv");
            QVERIFY(!csv.isEmpty());
            const ColumnMapping m =
                exchange::proposeMapping({"Titolo", "Regista", "Anno", "Genere", "Formato", "Durata"}, target());
            const QString path = folder.filePath(QStringLiteral("Film%1.dvd").arg(i));
            const ImportOutcome out = exchange::importTable({csv, path, {}}, target(), m);
            QCOMPARE(out.result, ImportOutcome::Result::Done);
            QCOMPARE(out.counts.cards, 6);
            QCOMPARE(out.counts.skippedRows, QList<qint64> {6});
            QCOMPARE(out.counts.cuts[size_t(storage::dvdCardLayout().indexOf(QStringLiteral("txtTitolo")))], 1);
            QCOMPARE(out.counts.notesValues, 24); // four columns without a field, six cards
            archives[i] = testing::fileBytes(path);
        }
        const int size = storage::dvdCardLayout().recordSize();
        QCOMPARE(archives[0].size(), 6 * size);
        QCOMPARE(fieldBytes(archives[0].mid(0, size), QStringLiteral("txtTitolo")), QByteArray("La vita \xE8 bella"));
        QCOMPARE(fieldBytes(archives[0].mid(0, size), QStringLiteral("txtNote")),
                 QByteArray("Anno: 1997; Genere: Commedia drammatica; Formato: DVD; Durata: 116"));
        QCOMPARE(fieldBytes(archives[0].mid(3 * size, size), QStringLiteral("txtTitolo")).size(), 120);
        // The letter the code page lacks: its base letter here, the '?' that
        // LibreOffice itself wrote into the Windows-1252 file there.
        QCOMPARE(fieldBytes(archives[0].mid(4 * size, size), QStringLiteral("txtTitolo")), QByteArray("Capajev"));
        QCOMPARE(fieldBytes(archives[1].mid(4 * size, size), QStringLiteral("txtTitolo")), QByteArray("?apajev"));
        for (const int card : {0, 1, 2, 3, 5})
            QCOMPARE(archives[1].mid(card * size, size), archives[0].mid(card * size, size));
    }

    // A failed, cancelled or refused import leaves nothing: no archive, no
    // temporary file, and an archive already there is untouched.
    void aFailedImportLeavesNothing_data()
    {
        QTest::addColumn<QByteArray>("csv");
        QTest::addColumn<bool>("existing");
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<int>("result");
        QByteArray many = "Titolo\n";
        for (int i = 0; i < 2000; ++i)
            many += "Film " + QByteArray::number(i) + '\n';
        QTest::newRow("unclosed quote late in the file") << many + "\"Non chiuso\nFilm\n"
                                                         << false << false << int(ImportOutcome::Result::SourceFault);
        QTest::newRow("cancelled") << many << false << true << int(ImportOutcome::Result::Cancelled);
        QTest::newRow("the name is taken") << many << true << false << int(ImportOutcome::Result::Exists);
    }
    void aFailedImportLeavesNothing()
    {
        QFETCH(QByteArray, csv);
        QFETCH(bool, existing);
        QFETCH(bool, cancel);
        QFETCH(int, result);
        testing::TemporaryProgramFolder folder;
        const QString source = folder.filePath(QStringLiteral("film.csv"));
        writeFile(source, csv);
        const QString path = folder.filePath(QStringLiteral("Western.dvd"));
        if (existing)
            writeFile(path, "the user's own cards");
        exchange::PassProgress progress;
        progress.report = [cancel](qint64, qint64) { return !cancel; };
        const ImportOutcome out = exchange::importTable({source, path, {}}, target(),
                                                        exchange::proposeMapping({"Titolo"}, target()), progress);
        QCOMPARE(int(out.result), result);
        if (result == int(ImportOutcome::Result::SourceFault)) {
            QCOMPARE(out.fault.kind, exchange::SourceFault::Kind::UnclosedQuote);
            QCOMPARE(out.fault.line, 2002);
        }
        QCOMPARE(namesIn(folder.path()),
                 existing ? (QStringList {"Western.dvd", "film.csv"}) : QStringList {"film.csv"});
        if (existing)
            QCOMPARE(testing::fileBytes(path), QByteArray("the user's own cards"));
    }
};

QTEST_GUILESS_MAIN(TestImportPlan)
#include "test_import_plan.moc"
