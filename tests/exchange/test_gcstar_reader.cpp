// The GCstar reader: a collection of films with its fields as attributes and
// as elements, lists of one and two columns, the loans still out and the
// pictures it names; collections of other kinds and files that are damaged
// or made to harm; the long collection read across the reader's chunks; and
// how dates and running times read.
#include "CatalogueTesting.h"
#include "exchange/CatalogueValues.h"
#include "exchange/GcstarReader.h"

#include <QtTest>

using exchange::CardRole;
using exchange::CatalogueEntry;
using testing::CatalogueRead;
using testing::keyedEntryLines;
using testing::lineOf;
using Kind = exchange::SourceFault::Kind;

namespace {

// Opens and reads a catalogue through in one call. A test that has to look at what the open itself
// returned, as refused() does, calls openGcstar directly.
CatalogueRead readAll(const QString& path) { return testing::readCatalogue(exchange::openGcstar(path)); }

const QByteArray root = "<collection type=\"GCfilms\" items=\"2\" version=\"1.7.3\">\n";

} // namespace

// Qt Test runs the private slots as tests, and a slot whose name ends in _data fills the rows for
// the slot of the same name without it. Q_OBJECT in a .cpp file is why the .moc include has to
// close the file.
class TestGcstarReader : public QObject {
    Q_OBJECT

private:
    testing::Scratch dir_ {QDir::tempPath() + QStringLiteral("/gcamc-XXXXXX")};

    // The name is the same on every call, so read one file through before laying down the next.
    QString laidDown(const QByteArray& bytes) { return dir_.lay(QStringLiteral("collezione.gcs"), bytes); }

private slots:
    // A failure here makes Qt Test skip the tests, so none of them runs without a folder to write
    // in.
    void initTestCase() { QVERIFY(dir_.isValid()); }

    void collectionOfFilms()
    {
        const QString path = QFINDTESTDATA("data/gcstar/films.gcs");
        const CatalogueRead c = readAll(path);
        QVERIFY(c.opened);
        QCOMPARE(c.fault.kind, Kind::None);
        // QCOMPARE leaves the test when it fails, so the indexing of entries 0 to 2 below cannot
        // run past the end of a shorter list.
        QCOMPARE(c.entries.size(), 3);

        // One line per field, the values of a list joined by " | " and an actor parted from the
        // role by " / ". Julianne Moore has no role, so her line ends after the slash and its
        // blank. The lists are compared in order: a line out of place fails just as a missing one
        // does.
        const QStringList lebowski = {
            "key 1",
            "Title: Il grande Lebowski",
            "OriginalTitle: The Big Lebowski",
            "Directors: Joel Coen | Ethan Coen",
            "Countries: USA | Regno Unito",
            "Year: 1998",
            "Genres: Commedia | Noir",
            "Languages: Italiano | Inglese",
            "Subtitles: Italiano",
            "Location: Scaffale B",
            "RunningTime: 117",
            "Rating: 8",
            "Comments: Il preferito di Marta",
            "cast: Jeff Bridges / Drugo",
            "cast: John Goodman / Walter Sobchak",
            "cast: Julianne Moore / ",
            "note Sito web: http://example.org/lebowski",
            "note Visto: Sì",
            "note Regione: 2",
            "note Supporto: DVD",
            "note Età minima: 14",
            "note Formato video: 16:9",
            "note edizione: Speciale",
            "note Trama: Un uomo & il suo tappeto.\nSeconda riga.",
            "note Tracce audio: Italiano (Dolby Digital 5.1), Inglese",
            "note Etichette: cult",
            "picture file images/lebowski.jpg",
        };
        const QStringList fargo = {
            "key 2",
            "Title: Fargo",
            "OriginalTitle: Fargo",
            "Directors: Joel Coen",
            "Year: 1996",
            "Series: Coen",
            "Label: 42",
            "RunningTime: 98",
            "Comments: Neve <e> sangue",
            "picture file /film/copertine/fargo.png",
        };
        // Written as the oldest collections write lists: in the attribute, between commas.
        const QStringList leone = {
            "key 7",
            "Title: Il buono, il brutto, il cattivo",
            "Directors: Sergio Leone",
            "Countries: Italia | Spagna",
            "Year: 1966",
            "Genres: Western | Avventura",
            "Languages: Italiano | Inglese",
            "Subtitles: Inglese",
            "RunningTime: 178",
            "cast: Clint Eastwood / Il Biondo",
            "cast: Eli Wallach / Tuco",
            "note Trama: Tre uomini e un tesoro.",
            "note Numero di supporti: 7",
        };
        QCOMPARE(keyedEntryLines(c.entries[0]), lebowski);
        QCOMPARE(keyedEntryLines(c.entries[1]), fargo);
        QCOMPARE(keyedEntryLines(c.entries[2]), leone);

        const QByteArray bytes = testing::fileBytes(path);
        for (int i = 0; i < 3; ++i) {
            // The number is the film's place in the file, counted from 1, and is independent of
            // the key: the third film has key 7 and number 3.
            QCOMPARE(c.entries[i].number, qint64(i + 1));
            // The expected line is worked out from the fixture's own bytes, so adding lines to the
            // fixture does not call for new numbers here.
            QCOMPARE(c.entries[i].line, lineOf(bytes, "<item", i + 1));
        }

        // Fargo is home ("none"); the film without an id is known by its number.
        QCOMPARE(c.loans.size(), 2);
        QCOMPARE(c.loans[0].entryKey, QStringLiteral("1"));
        QCOMPARE(c.loans[0].borrower, QStringLiteral("Marta"));
        QCOMPARE(c.loans[0].lentOn, QDate(2024, 2, 3));
        QVERIFY(!c.loans[0].dueOn.isValid());
        QCOMPARE(c.loans[1].entryKey, QStringLiteral("7"));
        QCOMPARE(c.loans[1].borrower, QStringLiteral("Luca"));
        // A loan without a usable day is still a loan: the borrower and the key are kept and the
        // day is an invalid QDate.
        QVERIFY(!c.loans[1].lentOn.isValid());

        QCOMPARE(c.position, c.size);
        // Position and size both come from the reader and could agree on a wrong value; the size
        // on disk ties them to the real file.
        QCOMPARE(c.size, QFileInfo(path).size());
    }

