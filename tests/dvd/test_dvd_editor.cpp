// The DVD card editor driven through its real widgets: typing, clicking,
// scripted message boxes and file dialogs, and the bytes that reach the disk.
#include "dvd/DVD.h"
#include "dvd/DvdDescriptor.h"
#include "storage/CardLayouts.h"
#include "storage/PhotoStore.h"
#include "storage/ProgramFolder.h"
#include "storage/RecordFile.h"
#include "storage/RecordLayout.h"
#include "support/ArchiveTexts.h"
#include "support/Bytes.h"
#include "support/UnreadableFile.h"
#include "support/WindowTest.h"
#include "ui/PictureButton.h"
#include "ui/PictureFrame.h"
#include "ui/StatusLine.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <cstring>
#include <optional>

namespace {

// The space and the apostrophe are deliberate test material: this name goes into the archive's
// file name, the heading label and each photo's file name, so all of them have to cope with both
// characters.
const QString collection = QStringLiteral("Film d'autore");
// Size of one card in bytes. The last field begins at 3565 and, like the attachment fields before
// it, takes 251 bytes (one length byte and 250 of text): 3565 + 251 = 3816. Tests multiply this by
// a number of cards to check file sizes.
constexpr int recordSize = 3816;

using testing::fileBytes;

// The text of a field straight from the record bytes: length byte, then the text.
QByteArray fieldAt(const QByteArray& record, int offset)
{
    // The cast matters where char is signed: a length byte of 200 would otherwise come out as -56.
    // For "Dino Risi" at offset 121 the byte holds 9 and the text is taken from 122 to 130.
    const int length = quint8(record.at(offset));
    return record.mid(offset + 1, length);
}

// Shared by the code that writes the cards and by the checks that read them back, so both sides
// agree on the title of card k. The text is plain ASCII and therefore has the same bytes in the
// record.
QString cardTitle(int k) { return QStringLiteral("Titolo %1").arg(k); }

} // namespace

// Each test gets a fresh editor from init() and a temporary folder holding its collection. A test
// scripts the answers to dialogs first, then clicks a button, then checks three places: the
// widgets, the messages recorded, and the bytes or pictures on disk. The editor knows which
// collection and card it is on from its labels: lblFile is the archive path, lblNome the
// collection name and lblPosizione the card number.
class TestDvdEditor : public testing::WindowTest {
    Q_OBJECT

public:
    TestDvdEditor() : WindowTest(Messages | FileDialogs) {}

private:
    // Owned by this class: created in init() and deleted in cleanup(), so no widget state passes
    // from one test to the next.
    TfrmDVD* form_ = nullptr;

    // init() puts this same path into lblFile. Tests that point the editor elsewhere still use it
    // to check that the real collection was left alone.
    QString archive() const { return dir->filePath(collection + QStringLiteral(".dvd")); }
    QString photoPath(int p) const
    {
        // Photos sit in a subfolder beside the archive and are numbered like the cards, from 1.
        // The number is filled into the last literal alone, so a percent sign in the folder or
        // collection name could not be taken for a placeholder.
        return dir->filePath(QStringLiteral("Collezione_DVD/") + collection + QStringLiteral("_Foto_%1.jpg").arg(p));
    }
    QLineEdit* box(const char* name) const { return form_->box(QLatin1String(name)); }
    QLabel* label(const char* name) const { return form_->label(QLatin1String(name)); }
    void click(const char* name) const { form_->button(QLatin1String(name))->click(); }
    // An empty text means the card on screen has not been saved yet. That is what makes a save
    // append a new record, while a number makes it overwrite that record.
    QString position() const { return label("lblPosizione")->text(); }
    QImage photo() const { return form_->photoFrame()->image(); }
    QImage blank() const { return form_->blankPictureFrame()->image(); }

    // n cards "Titolo 1".. with a director and an attachment each.
    void writeCards(int n)
    {
        // The callback fills five fields per card and leaves the rest empty. No photo files are
        // written, so these cards show the blank picture unless a test stores one itself.
        testing::writeCards(archive(), storage::dvdCardLayout(), n, [](storage::Record& card, int k) {
            card.setValue(QStringLiteral("txtTitolo"), cardTitle(k));
            card.setValue(QStringLiteral("txtRegista"), QStringLiteral("Regista %1").arg(k));
            card.setValue(QStringLiteral("txtNote"), QStringLiteral("Nota %1").arg(k));
            card.setValue(QStringLiteral("lblFile01"), QStringLiteral("allegato%1.pdf").arg(k));
            card.setValue(QStringLiteral("lblDesc01"), QStringLiteral("Descrizione %1").arg(k));
        });
    }

    // Makes a picture file for the scripted open dialog to hand out. The size is what tells
    // pictures apart in these tests, so a single flat colour is enough.
    QString savePicture(const QString& name, QSize size, const char* format)
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(QColor(200, 40, 40));
        const QString path = dir->filePath(name);
        // A failed write returns an empty path. The scripted dialog treats an empty answer as a
        // cancel, so the load would not happen and the size check after it would fail.
        if (!image.save(path, format))
            return {};
        return path;
    }

    // Sends real key events, so the boxes' own limits and filters apply. The keys add to whatever
    // a box already holds, so the card must be empty first if the exact text matters. Either
    // argument may be empty, which leaves that box untouched.
    void typeCard(const QString& title, const QString& director)
    {
        box("txtTitolo")->setFocus();
        QTest::keyClicks(box("txtTitolo"), title);
        QTest::keyClicks(box("txtRegista"), director);
    }

