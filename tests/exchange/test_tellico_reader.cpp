// The Tellico reader: a video collection as Tellico's XML on its own, its
// pictures inline, and as a .tc zip, its pictures members under images/; the
// place of every field on the card or in the notes, the loans, the pictures
// that come before and after their entries, the picture names that would
// leave images/, and the files that are no Tellico videos, damaged, or made
// to harm.
#include "CatalogueTesting.h"
#include "exchange/TellicoReader.h"
#include "storage/TextCodec.h"

#include <QImage>
#include <QStringEncoder>
#include <QtTest>

using exchange::CardRole;
using exchange::CatalogueEntry;
using exchange::CatalogueKind;
using exchange::CatalogueLoan;
using testing::entryLines;
using testing::lineOf;
using testing::writeZip;
using Kind = exchange::SourceFault::Kind;
using Picture = exchange::CataloguePicture::Kind;
using Read = testing::CatalogueRead;

namespace {

// Opens and reads in one step. A file refused at opening still gives a Read, with `opened` false
// and the reason in `fault`, and refusedAtOpening() depends on that. Tests that need memberBytes()
// after the reading open the source themselves, because here only the result comes back.
Read readAll(const QString& path) { return testing::readCatalogue(exchange::openTellico(path)); }

// A Tellico document of one collection holding `inner`, after its fields.
QByteArray tellico(const QByteArray& inner, const QByteArray& type = "3",
                   const QByteArray& fields = R"(<field name="_default"/>)")
{
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE tellico PUBLIC "-//Robby Stephenson/DTD Tellico V11.0//EN" "http://periapsis.org/tellico/dtd/v11/tellico.dtd">
<tellico xmlns="http://periapsis.org/tellico/" syntaxVersion="11">
<collection title="Film" type=")"
           + type + "\">\n<fields>" + fields + "</fields>\n" + inner + "\n</collection>\n</tellico>\n";
}

QByteArray entry(const QByteArray& id, const QByteArray& inner)
{
    // Neither `id` nor `inner` is escaped here, so a caller passes text that is already XML. The
    // closing line break puts each entry on a line of its own, which lets the tests of fault lines
    // tell the second entry from the first.
    return "<entry id=\"" + id + "\">" + inner + "</entry>\n";
}

// A small picture of `width` by `height`, as PNG bytes.
QByteArray png(int width, int height)
{
    // A new QImage holds whatever was in its memory, so it must be filled before it is saved.
    // Callers give each picture its own width and height, so that the PNG bytes differ and one
    // picture cannot pass for another in a comparison.
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::green);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

const QString fixture(const char* name)
{
    // QFINDTESTDATA searches several places, among them the folder of this source, so the tests do
    // not depend on the working directory. It returns an empty path when nothing is found, and the
    // test then fails at its first look at the file.
    return QFINDTESTDATA(QString::fromLatin1("data/tellico/") + QLatin1String(name));
}

} // namespace