    void refused_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("detail");
        QTest::newRow("books") << QByteArray("<?xml version=\"1.0\"?>\n<collection type=\"GCbooks\" items=\"0\">\n"
                                             "<item id=\"1\" title=\"Libro\"/>\n</collection>\n")
                               << Kind::NotFilms << "GCbooks";
        QTest::newRow("another program's root")
            << QByteArray("<?xml version=\"1.0\"?>\n<tellico syntaxVersion=\"11\"/>\n") << Kind::NotATable << "tellico";
        QTest::newRow("no bytes") << QByteArray() << Kind::Empty << QString();
        // "(none)" is a marker for refused() and is not written to any file; the row above it,
        // with no bytes, does lay down a file, of length zero.
        QTest::newRow("no file") << QByteArray("(none)") << Kind::CannotOpen << QString();
    }
    void refused()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(Kind, kind);
        QFETCH(QString, detail);
        // laidDown() writes only collezione.gcs, so assente.gcs does not exist whichever rows ran
        // before.
        const QString path = bytes == "(none)" ? dir_.filePath(QStringLiteral("assente.gcs")) : laidDown(bytes);
        const exchange::OpenedCatalogue o = exchange::openGcstar(path);
        QVERIFY(!o.source);
        QCOMPARE(o.fault.kind, kind);
        // The row's empty detail is only a filler for this kind: some explanation must be there,
        // but its wording is not fixed. For the other kinds the detail must match exactly, and be
        // empty for an empty file.
        if (kind == Kind::CannotOpen)
            QVERIFY(!o.fault.detail.isEmpty());
        else
            QCOMPARE(o.fault.detail, detail);
    }

    // The oldest collections of films name no kind.
    void collectionOfNoKind()
    {
        // A missing type attribute is accepted, while a type that names something else, such as
        // GCbooks in refused_data(), is not.
        const CatalogueRead c = readAll(laidDown("<collection>\n<item id=\"1\" title=\"Film\"/>\n</collection>\n"));
        QVERIFY(c.opened);
        QCOMPARE(c.entries.size(), 1);
        QCOMPARE(c.entries[0][CardRole::Title], QStringList {QStringLiteral("Film")});
    }

    void damaged_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("entries"); // given before the fault
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<qint64>("line");

        const QByteArray fixture = testing::fileBytes(QFINDTESTDATA("data/gcstar/films.gcs"));
        // The cut falls inside the second film, so only the first is complete and given. The fault
        // is expected where the text stops: the newlines before the cut, plus one.
        const QByteArray cut = fixture.left(fixture.indexOf("<comment><![CDATA["));
        QTest::newRow("cut short") << cut << 1 << Kind::XmlError << qint64(cut.count('\n') + 1);

        const QByteArray good = root + "<item id=\"1\" title=\"Buono\"/>\n";
        QTest::newRow("element closed by another")
            << good + "<item id=\"2\">\n<synopsis>testo</comment>\n</item>\n</collection>\n"
            << 1 << Kind::XmlError << qint64(4);
        // The 300 open elements are also cut short, yet the kind is TooLarge: the depth has to
        // stop the reader before it meets the end of the file.
        QTest::newRow("nested without end")
            << good + "<item id=\"2\">" + QByteArray("<a>").repeated(300) << 1 << Kind::TooLarge << qint64(3);

        const QByteArray laughs =
            "<?xml version=\"1.0\"?>\n" + testing::entitiesWithinEntities("collection") + "\n" + root
            + "<item id=\"1\" title=\"Buono\"/>\n<item id=\"2\" title=\"&l9;\"/>\n</collection>\n";
        QTest::newRow("entities within entities") << laughs << 1 << Kind::XmlError << qint64(5);

        // One byte more than 1 MiB (1048577). The element is closed and well formed, so only its
        // size can be the reason to refuse it.
        QTest::newRow("a value beyond any film's")
            << good + "<item id=\"2\" title=\"" + QByteArray((1 << 20) + 1, 'x') + "\"/>\n</collection>\n"
            << 1 << Kind::TooLarge << qint64(3);
        QTest::newRow("a text beyond any film's") << good + "<item id=\"2\"><synopsis>" + QByteArray((1 << 20) + 1, 'x')
                                                         + "</synopsis></item>\n</collection>\n"
                                                  << 1 << Kind::TooLarge << qint64(3);
        // The names must differ, campo0 to campo2999, since XML forbids repeating an attribute and
        // that would be an XmlError instead. With empty values the whole comes to under 40 KB, far
        // below the 1 MiB of the rows above, so it is the number of attributes that counts.
        QByteArray attributes;
        for (int i = 0; i < 3000; ++i)
            attributes += " campo" + QByteArray::number(i) + "=\"\"";
        QTest::newRow("an element of endless attributes")
            << good + "<item id=\"2\"" + attributes + "/>\n</collection>\n"
            << 1 << Kind::TooLarge << qint64(3);
        // The quote is not closed in 17 MiB, so the parser has no finished value to measure. The
        // reader must give up on the unfinished token, before the end of the file turns this into
        // an XmlError.
        QTest::newRow("a token that never ends")
            << good + "<item id=\"2\" title=\"" + QByteArray(17 << 20, 'x') << 1 << Kind::TooLarge << qint64(3);
        // 2200000 elements of 7 bytes make 15.4 million bytes within one item. None holds text and
        // none is nested in another, so limits on a value or on depth do not catch them.
        QTest::newRow("an item of endless empty lines")
            << good + "<item id=\"2\"><tags>" + QByteArray("<line/>").repeated(2200000)
                   + "</tags></item>\n</collection>\n"
            << 1 << Kind::TooLarge << qint64(3);
    }
    void damaged()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, entries);
        QFETCH(Kind, kind);
        QFETCH(qint64, line);
        testing::verifyDamaged(readAll(laidDown(bytes)), entries, kind, line);
    }

    // A collection much longer than what the reader takes at a time, with
    // characters of two bytes wherever the chunks happen to cut.
    void longCollection()
    {
        QByteArray bytes = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + root;
        const int films = 4000;
        for (int i = 1; i <= films; ++i)
            bytes += " <item id=\"" + QByteArray::number(i) + "\" title=\"Film " + QByteArray::number(i)
                     + "\">\n  <synopsis>Più è " + QByteArray::number(i) + "</synopsis>\n </item>\n";
        bytes += "</collection>\n";
        // Guards the test itself: if the films were made fewer or shorter, the file might fit in
        // too few chunks to prove anything.
        QVERIFY(bytes.size() > 3 * 64 * 1024);
        const CatalogueRead c = readAll(laidDown(bytes));
        QCOMPARE(c.fault.kind, Kind::None);
        QCOMPARE(c.entries.size(), films);
        for (int i = 0; i < films; ++i) {
            const CatalogueEntry& e = c.entries[i];
            QCOMPARE(e.key, QString::number(i + 1));
            QCOMPARE(e.line, qint64(3 + 3 * i));
            QCOMPARE(e[CardRole::Title], QStringList {QStringLiteral("Film %1").arg(i + 1)});
            QCOMPARE(e.others.size(), 1);
            // A two-byte letter split between chunks and decoded in halves would show here as
            // wrong characters.
            QCOMPARE(e.others[0].value, QStringLiteral("Più è %1").arg(i + 1));
        }
        QVERIFY(c.positionsInOrder);
        QCOMPARE(c.position, c.size);
    }

    void years_data()
    {
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("year");
        QTest::newRow("day first") << "12/05/1994"
                                   << "1994";
        QTest::newRow("day first, dots") << "1.5.1994"
                                         << "1994";
        QTest::newRow("year first") << "1994-05-12"
                                    << "1994";
        QTest::newRow("month and year") << "05/1994"
                                        << "1994";
        QTest::newRow("year") << " 1994 "
                              << "1994";
        // Text that is not a date as a whole comes back as written; the year is not picked out of
        // it.
        QTest::newRow("words") << "primavera 1994"
                               << "primavera 1994";
        // No century is guessed for a year of two digits.
        QTest::newRow("two-digit year") << "12/05/94"
                                        << "12/05/94";
    }
    void years()
    {
        QFETCH(QString, written);
        QFETCH(QString, year);
        QCOMPARE(exchange::catalogueYear(written), year);
    }

    void lengths_data()
    {
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("minutes");
        QTest::newRow("minutes") << "120"
                                 << "120";
        QTest::newRow("leading zero") << "095"
                                      << "95";
        QTest::newRow("min") << "120 min"
                             << "120";
        QTest::newRow("minuti") << "120 minuti"
                                << "120";
        QTest::newRow("apostrophe") << "120'"
                                    << "120";
        // Hours count 60 each: 2 * 60 + 5 = 125.
        QTest::newRow("hours and minutes") << "2h 05"
                                           << "125";
        QTest::newRow("hours and minutes, spelled") << "2 h 05 min"
                                                    << "125";
        QTest::newRow("hours") << "2h"
                               << "120";
        QTest::newRow("clock") << "1:45"
                               << "105";
        QTest::newRow("clock with seconds") << "1:45:00"
                                            << "105";
        // Past 59 the minutes do not make a clock time, so the text is kept and not turned into
        // 135.
        QTest::newRow("minutes past sixty") << "1:75"
                                            << "1:75";
        QTest::newRow("hours past sixty minutes") << "2h 75"
                                                  << "2h 75";
        QTest::newRow("a range") << "90-100"
                                 << "90-100";
        QTest::newRow("words") << "circa due ore"
                               << "circa due ore";
    }
    void lengths()
    {
        QFETCH(QString, written);
        QFETCH(QString, minutes);
        QCOMPARE(exchange::catalogueMinutes(written), minutes);
    }

    void loanDates_data()
    {
        QTest::addColumn<QString>("written");
        QTest::addColumn<QDate>("day");
        QTest::newRow("day first") << "03/02/2024" << QDate(2024, 2, 3);
        QTest::newRow("year first") << "2024-02-03" << QDate(2024, 2, 3);
        // An impossible day gives an invalid date and does not roll over into March. Unlike the
        // years and lengths above, which fall back on the written text, a QDate has no room for
        // it.
        QTest::newRow("no such day") << "31/02/2024" << QDate();
        QTest::newRow("mixed separators") << "03/02-2024" << QDate();
        QTest::newRow("no day") << "02/2024" << QDate();
    }
    void loanDates()
    {
        QFETCH(QString, written);
        QFETCH(QDate, day);
        QCOMPARE(exchange::catalogueDate(written), day);
    }
};

// The guiless main sets up a QCoreApplication, so the tests run without a display.
QTEST_GUILESS_MAIN(TestGcstarReader)
#include "test_gcstar_reader.moc"