private slots:
    void init()
    {
        // The base goes first because archive() below needs the temporary folder in dir.
        WindowTest::init();
        form_ = new TfrmDVD;
        // The collection is set before the window is shown. Showing clears the card but keeps the
        // heading, as opensOnAnEmptyCard() checks, so these labels survive.
        form_->label(QStringLiteral("lblFile"))->setText(archive());
        form_->label(QStringLiteral("lblNome"))->setText(collection);
        form_->show();
        QApplication::setActiveWindow(form_);
        QVERIFY(QTest::qWaitForWindowExposed(form_));
        QVERIFY(QTest::qWaitForWindowActive(form_)); // the focus checks need it; offscreen it always is
    }

    void cleanup()
    {
        // The form goes before the base cleans up, the reverse of the order in init().
        delete form_;
        WindowTest::cleanup();
    }

    void opensOnAnEmptyCard()
    {
        // Leftovers are planted in a box, an attachment label and the card number, so the checks
        // below prove that showing the window clears each kind.
        box("txtTitolo")->setText(QStringLiteral("rimasto"));
        label("lblFile01")->setText(QStringLiteral("x.pdf"));
        label("lblPosizione")->setText(QStringLiteral("3"));
        // init() has already shown the window, so it has to be hidden for the next show() to count
        // as a new opening.
        form_->hide();
        form_->show();
        QVERIFY(box("txtTitolo")->text().isEmpty());
        QVERIFY(label("lblFile01")->text().isEmpty());
        QVERIFY(position().isEmpty());
        QCOMPARE(photo(), blank());
        // Two null images compare equal, so without this line the comparison above would also pass
        // if neither frame held a picture.
        QVERIFY(!blank().isNull());
        // Asks the form for its own focus widget instead of asking the application, because the
        // form remembers it even while the window is not active.
        QCOMPARE(form_->focusWidget(), box("txtTitolo")); // takes the keyboard once the window is active
        QCOMPARE(label("lblNome")->text(), collection); // the heading stays
        QVERIFY(!QFile::exists(archive())); // showing touches no file
    }

    void savesTypedCardWithPoster_data()
    {
        QTest::addColumn<QString>("format");
        // The value serves twice: as the file's extension and as the format name handed to the
        // image writer.
        QTest::newRow("jpeg") << QStringLiteral("jpg");
        QTest::newRow("bitmap") << QStringLiteral("bmp");
    }

    void savesTypedCardWithPoster()
    {
        QFETCH(QString, format);
        // The blanks around the title are there to be trimmed: the record must hold the 11
        // characters of "Il sorpasso" without them.
        typeCard(QStringLiteral("  Il sorpasso  "), QStringLiteral("Dino Risi"));
        QTest::keyClicks(box("txtAnno"), QStringLiteral("1962"));
        QTest::keyClicks(box("txtPrezzo"), QStringLiteral("9,90 "));
        // The euro sign cannot go through keyClicks(), which converts each character to Latin-1,
        // and Latin-1 has no euro. It is inserted at the cursor, after the blank typed above.
        box("txtPrezzo")->insert(QStringLiteral("€")); // typed through the input method
        QTest::keyClicks(box("txtNote"), QStringLiteral("Copia restaurata"));

        const QString poster = savePicture(QStringLiteral("poster.") + format, QSize(123, 77), format.toLatin1());
        QVERIFY(!poster.isEmpty());
        // The answer has to be queued before the click, because the dialog is asked and answered
        // while click() is still running. The same order holds for every scripted dialog here.
        files->answerNext(poster);
        click("btnCaricaFoto");
        QCOMPARE(files->asked().size(), 1);
        QCOMPARE(files->asked()[0].kind, ui::FileDialogRequest::Kind::Open);
        QCOMPARE(files->asked()[0].title, QStringLiteral("Selezionare un file di immagine in formato Jpeg o Bitmap."));
        QCOMPARE(files->asked()[0].filter,
                 QStringLiteral("Immagine JPEG (*.jpg; *.jpeg)|*.jpg;*.jpeg|Immagine Bitmap (*.bmp)|*.bmp"));
        // An odd size such as 123 x 77 shows that the picture was not stretched or fitted to the
        // frame when it was loaded.
        QCOMPARE(photo().size(), QSize(123, 77));
        QVERIFY(!QFile::exists(photoPath(1))); // loading alone writes nothing

        click("cmdSalva");
        QCOMPARE(messages->count(), 1);
        QCOMPARE(messages->lastKind(), ui::MessageKind::Information);
        QCOMPARE(messages->lastText(), testing::archivetexts::cardInserted);
        QCOMPARE(position(), QStringLiteral("1"));

        const QByteArray bytes = fileBytes(archive());
        // Exactly one record: no file header and nothing after the card.
        QCOMPARE(bytes.size(), recordSize);
        QCOMPARE(fieldAt(bytes, 0), QByteArray("Il sorpasso")); // trimmed
        QCOMPARE(fieldAt(bytes, 121), QByteArray("Dino Risi"));
        QCOMPARE(fieldAt(bytes, 223), QByteArray("1962"));
        QCOMPARE(fieldAt(bytes, 1787), QByteArray("9,90 \x80")); // Windows-1252 euro sign
        QCOMPARE(fieldAt(bytes, 2059), QByteArray("Copia restaurata"));
        QCOMPARE(fieldAt(bytes, 2310), QByteArray()); // no attachment
        // The length byte is at 0 and the 11 characters of the title fill 1 to 11, so index 12 is
        // the first unused byte of the field.
        QCOMPARE(bytes.at(1 + 11), '\0'); // unused bytes are zero

        const QImage written(photoPath(1));
        QCOMPARE(written.size(), QSize(123, 77)); // the picture's own size, not the frame's

        // The second save overwrites card 1 in place.
        QTest::keyClicks(box("txtGenere"), QStringLiteral("Commedia"));
        // The label now reads 1, so this save replaces record 1 and reports a different text than
        // the insertion did. The file must keep its 3816 bytes; an append would double them.
        click("cmdSalva");
        QCOMPARE(messages->lastText(), testing::archivetexts::cardSaved);
        QCOMPARE(position(), QStringLiteral("1"));
        const QByteArray again = fileBytes(archive());
        QCOMPARE(again.size(), recordSize);
        QCOMPARE(fieldAt(again, 546), QByteArray("Commedia"));
    }

    void saveWithoutPosterWritesTheBlankPicture()
    {
        typeCard(QStringLiteral("Titolo"), QStringLiteral("Regista"));
        click("cmdSalva");
        QCOMPARE(messages->lastText(), testing::archivetexts::cardInserted);
        const QImage written(photoPath(1));
        // Checked separately so that a missing or unreadable photo file is reported as such before
        // its size is compared.
        QVERIFY(!written.isNull());
        // Sizes are compared and not pixels, because JPEG compression does not give back the exact
        // colours.
        QCOMPARE(written.size(), blank().size());

        // Removing the photo and saving replaces the stored poster with the blank one.
        files->answerNext(savePicture(QStringLiteral("p.jpg"), QSize(50, 60), "jpg"));
        click("btnCaricaFoto");
        click("cmdSalva");
        QCOMPARE(QImage(photoPath(1)).size(), QSize(50, 60));
        // Clearing changes the frame alone. The 50 x 60 file stays on disk until the save below
        // replaces it.
        click("btnCancFoto");
        QCOMPARE(photo(), blank());
        QCOMPARE(QImage(photoPath(1)).size(), QSize(50, 60)); // only a save writes
        click("cmdSalva");
        QCOMPARE(QImage(photoPath(1)).size(), blank().size());
    }

    void requiredFieldsRefuseTheSave_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("director");
        QTest::addColumn<QString>("warning");
        QTest::addColumn<QString>("focus");
        const QString titleWarning =
            QStringLiteral("Attenzione: per salvare la scheda è necessario indicare il titolo del DVD.");
        const QString directorWarning =
            QStringLiteral("Attenzione: per salvare la scheda è necessario indicare il nome del regista.");
        // Both fields are wrong in this row, which fixes the order of the checks: the title is
        // reported and the director is not mentioned.
        QTest::newRow("both empty: title first") << ""
                                                 << "" << titleWarning << "txtTitolo";
        QTest::newRow("director without title") << ""
                                                << "Fellini" << titleWarning << "txtTitolo";
        // Blanks alone count as empty, in line with the trimming done when a card is stored.
        QTest::newRow("blank title") << "   "
                                     << "Fellini" << titleWarning << "txtTitolo";
        QTest::newRow("title without director") << "Amarcord"
                                                << "" << directorWarning << "txtRegista";
        QTest::newRow("blank director") << "Amarcord"
                                        << "  " << directorWarning << "txtRegista";
    }

    void requiredFieldsRefuseTheSave()
    {
        QFETCH(QString, title);
        QFETCH(QString, director);
        QFETCH(QString, warning);
        QFETCH(QString, focus);
        typeCard(title, director);
        // The focus is parked in a box that no row expects, so finding it in txtTitolo or
        // txtRegista afterwards proves that the refusal moved it.
        box("txtNote")->setFocus();
        click("cmdSalva");
        QCOMPARE(messages->count(), 1);
        QCOMPARE(messages->lastKind(), ui::MessageKind::Warning);
        QCOMPARE(messages->lastText(), warning);
        // Retried for a while, since the focus may arrive after the click has returned.
        QTRY_COMPARE(QApplication::focusWidget(), form_->box(focus));
        // A refused save must stop before it touches the disk: no archive, no photo folder and no
        // card number on screen.
        QVERIFY(!QFile::exists(archive()));
        QVERIFY(!QDir(dir->filePath(QStringLiteral("Collezione_DVD"))).exists());
        QVERIFY(position().isEmpty());
    }

    void browsesTheCollection()
    {
        writeCards(3);
        // Card 2 alone gets a photo. Its 40 x 30 size tells it apart from the blank picture shown
        // for cards 1 and 3.
        QVERIFY(storage::writePhoto(photoPath(2), QImage(QSize(40, 30), QImage::Format_RGB32)));

        struct Step {
            const char* button;
            int card; // expected card on screen afterwards
        };
        // The steps form one walk, each starting from the card the step before it left on screen:
        // none, 1, 1, 2, 3, 3, 2, 1. Inserting or moving a step changes what the later ones should
        // expect.
        const Step steps[] = {
            {"cmdAvanti", 1}, // from an unsaved card next reads card 1
            {"cmdIndietro", 1}, // previous on card 1: nothing
            {"cmdAvanti", 2},   {"cmdUltimo", 3}, {"cmdAvanti", 3}, // next on the last card: nothing
            {"cmdIndietro", 2}, {"cmdPrimo", 1},
        };
        for (const Step& step : steps) {
            click(step.button);
            QCOMPARE(position(), QString::number(step.card));
            QCOMPARE(box("txtTitolo")->text(), cardTitle(step.card));
            QCOMPARE(box("txtNote")->text(), QStringLiteral("Nota %1").arg(step.card));
            QCOMPARE(label("lblFile01")->text(), QStringLiteral("allegato%1.pdf").arg(step.card));
            QCOMPARE(label("lblDesc01")->text(), QStringLiteral("Descrizione %1").arg(step.card));
            // Card 3 is reached directly from card 2, and so is card 1 later on, so a photo left
            // over from card 2 would be caught in both directions.
            if (step.card == 2)
                QCOMPARE(photo().size(), QSize(40, 30));
            else
                QCOMPARE(photo(), blank()); // no photo file: the blank picture
        }
        QCOMPARE(messages->count(), 0); // the do-nothing moves are silent

        // From an unsaved card, previous also reads card 1, replacing the typing.
        click("cmdUltimo");
        // A new card clears the number, the boxes and the attachment labels. The empty number is
        // what makes the "previous" click below start again from card 1.
        click("cmdNuovo");
        QVERIFY(position().isEmpty());
        QVERIFY(box("txtTitolo")->text().isEmpty());
        QVERIFY(label("lblFile01")->text().isEmpty());
        QTest::keyClicks(box("txtTitolo"), QStringLiteral("non salvato"));
        click("cmdIndietro");
        QCOMPARE(position(), QStringLiteral("1"));
        QCOMPARE(box("txtTitolo")->text(), cardTitle(1));
    }

    void duplicateOfCardFourBecomesCardEight()
    {
        // Seven cards put card 4 in the middle and make the copy number 8, so a copy written over
        // the original or right after it would show up.
        writeCards(7);
        QVERIFY(storage::writePhoto(photoPath(4), QImage(QSize(40, 30), QImage::Format_RGB32)));
        // Snapshot of all seven records, compared byte for byte after the copy has been saved.
        const QByteArray before = fileBytes(archive());
        click("cmdPrimo");
        for (int i = 0; i < 3; ++i)
            click("cmdAvanti");
        QCOMPARE(position(), QStringLiteral("4"));
        QCOMPARE(photo().size(), QSize(40, 30));

        // The focus starts away from the title, so its arrival there after the duplication can be
        // seen.
        box("txtNote")->setFocus();
        click("cmdDuplica");
        QCOMPARE(messages->lastKind(), ui::MessageKind::Information);
        QCOMPARE(messages->lastText(), testing::archivetexts::duplicateReady);
        // Duplicating writes nothing. It drops the card number and keeps the boxes, so the next
        // save appends a record instead of overwriting card 4.
        QVERIFY(position().isEmpty());
        QCOMPARE(box("txtTitolo")->text(), cardTitle(4));
        // The copy does not take over the attachments or the photo; the original stays the one
        // card that refers to them.
        for (const char* name : {"lblFile01", "lblFile02", "lblFile03", "lblDesc01", "lblDesc02", "lblDesc03"})
            QVERIFY(label(name)->text().isEmpty());
        QCOMPARE(photo(), blank());
        QTRY_COMPARE(QApplication::focusWidget(), box("txtTitolo"));

        click("cmdSalva");
        QCOMPARE(messages->lastText(), testing::archivetexts::cardInserted);
        QCOMPARE(position(), QStringLiteral("8"));
        const QByteArray after = fileBytes(archive());
        // 8 x 3816 = 30528 bytes: the copy was added at the end and nothing else was.
        QCOMPARE(after.size(), 8 * recordSize);
        QCOMPARE(after.left(7 * recordSize), before); // card 4 and the others untouched
        // The copy starts at 7 x 3816 = 26712, and the field offsets below are counted from there.
        const QByteArray copy = after.mid(7 * recordSize);
        QCOMPARE(fieldAt(copy, 0), cardTitle(4).toLatin1());
        QCOMPARE(fieldAt(copy, 121), QByteArray("Regista 4"));
        QCOMPARE(fieldAt(copy, 2310), QByteArray()); // no attachment
        // 3063 is the first attachment's description; 2310 in the line above is its file name.
        QCOMPARE(fieldAt(copy, 3063), QByteArray());
        QCOMPARE(QImage(photoPath(8)).size(), blank().size());
        QCOMPARE(QImage(photoPath(4)).size(), QSize(40, 30));
    }

    void duplicateOfAnUnsavedCardIsRefused()
    {
        // Title and director are both filled in, so the refusal can come only from the missing
        // card number and not from the required fields.
        typeCard(QStringLiteral("Nuovo"), QStringLiteral("Qualcuno"));
        label("lblFile01")->setText(QStringLiteral("a.pdf"));
        click("cmdDuplica");
        QCOMPARE(messages->count(), 1);
        QCOMPARE(messages->lastKind(), ui::MessageKind::Warning);
        QCOMPARE(messages->lastText(), testing::archivetexts::duplicateUnsaved);
        // The refusal must leave the card as it was, attachment included, whereas a successful
        // duplication would have emptied lblFile01.
        QCOMPARE(box("txtTitolo")->text(), QStringLiteral("Nuovo"));
        QCOMPARE(label("lblFile01")->text(), QStringLiteral("a.pdf"));
    }

    void emptyCollectionSaysSoThenTakesCardOne()
    {
        // Opening and closing creates an archive of zero bytes: it exists and can be read but
        // holds no card. This case gets an information message, not the access error.
        QFile f(archive());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        // The number points past the end of the empty archive, so it must be neither followed nor
        // kept.
        label("lblPosizione")->setText(QStringLiteral("5")); // a stale number
        click("cmdAvanti");
        QCOMPARE(messages->lastKind(), ui::MessageKind::Information);
        QCOMPARE(messages->lastText(), testing::archivetexts::emptyArchive);
        QVERIFY(position().isEmpty()); // next also empties the label
        for (const char* b : {"cmdPrimo", "cmdIndietro", "cmdUltimo"}) {
            // Cleared for each button, so the count of 1 shows that this very click spoke, and
            // spoke once.
            messages->clear();
            click(b);
            QCOMPARE(messages->count(), 1);
            QCOMPARE(messages->lastText(), testing::archivetexts::emptyArchive);
        }
        // Having been told that the archive is empty does not block the editor: the next save
        // writes card 1 into the same file.
        typeCard(QStringLiteral("Primo"), QStringLiteral("Regista"));
        click("cmdSalva");
        QCOMPARE(position(), QStringLiteral("1"));
        QCOMPARE(fileBytes(archive()).size(), recordSize);
    }

    void accessErrorsLeaveTheCardOnScreen_data()
    {
        QTest::addColumn<QString>("file"); // lblFile, relative to the temporary folder
        QTest::addColumn<QString>("position"); // lblPosizione
        QTest::addColumn<QString>("command");
        // The columns are the archive path, the text of the number label and the button. In the
        // first four rows the path is at fault, in the last two the label.
        QTest::newRow("missing folder: next") << "manca/Film.dvd"
                                              << ""
                                              << "cmdAvanti";
        QTest::newRow("missing folder: last") << "manca/Film.dvd"
                                              << ""
                                              << "cmdUltimo";
        QTest::newRow("missing folder: save") << "manca/Film.dvd"
                                              << ""
                                              << "cmdSalva";
        QTest::newRow("path is a folder: first") << "cartella"
                                                 << ""
                                                 << "cmdPrimo";
        QTest::newRow("label not a number: next") << "Film.dvd"
                                                  << "abc"
                                                  << "cmdAvanti";
        QTest::newRow("label not a number: save") << "Film.dvd"
                                                  << "x1"
                                                  << "cmdSalva";
    }

    void accessErrorsLeaveTheCardOnScreen()
    {
        QFETCH(QString, file);
        QFETCH(QString, position);
        QFETCH(QString, command);
        // Gives the "path is a folder" row something real to run into: the archive path exists but
        // is a directory.
        QVERIFY(QDir(dir->path()).mkpath(QStringLiteral("cartella")));
        writeCards(2); // the real collection exists; the editor points elsewhere or holds a bad label
        label("lblFile")->setText(dir->filePath(file));
        typeCard(QStringLiteral("Sul mio schermo"), QStringLiteral("Io"));
        label("lblPosizione")->setText(position);
        const QImage before = photo();

        // The temporary byte array lives until the end of this statement, so the pointer stays
        // valid throughout the click.
        click(command.toLatin1().constData());
        QCOMPARE(messages->count(), 1);
        QCOMPARE(messages->lastKind(), ui::MessageKind::Error);
        QCOMPARE(messages->lastText(), testing::archivetexts::accessError);
        QCOMPARE(box("txtTitolo")->text(), QStringLiteral("Sul mio schermo"));
        // The fetched column is called position too and hides the method, hence the explicit this.
        QCOMPARE(this->position(), position);
        QCOMPARE(photo(), before);
        // The real collection still has its two cards, 2 x 3816 = 7632 bytes, whatever the command
        // tried to do elsewhere.
        QCOMPARE(fileBytes(archive()).size(), 2 * recordSize);
        QVERIFY(!QDir(dir->filePath(QStringLiteral("Collezione_DVD"))).exists());
    }

    void damagedFilesOpenWithWhatCanBeRead()
    {
        writeCards(2);
        QByteArray bytes = fileBytes(archive());
        // The title's text area is 120 bytes long, so a length byte of 200 reaches into the fields
        // after it. The reader has to stop at the field's own capacity.
        bytes[0] = char(200); // title length above its capacity of 120
        bytes[121] = char(255); // director length above 50
        // The file is now 2 x 3816 + 1000 = 8632 bytes. Two whole records fit, and the 1000 bytes
        // left over must not be counted as a card.
        bytes.append(bytes.left(1000)); // a third record cut in the middle
        {
            // The inner block closes the file at its end, so the bytes are on disk before the
            // editor reads them.
            QFile f(archive());
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        }
        QDir(dir->path()).mkpath(QStringLiteral("Collezione_DVD"));
        {
            QFile notAPicture(photoPath(1));
            QVERIFY(notAPicture.open(QIODevice::WriteOnly));
            notAPicture.write("questo non è un JPEG");
        }

        click("cmdAvanti");
        QCOMPARE(position(), QStringLiteral("1"));
        // A prefix is checked and not the whole text: with a wrong length the box may also hold
        // bytes that follow the real title inside the field.
        QVERIFY(box("txtTitolo")->text().startsWith(cardTitle(1)));
        QVERIFY(box("txtTitolo")->text().size() <= 120);
        QVERIFY(box("txtRegista")->text().startsWith(QStringLiteral("Regista 1")));
        QVERIFY(box("txtRegista")->text().size() <= 50);
        // The director's length byte claims 255, but the fields after it are found by fixed
        // offsets, so a bad length does not shift them.
        QCOMPARE(box("txtNazione")->text(), QString()); // the next field is read from its own offset
        QCOMPARE(photo(), blank());

        click("cmdUltimo"); // the cut tail is not a card
        QCOMPARE(position(), QStringLiteral("2"));
        QCOMPARE(box("txtTitolo")->text(), cardTitle(2));
        click("cmdAvanti");
        QCOMPARE(position(), QStringLiteral("2"));
        // None of the damage is reported: the overlong lengths, the unreadable photo and the cut
        // tail are all passed over silently.
        QCOMPARE(messages->count(), 0);

        // The next append overwrites the cut tail.
        click("cmdNuovo");
        typeCard(QStringLiteral("Terzo"), QStringLiteral("Regista"));
        click("cmdSalva");
        QCOMPARE(position(), QStringLiteral("3"));
        // 3 x 3816 = 11448 bytes. The new record starts at 7632, where the tail began; appending
        // after the tail would have given 12448 and left every later card out of step.
        QCOMPARE(fileBytes(archive()).size(), 3 * recordSize);
    }

    void aFileThatIsNoPictureKeepsThePhoto()
    {
        // Cancelling keeps the photo; so does a file that is not a picture, with a warning.
        files->answerNext(savePicture(QStringLiteral("p.jpg"), QSize(64, 48), "jpg"));
        click("btnCaricaFoto");
        QCOMPARE(photo().size(), QSize(64, 48));
        // An empty name is how the scripted dialog reports that the user cancelled.
        files->answerNext(QString());
        click("btnCaricaFoto");
        QCOMPARE(photo().size(), QSize(64, 48));
        QFile junk(dir->filePath(QStringLiteral("finta.jpg")));
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write("testo");
        junk.close();
        files->answerNext(junk.fileName());
        click("btnCaricaFoto");
        QCOMPARE(photo().size(), QSize(64, 48));
        // One message for the whole test, so the first load and the cancel were both silent and
        // the warning belongs to the junk file.
        QCOMPARE(messages->count(), 1);
        QCOMPARE(messages->lastKind(), ui::MessageKind::Warning);
        QCOMPARE(messages->lastText(),
                 QStringLiteral("Attenzione: il file selezionato non contiene un'immagine JPEG o Bitmap leggibile. "
                                "La foto attuale non è stata modificata."));
    }

    // A picture from a camera is loaded scaled down to 4096 pixels on its
    // longest side, and stored at that size; one too large to load says so.
    void aLargePictureIsScaledDownOrRefusedAsTooLarge()
    {
        // 24-bit BMP headers with hardly any pixels: the size is the header's.
        const auto bmp = [this](const QString& name, int w, int h) {
            // The 54 bytes are the two BMP headers, 14 + 40. The numbers written below are the
            // offset of the pixels, the second header's size, the width, the height, one plane and
            // 24 bits per pixel.
            QByteArray b(54, char(0));
            b[0] = 'B';
            b[1] = 'M';
            qToLittleEndian(quint32(54), b.data() + 10);
            qToLittleEndian(quint32(40), b.data() + 14);
            qToLittleEndian(qint32(w), b.data() + 18);
            qToLittleEndian(qint32(h), b.data() + 22);
            qToLittleEndian(quint16(1), b.data() + 26);
            qToLittleEndian(quint16(24), b.data() + 28);
            // 64 bytes stand in for the pixels, where 8192 x 6144 at 3 bytes each would need about
            // 151 million. The loader meets a huge picture without the test having to write one.
            testing::writeBytes(dir->filePath(name), b + QByteArray(64, char(0x40)));
            return dir->filePath(name);
        };
        files->answerNext(bmp(QStringLiteral("grande.bmp"), 8192, 6144));
        click("btnCaricaFoto");
        QCOMPARE(messages->count(), 0);
        // The longest side, 8192, is halved to reach 4096, and the other follows in proportion:
        // 6144 becomes 3072.
        QCOMPARE(photo().size(), QSize(4096, 3072));
        typeCard(QStringLiteral("Titolo"), QStringLiteral("Regista"));
        click("cmdSalva");
        QCOMPARE(messages->lastText(), testing::archivetexts::cardInserted);
        // The reader takes the size from the file's header, so the large stored JPEG need not be
        // decoded for this check.
        QCOMPARE(QImageReader(photoPath(1)).size(), QSize(4096, 3072));

        // At 4 bytes per pixel this picture would need 768 million bytes, against about 201
        // million for the one above. It is refused with a text of its own, different from the one
        // for files that are no picture.
        files->answerNext(bmp(QStringLiteral("enorme.bmp"), 16000, 12000));
        click("btnCaricaFoto");
        // The first message came from the save, the second is this warning.
        QCOMPARE(messages->count(), 2);
        QCOMPARE(messages->lastKind(), ui::MessageKind::Warning);
        QCOMPARE(messages->lastText(),
                 QStringLiteral("Attenzione: l'immagine contenuta nel file selezionato è troppo grande per essere "
                                "caricata. La foto attuale non è stata modificata."));
        // The refused picture leaves the earlier one in the frame, still at its reduced size.
        QCOMPARE(photo().size(), QSize(4096, 3072));
    }

    void photoIsWrittenWhereTheUserChooses()
    {
        // The source is a bitmap, so the file saved below has to be encoded as JPEG and cannot be
        // a plain copy of the source.
        files->answerNext(savePicture(QStringLiteral("p.bmp"), QSize(64, 48), "bmp"));
        click("btnCaricaFoto");
        const QString target = dir->filePath(QStringLiteral("copia.jpg"));
        files->answerNext(target);
        click("btnSalvaFoto");
        const ui::FileDialogRequest& asked = files->asked().last();
        QCOMPARE(asked.kind, ui::FileDialogRequest::Kind::Save);
        QCOMPARE(asked.title, QStringLiteral("Selezionare la cartella in cui si desidera salvare il file Jpeg."));
        QCOMPARE(asked.filter, QStringLiteral("File Jpeg (*.jpg)|*.jpg"));
        QCOMPARE(asked.proposedName, QStringLiteral("Foto.jpg"));
        QCOMPARE(asked.defaultSuffix, QStringLiteral("jpg"));
        QVERIFY(asked.confirmOverwrite);
        QCOMPARE(QImage(target).size(), QSize(64, 48));
        // Naming the format makes the JPEG decoder read the file, whereas the line above lets Qt
        // choose a decoder that fits.
        QCOMPARE(QImage(target, "JPEG").size(), QSize(64, 48));

        // A place that cannot be written is reported, and the frame keeps its picture.
        files->answerNext(dir->filePath(QStringLiteral("manca/copia.jpg")));
        // The folder "manca" does not exist, so the file cannot be created there.
        click("btnSalvaFoto");
        QCOMPARE(photo().size(), QSize(64, 48));
        // The count covers both saves: the one that worked said nothing.
        QCOMPARE(messages->count(), 1);
        QCOMPARE(messages->lastKind(), ui::MessageKind::Error);
        QCOMPARE(messages->lastText(), QStringLiteral("Non è stato possibile salvare la foto nel file indicato. "
                                                      "La foto attuale non è stata modificata."));
    }

    // Another card's photo is one of the catalogue's files: refused, and the
    // dialog opens again (here the user then cancels).
    void aPhotoIsNotSavedOverACataloguePhoto()
    {
        // The photo belongs to a collection other than the open one, so the protection has to
        // reach beyond the current card's own files.
        const QString other = dir->filePath(QStringLiteral("Collezione_DVD/Western_Foto_9.jpg"));
        QVERIFY(QDir().mkpath(QFileInfo(other).absolutePath()));
        {
            QFile f(other);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // The content is plain text, so any picture written over it would show in the byte
            // comparison at the end.
            f.write("another card's poster");
        }
        files->answerNext(savePicture(QStringLiteral("p.bmp"), QSize(64, 48), "bmp"));
        click("btnCaricaFoto");
        files->answerNext(other);
        click("btnSalvaFoto");
        // One refusal for one chosen name: the dialog that opens again is left without a choice
        // and adds no message.
        QCOMPARE(messages->count(), 1);
        QCOMPARE(messages->lastKind(), ui::MessageKind::Error);
        QCOMPARE(messages->lastText(),
                 QStringLiteral("Attenzione: %1 è un file del catalogo di Lumivo e non può essere sostituito.\r\n\r\n"
                                "Scegliere un altro nome o un'altra cartella.")
                     .arg(QDir::toNativeSeparators(other)));
        QCOMPARE(fileBytes(other), QByteArray("another card's poster"));
    }

    void photoSavedToDiskIsAlwaysAJpeg_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("written");
        // What follows the dot, "Lo", is not a JPEG extension, so .jpg is added to the whole name
        // and nothing is cut off. The date in the next row works the same way: ".2024" stays.
        QTest::newRow("a dot in the name") << "J.Lo"
                                           << "J.Lo.jpg";
        QTest::newRow("a date in the name") << "Foto 12.03.2024"
                                            << "Foto 12.03.2024.jpg";
        QTest::newRow("no extension") << "Locandina"
                                      << "Locandina.jpg";
        QTest::newRow("another picture extension") << "copia.png"
                                                   << "copia.png.jpg";
        // A JPEG extension is recognised whatever its case, and the name keeps the spelling the
        // user gave it.
        QTest::newRow("jpg kept") << "copia.JPG"
                                  << "copia.JPG";
        QTest::newRow("jpeg kept") << "copia.jpeg"
                                   << "copia.jpeg";
    }

    void photoSavedToDiskIsAlwaysAJpeg()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, written);
        files->answerNext(savePicture(QStringLiteral("p.bmp"), QSize(64, 48), "bmp"));
        click("btnCaricaFoto");
        files->answerNext(dir->filePath(chosen));
        click("btnSalvaFoto");
        QCOMPARE(messages->count(), 0);
        QImageReader reader(dir->filePath(written));
        // Makes the reader go by the bytes and ignore the extension, so a bitmap written under a
        // .jpg name would not pass.
        reader.setDecideFormatFromContent(true);
        QCOMPARE(reader.format(), QByteArray("jpeg"));
        QCOMPARE(reader.read().size(), QSize(64, 48));
        // Where the extension was added, nothing may be left behind under the name as it was
        // typed.
        if (chosen != written)
            QVERIFY(!QFile::exists(dir->filePath(chosen)));
    }

    void aJpegNameTheDialogDidNotAskAboutIsReplacedOnlyOnYes()
    {
        files->answerNext(savePicture(QStringLiteral("p.bmp"), QSize(64, 48), "bmp"));
        click("btnCaricaFoto");
        // The dialog will return "J.Lo", which does not exist, so its own overwrite question has
        // nothing to ask about. The file really at risk is this one, the name after .jpg has been
        // added.
        const QString existing = dir->filePath(QStringLiteral("J.Lo.jpg"));
        {
            QFile f(existing);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("mia");
        }
        // The No is queued before the click, like the file name below, because the confirmation
        // opens while the click is running.
        messages->answerNext(ui::Answer::No);
        files->answerNext(dir->filePath(QStringLiteral("J.Lo")));
        click("btnSalvaFoto");
        QCOMPARE(messages->count(), 1);
        QCOMPARE(messages->lastKind(), ui::MessageKind::Confirmation);
        QCOMPARE(messages->lastText(), QStringLiteral("Il file J.Lo.jpg esiste già.\r\n\r\nSi desidera sostituirlo?"));
        // No is the preselected answer, so pressing Enter without reading keeps the user's file.
        QCOMPARE(messages->asked().last().defaultAnswer, ui::Answer::No);
        QCOMPARE(fileBytes(existing), QByteArray("mia"));

        // Same choice again with no reply queued: this time the confirmation counts as Yes and the
        // file is replaced.
        files->answerNext(dir->filePath(QStringLiteral("J.Lo")));
        click("btnSalvaFoto"); // Yes
        QCOMPARE(QImage(existing).size(), QSize(64, 48));
    }

    void anUndecodableStoredPosterIsNeverOverwritten_data()
    {
        QTest::addColumn<QString>("kind");
        // The four kinds reach the same state by different routes: bytes that are no picture, a
        // format other than JPEG, a size beyond the decoder's limit, and a sound photo that cannot
        // be read for the moment.
        QTest::newRow("not a picture") << "text";
        QTest::newRow("another format under .jpg") << "webp";
        QTest::newRow("too large for the decoder") << "huge";
        QTest::newRow("locked") << "locked";
    }

    void anUndecodableStoredPosterIsNeverOverwritten()
    {
        QFETCH(QString, kind);
        // The locked case needs a file that really refuses to be read. Where the system cannot
        // provide one, the helper returns the reason and the test is skipped with it.
        if (kind == QLatin1String("locked") && !testsupport::UnreadableFile::whyReadableHere().isEmpty())
            QSKIP(qPrintable(testsupport::UnreadableFile::whyReadableHere()));
        writeCards(1);
        QDir(dir->path()).mkpath(QStringLiteral("Collezione_DVD"));
        QByteArray stored;
        if (kind == QLatin1String("text")) {
            stored = "questo non è un JPEG";
        } else if (kind == QLatin1String("webp")) {
            // The length 16 is given explicitly because the header contains zero bytes; without it
            // the text would end at the first one, after 5 bytes.
            stored = QByteArray("RIFF\x24\0\0\0WEBPVP8 ", 16) + QByteArray(40, '\x11');
        } else if (kind == QLatin1String("huge")) {
            // A bitmap whose header claims 40000 x 40000 pixels: more than the decoder will allocate.
            QImage small(8, 8, QImage::Format_RGB32);
            // Starts from a valid 8 x 8 bitmap and then changes just the two numbers at 18 and 22,
            // the width and height. At 4 bytes per pixel, 40000 x 40000 would need 6.4 billion
            // bytes.
            small.fill(Qt::red);
            QBuffer buffer(&stored);
            buffer.open(QIODevice::WriteOnly);
            QVERIFY(small.save(&buffer, "BMP"));
            const qint32 side = 40000;
            memcpy(stored.data() + 18, &side, 4);
            memcpy(stored.data() + 22, &side, 4);
        } else {
            // For the locked kind the photo is a genuine one, and its bytes are remembered before
            // the lock makes them unreadable.
            QVERIFY(storage::writePhoto(photoPath(1), QImage(QSize(40, 30), QImage::Format_RGB32)));
            stored = fileBytes(photoPath(1));
        }
        {
            QFile f(photoPath(1));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(stored);
        }
        // Held in an optional so that the lock outlives the block that makes it and can be
        // released at a chosen moment.
        std::optional<testsupport::UnreadableFile> locked;
        if (kind == QLatin1String("locked")) {
            // Writing stays allowed, so if the bytes are unchanged after the save, it is because
            // the editor chose not to write and not because the system stopped it.
            locked.emplace(photoPath(1), testsupport::UnreadableFile::Writing::Allowed);
            QVERIFY(locked->made());
        }

        click("cmdAvanti");
        QCOMPARE(photo(), blank());
        // The frame shows the blank picture, just as for a card without a photo. This flag is what
        // tells the two apart and stops the save from storing the blank over a file that could not
        // be read.
        QVERIFY(form_->keepsStoredPhoto());
        box("txtTitolo")->setText(QStringLiteral("Titolo corretto"));
        click("cmdSalva");
        QCOMPARE(messages->lastText(), testing::archivetexts::cardSaved);
        // The lock has to go before the stored bytes can be read for the comparison.
        locked.reset();
        QCOMPARE(fileBytes(photoPath(1)), stored); // byte for byte
        // Keeping the photo does not hold up the rest of the card: the corrected title was stored
        // by the same save.
        QCOMPARE(fieldAt(fileBytes(archive()), 0), QByteArray("Titolo corretto"));
        // What follows needs a stored photo that cannot be decoded: the locked
        // one decodes once it is let go.
        if (kind == QLatin1String("locked"))
            return;

        // A photo the user loads is written...
        click("cmdPrimo");
        // Reading the card again finds the undecodable file again, so the flag is set afresh for
        // this part.
        QVERIFY(form_->keepsStoredPhoto());
        files->answerNext(savePicture(QStringLiteral("p.jpg"), QSize(50, 60), "jpg"));
        click("btnCaricaFoto");
        // Choosing a new photo is the user's decision to replace the old one, so the protection
        // ends at the load, before anything is saved.
        QVERIFY(!form_->keepsStoredPhoto());
        click("cmdSalva");
        QCOMPARE(QImage(photoPath(1)).size(), QSize(50, 60));

        // ...and so is the blank picture once the user clears the photo.
        {
            // The save above replaced the undecodable file, so it is put back for the second way
            // of giving it up.
            QFile f(photoPath(1));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(stored);
        }
        click("cmdPrimo");
        QVERIFY(form_->keepsStoredPhoto());
        // Clearing is also a deliberate act: the blank picture may now replace the stored file,
        // although it looks the same as what was already on screen.
        click("btnCancFoto");
        click("cmdSalva");
        QCOMPARE(QImage(photoPath(1)).size(), blank().size());
    }

    void aPhotoThatCannotBeStoredOnSaveIsReportedAndKept()
    {
        files->answerNext(savePicture(QStringLiteral("p.jpg"), QSize(50, 60), "jpg"));
        click("btnCaricaFoto");
        typeCard(QStringLiteral("Titolo"), QStringLiteral("Regista"));
        // A folder is created under the photo's own file name. The photo then cannot be written,
        // while the archive beside it still can.
        QVERIFY(
            QDir(dir->path()).mkpath(QStringLiteral("Collezione_DVD/") + collection + QStringLiteral("_Foto_1.jpg")));
        click("cmdSalva");
        QCOMPARE(messages->count(), 1);
        QCOMPARE(messages->lastKind(), ui::MessageKind::Error);
        QCOMPARE(messages->lastText(), testing::archivetexts::photoNotSaved);
        // The card record and its photo are stored separately, so a failed photo does not undo the
        // card, and the number shows that it now exists.
        QCOMPARE(position(), QStringLiteral("1")); // the card itself is stored
        QCOMPARE(fieldAt(fileBytes(archive()), 0), QByteArray("Titolo"));
        QCOMPARE(photo().size(), QSize(50, 60)); // and the picture stays for another try

        // With the folder gone the path is free again. The second save reports an update and not
        // an insertion, since the card already has number 1, and writes the picture that stayed in
        // the frame.
        QVERIFY(QDir(photoPath(1)).removeRecursively());
        click("cmdSalva");
        QCOMPARE(messages->lastText(), testing::archivetexts::cardSaved);
        QCOMPARE(QImage(photoPath(1)).size(), QSize(50, 60));
    }

    void collectionsDifferingByOuterBlanksKeepTheirOwnPhotos()
    {
        const QString photos = dir->filePath(QStringLiteral("Collezione_DVD/"));
        for (const QString& name :
             {QStringLiteral(" Western"), QStringLiteral("Western"), QStringLiteral("Western ")}) {
            // Changing both labels moves the open editor to another collection, whose archive does
            // not exist yet.
            label("lblFile")->setText(dir->filePath(name + QStringLiteral(".dvd")));
            label("lblNome")->setText(name);
            // Clears the number left by the previous collection, so the save below appends card 1
            // to the new archive.
            click("cmdNuovo");
            // The width follows from the length of the name: 10 + 8 x 10 = 90 with an outer blank,
            // 10 + 7 x 10 = 80 without.
            files->answerNext(savePicture(QStringLiteral("p.jpg"), QSize(10 + int(name.size()) * 10, 20), "jpg"));
            click("btnCaricaFoto");
            typeCard(QStringLiteral("Titolo"), QStringLiteral("Regista"));
            click("cmdSalva");
            QCOMPARE(position(), QStringLiteral("1"));
            QCOMPARE(form_->archive().photos.path(1), photos + name + QStringLiteral("_Foto_1.jpg"));
        }
        // A missing file would give width 0, so these lines also show that each of the three names
        // has a photo file of its own.
        QCOMPARE(QImage(photos + QStringLiteral(" Western_Foto_1.jpg")).width(), 90);
        QCOMPARE(QImage(photos + QStringLiteral("Western_Foto_1.jpg")).width(), 80);
        QCOMPARE(QImage(photos + QStringLiteral("Western _Foto_1.jpg")).width(), 90);
    }

    void savingABrowsedCardKeepsItsSixAttachmentFields()
    {
        // The record is built directly, because the attachments appear as labels on the form and
        // cannot be typed there.
        storage::Record card(storage::dvdCardLayout());
        card.setValue(QStringLiteral("txtTitolo"), QStringLiteral("Titlo"));
        card.setValue(QStringLiteral("txtRegista"), QStringLiteral("Regista"));
        const char* attachments[] = {"lblFile01", "lblFile02", "lblFile03", "lblDesc01", "lblDesc02", "lblDesc03"};
        for (const char* name : attachments)
            card.setValue(QLatin1String(name), QStringLiteral("valore di ") + QLatin1String(name));
        {
            // Closed at the end of the block, before the editor opens the same archive.
            storage::RecordFile file(archive(), recordSize);
            QVERIFY(file.open());
            // append() returns the number of the new card, counted from 1.
            QCOMPARE(file.append(card.encode()), qint64(1));
        }
        // The fields must make the whole trip from record to labels and back: a save writes the
        // complete card from the form, so an attachment not loaded here would be lost there.
        click("cmdPrimo");
        box("txtTitolo")->setText(QStringLiteral("Titolo"));
        click("cmdSalva");
        QCOMPARE(messages->lastText(), testing::archivetexts::cardSaved);
        const QByteArray bytes = fileBytes(archive());
        QCOMPARE(bytes.size(), recordSize);
        QCOMPARE(fieldAt(bytes, 0), QByteArray("Titolo"));
        // In the same order as the names above: three file names, then three descriptions, each
        // 251 bytes after the one before.
        const int offsets[] = {2310, 2561, 2812, 3063, 3314, 3565};
        for (int i = 0; i < 6; ++i)
            QCOMPARE(fieldAt(bytes, offsets[i]), QByteArray("valore di ") + attachments[i]);
    }

    void theBoxesShowWhatTheCodePageStores_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QByteArray>("stored");
        // The box drops the accent at once, so the user sees before saving what the record will
        // hold.
        QTest::newRow("accent the code page lacks") << "Kieślowski"
                                                    << "Kieslowski" << QByteArray("Kieslowski");
        QTest::newRow("accent kept, accent dropped") << "Dvořák"
                                                     << "Dvorák" << QByteArray("Dvor\xE1k");
        // The two characters have no base letter to fall back on and disappear. The blank before
        // them stays in the box but is trimmed from the stored text.
        QTest::newRow("letters of another script") << "Kurosawa 黒澤"
                                                   << "Kurosawa " << QByteArray("Kurosawa");
        // The stroke of the first letter is not a separable accent, so that letter is dropped
        // whole, while the last one falls back to z. The stored bytes are split in two literals
        // because the d after \xF3 would be read as another hex digit.
        QTest::newRow("a letter of its own, no base") << "Łódź"
                                                      << "ódz"
                                                      << QByteArray("\xF3"
                                                                    "dz");
        // This character takes two UTF-16 units, and both have to go; half a pair left behind
        // would be broken text.
        QTest::newRow("outside the basic plane") << "Film 🎬!"
                                                 << "Film !" << QByteArray("Film !");
        // Both signs exist in Windows-1252 but not in Latin-1, so the filter has to follow the
        // former.
        QTest::newRow("code page letters untouched") << "Truffaut € œ"
                                                     << "Truffaut € œ" << QByteArray("Truffaut \x80 \x9C");
    }

    void theBoxesShowWhatTheCodePageStores()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QByteArray, stored);
        // The director stays empty here and is filled below by the row's own text; without it the
        // save would be refused.
        typeCard(QStringLiteral("Titolo"), QString());
        box("txtRegista")->setFocus();
        // The same text enters by three routes: inserted at the cursor, pasted, and set by code.
        // Each box must show the filtered form whichever way it came.
        box("txtRegista")->insert(typed); // as typed through the input method
        QCOMPARE(box("txtRegista")->text(), shown);
        QApplication::clipboard()->setText(typed);
        box("txtNote")->setFocus();
        box("txtNote")->paste();
        QCOMPARE(box("txtNote")->text(), shown);
        box("txtCast")->setText(typed); // set by a partner window
        QCOMPARE(box("txtCast")->text(), shown);
        click("cmdSalva");
        const QByteArray bytes = fileBytes(archive());
        QCOMPARE(fieldAt(bytes, 121), stored);
        QCOMPARE(fieldAt(bytes, 2059), stored);
        QCOMPARE(fieldAt(bytes, 295), stored);
        // Qt writes a question mark for a character that the target code page lacks, so finding
        // one would mean that something slipped past the boxes.
        QVERIFY(!bytes.contains('?'));
    }

    void tabNeverLandsOnTheFocusButton()
    {
        box("txtNote")->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), box("txtNote"));
        QWidget* focusButton = form_->findChild<QWidget*>(QStringLiteral("btnFocus"));
        QVERIFY(focusButton);
        // 80 presses are four times the 20 text boxes, which leaves room for the buttons in
        // between. Each press goes to whichever widget has the focus by then.
        for (int i = 0; i < 80; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QVERIFY(QApplication::focusWidget() != focusButton);
        }
        // The save still moves the focus out of the box being edited.
        typeCard(QStringLiteral("Titolo"), QStringLiteral("Regista"));
        click("cmdSalva");
        // The button can still receive the focus from code, even though Tab passes it by.
        QCOMPARE(QApplication::focusWidget(), focusButton);
    }

    void boxesTurnYellowWithTheFocusAndBackWithout()
    {
        QLineEdit* b = box("txtGenere");
        // The colours are read from a rendering of the box. This point is 6 pixels in from the
        // right edge, clear of the border and of any text, which starts at the left; the next
        // helper reads the outermost column, the border itself.
        auto fillAt = [b] { return b->grab().toImage().pixelColor(b->width() - 6, b->height() / 2); };
        auto strokeAt = [b] { return b->grab().toImage().pixelColor(0, b->height() / 2); };
        box("txtTitolo")->setFocus();
        // Waits for the focus to settle first, as the colour would otherwise be sampled in the
        // wrong state.
        QTRY_VERIFY(!b->hasFocus());
        QCOMPARE(fillAt(), QColor(0xF0, 0xF8, 0xFF)); // alice blue
        QCOMPARE(strokeAt(), QColor(0x87, 0xCE, 0xEB)); // sky blue
        b->setFocus();
        QTRY_VERIFY(b->hasFocus());
        QCOMPARE(fillAt(), QColor(0xFF, 0xFF, 0x00));
        QCOMPARE(strokeAt(), QColor(0x87, 0xCE, 0xEB));
        box("txtTitolo")->setFocus();
        QTRY_VERIFY(!b->hasFocus());
        QCOMPARE(fillAt(), QColor(0xF0, 0xF8, 0xFF));
    }

    void enterWalksTheCycleAndNeverSaves()
    {
        // The required fields are filled in, so if Enter did trigger a save it would succeed, and
        // the checks at the end would see its message and its file.
        typeCard(QStringLiteral("Titolo"), QStringLiteral("Regista"));
        const QStringList cycle = dvd::dvdCardDescriptor().enterCycle;
        QCOMPARE(cycle.size(), 20);
        box("txtTitolo")->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), box("txtTitolo"));
        for (int i = 1; i <= cycle.size(); ++i) {
            // Odd steps use the main Return key and even ones the keypad's Enter, so both are
            // covered.
            QTest::keyClick(QApplication::focusWidget(), i % 2 ? Qt::Key_Return : Qt::Key_Enter);
            // After step i the focus must be on entry i, and the modulo closes the circle: at i =
            // 20 the index is 20 % 20 = 0, the title again.
            QCOMPARE(QApplication::focusWidget()->objectName(), cycle[i % cycle.size()]);
        }
        QCOMPARE(QApplication::focusWidget(), box("txtTitolo")); // wrapped from txtNote
        QCOMPARE(messages->count(), 0);
        QVERIFY(!QFile::exists(archive()));
    }

    void boxesTakeAtMostTheirCapacity()
    {
        const storage::RecordLayout& layout = storage::dvdCardLayout();
        // The first 20 fields of the layout are text boxes; the attachments come later and are
        // labels. A box that accepted more than its field's capacity would let the user type text
        // the record cannot hold.
        for (int i = 0; i < 20; ++i) {
            const QLineEdit* b = form_->box(layout.name(i));
            QVERIFY2(b, qPrintable(layout.name(i)));
            QCOMPARE(b->maxLength(), layout.capacity(i));
        }
        box("txtTitolo")->setFocus();
        // 130 keys are sent and the box keeps 120, the capacity of the title field.
        QTest::keyClicks(box("txtTitolo"), QString(130, QLatin1Char('a')));
        QCOMPARE(box("txtTitolo")->text().size(), 120);
    }

    void statusLineShowsHintsAndEmptiesOnTheBackground()
    {
        {
            // A form that has never been shown already carries the ready text.
            const TfrmDVD fresh;
            QCOMPARE(fresh.statusText()->text(), QStringLiteral("Pronto per archiviare una nuova scheda..."));
        }
        QLabel* info = form_->statusText();
        // The window arriving under a still pointer changes nothing...
        QWidget* sheet = form_->control(QStringLiteral("shpSfondo"));
        // The events are built from the real pointer position, so for the form the pointer has not
        // moved between the window's arrival and the first mouse move.
        const QPoint still = QCursor::pos();
        const QPointF local = sheet->mapFromGlobal(QPointF(still));
        QEnterEvent arrival(local, local, QPointF(still));
        QApplication::sendEvent(sheet, &arrival);
        QMouseEvent atTheSameSpot(QEvent::MouseMove, local, QPointF(still), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(sheet, &atTheSameSpot);
        QCOMPARE(info->text(), QStringLiteral("Pronto per archiviare una nuova scheda..."));
        // ...until the pointer really moves.
        QMouseEvent moved(QEvent::MouseMove, local + QPointF(4, 4), QPointF(still + QPoint(4, 4)), Qt::NoButton,
                          Qt::NoButton, Qt::NoModifier);
        // 4 pixels away from the first spot in both directions: a real movement over the
        // background, which empties the line.
        QApplication::sendEvent(sheet, &moved);
        QCOMPARE(info->text(), QString());
        for (const editor::CommandHint& h : dvd::dvdCardDescriptor().hints) {
            QWidget* w = form_->control(h.control);
            QVERIFY2(w, qPrintable(h.control));
            QEvent enter(QEvent::Enter);
            QApplication::sendEvent(w, &enter);
            QCOMPARE(info->text(), h.hint);
            // Going back to the background must clear the hint each time, so a hint from the
            // previous control cannot satisfy the next check.
            QEvent back(QEvent::Enter);
            QApplication::sendEvent(form_->control(QStringLiteral("shpSfondo")), &back);
            QCOMPARE(info->text(), QString());
        }
        QCOMPARE(form_->statusLine()->hintOf(form_->button(QStringLiteral("impRegista"))),
                 QStringLiteral("Importa i dati dall'archivio dei registi."));
    }

    // Nothing is cut off or overlapping at the smallest supported screen, and
    // the panel sits centred. LUMIVO_SHOT_DIR keeps a picture of the window.
    void layoutFitsAndNothingOverlaps()
    {
        form_->showMaximized();
        // Gives the window the whole screen area, so the checks below measure the layout at the
        // size of the screen the test runs on.
        form_->setGeometry(form_->screen()->geometry()); // also where no window manager maximises
        QTest::qWait(100);
        QWidget* panel = form_->container();
        QCOMPARE(panel->size(), QSize(996, 692));
        const QRect panelRect(QPoint(0, 0), panel->size());
        QList<QWidget*> parts;
        for (QWidget* w : panel->findChildren<QWidget*>()) {
            // Hidden widgets take no visible room, and the focus button is left out of the layout
            // rules.
            if (!w->isVisibleTo(form_) || w->objectName() == QLatin1String("btnFocus"))
                continue;
            const QRect r(w->mapTo(panel, QPoint(0, 0)), w->size());
            QVERIFY2(panelRect.contains(r), qPrintable(w->objectName()));
            // Being inside the panel is not enough: a widget reaching beyond its own parent is
            // clipped there, even if the panel has room for it.
            QVERIFY2(QRect(QPoint(0, 0), w->parentWidget()->size()).contains(w->geometry()),
                     qPrintable(w->objectName()));
            // Only boxes, picture buttons and labels are compared with each other. Containers
            // necessarily overlap what they hold, and panInfo is left out as well.
            if (qobject_cast<QLineEdit*>(w) || qobject_cast<ui::PictureButton*>(w)
                || (qobject_cast<QLabel*>(w) && w->objectName() != QLatin1String("panInfo")))
                parts.append(w);
        }
        for (int i = 0; i < parts.size(); ++i)
            for (int j = i + 1; j < parts.size(); ++j) {
                // Both rectangles are mapped to the panel, because widgets with different parents
                // have positions that cannot be compared directly. Starting j at i + 1 looks at
                // each pair once and never at a widget against itself.
                const QRect a(parts[i]->mapTo(panel, QPoint(0, 0)), parts[i]->size());
                const QRect b(parts[j]->mapTo(panel, QPoint(0, 0)), parts[j]->size());
                QVERIFY2(!a.intersects(b),
                         qPrintable(parts[i]->objectName() + QLatin1String(" / ") + parts[j]->objectName()));
            }

        // Without this variable the test ends here. The picture is an extra for people to look at,
        // and nothing is checked after this point.
        const QByteArray shots = qgetenv("LUMIVO_SHOT_DIR");
        if (!shots.isEmpty()) {
            box("txtTitolo")->setText(QStringLiteral("La grande bellezza"));
            box("txtRegista")->setText(QStringLiteral("Paolo Sorrentino"));
            box("txtNote")->setFocus();
            QTest::qWait(200);
            const QSize screen = form_->screen()->size();
            if (qEnvironmentVariableIsSet("LUMIVO_SHOT_WAIT"))
                QTest::qWait(3000); // time for a screen capture from outside
            // The screen size is part of the name, so runs on different screens do not overwrite
            // each other; 1024 x 768, for instance, gives dvd_1024x768.png.
            form_->grab().save(QString::fromLocal8Bit(shots)
                               + QStringLiteral("/dvd_%1x%2.png").arg(screen.width()).arg(screen.height()));
        }
    }
};

// Supplies main() with a QApplication, which the widgets need. The moc output is included below
// because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TestDvdEditor)
#include "test_dvd_editor.moc"
