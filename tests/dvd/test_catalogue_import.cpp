// Another program's film catalogue made into a new DVD collection: the cards
// byte for byte as typing would store them, the posters as the cards' photos,
// the loans still out as open loans. A catalogue that cannot be read to its
// end, a cancelled import and a collection of the name that appears meanwhile
// leave nothing behind; a picture named outside the catalogue's folder is
// never read. The Tellico file here was made and saved by Tellico itself.
#include "dvd/DvdImport.h"
#include "exchange/CatalogueImport.h"
#include "exchange/ImportTexts.h"
#include "storage/CardLayouts.h"
#include "storage/Loans.h"
#include "storage/PhotoStore.h"
#include "storage/ProgramFolder.h"
#include "storage/RecordLayout.h"
#include "storage/TextCodec.h"
#include "support/Bytes.h"
#include "support/Links.h"
#include "support/TemporaryProgramFolder.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QImage>
#include <QtTest>

using exchange::ImportOutcome;
using testing::fileBytes;
using testing::writeBytes;

namespace {

// The files Tellico made, beside the readers' own fixtures.
QString peerFile(const char* name)
{
    // QFINDTESTDATA takes the path relative to this source file and gives an empty string when it
    // finds nothing, so a moved data folder shows up as a source that cannot be read.
    return QFINDTESTDATA(QStringLiteral("../exchange/data/tellico-peer/") + QLatin1String(name));
}

// A card as typing stores it: each value fitted to the code page and trimmed.
QByteArray card(const QList<std::pair<const char*, QString>>& values)
{
    // Fields that are not listed keep what a new Record holds. Comparing a whole encoded card
    // therefore also fails when the import puts text into a field the test does not name.
    storage::Record record(storage::dvdCardLayout());
    for (const auto& [field, text] : values)
        record.setValue(QLatin1String(field), storage::trimmed(storage::fitCodePage(text)));
    return record.encode();
}

// Positions count from 1 and the records follow each other with no header: card 1 starts at byte
// 0, card 4 at byte 3 * size. Past the end of the file mid() returns fewer bytes or none, so a
// missing card fails the comparison instead of reading something else.
QByteArray cardAt(const QString& collection, qint64 position)
{
    const qint64 size = storage::dvdCardLayout().recordSize();
    return fileBytes(collection).mid((position - 1) * size, size);
}

// Built in memory so that each test can give its pictures different sizes. The tests recognise a
// stored photo by its size, not by its pixels, because photos are kept as JPEG.
QByteArray png(QColor colour, QSize size)
{
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return bytes;
}

} // namespace