// Qt Test runs each private slot as a test, after initTestCase(). A slot named with _data fills
// the table for the slot of the same name, which then runs once for each row and takes its columns
// by QFETCH under the same names and types. The tests share only the scratch folder and depend on
// no order among themselves.
class TestTellicoReader : public QObject {
    Q_OBJECT

private:
    // One folder for the whole run. The rows of a table lay their files under the same name again
    // and again, so a test must not count on a file that an earlier row left there.
    testing::Scratch dir_ {QDir::tempPath() + "/tellico-XXXXXX"};

private slots:
    // Runs once before the tests, and a failure here keeps the others from running. A missing zip
    // library is thus reported once, by its name, rather than as a puzzling failure in each test
    // that builds or reads a .tc.
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        QVERIFY2(storage::zipLibrary(), qPrintable(storage::zipLibraryName()));
    }

    // Tellico's XML on its own, written as Tellico writes it: every default
    // field of a video collection in its place, fields of the collector's own
    // under their titles, the pictures inline after the entries and the loans
    // after them.
    void xmlWithInlinePictures()
    {
        const QString path = fixture("films.xml");
        const Read read = readAll(path);
        QCOMPARE(read.fault.kind, Kind::None);
        QCOMPARE(read.kind, CatalogueKind::TellicoXml);
        QCOMPARE(read.entries.size(), 3);

        // Comparing the whole list checks the values, their order and that nothing else was given.
        // Several values on the card stay separate and show with a bar between them, while in a
        // note they are joined by commas, as in "Elda Ferri, Gianluigi Braschi". "picture later"
        // means the entry bears only the picture's id, since its bytes come further on in the
        // file.
        QCOMPARE(entryLines(read.entries[0]), QStringList({
                                                  "Title: La vita è bella",
                                                  "Directors: Roberto Benigni",
                                                  "Countries: Italia",
                                                  "Year: 1997",
                                                  "Genres: Commedia | Drammatico",
                                                  "Studios: Melampo Cinematografica",
                                                  "Languages: Italiano | Inglese | Tedesco",
                                                  "Subtitles: Italiano | Inglese",
                                                  "RunningTime: 116",
                                                  "Price: 9,90 €",
                                                  "Rating: 5",
                                                  "Comments: L'edizione con il documentario sul set.",
                                                  "cast: Roberto Benigni / Guido Orefice",
                                                  "cast: Nicoletta Braschi / Dora",
                                                  "cast: Giorgio Cantarini / Giosuè",
                                                  "note Supporto: DVD",
                                                  "note Classificazione: T",
                                                  "note Regione: Region 2",
                                                  "note Formato: PAL",
                                                  "note Produttore: Elda Ferri, Gianluigi Braschi",
                                                  "note Sceneggiatura: Vincenzo Cerami, Roberto Benigni",
                                                  "note Musica: Nicola Piovani",
                                                  "note Tracce audio: Dolby Digital 5.1",
                                                  "note Formato video: 1.85:1",
                                                  "note Widescreen: Sì",
                                                  "note Colore: Color",
                                                  "note Trama: Guido, un cameriere ebreo, protegge il figlio\n"
                                                  "nel campo di concentramento con un gioco.",
                                                  "note Data di acquisto: 2005-03-12",
                                                  "note Visto al cinema: Sì",
                                                  "note Scene preferite: Buongiorno principessa - 00:12; La cena",
                                                  "note Visto il: 2020-05-03",
                                                  "note Edizioni: Collector's, Blu-ray",
                                                  "picture later 0f4e3b2a9c8d7e6f5a4b3c2d1e0f9a8b.png",
                                              }));
        // The file writes this running time as "2h 02", and the card gets minutes: 2 × 60 + 2 =
        // 122. An actor without a role stays in the cast with the role empty, hence the line that
        // ends in a slash and a space.
        QCOMPARE(entryLines(read.entries[1]), QStringList({
                                                  "Title: Il favoloso mondo di Amélie – edizione speciale",
                                                  "OriginalTitle: Le Fabuleux Destin d'Amélie Poulain",
                                                  "Directors: Jean-Pierre Jeunet",
                                                  "Countries: Francia | Germania",
                                                  "Year: 2001",
                                                  "RunningTime: 122",
                                                  "cast: Audrey Tautou / Amélie Poulain",
                                                  "cast: Mathieu Kassovitz / ",
                                                  "picture later c1d2e3f4a5b6c7d8e9f0a1b2c3d4e5f6.jpeg",
                                              }));
        // A row of the cast without its actor is no one.
        QCOMPARE(entryLines(read.entries[2]), QStringList({
                                                  "Title: Fargo",
                                                  "Directors: Joel Coen | Ethan Coen",
                                                  "Year: 1996",
                                                  "RunningTime: 98",
                                                  "cast: Frances McDormand / Marge Gunderson",
                                              }));

        const QByteArray text = testing::fileBytes(path);
        // `number` is the entry's place counted from 1, while `key` is the id the file gives it.
        // They agree here only because the ids run 1, 2, 3; in zipWithPictureMembers() the ids
        // start at 10. `line` is the line of the entry's opening tag, not the one where the entry
        // ends.
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(read.entries[i].number, i + 1);
            QCOMPARE(read.entries[i].key, QString::number(i + 1));
            QCOMPARE(read.entries[i].line, lineOf(text, "<entry id=\"" + QByteArray::number(i + 1) + "\">"));
        }

        // The pictures reach the sink as the reading passes them, decoded.
        QCOMPARE(read.arrivals, 2);
        // The file holds the pictures as base64 text. The same pictures are kept beside it as
        // image files, so this shows that the sink receives the decoded bytes unchanged, under the
        // id that the entry names.
        QCOMPARE(read.arrived.value("0f4e3b2a9c8d7e6f5a4b3c2d1e0f9a8b.png"),
                 testing::fileBytes(fixture("poster-2x3.png")));
        QCOMPARE(read.arrived.value("c1d2e3f4a5b6c7d8e9f0a1b2c3d4e5f6.jpeg"),
                 testing::fileBytes(fixture("poster-4x1.jpeg")));

        // A loan points to its film by the entry's id, so it can be matched only once the entries'
        // keys are known. The second loan has no due date and no words, which must give an invalid
        // date and an empty note, not a fault.
        QCOMPARE(read.loans.size(), 2);
        QCOMPARE(read.loans[0].entryKey, QStringLiteral("1"));
        QCOMPARE(read.loans[0].borrower, QStringLiteral("Mario Rossi"));
        QCOMPARE(read.loans[0].lentOn, QDate(2026, 12, 1));
        QCOMPARE(read.loans[0].dueOn, QDate(2026, 12, 15));
        QCOMPARE(read.loans[0].note, QStringLiteral("Lo riporta a Natale"));
        QCOMPARE(read.loans[1].entryKey, QStringLiteral("3"));
        QCOMPARE(read.loans[1].borrower, QStringLiteral("Lucia Bianchi"));
        QCOMPARE(read.loans[1].lentOn, QDate(2027, 1, 2));
        QVERIFY(!read.loans[1].dueOn.isValid());
        QCOMPARE(read.loans[1].note, QString());

        // The position must end exactly at the size, the file's length in bytes here, so that
        // progress worked out from the two reaches its end when the reading does.
        QCOMPARE(read.size, QFileInfo(path).size());
        QCOMPARE(read.position, read.size);
    }

    // A collection made and saved by Tellico itself, as a .tc and as the
    // plain XML it writes under that name for a document opened from XML:
    // the same films, posters and loans either way (its loans lie after the
    // collection, a loan without a due date has it empty).
    void madeByTellico_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("zipped");
        QTest::newRow("saved as a .tc") << "made-by-tellico.tc" << true;
        QTest::newRow("saved as XML under a .tc's name") << "plain-xml-saved-as.tc" << false;
    }
    void madeByTellico()
    {
        QFETCH(QString, file);
        QFETCH(bool, zipped);
        const QString path = QFINDTESTDATA("data/tellico-peer/" + file);
        // The source is kept open here instead of going through readAll(), because the posters of
        // the .tc are fetched from it by memberBytes() after the entries have been read.
        exchange::OpenedCatalogue opened = exchange::openTellico(path);
        QVERIFY(opened.source);
        QCOMPARE(opened.kind, zipped ? CatalogueKind::Tellico : CatalogueKind::TellicoXml);
        QHash<QString, QByteArray> arrived;
        // The sink has to be in place before the first next(), since inline pictures are handed
        // over during the reading. It writes into `arrived` by reference, so that hash must live
        // as long as the source goes on reading.
        opened.source->setPictureSink([&](const QString& id, const QByteArray& b) { arrived.insert(id, b); });
        QList<CatalogueEntry> entries;
        // next() returns false both at the end of the entries and at a fault, so the loop alone
        // cannot tell a full reading from a broken one. That is why the fault is asked for right
        // after it.
        for (CatalogueEntry e; opened.source->next(e);)
            entries << e;
        QCOMPARE(opened.source->fault().kind, Kind::None);

        // From each picture's id to the MD5 of its bytes. The two are the same for only one of the
        // four posters, so an id must be taken as a mere name and not as a checksum of the
        // picture.
        const QHash<QString, QByteArray> posters = {
            {"fc51eeb9ac42271d22e24acb298568fb.png", "c7e41a34deea995d0df431c760b85e21"},
            {"2aceb64e6d37de5903b027113bf871e3.jpeg", "fdb56135c4326b81676c46319a998482"},
            {"f98dd817d620384eb81d402f300d37e6.jpeg", "f98dd817d620384eb81d402f300d37e6"},
            {"8f12b5bdcb5c16812b85e5aacbd99d11.jpeg", "f679a47629f5cc22825c3f8b37f55c3e"}};
        // The one difference expected between the two forms. In the zip the poster is a member
        // that can be fetched when the entry is given; in the plain XML it follows the entries, so
        // the entry has just the id.
        const auto poster = [zipped](const char* id) {
            return zipped ? QStringLiteral("picture member images/") + id : QStringLiteral("picture later ") + id;
        };
        // In the order of the file. The texts are compared as a reader would see them, with the
        // ampersand, quotes and angle brackets of the comments already resolved from XML. The
        // fifth film has no poster, so its list ends without a picture line.
        const QList<QStringList> expected = {
            {"Title: La vita è bella", "Directors: Roberto Benigni", "Countries: Italia", "Year: 1997",
             "Genres: Commedia | Drammatico", "Languages: Italiano | Tedesco", "Subtitles: Inglese | Francese",
             "RunningTime: 116", "Comments: Edizione speciale 2 dischi & libretto",
             "cast: Roberto Benigni / Guido Orefice", "cast: Nicoletta Braschi / Dora",
             "cast: Giorgio Cantarini / Giosuè Orefice", "note Supporto: DVD",
             "note Trama: Guido, libraio ebreo ad Arezzo, conquista Dora; deportato con il figlio Giosuè, gli fa "
             "credere che il campo sia un gioco a premi.",
             poster("fc51eeb9ac42271d22e24acb298568fb.png")},
            {"Title: Amélie – Le fabuleux destin", "Directors: Jean-Pierre Jeunet", "Countries: Francia | Germania",
             "Year: 2001", "Genres: Commedia | Sentimentale", "Languages: Francese | Italiano",
             "Subtitles: Italiano | Inglese", "RunningTime: 122", "Comments: Versione \"director's cut\" <restaurata>",
             "cast: Audrey Tautou / Amélie Poulain", "cast: Mathieu Kassovitz / Nino Quincampoix",
             "cast: Rufus / Raphaël Poulain", "note Supporto: Blu-ray",
             "note Trama: A Montmartre una giovane cameriera decide di aggiustare di nascosto la vita di chi le sta "
             "intorno.",
             poster("2aceb64e6d37de5903b027113bf871e3.jpeg")},
            {"Title: Il buono, il brutto, il cattivo", "Directors: Sergio Leone",
             "Countries: Italia | Spagna | Germania Ovest", "Year: 1966", "Genres: Western | Avventura",
             "Languages: Italiano | Inglese", "Subtitles: Italiano", "RunningTime: 178",
             "Comments: Musiche di Ennio Morricone", "cast: Clint Eastwood / Il Biondo", "cast: Eli Wallach / Tuco",
             "cast: Lee Van Cleef / Sentenza", "note Supporto: DVD",
             "note Trama: Tre pistoleri si contendono un tesoro sepolto durante la guerra di secessione americana.",
             poster("f98dd817d620384eb81d402f300d37e6.jpeg")},
            {"Title: Non ci resta che piangere", "Directors: Roberto Benigni | Massimo Troisi", "Countries: Italia",
             "Year: 1984", "Genres: Commedia | Fantastico", "Languages: Italiano", "Subtitles: Inglese",
             "RunningTime: 107", "Comments: Registrata dalla TV nel 1991", "cast: Roberto Benigni / Saverio",
             "cast: Massimo Troisi / Mario", "cast: Amanda Sandrelli / Pia", "note Supporto: VHS",
             "note Trama: Un maestro e un bidello si ritrovano nel 1492 a Frittole e decidono di fermare Colombo.",
             poster("8f12b5bdcb5c16812b85e5aacbd99d11.jpeg")},
            {"Title: Ladri di biciclette", "Directors: Vittorio De Sica", "Countries: Italia", "Year: 1948",
             "Genres: Drammatico | Neorealismo", "Languages: Italiano", "Subtitles: Inglese | Spagnolo",
             "RunningTime: 89", "Comments: Bianco e nero, restauro 4K", "cast: Lamberto Maggiorani / Antonio Ricci",
             "cast: Enzo Staiola / Bruno Ricci", "cast: Lianella Carell / Maria Ricci", "note Supporto: DVD",
             "note Trama: Nella Roma del dopoguerra un attacchino cerca con il figlio la bicicletta che gli hanno "
             "rubato."},
        };
        // The sizes are compared first because the loop indexes `expected` by the place of each
        // entry read. One entry too many would otherwise reach past the end of the list.
        QCOMPARE(entries.size(), expected.size());
        for (qsizetype i = 0; i < entries.size(); ++i) {
            QCOMPARE(entries[i].key, QString::number(i + 1));
            QCOMPARE(entryLines(entries[i]), expected[i]);
        }

        // Each poster's bytes, from its member or from the sink.
        for (const CatalogueEntry& e : std::as_const(entries)) {
            if (e.picture.kind == Picture::None)
                continue;
            QByteArray bytes;
            if (zipped)
                QVERIFY(opened.source->memberBytes(e.picture.name, bytes));
            else
                bytes = arrived.value(e.picture.name);
            // The first 7 characters are "images/", so mid(7) turns "images/x.png" into "x.png",
            // the form of the keys in `posters`. An id that is not in that hash gives an empty
            // value and fails the comparison below.
            const QString id = zipped ? e.picture.name.mid(7) : e.picture.name;
            QCOMPARE(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex(), posters.value(id));
        }
        // Pictures that are members of the zip must not also pass through the sink. In the plain
        // XML four of the five films have a poster, and each arrives there.
        QCOMPARE(arrived.size(), zipped ? 0 : 4);

        const QList<CatalogueLoan> loans = opened.source->loans();
        QCOMPARE(loans.size(), 3);
        // Loans come in the order of the file, not in that of the entries: 2, then 1, then 4. The
        // first two share a borrower, and each carries the borrower's name itself.
        const QStringList keys = {loans[0].entryKey, loans[1].entryKey, loans[2].entryKey};
        QCOMPARE(keys, QStringList({"2", "1", "4"}));
        QCOMPARE(loans[0].borrower, QStringLiteral("Giulia Bianchi"));
        QCOMPARE(loans[0].lentOn, QDate(2026, 11, 15));
        QCOMPARE(loans[0].dueOn, QDate(2026, 12, 15));
        QCOMPARE(loans[0].note, QStringLiteral("Per la serata cinema; restituirà con la custodia"));
        QCOMPARE(loans[1].borrower, QStringLiteral("Giulia Bianchi"));
        QCOMPARE(loans[1].lentOn, QDate(2026, 12, 20));
        QVERIFY(!loans[1].dueOn.isValid());
        QCOMPARE(loans[1].note, QString());
        QCOMPARE(loans[2].borrower, QStringLiteral("Marco Rossi"));
        QCOMPARE(loans[2].lentOn, QDate(2027, 1, 2));
        QCOMPARE(loans[2].dueOn, QDate(2027, 2, 1));
        QCOMPARE(loans[2].note, QStringLiteral("Ha promesso di non rigarla & di riavvolgerla"));
    }

    // A .tc: the XML in tellico.xml, each picture the member images/<id>,
    // read whole by memberBytes. A picture the zip lacks (Tellico may keep
    // them in a folder of its own) may still come inline.
    void zipWithPictureMembers()
    {
        const QByteArray poster = png(3, 5);
        const QByteArray inline_ = png(7, 2);
        // Three entries for three cases: a1.png is a member of the zip, inline.png has its bytes
        // in the XML, and altrove.png is in neither. The image element of a1.png is empty and
        // gives only its size, so it must not count as an inline picture.
        const QByteArray xml = tellico(entry("10", "<title>Uno</title><cover>a1.png</cover>")
                                       + entry("11", "<title>Due</title><cover>altrove.png</cover>")
                                       + entry("12", "<title>Tre</title><cover>inline.png</cover>")
                                       + "<images><image id=\"a1.png\" format=\"PNG\" width=\"3\" height=\"5\"/>"
                                         "<image id=\"inline.png\" format=\"PNG\" width=\"7\" height=\"2\">"
                                       + inline_.toBase64() + "</image></images>"
                                       + "<borrowers><borrower name=\"Anna\" uid=\"b1\"><loan uid=\"l1\" "
                                         "entryRef=\"11\" loanDate=\"2026-10-30\"/></borrower></borrowers>");
        const QString path = dir_.layZip("film.tc", {{"tellico.xml", xml}, {"images/a1.png", poster}});
        QVERIFY(exchange::holdsTellico(path));

        exchange::OpenedCatalogue opened = exchange::openTellico(path);
        QVERIFY(opened.source);
        QCOMPARE(opened.kind, CatalogueKind::Tellico);
        QHash<QString, QByteArray> arrived;
        opened.source->setPictureSink([&](const QString& id, const QByteArray& b) { arrived.insert(id, b); });
        QList<CatalogueEntry> entries;
        for (CatalogueEntry e; opened.source->next(e);)
            entries << e;
        QCOMPARE(opened.source->fault().kind, Kind::None);
        QCOMPARE(entries.size(), 3);
        // An entry whose picture is a member says so at once. For the other two the zip has no
        // such member, and both are given as Later, since at that point nothing tells a picture
        // still to come from one that never will. Only the sink settles it, and altrove.png never
        // reaches it.
        QCOMPARE(entries[0].picture.kind, Picture::Member);
        QCOMPARE(entries[0].picture.name, QStringLiteral("images/a1.png"));
        QCOMPARE(entries[1].picture.kind, Picture::Later);
        QCOMPARE(entries[1].picture.name, QStringLiteral("altrove.png"));
        QCOMPARE(entries[2].picture.kind, Picture::Later);
        // Just one key: the empty element of a1.png brought no bytes and must not be delivered as
        // an empty picture in place of the real member.
        QCOMPARE(arrived.keys(), QStringList {"inline.png"});
        QCOMPARE(arrived.value("inline.png"), inline_);

        // Starts out filled, to show that memberBytes() replaces what the caller had rather than
        // adding to it. The failed call further on must likewise leave the array empty, not still
        // holding the poster of the call before.
        QByteArray bytes = "left over";
        QVERIFY(opened.source->memberBytes("images/a1.png", bytes));
        QCOMPARE(bytes, poster);
        QVERIFY(!opened.source->memberBytes("images/altrove.png", bytes));
        QVERIFY(bytes.isEmpty());
        // This member does exist in the zip, but memberBytes() gives out pictures only, so a name
        // outside images/ is refused.
        QVERIFY(!opened.source->memberBytes("tellico.xml", bytes));

        QCOMPARE(opened.source->loans().size(), 1);
        QCOMPARE(opened.source->loans()[0].entryKey, QStringLiteral("11"));
        // Holds for a zip too: whatever the two count there, they count it alike, and the reading
        // of the entries and loans alone brings the position to the size.
        QCOMPARE(opened.source->position(), opened.source->size());
    }

    // A picture's id becomes a member's name: an id that would lead out of
    // images/ (or into a folder of it) is given as the name it makes, and
    // memberBytes refuses it even where the zip holds a member of that name,
    // so that the import counts the picture unreadable.
    void pictureNamesOutsideImages_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("readable");
        // The one row that must succeed. Without it, a memberBytes() that refused everything would
        // pass all the others.
        QTest::newRow("a plain name") << "f00d.jpeg" << true;
        QTest::newRow("parent folder") << "../tellico.xml" << false;
        QTest::newRow("a folder below") << "sotto/f00d.jpeg" << false;
        QTest::newRow("backslash") << "..\\f00d.jpeg" << false;
        QTest::newRow("absolute") << "/etc/passwd" << false;
        QTest::newRow("drive") << "C:\\f00d.jpeg" << false;
        QTest::newRow("dot") << "." << false;
        QTest::newRow("dot dot") << ".." << false;
    }
    void pictureNamesOutsideImages()
    {
        QFETCH(QString, id);
        QFETCH(bool, readable);
        const QByteArray picture = png(2, 2);
        // The id is escaped for the XML, while the zip's member gets it as it stands. After
        // parsing, the two must be the same text again, or the entry would name a member that the
        // zip does not hold.
        const QByteArray xml =
            tellico(entry("1", "<title>Uno</title><cover>" + id.toHtmlEscaped().toUtf8() + "</cover>"));
        const QString path = dir_.layZip("nomi.tc", {{"tellico.xml", xml}, {"images/" + id, picture}});
        QVERIFY(!path.isEmpty());
        exchange::OpenedCatalogue opened = exchange::openTellico(path);
        QVERIFY(opened.source);
        CatalogueEntry e;
        QVERIFY(opened.source->next(e));
        // The entry still says Member for a name that will be refused, and gives that name
        // unaltered. The refusal belongs to memberBytes() alone, which must also leave the array
        // empty.
        QCOMPARE(e.picture.kind, Picture::Member);
        QCOMPARE(e.picture.name, "images/" + id);
        QByteArray bytes;
        QCOMPARE(opened.source->memberBytes(e.picture.name, bytes), readable);
        QCOMPARE(bytes, readable ? picture : QByteArray());
    }

    // A member is read to its end, and refused past 64 MiB, which no picture
    // comes near, whatever the zip declares.
    void memberPastTheCap()
    {
        // 64 << 20 is 67108864 bytes, and this array is one byte longer. The second member is cut
        // to exactly 67108864, so the two sit on either side of the bound: the longer is refused
        // with nothing handed over, the other is read in full.
        const QByteArray huge((64 << 20) + 1, '\0');
        const QString path = dir_.layZip("grande.tc", {{"tellico.xml", tellico(entry("1", "<cover>g.png</cover>"))},
                                                       {"images/g.png", huge},
                                                       {"images/ok.png", huge.left(64 << 20)}});
        exchange::OpenedCatalogue opened = exchange::openTellico(path);
        QVERIFY(opened.source);
        QByteArray bytes;
        QVERIFY(!opened.source->memberBytes("images/g.png", bytes));
        QVERIFY(bytes.isEmpty());
        QVERIFY(opened.source->memberBytes("images/ok.png", bytes));
        QCOMPARE(bytes.size(), 64 << 20);
    }

    // Inline pictures on either side of their entries: one before is kept and
    // given with the entry; one after reaches the sink; one that is not
    // base64 reaches no one, so that its entry counts it unreadable.
    void inlinePicturesBeforeAndAfter()
    {
        const QByteArray early = png(1, 4);
        const QByteArray late = png(6, 1);
        // The order in the file is what matters: early.png and bad.png come before every entry,
        // late.png after them all. The reader goes through the file once, so whether a picture can
        // be given with its entry depends on which of them it meets first.
        const QByteArray xml = tellico("<images><image id=\"early.png\">" + early.toBase64()
                                       + "</image><image id=\"bad.png\">"
                                         "not *base64* at all</image></images>\n"
                                       + entry("1", "<cover>early.png</cover>") + entry("2", "<cover>late.png</cover>")
                                       + entry("3", "<cover>bad.png</cover>") + "<images><image id=\"late.png\">"
                                       + late.toBase64(QByteArray::Base64Encoding) + "</image></images>");
        const Read read = readAll(dir_.lay("intorno.xml", xml));
        QCOMPARE(read.fault.kind, Kind::None);
        QCOMPARE(read.entries.size(), 3);
        QCOMPARE(read.entries[0].picture.kind, Picture::Data);
        QCOMPARE(read.entries[0].picture.name, QStringLiteral("early.png"));
        QCOMPARE(read.entries[0].picture.data, early);
        QCOMPARE(read.entries[1].picture.kind, Picture::Later);
        // bad.png was passed before its entry but could not be decoded, so nothing was kept for
        // it. The entry then looks just like one whose picture is still to come.
        QCOMPARE(read.entries[2].picture.kind, Picture::Later);
        // early.png is absent because it already went out with its entry, and bad.png because it
        // was never decoded. A picture is given one way or the other, not both.
        QCOMPARE(read.arrived.keys(), QStringList {"late.png"});
        QCOMPARE(read.arrived.value("late.png"), late);
    }

    // A collection that declares its own fields rather than Tellico's: its
    // picture field, its checkboxes and its fields of several values by
    // their declarations; a field it never declared still reaches the notes
    // by its name. A second collection is passed over, as Tellico does, and
    // loans after the collection are read too.
    void declaredFields()
    {
        // Of these only `title` and `genre` have a place on the card; `regia` is not a name
        // Tellico gives to directors, so it becomes a note under its title. `note-mie` has an
        // empty title, and its note falls back on the field's name.
        const QByteArray fields = R"(<field name="title" title="Titolo" type="1" flags="8"/>
<field name="regia" title="Regia" type="1" flags="3"/>
<field name="genre" title="Genere" type="1" flags="1"/>
<field name="visto" title="Visto" type="4" flags="0"/>
<field name="locandina" title="Locandina" type="10" flags="0"/>
<field name="retro" title="Retro" type="10" flags="0"/>
<field name="note-mie" title="" type="2" flags="0"/>)";
        // Several values may come as repeated elements, as one element split at semicolons, or as
        // both: the two `regia` elements give three names. Of the two picture fields one picture
        // is kept, p.png, whose field is declared first although its element comes second in the
        // entry; r.png does not show up in the notes either.
        QByteArray xml = tellico(entry("1", "<title>Il grande sonno</title><regias><regia>Howard Hawks; "
                                            "William Faulkner</regia><regia>Leigh Brackett</regia></regias>"
                                            "<genres><genre>Noir; Giallo</genre></genres><visto>true</visto>"
                                            "<retro>r.png</retro><locandina>p.png</locandina>"
                                            "<note-mie>rivedere</note-mie><mai-dichiarato>tenuto</mai-dichiarato>")
                                     + entry("2", "<title>Vertigo</title><visto>false</visto>"),
                                 "3", fields);
        // tellico() writes a single closing tag of a collection, so the replacement happens once,
        // and the text it puts in is not searched again. The borrowers thus end up outside both
        // collections, and entry 9 must be missing from the entries.
        xml.replace("</collection>", "</collection>\n<collection title=\"Altri\" type=\"3\"><entry id=\"9\">"
                                     "<title>Mai letto</title></entry></collection>\n<borrowers><borrower "
                                     "name=\"Piero\"><loan uid=\"x\" entryRef=\"2\" loanDate=\"2026-05-06\" "
                                     "dueDate=\"2026-06-06\">presto</loan></borrower></borrowers>");
        const Read read = readAll(dir_.lay("dichiarati.xml", xml));
        QCOMPARE(read.fault.kind, Kind::None);
        QCOMPARE(read.entries.size(), 2);
        QCOMPARE(entryLines(read.entries[0]), QStringList({
                                                  "Title: Il grande sonno",
                                                  "Genres: Noir | Giallo",
                                                  "note Regia: Howard Hawks, William Faulkner, Leigh Brackett",
                                                  "note Visto: Sì",
                                                  "note note-mie: rivedere",
                                                  "note mai-dichiarato: tenuto",
                                                  "picture later p.png",
                                              }));
        // A box that is not ticked leaves no line at all, whereas the ticked one in the first
        // entry gave "Sì".
        QCOMPARE(entryLines(read.entries[1]), QStringList {"Title: Vertigo"});
        QCOMPARE(read.loans.size(), 1);
        QCOMPARE(read.loans[0].entryKey, QStringLiteral("2"));
        QCOMPARE(read.loans[0].borrower, QStringLiteral("Piero"));
        QCOMPARE(read.loans[0].dueOn, QDate(2026, 6, 6));
        QCOMPARE(read.loans[0].note, QStringLiteral("presto"));
    }

    // A file refused at its opening, with the reason.
    void refusedAtOpening_data()
    {
        QTest::addColumn<QString>("form"); // how the bytes are laid down
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("detail"); // "*": any words
        const QByteArray films = tellico(entry("1", "<title>Uno</title>"));
        QTest::newRow("no bytes") << "file" << QByteArray() << Kind::Empty << "";
        // The detail names the kind of collection found, to be shown to the user. For a type
        // without a known name it is the number itself, as in the row with 42.
        QTest::newRow("books") << "file" << tellico(entry("1", "<title>Libro</title>"), "2") << Kind::NotFilms
                               << "libri";
        QTest::newRow("comics in a zip") << "zip" << tellico({}, "6") << Kind::NotFilms << "fumetti";
        QTest::newRow("a kind Tellico lacks") << "file" << tellico({}, "42") << Kind::NotFilms << "42";
        QTest::newRow("another root") << "file" << QByteArray("<?xml version=\"1.0\"?><bookcase/>") << Kind::NotATable
                                      << "";
        // The replacement changes the namespace and also the address in the DOCTYPE, which begins
        // with the same text. The root is still called `tellico`, so its name alone must not be
        // enough for the file to be accepted.
        QTest::newRow("another namespace")
            << "file" << QByteArray(films).replace("http://periapsis.org/tellico/", "urn:altro") << Kind::NotATable
            << "";
        QTest::newRow("a zip without tellico.xml") << "zip as other.xml" << films << Kind::NotATable << "";
        QTest::newRow("a zip cut short") << "zip cut short" << films << Kind::DamagedZip << "";
        QTest::newRow("no such file") << "none" << films << Kind::CannotOpen << "*"; // the system's words
    }
    void refusedAtOpening()
    {
        QFETCH(QString, form);
        QFETCH(QByteArray, bytes);
        QFETCH(Kind, kind);
        QFETCH(QString, detail);
        QString path = dir_.filePath("rifiutato.tc");
        // The rows share one path, so the file of the row before is removed first. The row "none"
        // lays nothing down and needs the path to be really empty; otherwise it would open an
        // earlier file instead of failing.
        QFile::remove(path);
        // The name ends in .tc in every row, even where the bytes are plain XML. The XML rows must
        // still be judged by their contents, so the form of a file is told from its bytes and not
        // from its name.
        if (form == u"file") {
            dir_.lay("rifiutato.tc", bytes);
        } else if (form == u"zip") {
            QVERIFY(writeZip(path, {{"tellico.xml", bytes}}));
        } else if (form == u"zip as other.xml") {
            QVERIFY(writeZip(path, {{"other.xml", bytes}}));
        } else if (form == u"zip cut short") {
            QVERIFY(writeZip(path, {{"tellico.xml", bytes}, {"images/x.png", png(9, 9)}}));
            const QByteArray whole = testing::fileBytes(path);
            // A zip keeps its directory of members at the end, so the first half alone has lost
            // it. It still begins as a zip does, and must be reported as a damaged zip rather than
            // as XML that cannot be read.
            dir_.lay("rifiutato.tc", whole.left(whole.size() / 2));
        }
        const Read read = readAll(path);
        QVERIFY(!read.opened);
        QCOMPARE(read.fault.kind, kind);
        // The words for a file that cannot be opened come from the system and vary with it and its
        // language, so here it is enough that there are some.
        if (detail == u"*")
            QVERIFY(!read.fault.detail.isEmpty());
        else
            QCOMPARE(read.fault.detail, detail);
    }

    // A file damaged after its first entries: those entries, then the fault
    // at the line where the damage lies (and, in a .tc, the member's name).
    void damagedAfterEntries_data()
    {
        QTest::addColumn<bool>("zipped");
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<int>("entries");
        QTest::addColumn<qint64>("line");
        const QByteArray films = testing::fileBytes(fixture("films.xml"));
        // "<title>" has 7 characters, so adding 10 ends the file after "<title>Far", inside the
        // third entry. Two entries are complete before it. The fault must lie on the last line,
        // which is the number of line breaks in what is left, plus one.
        const QByteArray cut = films.left(films.indexOf("<title>Fargo</title>") + 10);
        QTest::newRow("cut short") << false << cut << 2 << qint64(cut.count('\n') + 1);
        QTest::newRow("tellico.xml cut short") << true << cut << 2 << qint64(cut.count('\n') + 1);
        QByteArray mismatched = films;
        // This running time belongs to the second film, so only the first entry is complete when
        // the wrong closing tag is met. The line is looked up in the changed text, at the tag that
        // does not match.
        mismatched.replace("<running-time>2h 02</running-time>", "<running-time>2h 02</runningtime>");
        QTest::newRow("a tag closed by another") << false << mismatched << 1 << lineOf(mismatched, "</runningtime>");
    }
    void damagedAfterEntries()
    {
        QFETCH(bool, zipped);
        QFETCH(QByteArray, xml);
        QFETCH(int, entries);
        QFETCH(qint64, line);
        const QString path =
            zipped ? dir_.layZip("danneggiato.tc", {{"tellico.xml", xml}}) : dir_.lay("danneggiato.xml", xml);
        // Unlike the files in refusedAtOpening(), these open normally, because their beginning is
        // sound. The entries already given stay valid, and the fault shows only when the reading
        // comes to the damage.
        const Read read = readAll(path);
        QVERIFY(read.opened);
        QCOMPARE(read.entries.size(), entries);
        QCOMPARE(read.fault.kind, Kind::XmlError);
        QCOMPARE(read.fault.line, line);
        QVERIFY(!read.fault.detail.isEmpty());
        QCOMPARE(read.fault.sheet, zipped ? QStringLiteral("tellico.xml") : QString());
    }

    // Files made to harm: each fails with its fault at its line, before it
    // holds more than a real file would.
    void hostile_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<qint64>("line");
        // The 300 elements are opened and closed correctly, so this is well-formed XML and only
        // its depth is at fault. It stands in the second entry, and the line expected is that
        // entry's.
        const QByteArray deep = QByteArray("<a>").repeated(300) + QByteArray("</a>").repeated(300);
        QByteArray xml = tellico(entry("1", "<title>Uno</title>") + entry("2", "<plot>" + deep + "</plot>"));
        QTest::newRow("nesting without end") << xml << Kind::TooLarge << lineOf(xml, "<a>");

        xml = tellico(entry("1", "<title>&l9;</title>"));
        // Takes everything from the DOCTYPE up to the root element and puts one with nested
        // entities in its place. That may change the number of lines, so the line expected is
        // looked up only afterwards. This is the one row that ends in an XML error rather than in
        // TooLarge.
        xml.replace(xml.mid(xml.indexOf("<!DOCTYPE"), xml.indexOf("<tellico ") - xml.indexOf("<!DOCTYPE")),
                    testing::entitiesWithinEntities("tellico") + "\n");
        QTest::newRow("entities within entities") << xml << Kind::XmlError << lineOf(xml, "&l9;");

        // 1 << 20 is 1048576, and the plot has one character more, so the row fails if the bound
        // moves up by even one.
        xml = tellico(entry("1", "<title>Uno</title>")
                      + entry("2", "<plot>" + QByteArray((1 << 20) + 1, 'x') + "</plot>"));
        QTest::newRow("a value past a million characters") << xml << Kind::TooLarge << lineOf(xml, "<plot>");

        // Each of the 20 fields has 1000000 characters, under the 1048576 allowed to a single
        // value. Only their sum of 20 million goes past what one entry may hold, so this row tests
        // the total and not the bound on a value.
        QByteArray many;
        for (int i = 0; i < 20; ++i)
            many += "<f" + QByteArray::number(i) + ">" + QByteArray(1000000, 'y') + "</f" + QByteArray::number(i) + ">";
        xml = tellico(entry("1", many));
        QTest::newRow("an entry past 16 million characters") << xml << Kind::TooLarge << lineOf(xml, "<f0>");

        // 17 << 20 is 17825792 characters in one piece of text, more than a value may have and
        // more than a whole entry may. It has to be refused while it is being read, not after it
        // has been gathered whole.
        xml = tellico(entry("1", "<title>" + QByteArray(17 << 20, 'z') + "</title>"));
        QTest::newRow("a text that never ends") << xml << Kind::TooLarge << lineOf(xml, "<title>");

        // The names differ from one another, since XML forbids repeating an attribute and a repeat
        // would give an XML error instead. Together they come to about 429000 characters, well
        // under a million, so the bound on a value's length would not catch them.
        QByteArray attributes;
        for (int i = 0; i < 40000; ++i)
            attributes += " a" + QByteArray::number(i) + "=\"0\"";
        xml =
            tellico(entry("1", "<title>Uno</title>") + "<entry id=\"2\"" + attributes + "><title>Due</title></entry>");
        QTest::newRow("an entry of endless attributes") << xml << Kind::TooLarge << lineOf(xml, "<entry id=\"2\"");

        // 5000 declarations, each with its own name and harmless by itself: it is their number
        // that is refused. They stand before the first entry, so the line expected is that of the
        // fields.
        QByteArray fields;
        for (int i = 0; i < 5000; ++i)
            fields += "<field name=\"f" + QByteArray::number(i) + "\" title=\"F\" type=\"1\"/>";
        xml = tellico(entry("1", "<title>Uno</title>"), "3", fields);
        QTest::newRow("fields without end") << xml << Kind::TooLarge << lineOf(xml, "<fields>");

        // Loans are read apart from the entries, so their text needs the same bound: here too it
        // is 1048576 characters plus one.
        xml = tellico(entry("1", "<title>Uno</title>")
                      + "<borrowers><borrower name=\"B\"><loan entryRef=\"1\" "
                        "loanDate=\"2026-01-01\">"
                      + QByteArray((1 << 20) + 1, 'n') + "</loan></borrower></borrowers>");
        QTest::newRow("a loan's note past a million characters") << xml << Kind::TooLarge << lineOf(xml, "<loan ");
    }
    void hostile()
    {
        QFETCH(QByteArray, xml);
        QFETCH(Kind, kind);
        QFETCH(qint64, line);
        // Only the fault is compared. Neither `opened` nor the number of entries is checked, since
        // the rows fail at different points, some in the fields before the first entry and some in
        // the loans after the last.
        const Read read = readAll(dir_.lay("ostile.xml", xml));
        QCOMPARE(read.fault.kind, kind);
        QCOMPARE(read.fault.line, line);
    }

    // An external entity is never fetched: the value stays empty.
    void externalEntityNotFetched()
    {
        QByteArray xml = tellico(entry("1", "<title>Uno</title><plot>&fuori;</plot>"));
        // The file really exists and can be read, so an empty value can only mean that the reader
        // did not fetch it. The entity is declared, so using it is no XML error either, and the
        // reading must end without a fault.
        const QString outside = dir_.lay("fuori.txt", "segreto");
        xml.replace(xml.mid(xml.indexOf("<!DOCTYPE"), xml.indexOf("<tellico ") - xml.indexOf("<!DOCTYPE")),
                    "<!DOCTYPE tellico [<!ENTITY fuori SYSTEM \"" + QUrl::fromLocalFile(outside).toEncoded()
                        + "\">]>\n");
        const Read read = readAll(dir_.lay("entita.xml", xml));
        QCOMPARE(read.fault.kind, Kind::None);
        QCOMPARE(read.entries.size(), 1);
        // A plot that comes out empty leaves no note, so the title is the only line. Had the file
        // been fetched, its text would show up here as a second one.
        QCOMPARE(entryLines(read.entries[0]), QStringList {"Title: Uno"});
    }

    // The encodings a Tellico XML may be declared in, read the same on every
    // system: the 8-bit Western code pages are decoded by the program itself.
    void encodings_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("title");
        // The dash and the euro sign exist in windows-1252 but not in ISO-8859-1, so decoding one
        // as the other would spoil this title. The ISO-8859-1 row needs a title of its own for the
        // same reason.
        const QString euro = "Amélie – 5 € «ok»";
        // Gives the document as a QString that already names its encoding. Each row must then turn
        // it into bytes of that same encoding, or the declaration would contradict them.
        const auto document = [](const char* encoding, const QString& title) {
            return QString::fromUtf8(tellico(entry("1", "<title>" + title.toUtf8() + "</title>")))
                .replace("encoding=\"UTF-8\"", QString::fromLatin1("encoding=\"%1\"").arg(QLatin1String(encoding)));
        };
        QTest::newRow("UTF-8") << document("UTF-8", euro).toUtf8() << euro;
        // QStringEncoder writes no byte order mark unless asked to, so the two bytes of the
        // little-endian mark are put in front by hand.
        QTest::newRow("UTF-16, its mark first")
            << "\xFF\xFE" + QByteArray(QStringEncoder(QStringConverter::Utf16LE)(document("UTF-16", euro))) << euro;
        QTest::newRow("windows-1252") << storage::toCodePage(document("windows-1252", euro)) << euro;
        const QString latin = "Città è già";
        QTest::newRow("ISO-8859-1") << document("ISO-8859-1", latin).toLatin1() << latin;
        // Latin-9's bytes for "Œuvre 5 € žž" are Latin-1's "¼uvre 5 ¤ ¸¸".
        QByteArray latin9 = document("iso-8859-15", "Xuvre 5 E zz").toLatin1();
        // toLatin1() has no byte for "Œ", "€" or "ž", so the document is built with plain letters
        // in their places and the real bytes are put in afterwards. The whole title is replaced at
        // once, so that no single letter elsewhere in the XML is touched.
        latin9.replace("Xuvre 5 E zz", "\xBCuvre 5 \xA4 \xB8\xB8");
        QTest::newRow("ISO-8859-15") << latin9 << "Œuvre 5 € žž";
    }
    void encodings()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, title);
        // Each encoding is read both as a file of its own and as a member of a zip, since the
        // bytes reach the XML reader by different ways and must be decoded alike in both.
        for (const bool zipped : {false, true}) {
            const QString path =
                zipped ? dir_.layZip("codifica.tc", {{"tellico.xml", bytes}}) : dir_.lay("codifica.xml", bytes);
            const Read read = readAll(path);
            QCOMPARE(read.fault.kind, Kind::None);
            QCOMPARE(read.entries.size(), 1);
            QCOMPARE(read.entries[0][CardRole::Title], QStringList {title});
        }
    }
};

// Runs with no window system: QImage can draw and save without a QGuiApplication. The class is
// declared in this source and not in a header, so the .moc has to be included below it, or the
// code behind Q_OBJECT would be missing at link time.
QTEST_GUILESS_MAIN(TestTellicoReader)
#include "test_tellico_reader.moc"
