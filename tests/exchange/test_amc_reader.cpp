// The Ant Movie Catalog reader: a catalogue saved by the program in its code
// page, with custom fields, extras and the two titles; the encodings such a
// file may be in, the long catalogue read across the reader's chunks; files
// that are damaged or made to harm; and how a cast written as one text reads.
#include "CatalogueTesting.h"
#include "exchange/AntMovieCatalogReader.h"
#include "exchange/CatalogueValues.h"
#include "storage/TextCodec.h"

#include <QElapsedTimer>
#include <QStringEncoder>
#include <QtTest>

using exchange::CardRole;
using exchange::CatalogueEntry;
using testing::CatalogueRead;
using testing::keyedEntryLines;
using testing::lineOf;
using Kind = exchange::SourceFault::Kind;

namespace {

// A refused opening does not fail here: it comes back with opened false and the fault filled in,
// so callers check both.
CatalogueRead readAll(const QString& path) { return testing::readCatalogue(exchange::openAntMovieCatalog(path)); }

const QByteArray opening = "<AntMovieCatalog Format=\"43\">\n<Catalog>\n<Contents>\n";
const QByteArray closing = "</Contents>\n</Catalog>\n</AntMovieCatalog>\n";

// Encodes text as ISO-8859-15. toLatin1 writes one byte for each character here, so position i is
// the same in text and in bytes, and the loop can overwrite the characters in which the two
// encodings differ.
QByteArray latin9(const QString& text)
{
    QByteArray bytes = text.toLatin1();
    // The two lists run in parallel: the letter at a position takes the byte at the same position
    // in codes. Adding to one means adding to the other at the same place.
    const QString letters = QStringLiteral("€ŠšŽžŒœŸ");
    const char codes[] = "\xA4\xA6\xA8\xB4\xB8\xBC\xBD\xBE";
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (const qsizetype at = letters.indexOf(text.at(i)); at >= 0)
            bytes[i] = codes[at];
    }
    return bytes;
}

} // namespace

class TestAmcReader : public QObject {
    Q_OBJECT

private:
    testing::Scratch dir_ {QDir::tempPath() + QStringLiteral("/gcamc-XXXXXX")};

    // Each call writes over the same file, so one row's catalogue is gone once the next is laid
    // down.
    QString laidDown(const QByteArray& bytes) { return dir_.lay(QStringLiteral("catalogo.xml"), bytes); }

private slots:
    // When this fails Qt Test runs none of the other tests, which would otherwise fail for want of
    // a folder.
    void initTestCase() { QVERIFY(dir_.isValid()); }