class TestCatalogueImport : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this before each test function and again before each data row. Several rows
    // import under the name "Da Tellico", and without a new program folder the second would find
    // the name taken.
    void init()
    {
        program_ = std::make_unique<testing::TemporaryProgramFolder>();
        QVERIFY(program_->isValid());
        // The catalogues the tests write go into a folder apart from the program's, so that
        // listing the program folder shows just what the import put there.
        sources_ = std::make_unique<QTemporaryDir>();
    }

    // The same collection as Tellico saves it: a zip with the posters as its
    // members, and its plain XML with the posters inline after the entries.
    void tellicoWithPostersAndLoans_data()
    {
        // The rows differ in the file alone. The test body has one set of expected values, so both
        // forms of the collection must give the same cards, photos and loans.
        QTest::addColumn<QString>("file");
        QTest::newRow("zip") << peerFile("made-by-tellico.tc");
        QTest::newRow("plain XML") << peerFile("plain-xml-saved-as.tc");
    }
    void tellicoWithPostersAndLoans()
    {
        QFETCH(QString, file);
        const exchange::CatalogueRequest request = requestFor(file, QStringLiteral("Da Tellico"));
        const exchange::ImportTarget& target = dvd::dvdImportTarget();
        // Planning runs first, on the same request. An import whose target already exists ends as
        // Exists, as nothingLeftBehind() checks, so the Done below also shows that planning did
        // not create the collection.
        const exchange::PlanResult planned = exchange::planCatalogue(request, target);
        QVERIFY(!planned.fault.isFault());
        const ImportOutcome outcome = exchange::importCatalogue(request, target);
        QCOMPARE(outcome.result, ImportOutcome::Result::Done);
        QCOMPARE(outcome.counts.cards, 5);
        // The summary told what the import did.
        QCOMPARE(planned.counts.cards, outcome.counts.cards);
        QCOMPARE(planned.counts.photos, outcome.counts.photos);
        QCOMPARE(planned.counts.loans, outcome.counts.loans);

        // The whole record is compared, padding and unnamed fields included. Details without a
        // field of their own end up in txtNote as "label: text", joined by "; " after the film's
        // own note, as "Supporto" and "Trama" are here.
        QCOMPARE(cardAt(request.target, 1),
                 card({{"txtTitolo", QStringLiteral("La vita è bella")},
                       {"txtRegista", QStringLiteral("Roberto Benigni")},
                       {"txtNazione", QStringLiteral("Italia")},
                       {"txtAnno", QStringLiteral("1997")},
                       {"txtProtagonista", QStringLiteral("Roberto Benigni")},
                       {"txtCast", QStringLiteral("Nicoletta Braschi (Dora), Giorgio Cantarini (Giosuè Orefice)")},
                       {"txtGenere", QStringLiteral("Commedia, Drammatico")},
                       {"txtLingua", QStringLiteral("Italiano")},
                       {"txtAltreLingue", QStringLiteral("Tedesco")},
                       {"txtSottotitoli", QStringLiteral("Inglese, Francese")},
                       {"txtDurata", QStringLiteral("116")},
                       {"txtNote", QStringLiteral("Edizione speciale 2 dischi & libretto; Supporto: DVD; Trama: Guido, "
                                                  "libraio ebreo ad Arezzo, conquista Dora; deportato con il figlio "
                                                  "Giosuè, gli fa credere che il campo sia un gioco a premi.")}}));
        // Two directors, three countries; the en dash is in the code page.
        QCOMPARE(cardAt(request.target, 4).mid(0, 1 + 120),
                 card({{"txtTitolo", QStringLiteral("Non ci resta che piangere")}}).mid(0, 1 + 120));
        // From here single fields are decoded, since the point is how one value is stored. Several
        // directors or countries share one field, joined by a comma and a space.
        const storage::Record fourth = storage::Record::decode(storage::dvdCardLayout(), cardAt(request.target, 4));
        QCOMPARE(fourth.value(QStringLiteral("txtRegista")), QStringLiteral("Roberto Benigni, Massimo Troisi"));
        const storage::Record second = storage::Record::decode(storage::dvdCardLayout(), cardAt(request.target, 2));
        QCOMPARE(second.value(QStringLiteral("txtTitolo")), QStringLiteral("Amélie – Le fabuleux destin"));
        QCOMPARE(storage::Record::decode(storage::dvdCardLayout(), cardAt(request.target, 3))
                     .value(QStringLiteral("txtNazione")),
                 QStringLiteral("Italia, Spagna, Germania Ovest"));

        // The four posters, at their own sizes; the fifth film has none.
        const QList<std::pair<qint64, QSize>> posters = {
            {1, {200, 300}}, {2, {300, 450}}, {3, {240, 360}}, {4, {200, 300}}};
        for (const auto& [position, size] : posters) {
            // The result is empty when no photo can be read, so it is checked before its size is
            // taken. The message names the path, which tells which of the four posters failed.
            const std::optional<QImage> photo = storage::readPhoto(request.photos.path(position));
            QVERIFY2(photo, qPrintable(request.photos.path(position)));
            QCOMPARE(photo->size(), size);
        }
        QVERIFY(!QFileInfo::exists(request.photos.path(5)));

        // Loans are looked up by card position: cards 1, 2 and 4 are lent. The count of 3 comes
        // first, so a loan wrongly made for card 3 or 5 fails here.
        const storage::LoanList loans = storage::readLoans(request.loans);
        QCOMPARE(loans.loans.size(), 3);
        const std::optional<storage::Loan> amelie = loans.openLoanOf(2);
        QVERIFY(amelie);
        QCOMPARE(amelie->borrower, QStringLiteral("Giulia Bianchi"));
        QCOMPARE(amelie->lentOn, QStringLiteral("15/11/2026"));
        QCOMPARE(amelie->dueOn, QStringLiteral("15/12/2026"));
        QCOMPARE(amelie->note, QStringLiteral("Per la serata cinema; restituirà con la custodia"));
        const std::optional<storage::Loan> vita = loans.openLoanOf(1);
        QVERIFY(vita);
        // A loan without a due date or a note must give empty text. QString() equals a null string
        // as well as an empty one, so the test does not depend on which of them the reader
        // returns.
        QCOMPARE(vita->dueOn, QString());
        QCOMPARE(vita->note, QString());
        const std::optional<storage::Loan> piangere = loans.openLoanOf(4);
        QVERIFY(piangere);
        QCOMPARE(piangere->borrower, QStringLiteral("Marco Rossi"));
        QCOMPARE(piangere->note, QStringLiteral("Ha promesso di non rigarla & di riavvolgerla"));

        // Nothing but the collection, its loans and its photos: no journal, no temporary file.
        QCOMPARE(testing::filesBelow(program_->path()),
                 QStringList({QStringLiteral("Collezione_DVD/Da Tellico_Foto_1.jpg"),
                              QStringLiteral("Collezione_DVD/Da Tellico_Foto_2.jpg"),
                              QStringLiteral("Collezione_DVD/Da Tellico_Foto_3.jpg"),
                              QStringLiteral("Collezione_DVD/Da Tellico_Foto_4.jpg"), QStringLiteral("Da Tellico.dvd"),
                              QStringLiteral("Da Tellico.prestiti")}));

        // The lines are joined so that each phrase can be looked for wherever it stands. The
        // report's other lines may change without breaking this test.
        const QString report = exchange::catalogueReportLines(outcome.counts, target, true).join(u'\n');
        QVERIFY2(report.contains(QStringLiteral("Foto caricate: 4.")), qPrintable(report));
        QVERIFY2(report.contains(QStringLiteral("Prestiti in corso registrati: 3.")), qPrintable(report));
        QVERIFY2(report.contains(QStringLiteral("«Trama» (5)")), qPrintable(report));
    }

    // A GCstar file whose pictures lie beside it, below it, and outside its
    // folder (by "..", and by a link where links can be made): only the
    // first two are read.
    void gcstarPicturesInsideTheFolderOnly()
    {
        // The catalogue gets a subfolder of its own, so that its parent can hold a picture that is
        // outside the catalogue's folder and still inside the temporary directory.
        const QString folder = sources_->filePath(QStringLiteral("catalogo"));
        QVERIFY(QDir().mkpath(folder + QStringLiteral("/film_pictures")));
        writeBytes(folder + QStringLiteral("/film_pictures/uno.png"), png(Qt::red, {100, 150}));
        writeBytes(folder + QStringLiteral("/due.png"), png(Qt::green, {120, 180}));
        // A valid PNG that really is where "../fuori.png" points. Its refusal can then come from
        // its place alone, not from a missing or damaged file.
        writeBytes(sources_->filePath(QStringLiteral("fuori.png")), png(Qt::blue, {80, 120}));
        // whyNoLinks() gives a reason, empty when links can be made. Without links the fourth film
        // is left out of the catalogue, and the expected counts drop with it: 3 cards instead of
        // 4, 1 refused picture instead of 2.
        const bool links = testsupport::whyNoLinks().isEmpty();
        if (links)
            QVERIFY(testsupport::makeLink(sources_->filePath(QStringLiteral("fuori.png")),
                                          folder + QStringLiteral("/link.png")));
        const QString gcs = folder + QStringLiteral("/film.gcs");
        // The images are named in four ways: relative and below the folder, by absolute path
        // inside it, through "..", and through a link. The items attribute says 4 even when three
        // films are written, so the expected 3 cards must come from the entries themselves.
        writeBytes(gcs, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                        "<collection type=\"GCfilms\" items=\"4\" version=\"1.7.3\">\n"
                        " <item id=\"1\" title=\"Il sorpasso\" date=\"05/12/1962\" time=\"105 min\" "
                        "image=\"./film_pictures/uno.png\" borrower=\"Carla Neri\" lendDate=\"20/11/2026\">\n"
                        "  <director><line><col>Dino Risi</col></line></director>\n"
                        " </item>\n"
                        " <item id=\"2\" title=\"Divorzio all'italiana\" image=\""
                            + folder.toUtf8() + "/due.png\" borrower=\"none\"/>\n"
                            + " <item id=\"3\" title=\"Fuori\" image=\"../fuori.png\"/>\n"
                            + (links ? " <item id=\"4\" title=\"Per un link\" image=\"link.png\"/>\n" : "")
                            + "</collection>\n");

        const exchange::CatalogueRequest request = requestFor(gcs, QStringLiteral("Da GCstar"));
        const ImportOutcome outcome = exchange::importCatalogue(request, dvd::dvdImportTarget());
        // A refused picture does not stop the import: its film still becomes a card, just without
        // a photo.
        QCOMPARE(outcome.result, ImportOutcome::Result::Done);
        QCOMPARE(outcome.counts.cards, links ? 4 : 3);
        QCOMPARE(outcome.counts.photos, 2);
        QCOMPARE(outcome.counts.photosUnreadable, links ? 2 : 1);
        // The refused pictures are listed in card order: entry 0 is card 3, reached through "..",
        // and entry 1, where links exist, is card 4.
        QCOMPARE(outcome.counts.unreadablePhotos.at(0).card, 3);
        QVERIFY(outcome.counts.unreadablePhotos.at(0).outside);
        if (links) {
            QCOMPARE(outcome.counts.unreadablePhotos.at(1).card, 4);
            QVERIFY(outcome.counts.unreadablePhotos.at(1).outside);
        }
        // The sizes tell which picture went to which card: 100 x 150 is uno.png, 120 x 180 is
        // due.png, and the picture outside would be 80 x 120.
        QCOMPARE(storage::readPhoto(request.photos.path(1))->size(), QSize(100, 150));
        QCOMPARE(storage::readPhoto(request.photos.path(2))->size(), QSize(120, 180));
        QVERIFY(!QFileInfo::exists(request.photos.path(3)));
        QVERIFY(!QFileInfo::exists(request.photos.path(4)));

        // The values are reduced to what the card holds: the date 05/12/1962 gives the year 1962,
        // and "105 min" gives 105.
        QCOMPARE(cardAt(request.target, 1), card({{"txtTitolo", QStringLiteral("Il sorpasso")},
                                                  {"txtRegista", QStringLiteral("Dino Risi")},
                                                  {"txtAnno", QStringLiteral("1962")},
                                                  {"txtDurata", QStringLiteral("105")}}));
        QCOMPARE(cardAt(request.target, 2), card({{"txtTitolo", QStringLiteral("Divorzio all'italiana")}}));
        const storage::LoanList loans = storage::readLoans(request.loans);
        // The second film has borrower="none", which means it is not lent, so the single loan
        // belongs to card 1.
        QCOMPARE(loans.loans.size(), 1);
        QCOMPARE(loans.loans.at(0).card, 1);
        QCOMPARE(loans.loans.at(0).borrower, QStringLiteral("Carla Neri"));
        QCOMPARE(loans.loans.at(0).lentOn, QStringLiteral("20/11/2026"));

        const QString report = exchange::catalogueReportLines(outcome.counts, dvd::dvdImportTarget(), true).join(u'\n');
        // The report names the picture as the catalogue wrote it, not as a resolved path.
        QVERIFY2(report.contains(QStringLiteral("scheda 3: «../fuori.png», fuori dalla cartella del catalogo")),
                 qPrintable(report));
    }

    // Ant Movie Catalog's XML in windows-1252, its picture beside it.
    void antMovieCatalogInWindows1252()
    {
        writeBytes(sources_->filePath(QStringLiteral("locandina.png")), png(Qt::yellow, {90, 130}));
        const QString xml = sources_->filePath(QStringLiteral("catalogo.xml"));
        // \xE9 is "é" in windows-1252, but followed by "l" it is not valid UTF-8, so the titles
        // come out right only if the declared encoding is followed. A hex escape in C++ takes in
        // every hex digit after it: "l" ends it here, while a letter from a to f would need the
        // literal split.
        writeBytes(xml, "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n"
                        "<AntMovieCatalog Format=\"35\" Version=\"4.2.2\">\n<Catalog>\n<Properties/>\n<Contents>\n"
                        "<Movie Number=\"1\" OriginalTitle=\"Le fabuleux destin d'Am\xE9lie Poulain\" "
                        "TranslatedTitle=\"Il favoloso mondo di Am\xE9lie\" Director=\"Jean-Pierre Jeunet\" "
                        "Country=\"Francia\" Year=\"2001\" Length=\"122\" Picture=\"locandina.png\"/>\n"
                        "</Contents>\n</Catalog>\n</AntMovieCatalog>\n");
        const exchange::CatalogueRequest request = requestFor(xml, QStringLiteral("Da AMC"));
        const ImportOutcome outcome = exchange::importCatalogue(request, dvd::dvdImportTarget());
        QCOMPARE(outcome.result, ImportOutcome::Result::Done);
        // The translated title becomes the card's title and the original one goes to txtOriginale.
        QCOMPARE(cardAt(request.target, 1),
                 card({{"txtTitolo", QStringLiteral("Il favoloso mondo di Amélie")},
                       {"txtRegista", QStringLiteral("Jean-Pierre Jeunet")},
                       {"txtNazione", QStringLiteral("Francia")},
                       {"txtAnno", QStringLiteral("2001")},
                       {"txtOriginale", QStringLiteral("Le fabuleux destin d'Amélie Poulain")},
                       {"txtDurata", QStringLiteral("122")}}));
        QCOMPARE(storage::readPhoto(request.photos.path(1))->size(), QSize(90, 130));
        // With nothing lent, no loans file is made at all, not even an empty one.
        QVERIFY(!QFileInfo::exists(request.loans));
    }

    // A catalogue that cannot be read to its end, an import cancelled on its
    // way, a name taken meanwhile: no collection, no photo, no loans, no
    // temporary file, and what an earlier collection of the name left stays.
    void nothingLeftBehind_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("cut short") << QStringLiteral("cut");
        QTest::newRow("cancelled") << QStringLiteral("cancel");
        QTest::newRow("name taken") << QStringLiteral("taken");
    }
    void nothingLeftBehind()
    {
        QFETCH(QString, how);
        // The "cancel" and "taken" rows keep this readable catalogue, so the one thing that can
        // stop them is the condition the row sets up.
        QString source = peerFile("made-by-tellico.tc");
        if (how == u"cut") {
            // The plain XML Tellico saves, cut in the middle of its entries.
            const QByteArray plain = fileBytes(peerFile("plain-xml-saved-as.tc"));
            // The marker searched for is 13 bytes long, so 40 bytes from its start keeps 27 bytes
            // after it and the file breaks off inside film 4, after the reader has already met
            // complete entries.
            source = sources_->filePath(QStringLiteral("tagliato.xml"));
            writeBytes(source, plain.left(plain.indexOf("<entry id=\"4\"") + 40));
        }
        const exchange::CatalogueRequest request = requestFor(source, QStringLiteral("Da Tellico"));
        if (how == u"taken")
            writeBytes(request.target, "a collection made meanwhile");
        // Taken after the "taken" row has written its file, so that file belongs to what must
        // still be there at the end.
        const QStringList before = testing::filesBelow(program_->path());

        // The callback's answer tells the import whether to go on. In the "cancel" row the first
        // call gives 1 < 2, go on, and the second 2 < 2, stop, so the import is interrupted after
        // it has started. In the other rows the first condition is true and nothing is counted.
        int calls = 0;
        const ImportOutcome outcome = exchange::importCatalogue(
            request, dvd::dvdImportTarget(), {[&](qint64, qint64) { return how != u"cancel" || ++calls < 2; }});
        if (how == u"cut") {
            QCOMPARE(outcome.result, ImportOutcome::Result::SourceFault);
            QCOMPARE(outcome.fault.kind, exchange::SourceFault::Kind::XmlError);
            QVERIFY(outcome.fault.line > 0);
            // Just the start of the message is compared, because the line number that follows
            // depends on where the file was cut.
            QVERIFY2(
                exchange::catalogueFaultText(outcome.fault, QStringLiteral("tagliato.xml"))
                    .startsWith(QStringLiteral("Attenzione: il file «tagliato.xml» è danneggiato: errore alla riga")),
                qPrintable(exchange::catalogueFaultText(outcome.fault, QStringLiteral("tagliato.xml"))));
        } else if (how == u"cancel") {
            QCOMPARE(outcome.result, ImportOutcome::Result::Cancelled);
        } else {
            QCOMPARE(outcome.result, ImportOutcome::Result::Exists);
        }
        // Shared by all three rows: whatever stopped the import, the program folder lists the same
        // files as before it.
        QCOMPARE(testing::filesBelow(program_->path()), before);
    }

    // An earlier collection of the name, deleted by hand, left its loans and
    // photos: the new cards take up neither.
    void earlierCollectionLeavesNothingToTheNewOne()
    {
        const exchange::CatalogueRequest request =
            requestFor(peerFile("made-by-tellico.tc"), QStringLiteral("Da Tellico"));
        writeBytes(request.loans, QByteArray(226, '1'));
        QVERIFY(QDir().mkpath(request.photos.folderPath()));
        // Position 5 matters because the fifth film has no poster: a photo left there would show
        // up on the new card 5. Position 12 lies beyond the five cards, where it would wait for a
        // card added later.
        writeBytes(request.photos.path(5), "someone else's photo");
        writeBytes(request.photos.path(12), "someone else's photo");
        // The name begins like the photo of card 1 but goes on after the number, so it is not one
        // of the collection's photos and must survive the import.
        writeBytes(request.photos.folderPath() + QStringLiteral("Da Tellico_Foto_1_vecchia.jpg"), "the user's");
        exchange::CatalogueRequest again = request;
        // requestFor() lists just the companions of the card file as leftovers. The photos are
        // added here, after they have been written, and the checks below find them gone once the
        // import is done.
        again.leftovers = storage::companionPaths(request.target) + storage::photoFilesOf(request.photos);
        QCOMPARE(exchange::importCatalogue(again, dvd::dvdImportTarget()).result, ImportOutcome::Result::Done);
        QVERIFY(!QFileInfo::exists(request.photos.path(5)));
        QVERIFY(!QFileInfo::exists(request.photos.path(12)));
        QVERIFY(QFileInfo::exists(request.photos.folderPath() + QStringLiteral("Da Tellico_Foto_1_vecchia.jpg")));
        // Three loans, as many as the catalogue has: the old loans file was replaced, not added
        // to.
        QCOMPARE(storage::readLoans(request.loans).loans.size(), 3);
    }

private:
    // All the paths come from one name: "Da Tellico" gives "Da Tellico.dvd", "Da Tellico.prestiti"
    // and photos "Da Tellico_Foto_1.jpg" and so on in Collezione_DVD. They lie in the program
    // folder that init() sets up, so a request belongs to the test that built it.
    exchange::CatalogueRequest requestFor(const QString& source, const QString& name) const
    {
        exchange::CatalogueRequest request;
        request.source = source;
        request.target = storage::programPath(name + QStringLiteral(".dvd"));
        request.photos = storage::PhotoNaming::dvdCollection(name);
        request.loans = storage::loansPath(request.target);
        request.leftovers = storage::companionPaths(request.target);
        return request;
    }

    // Both are replaced by init(), which destroys the previous test's folders, so no test may rely
    // on files from an earlier one.
    std::unique_ptr<testing::TemporaryProgramFolder> program_;
    std::unique_ptr<QTemporaryDir> sources_;
};

// Runs the tests with a QCoreApplication and no GUI. QImage works without one, but a test that
// needs QPixmap or a widget would need another main macro.
QTEST_GUILESS_MAIN(TestCatalogueImport)
#include "test_catalogue_import.moc"