    void catalogueInItsCodePage()
    {
        const QString path = QFINDTESTDATA("data/amc/catalogo-1252.xml");
        const CatalogueRead c = readAll(path);
        QVERIFY(c.opened);
        QCOMPARE(c.fault.kind, Kind::None);
        QCOMPARE(c.entries.size(), 3);

        // The order is that of entryLines, not of the file: the roles as its table lists them,
        // then cast, notes and picture. Roles without a value give no line, so a value the reader
        // newly fills in shows up here as an extra line.
        const QStringList amelie = {
            "key 12",
            "Title: Il favoloso mondo di Amélie",
            "OriginalTitle: Le Fabuleux Destin d'Amélie Poulain",
            "Directors: Jean-Pierre Jeunet",
            "Countries: Francia | Germania",
            "Year: 2001",
            "Genres: Commedia | Romantico | Fantastico",
            "Languages: Francese | Italiano",
            "Subtitles: Italiano | Inglese",
            "Label: A-12",
            "RunningTime: 122",
            "Rating: 9",
            "Comments: Regalo di Natale — costò 9 €",
            "cast: Audrey Tautou / Amélie Poulain",
            "cast: Mathieu Kassovitz / Nino Quincampoix",
            "cast: Rufus / Raphaël Poulain",
            "note Supporto: DVD",
            "note Provenienza: Negozio",
            "note Prestato a: Giulia",
            "note Visto il: 2022-01-02",
            "note Voto del pubblico: 7.8",
            "note Produttore: Claudie Ossard, Arne Meerkamp",
            "note Sceneggiatura: Guillaume Laurant, Jean-Pierre Jeunet",
            "note Musica: Yann Tiersen",
            "note Classificazione: T",
            "note Sito web: http://example.org/amelie",
            "note Trama: Una giovane cameriera.\nCambia la vita degli altri.",
            "note Percorso del file: D:\\Film\\amelie.mkv",
            "note Formato video: XviD",
            "note Formato audio: MP3",
            "note Bitrate audio: 128",
            "note Risoluzione: 720x400",
            "note Frequenza dei fotogrammi: 25",
            "note Dimensione: 700",
            "note Numero di dischi: 1",
            "note Tagline: Lei cambierà la tua vita",
            "note Edizione del disco: Collezione",
            "note Prezzo: 9,90",
            "note Contenuti extra: Dietro le quinte, Trailer",
            "picture file Film_12.jpg",
        };
        // Only the original title: it is the title. Without a rating of the
        // user's own, the catalogue's rating is the card's.
        const QStringList stalker = {
            "key 13",           "Title: Stalker", "Year: 1979",
            "RunningTime: 163", "Rating: 8",      "picture file C:\\Immagini\\stalker.jpg",
        };
        // The same title twice is one title; a length and a rating of 0 are none.
        const QStringList paradiso = {"key 14", "Title: Nuovo Cinema Paradiso"};
        QCOMPARE(keyedEntryLines(c.entries[0]), amelie);
        QCOMPARE(keyedEntryLines(c.entries[1]), stalker);
        QCOMPARE(keyedEntryLines(c.entries[2]), paradiso);

        const QByteArray bytes = testing::fileBytes(path);
        // The expected line is counted in the raw bytes of the fixture, so editing the fixture
        // needs no change here. The number is the place in the catalogue, 1 to 3, unlike the keys
        // 12 to 14, which come from the file.
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(c.entries[i].number, qint64(i + 1));
            QCOMPARE(c.entries[i].line, lineOf(bytes, "<Movie ", i + 1));
        }
        QCOMPARE(c.loans.size(), 0); // a borrower's name is no loan with a date
        // After the last entry the position has reached the size, so progress shown from the two
        // ends at the full length.
        QCOMPARE(c.position, c.size);
    }

    void encodings_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("title");
        // Mixes letters that Latin-1 has with the euro sign and the long dash, which it lacks, so
        // a reader that falls back on plain Latin-1 or takes the wrong encoding gives a different
        // title.
        const QString western = QStringLiteral("Città è € — ñ");
        // Joins bytes without converting them: the title must already be in the encoding the
        // declaration names.
        auto movie = [](const QByteArray& declaration, const QByteArray& title) {
            return declaration + opening + "<Movie Number=\"1\" OriginalTitle=\"" + title + "\"/>\n" + closing;
        };
        // XML without a declaration or a mark is UTF-8 by the standard.
        QTest::newRow("UTF-8, nothing declared") << movie("", western.toUtf8()) << western;
        QTest::newRow("UTF-8 with its mark") << "\xEF\xBB\xBF" + movie("", western.toUtf8()) << western;
        QTest::newRow("UTF-8 declared") << movie("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n", western.toUtf8())
                                        << western;
        QTest::newRow("windows-1252") << movie("<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n",
                                               storage::toCodePage(western))
                                      << western;
        // XML allows single quotes, blanks around the equals sign and a standalone part after the
        // encoding. A reader that looks for the encoding itself has to accept these forms too.
        QTest::newRow("CP1252, single quotes")
            << movie("<?xml version='1.0' encoding = 'CP1252' standalone='yes'?>\n", storage::toCodePage(western))
            << western;
        // Written as Windows writes it: what the code page has in the place
        // of Latin-1's control codes is meant.
        QTest::newRow("ISO-8859-1") << movie("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n",
                                             storage::toCodePage(western))
                                    << western;
        // A text of its own, because ISO-8859-15 has no long dash; Œ and š are among the letters
        // latin9 has to replace.
        const QString euro = QStringLiteral("Città è € Œuvre š");
        QTest::newRow("ISO-8859-15") << movie("<?xml version=\"1.0\" encoding=\"iso-8859-15\"?>\n", latin9(euro))
                                     << euro;
        QStringEncoder utf16(QStringConverter::Utf16LE);
        // The "@" keeps the title's place. The helper works on bytes, so the frame is built in
        // ASCII first, and the title goes in once it is a QString, before the whole is encoded as
        // UTF-16.
        const QString declared = QString::fromLatin1(movie("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n", "@"));
        // The encoder writes no byte order mark unless asked to, so the mark is put in front by
        // hand.
        QTest::newRow("UTF-16 with its mark")
            << "\xFF\xFE" + QByteArray(utf16(QString(declared).replace(u'@', western))) << western;
    }
    void encodings()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, title);
        const CatalogueRead c = readAll(laidDown(bytes));
        QCOMPARE(c.fault.kind, Kind::None);
        QCOMPARE(c.entries.size(), 1);
        QCOMPARE(c.entries[0][CardRole::Title], QStringList {title});
    }

    // A catalogue much longer than what the reader takes at a time, in the
    // code page the reader decodes itself.
    void longCatalogue()
    {
        QByteArray bytes = "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n" + opening;
        const int movies = 4000;
        // Each movie takes two lines ended by CR LF, and the numbers grow from one digit to four,
        // so the movies differ in length and the places where the reader's chunks break fall at
        // varying points within them.
        for (int i = 1; i <= movies; ++i)
            bytes += storage::toCodePage(QStringLiteral("<Movie Number=\"%1\" OriginalTitle=\"Città € %1\"\r\n"
                                                        "  Description=\"Più è %1\"/>\r\n")
                                             .arg(i));
        bytes += closing;
        // Guards the test itself: with fewer or shorter movies the catalogue might fit in too few
        // chunks to show anything.
        QVERIFY(bytes.size() > 3 * 64 * 1024);
        const CatalogueRead c = readAll(laidDown(bytes));
        QCOMPARE(c.fault.kind, Kind::None);
        QCOMPARE(c.entries.size(), movies);
        for (int i = 0; i < movies; ++i) {
            const CatalogueEntry& e = c.entries[i];
            QCOMPARE(e.key, QString::number(i + 1));
            QCOMPARE(e.line, qint64(5 + 2 * i));
            QCOMPARE(e[CardRole::Title], QStringList {QStringLiteral("Città € %1").arg(i + 1)});
            QCOMPARE(e.others.size(), 1);
            QCOMPARE(e.others[0].value, QStringLiteral("Più è %1").arg(i + 1));
        }
        QVERIFY(c.positionsInOrder);
        QCOMPARE(c.position, c.size);
    }

    void refused_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("detail");
        // Well-formed XML of the wrong kind: the root's name is handed back as the detail, so the
        // message can say what was found.
        QTest::newRow("another program's root")
            << QByteArray("<?xml version=\"1.0\"?>\n<collection type=\"GCfilms\"/>\n") << Kind::NotATable
            << "collection";
        QTest::newRow("no bytes") << QByteArray() << Kind::Empty << QString();
        // The rest of this catalogue is well formed, so the refusal can come from the encoding
        // alone.
        QTest::newRow("an encoding nothing here knows")
            << "<?xml version=\"1.0\" encoding=\"x-nessuna\"?>\n" + opening + closing << Kind::XmlError << QString();
        QTest::newRow("no XML") << QByteArray("Numero;Titolo\n1;Stalker\n") << Kind::XmlError << QString();
    }
    void refused()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(Kind, kind);
        QFETCH(QString, detail);
        const exchange::OpenedCatalogue o = exchange::openAntMovieCatalog(laidDown(bytes));
        // With no source to ask, the fault has to travel in the opening's own result.
        QVERIFY(!o.source);
        QCOMPARE(o.fault.kind, kind);
        // The parser's wording is not pinned down, which is why those rows leave the detail empty.
        // It is enough that there is some wording and a line counted from 1.
        if (kind == Kind::XmlError) {
            QVERIFY(!o.fault.detail.isEmpty());
            QVERIFY(o.fault.line >= 1);
        } else {
            QCOMPARE(o.fault.detail, detail);
        }
    }

    void damaged_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("entries"); // given before the fault
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<qint64>("line");

        const QByteArray fixture = testing::fileBytes(QFINDTESTDATA("data/amc/catalogo-1252.xml"));
        // Cuts inside the start tag of the second movie: the first is still given, and the fault
        // lies on the line where the bytes run out, one more than the line ends before the cut.
        const QByteArray cut = fixture.left(fixture.indexOf("Year=\"1979\""));
        QTest::newRow("cut short") << cut << 1 << Kind::XmlError << qint64(cut.count('\n') + 1);

        const QByteArray good = opening + "<Movie Number=\"1\" OriginalTitle=\"Buono\"/>\n";
        QTest::newRow("element closed by another")
            << good + "<Movie Number=\"2\">\n<Extras></CustomFields>\n</Movie>\n" + closing << 1 << Kind::XmlError
            << qint64(6);
        // The elements are not closed either, but the expected fault is TooLarge: the limit on
        // depth has to act before the parser reaches the end of the bytes and calls it an XML
        // error.
        QTest::newRow("nested without end")
            << good + "<Movie Number=\"2\">" + QByteArray("<Extras>").repeated(300) << 1 << Kind::TooLarge << qint64(5);

        const QByteArray laughs = "<?xml version=\"1.0\"?>\n" + testing::entitiesWithinEntities("AntMovieCatalog")
                                  + "\n" + good + "<Movie Number=\"2\" Description=\"&l9;\"/>\n" + closing;
        QTest::newRow("entities within entities") << laughs << 1 << Kind::XmlError << qint64(7);

        // The value is 1,048,577 bytes, one more than 1 MiB.
        QTest::newRow("a value beyond any movie's")
            << good + "<Movie Number=\"2\" Description=\"" + QByteArray((1 << 20) + 1, 'x') + "\"/>\n" + closing << 1
            << Kind::TooLarge << qint64(5);
        QTest::newRow("a custom field beyond any movie's")
            << good + "<Movie Number=\"2\">\n<CustomFields Note=\"" + QByteArray((1 << 20) + 1, 'x')
                   + "\"/>\n</Movie>\n" + closing
            << 1 << Kind::TooLarge << qint64(6);
        QByteArray attributes;
        // The names differ by their number because XML forbids an attribute twice in one element:
        // repeated names would end in an XmlError before the count of fields mattered.
        for (int i = 0; i < 3000; ++i)
            attributes += " Campo" + QByteArray::number(i) + "='0'";
        QTest::newRow("custom fields without end")
            << good + "<Movie Number=\"2\"><CustomFields" + attributes + "/></Movie>\n" + closing << 1 << Kind::TooLarge
            << qint64(5);
        // 17 MiB with no closing quote. As with the nesting, the limit must be met before the
        // bytes end, or the fault would be an XmlError.
        QTest::newRow("a token that never ends")
            << good + "<Movie Number=\"2\" Description=\"" + QByteArray(17 << 20, 'x') << 1 << Kind::TooLarge
            << qint64(5);
        QTest::newRow("a movie of endless extras")
            << good + "<Movie Number=\"2\"><Extras>" + QByteArray("<Extra/>").repeated(2200000) + "</Extras></Movie>\n"
                   + closing
            << 1 << Kind::TooLarge << qint64(5);
    }
    void damaged()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, entries);
        QFETCH(Kind, kind);
        QFETCH(qint64, line);
        testing::verifyDamaged(readAll(laidDown(bytes)), entries, kind, line);
    }

    void castAsText_data()
    {
        QTest::addColumn<QString>("written");
        QTest::addColumn<QStringList>("cast"); // "actor / role"
        // An actor without a role leaves the separator with nothing after it, hence the blank at
        // the end of the expected texts.
        QTest::newRow("one a line") << "Tom Hanks\nRobin Wright" << QStringList {"Tom Hanks / ", "Robin Wright / "};
        QTest::newRow("between commas") << "Tom Hanks, Robin Wright" << QStringList {"Tom Hanks / ", "Robin Wright / "};
        // Pieces left empty by blank lines or by a comma at the start of a line are dropped, and
        // CR does not end up in a name.
        QTest::newRow("blank lines") << "\r\nTom Hanks\r\n\r\n , Robin Wright\r\n"
                                     << QStringList {"Tom Hanks / ", "Robin Wright / "};
        QTest::newRow("role in parentheses") << "Tom Hanks (Forrest Gump)" << QStringList {"Tom Hanks / Forrest Gump"};
        QTest::newRow("role after as") << "Tom Hanks (as Forrest Gump)" << QStringList {"Tom Hanks / Forrest Gump"};
        // A comma separates actors outside parentheses; inside them it belongs to the role.
        QTest::newRow("comma inside the role") << "Tom Hanks (Forrest, adulto), Robin Wright (Jenny)"
                                               << QStringList {"Tom Hanks / Forrest, adulto", "Robin Wright / Jenny"};
        // The role ends at the parenthesis that matches the first one, so the inner pair stays
        // part of it.
        QTest::newRow("role in parentheses within")
            << "Tom Hanks (Forrest (voce))" << QStringList {"Tom Hanks / Forrest (voce)"};
        QTest::newRow("role after dots") << "Tom Hanks ... Forrest Gump" << QStringList {"Tom Hanks / Forrest Gump"};
        // With no name before the parentheses there would be a role without an actor, so the text
        // is kept whole as the actor.
        QTest::newRow("parentheses alone") << "(voce narrante)" << QStringList {"(voce narrante) / "};
        // The parenthesis never closes, so the comma after it separates nothing and the line stays
        // one actor without a role.
        QTest::newRow("parentheses left open: one actor as written")
            << "Tom Hanks (Forrest, Robin Wright" << QStringList {"Tom Hanks (Forrest, Robin Wright / "};
        // An open parenthesis reaches no further than its line: the damage stays with the first
        // actor and the second reads normally.
        QTest::newRow("parentheses left open end at the line")
            << "Tom Hanks (Forrest\nRobin Wright" << QStringList {"Tom Hanks (Forrest / ", "Robin Wright / "};
    }
    void castAsText()
    {
        QFETCH(QString, written);
        QFETCH(QStringList, cast);
        QStringList read;
        for (const exchange::CastMember& m : exchange::castFromText(written))
            read << m.actor + QStringLiteral(" / ") + m.role;
        QCOMPARE(read, cast);
    }

    // A cast of one endless piece reads as one actor, and in a moment: a
    // pattern would try each place where the role might start.
    void castOfEndlessText_data()
    {
        QTest::addColumn<QString>("written");
        QTest::newRow("blanks before dots") << QStringLiteral("a") + QString(300000, u' ') + QStringLiteral("...");
        QTest::newRow("parentheses left open, and blanks")
            << QString(300000, u'(') + QString(300000, u' ') + QStringLiteral("x");
        QTest::newRow("dots without end") << QStringLiteral("a ") + QString(1000000, u'.');
    }
    void castOfEndlessText()
    {
        QFETCH(QString, written);
        QElapsedTimer timer;
        timer.start();
        const QList<exchange::CastMember> cast = exchange::castFromText(written);
        // The limit is wide so that a slow machine passes. Work growing with the square of the
        // length would not: 300,000 blanks tried from each start make some 45 billion steps.
        QVERIFY2(timer.elapsed() < 5000, qPrintable(QString::number(timer.elapsed())));
        QCOMPARE(cast.size(), 1);
        // None of the three texts holds a role, so the actor must be the text as written, with
        // nothing cut off at the dots or the parentheses.
        QCOMPARE(cast[0].actor, written.trimmed());
    }
};

// The reader needs no widgets, so the test runs on a QCoreApplication and without a display.
QTEST_GUILESS_MAIN(TestAmcReader)
#include "test_amc_reader.moc"
