// The actor and director card editors driven through their real widgets: the
// empty card on every showing, the required fields, the sex box, saving,
// duplicating, the photo buttons and the filmography checks.
#include "people/PersonEditors.h"
#include "storage/ArchiveMessages.h"
#include "storage/CardLayouts.h"
#include "storage/PhotoStore.h"
#include "storage/ProgramFolder.h"
#include "storage/RecordFile.h"
#include "support/Bytes.h"
#include "support/WindowTest.h"
#include "ui/PictureButton.h"
#include "ui/PictureFrame.h"
#include "ui/StatusLine.h"

#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

using people::PersonEditor;

namespace {

using Archive = testing::Twin;
using testing::archiveFile;
using testing::fileBytes;
using testing::makeEditor;
using testing::photoFile;

// Both archives share this one layout, so every offset, capacity and record size below holds for
// actors and directors alike.
const storage::RecordLayout& layout() { return storage::personCardLayout(); }

// Card n of a fixture: every one of the 26 text fields filled with its name and
// the card number, attachments only where asked.
storage::Record fixtureCard(int n, bool withAttachments = false)
{
    // Indexes 0 to 25 are the text fields. The text made here is checked again by number: card 2
    // gets "txtNote 2" in its notes, which shows that the right card came up after browsing.
    storage::Record card(layout());
    for (int i = 0; i < 26; ++i)
        card.setAt(i, layout().name(i) + QStringLiteral(" %1").arg(n));
    // This has to follow the loop, which would otherwise leave "txtSesso 3" in a field meant for
    // one letter. Odd cards become F and even ones M, so card 3 is F.
    card.setValue("txtSesso", n % 2 ? "F" : "M");
    // The attachment names lie after the first 26 fields, so the loop above doesn't reach them and
    // they stay as a new Record leaves them unless asked for.
    if (withAttachments) {
        card.setValue("lblFile01", "contratto.pdf");
        card.setValue("lblDesc01", "Contratto");
    }
    return card;
}

// The last argument is a card number, not a flag: writeArchive(archive, 7, 3) gives attachments to
// card 3 alone. Cards count from 1, so the default 0 matches none.
void writeArchive(Archive archive, int cards, int withAttachments = 0)
{
    testing::writeCards(archiveFile(archive), layout(), cards,
                        [=](storage::Record& card, int n) { card = fixtureCard(n, n == withAttachments); });
}

// Positions count from 1, as on screen. With records of 5793 bytes, card 3 starts at byte 2 * 5793
// = 11586. A position past the end of the file gives an empty array, because mid() doesn't fail
// there.
QByteArray recordBytes(Archive archive, int position)
{
    return fileBytes(archiveFile(archive)).mid((position - 1) * layout().recordSize(), layout().recordSize());
}

// Only the meaningful bytes of a record: each field's length byte and its text.
QByteArray textBytes(const QByteArray& record)
{
    // Bytes between the end of a field's text and the next field's offset are left out, so two
    // records compare equal when their texts do, whatever fills the rest.
    QByteArray out;
    for (int i = 0; i < layout().fieldCount(); ++i) {
        const int at = layout().offset(i);
        // The byte is read as unsigned because a plain char may be signed, and a length of 200
        // would then come out as -56.
        const int length = quint8(record.at(at));
        // The length byte is copied along with the text so that the field borders still count:
        // "ab" followed by "c" must not equal "a" followed by "bc".
        out += record.mid(at, 1 + length);
    }
    return out;
}

QImage solidPicture(QColor colour, QSize size = QSize(120, 160))
{
    // A new QImage has undefined pixels, so it is filled before use. The format has no alpha
    // channel, which a JPEG couldn't keep.
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// A JPEG of one colour: near enough to tell red from green from the blank picture.
bool isMostly(const QImage& image, QColor colour)
{
    // A null image has no pixel to read, so it counts as the wrong colour and the calling check
    // fails.
    if (image.isNull())
        return false;
    // One pixel in the centre is enough for a picture of a single colour. JPEG is lossy, so each
    // channel may be off by up to 23: for Qt::red, a red value of 232 still passes and 231
    // doesn't.
    const QColor c = image.pixelColor(image.width() / 2, image.height() / 2);
    return qAbs(c.red() - colour.red()) < 24 && qAbs(c.green() - colour.green()) < 24
           && qAbs(c.blue() - colour.blue()) < 24;
}

} // namespace

// The tests share the base class's temporary folder dir, the recorded messages and the scripted
// answers in files. Each test first writes the archive and photos it needs, then builds the editor
// and shows it, and finally compares both the widgets and the bytes on disk. They count on finding
// no cards left behind by an earlier row.
class TestPersonEditors : public testing::WindowTest {
    Q_OBJECT

public:
    TestPersonEditors() : WindowTest(Messages | FileDialogs) {}

private:
    // The column name must stay "archive", because QFETCH(Archive, archive) looks the value up by
    // that name.
    static void archives() { testing::twinRows("archive"); }

    // A missing box ends the whole run through qFatal. QVERIFY can't be used here, since on
    // failure it returns without a value, and this function has to return a pointer.
    static QLineEdit* box(PersonEditor& ed, const char* name)
    {
        QLineEdit* b = ed.findChild<QLineEdit*>(QLatin1String(name));
        if (!b)
            qFatal("no text box %s", name);
        return b;
    }
    static void click(PersonEditor& ed, const char* name)
    {
        ui::PictureButton* b = ed.findChild<ui::PictureButton*>(QLatin1String(name));
        if (!b)
            qFatal("no button %s", name);
        // The press and release go through the widget's own event handling, so this also covers
        // the button's reaction to a real mouse, which calling a slot directly would bypass.
        QTest::mouseClick(b, Qt::LeftButton);
    }
    // The label is empty while the card on screen isn't stored, so comparing with QString() is the
    // test for "no card number yet". An empty and a null QString compare equal.
    static QString position(PersonEditor& ed) { return ed.findChild<QLabel*>("lblPosizione")->text(); }
    static QImage photo(PersonEditor& ed) { return ed.findChild<ui::PictureFrame*>("imgFoto")->image(); }
    // The editor carries its own blank picture in imgBianco, and tests compare photo() with it
    // exactly instead of going by colour.
    static QImage blank(PersonEditor& ed) { return ed.findChild<ui::PictureFrame*>("imgBianco")->image(); }

    // When the QVERIFY fails it leaves only this helper: the test is marked as failed, but the
    // caller's next lines still run.
    void show(PersonEditor& ed)
    {
        ed.show();
        QVERIFY(QTest::qWaitForWindowExposed(&ed));
    }
    // These are the four fields that saving insists on, as requiredFieldsInOrder shows. The text
    // is set directly and not typed, so the sex is given in upper case here.
    void fillRequired(PersonEditor& ed)
    {
        box(ed, "txtNome")->setText("Anna Magnani");
        box(ed, "txtSesso")->setText("F");
        box(ed, "txtCittadinanza")->setText("Italiana");
        box(ed, "txtEstremi")->setText("Roma città aperta");
    }
    // The bytes a JPEG of this editor's blank picture has on disk.
    QByteArray blankJpeg(PersonEditor& ed)
    {
        // The picture goes through writePhoto, so the reference is encoded by the storage code and
        // can be compared byte for byte with a saved photo. It has a file name of its own in the
        // test folder, apart from the card photos, and is overwritten on each call.
        const QString path = dir->filePath("blank_reference.jpg");
        if (!storage::writePhoto(path, blank(ed)))
            return {};
        return fileBytes(path);
    }

private slots:
    void twinsDifferOnlyInTheirTexts_data() { archives(); }
    void twinsDifferOnlyInTheirTexts()
    {
        QFETCH(Archive, archive);
        auto ed = makeEditor(archive);
        const bool actors = archive == Archive::Actors;
        QCOMPARE(ed->windowTitle(), actors ? " Lumivo - Archivio Attori" : " Lumivo - Archivio Registi");
        QCOMPARE(ed->objectName(), actors ? "TfrmAnagrafica" : "TfrmRegisti");
        QCOMPARE(ed->findChild<QLabel*>("lblCampo006")->text(), actors ? "Doppiatori:" : "Assistenti:");
        QCOMPARE(ed->findChild<QLabel*>("lblCampo001")->text(), "Nome d'arte:");
        QCOMPARE(ed->findChild<QLabel*>("lblCampo007")->text(), "Altre attività:");
        QVERIFY(ed->findChild<QWidget*>("icoIntestazione"));

        auto* film = ed->findChild<ui::PictureButton*>("btnFilmografia");
        // The pointer is checked before its geometry and hint are read below, so a missing button
        // fails the test instead of crashing it.
        QVERIFY(film);
        QCOMPARE(ed->statusLine()->hintOf(film),
                 actors ? "Gestisci la filmografia dell'attore." : "Gestisci la filmografia del regista.");
        // The filmography button closes the notes row on its right.
        QLineEdit* note = box(*ed, "txtNote");
        // Geometry is relative to each widget's parent, so this comparison has a meaning only
        // while the button and the notes box share one.
        QVERIFY(film->geometry().left() > note->geometry().right());
        // The rectangle is the notes row stretched to 10000 pixels, wide enough that only the
        // vertical position decides whether the button meets it.
        QVERIFY(film->geometry().intersects(QRect(0, note->geometry().top(), 10000, note->height())));

        // Every box holds at most its field's capacity.
        for (int i = 0; i < 26; ++i)
            QCOMPARE(box(*ed, layout().name(i).toLatin1())->maxLength(), layout().capacity(i));
    }

    void everyShowingStartsOnAnEmptyCard_data() { archives(); }
    void everyShowingStartsOnAnEmptyCard()
    {
        QFETCH(Archive, archive);
        // Card 2 gets attachments and, below, a photo, so that every kind of content is on screen
        // before the window is hidden and has to be gone afterwards.
        writeArchive(archive, 3, 2);
        QVERIFY(storage::writePhoto(photoFile(archive, 2), solidPicture(Qt::red)));
        auto ed = makeEditor(archive);
        show(*ed);
        // focusWidget() is the child that last received the focus within this window, so the check
        // doesn't need the window to be the active one.
        QCOMPARE(ed->focusWidget(), box(*ed, "txtNome"));

        // The editor opens on an empty card, so card 2 is reached by going to the first card and
        // then one forward.
        click(*ed, "cmdPrimo");
        click(*ed, "cmdAvanti");
        QCOMPARE(position(*ed), "2");
        QCOMPARE(box(*ed, "txtNote")->text(), "txtNote 2");
        QCOMPARE(ed->findChild<QLabel*>("lblFile01")->text(), "contratto.pdf");
        QVERIFY(isMostly(photo(*ed), Qt::red));
        // The focus is moved away from the name box on purpose. Otherwise the later focus check
        // would pass even if showing the window again did nothing.
        box(*ed, "txtTel")->setFocus();

        // The same editor object is hidden and shown again, so it is the showing that must clear
        // the card, not the construction.
        ed->hide();
        show(*ed);
        QCOMPARE(position(*ed), QString());
        for (int i = 0; i < 26; ++i)
            QCOMPARE(box(*ed, layout().name(i).toLatin1())->text(), QString());
        for (const char* hidden : {"lblFile01", "lblFile02", "lblFile03", "lblDesc01", "lblDesc02", "lblDesc03"})
            QCOMPARE(ed->findChild<QLabel*>(hidden)->text(), QString());
        QCOMPARE(photo(*ed), blank(*ed));
        QCOMPARE(ed->focusWidget(), box(*ed, "txtNome"));
        QCOMPARE(messages->count(), 0);
        // Three records before and three after: hiding the window with a card open and showing it
        // again added nothing to the archive.
        QCOMPARE(fileBytes(archiveFile(archive)).size(), 3 * layout().recordSize());
    }

    // The rows fix the order of the checks: name, sex, citizenship, masterpiece. Only the first
    // missing field is reported, so "name only", which lacks three fields, must warn about the
    // sex. The masterpiece warning has the same words for both archives, while the other three
    // name the actor or the director.
    void requiredFieldsInOrder_data()
    {
        QTest::addColumn<Archive>("archive");
        QTest::addColumn<QStringList>("filled"); // box=text pairs
        QTest::addColumn<QString>("focus");
        QTest::addColumn<QString>("warning");

        const QString nameA = "Attenzione: per salvare la scheda è necessario indicare il nome d'arte dell'attore.";
        const QString nameR = "Attenzione: per salvare la scheda è necessario indicare il nome d'arte del regista.";
        const QString sexA = "Attenzione: per salvare la scheda è necessario indicare il sesso dell'attore (M o F).";
        const QString sexR = "Attenzione: per salvare la scheda è necessario indicare il sesso del regista (M o F).";
        const QString citA = "Attenzione: per salvare la scheda è necessario indicare la cittadinanza dell'attore.";
        const QString citR = "Attenzione: per salvare la scheda è necessario indicare la cittadinanza del regista.";
        const QString film = "Attenzione: per salvare la scheda è necessario indicare il titolo del film capolavoro.";

        const QStringList nothing;
        // Everything is filled here, but the name holds three blanks. It must be refused like an
        // empty one, so the check has to look at the trimmed text.
        const QStringList blanksName = {"txtNome=   ", "txtSesso=M", "txtCittadinanza=Italiana", "txtEstremi=Amarcord"};
        const QStringList nameOnly = {"txtNome=Federico Fellini"};
        // The film is given and only the citizenship is missing, so the warning can't come from a
        // later check.
        const QStringList noCitizenship = {"txtNome=Fellini", "txtSesso=M", "txtEstremi=Amarcord"};
        const QStringList noFilm = {"txtNome=Fellini", "txtSesso=M", "txtCittadinanza=Italiana"};

        QTest::newRow("attori: empty card") << Archive::Actors << nothing << "txtNome" << nameA;
        QTest::newRow("attori: blanks only in the name") << Archive::Actors << blanksName << "txtNome" << nameA;
        QTest::newRow("attori: name only") << Archive::Actors << nameOnly << "txtSesso" << sexA;
        QTest::newRow("attori: no citizenship") << Archive::Actors << noCitizenship << "txtCittadinanza" << citA;
        QTest::newRow("attori: no masterpiece") << Archive::Actors << noFilm << "txtEstremi" << film;
        QTest::newRow("registi: blanks only in the name") << Archive::Directors << blanksName << "txtNome" << nameR;
        QTest::newRow("registi: name only") << Archive::Directors << nameOnly << "txtSesso" << sexR;
        QTest::newRow("registi: no citizenship") << Archive::Directors << noCitizenship << "txtCittadinanza" << citR;
        QTest::newRow("registi: no masterpiece") << Archive::Directors << noFilm << "txtEstremi" << film;
    }
    void requiredFieldsInOrder()
    {
        QFETCH(Archive, archive);
        QFETCH(QStringList, filled);
        QFETCH(QString, focus);
        QFETCH(QString, warning);
        auto ed = makeEditor(archive);
        show(*ed);
        for (const QString& pair : filled) {
            // The pair is split at its first equals sign and blanks are kept: "txtNome=   " has it
            // at index 7, giving the box "txtNome" and a text of three blanks.
            const qsizetype eq = pair.indexOf('=');
            box(*ed, pair.left(eq).toLatin1())->setText(pair.mid(eq + 1));
        }
        // Starting from the notes box means that the focus has to be moved by the refused save
        // itself, also when the missing field is the name, where the focus was at first.
        box(*ed, "txtNote")->setFocus();
        click(*ed, "cmdSalva");

        QCOMPARE(messages->count(), 1);
        QCOMPARE(messages->lastKind(), ui::MessageKind::Warning);
        QCOMPARE(messages->lastText(), warning);
        QCOMPARE(ed->focusWidget()->objectName(), focus);
        // A refused save must leave no trace: no number on screen, no bytes in the archive, and no
        // photo for card 1, the number a first save would have given.
        QCOMPARE(position(*ed), QString());
        QCOMPARE(fileBytes(archiveFile(archive)).size(), 0);
        QVERIFY(!QFile::exists(photoFile(archive, 1)));
    }

    void sexBoxKeepsOneUpperCaseLetter_data() { archives(); }
    void sexBoxKeepsOneUpperCaseLetter()
    {
        QFETCH(Archive, archive);
        auto ed = makeEditor(archive);
        show(*ed);
        QLineEdit* sex = box(*ed, "txtSesso");
        QVERIFY(sex->alignment() & Qt::AlignHCenter);
        sex->setFocus();
        QTest::keyClicks(sex, "f");
        QCOMPARE(sex->text(), "F");
        // The box is full after one letter, so a second key is refused and doesn't replace the
        // first.
        QTest::keyClicks(sex, "m");
        QCOMPARE(sex->text(), "F");

        // The box must be emptied first. With the F still in it, the blank would be turned away
        // for lack of room and the check would prove nothing about blanks.
        sex->clear();
        QTest::keyClicks(sex, " ");
        QCOMPARE(sex->text(), QString());
        // Only the ASCII letters change case.
        QTest::sendKeyEvent(QTest::Press, sex, Qt::Key_Egrave, QStringLiteral("è"), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, sex, Qt::Key_Egrave, QStringLiteral("è"), Qt::NoModifier);
        // The accented letter is neither raised to upper case nor refused, so typing isn't limited
        // to M and F. The box was empty before because the blank had been rejected.
        QCOMPARE(sex->text(), "è");
    }

    void saveAppendsThenOverwrites_data() { archives(); }
    void saveAppendsThenOverwrites()
    {
        QFETCH(Archive, archive);
        writeArchive(archive, 7);
        // This copy of the seven cards is compared after both saves, to prove that neither touched
        // a record other than card 8.
        const QByteArray before = fileBytes(archiveFile(archive));
        const QString chosen = dir->filePath("ritratto.jpg");
        // The size differs from the usual 120 by 160, so that a photo scaled on its way to disk
        // would be noticed.
        QVERIFY(solidPicture(Qt::green, QSize(200, 300)).save(chosen, "JPEG"));

        auto ed = makeEditor(archive);
        show(*ed);
        fillRequired(*ed);
        // The F set by fillRequired is replaced by a typed small f, so the saved value has passed
        // through the conversion made while typing.
        box(*ed, "txtSesso")->clear();
        QTest::keyClicks(box(*ed, "txtSesso"), "f");
        // The blanks around the name must be gone from the stored record, where "Anna Magnani" is
        // expected.
        box(*ed, "txtNome")->setText("  Anna Magnani  ");
        // The answer has to be queued before the click, because the file dialog is asked for while
        // the click is being handled.
        files->answerNext(chosen);
        click(*ed, "btnCaricaFoto");
        QCOMPARE(files->asked().size(), 1);
        QCOMPARE(files->asked().first().title, "Selezionare un file di immagine in formato Jpeg o Bitmap.");

        click(*ed, "cmdSalva");
        QCOMPARE(messages->lastText(), "La scheda corrente è stata inserita in archivio.");
        QCOMPARE(messages->lastKind(), ui::MessageKind::Information);
        QCOMPARE(position(*ed), "8");
        QByteArray after = fileBytes(archiveFile(archive));
        QCOMPARE(after.size(), 8 * layout().recordSize());
        // The first seven records are the same bytes as before, so the save added card 8 at the
        // end and rewrote none of the others with different content.
        QCOMPARE(after.left(before.size()), before);
        storage::Record card8 = storage::Record::decode(layout(), recordBytes(archive, 8));
        QCOMPARE(card8.value("txtNome"), "Anna Magnani");
        QCOMPARE(card8.value("txtSesso"), "F");
        QCOMPARE(card8.value("txtEstremi"), "Roma città aperta");
        QCOMPARE(card8.value("txtNote"), QString());
        const std::optional<QImage> stored = storage::readPhoto(photoFile(archive, 8));
        // readPhoto returns an optional, which must be checked before it is dereferenced below.
        QVERIFY(stored);
        QCOMPARE(stored->size(), QSize(200, 300)); // the picture's own size, not the frame's
        QVERIFY(isMostly(*stored, Qt::green));

        // The card now has number 8, so this second save must overwrite it: the file stays at
        // eight records and the message speaks of changes, not of a new card.
        box(*ed, "txtNote")->setText("Premio alla carriera");
        click(*ed, "cmdSalva");
        QCOMPARE(messages->lastText(), "Le modifiche apportate alla scheda corrente sono state salvate in archivio.");
        QCOMPARE(position(*ed), "8");
        after = fileBytes(archiveFile(archive));
        QCOMPARE(after.size(), 8 * layout().recordSize());
        QCOMPARE(after.left(before.size()), before);
        card8 = storage::Record::decode(layout(), recordBytes(archive, 8));
        QCOMPARE(card8.value("txtNote"), "Premio alla carriera");
        // One message for each save, which also means that loading the photo raised none.
        QCOMPARE(messages->count(), 2);
    }

    void duplicateSavesANewCard_data() { archives(); }
    void duplicateSavesANewCard()
    {
        QFETCH(Archive, archive);
        // Card 3 is given attachments and a photo because these are what a duplicate must drop;
        // without them the empty checks below would show nothing.
        writeArchive(archive, 7, 3);
        QVERIFY(storage::writePhoto(photoFile(archive, 3), solidPicture(Qt::red)));
        const QByteArray card3Before = recordBytes(archive, 3);
        const QByteArray photo3Before = fileBytes(photoFile(archive, 3));

        auto ed = makeEditor(archive);
        show(*ed);
        // The card on screen is still the empty one, so there is no stored card to duplicate and
        // only the warning may appear.
        click(*ed, "cmdDuplica");
        QCOMPARE(messages->lastText(),
                 "Attenzione: la duplicazione di una scheda può avvenire soltanto dopo che questa è stata inserita "
                 "in archivio.");
        messages->clear();

        click(*ed, "cmdPrimo");
        click(*ed, "cmdAvanti");
        click(*ed, "cmdAvanti");
        QCOMPARE(position(*ed), "3");
        QVERIFY(isMostly(photo(*ed), Qt::red));
        click(*ed, "cmdDuplica");
        QCOMPARE(messages->lastKind(), ui::MessageKind::Information);
        QCOMPARE(messages->lastText(), "E' ora possibile apportare le proprie modifiche alla scheda corrente.\n\r\n\r"
                                       "Al termine premere Salva per inserire la scheda in archivio.");
        // The number is cleared although the texts stay. This is what makes the next save append
        // card 8 and not overwrite card 3.
        QCOMPARE(position(*ed), QString());
        QCOMPARE(photo(*ed), blank(*ed));
        QCOMPARE(ed->findChild<QLabel*>("lblFile01")->text(), QString());
        QCOMPARE(ed->focusWidget(), box(*ed, "txtNome"));

        click(*ed, "cmdSalva");
        QCOMPARE(messages->lastText(), "La scheda corrente è stata inserita in archivio.");
        QCOMPARE(position(*ed), "8");
        const storage::Record copy = storage::Record::decode(layout(), recordBytes(archive, 8));
        const storage::Record original = storage::Record::decode(layout(), card3Before);
        // This confirms that the bytes taken earlier really are card 3, so the loop below compares
        // filled fields and not two empty records.
        QCOMPARE(original.value("txtNome"), "txtNome 3");
        for (int i = 0; i < 26; ++i)
            QCOMPARE(copy.at(i), original.at(i));
        // Fields 26 to 31 are the three attachment files and their descriptions, which aren't
        // carried over to the copy.
        for (int i = 26; i < 32; ++i)
            QCOMPARE(copy.at(i), QString());
        // The copy gets a photo file of its own holding the blank picture, while card 3 keeps both
        // its record and its photo byte for byte.
        QCOMPARE(fileBytes(photoFile(archive, 8)), blankJpeg(*ed));
        QCOMPARE(recordBytes(archive, 3), card3Before);
        QCOMPARE(fileBytes(photoFile(archive, 3)), photo3Before);
    }

    void filmographyNeedsAStoredCardWithAName_data() { archives(); }
    void filmographyNeedsAStoredCardWithAName()
    {
        QFETCH(Archive, archive);
        const bool actors = archive == Archive::Actors;
        writeArchive(archive, 5);
        auto ed = makeEditor(archive);
        // The scripted dialogs have to exist before the click that opens the filmography window,
        // since nobody is there to close a real one.
        testing::ScriptedDialogs windows;
        show(*ed);

        box(*ed, "txtNome")->setText("Sophia Loren");
        box(*ed, "txtTel")->setFocus();
        click(*ed, "btnFilmografia");
        QCOMPARE(messages->lastKind(), ui::MessageKind::Warning);
        QCOMPARE(messages->lastText(),
                 actors ? "Attenzione: la gestione della filmografia può avvenire soltanto dopo che la scheda "
                          "dell'attore è stata salvata in archivio."
                        : "Attenzione: la gestione della filmografia può avvenire soltanto dopo che la scheda "
                          "del regista è stata salvata in archivio.");
        // The focus stays where it was: no box on screen can satisfy this check, only saving can.
        // The missing name further down does move the focus, to the name box.
        QCOMPARE(ed->focusWidget(), box(*ed, "txtTel"));

        click(*ed, "cmdUltimo");
        QCOMPARE(position(*ed), "5");
        box(*ed, "txtNome")->setText("   ");
        box(*ed, "txtTel")->setFocus();
        click(*ed, "btnFilmografia");
        QCOMPARE(messages->lastText(),
                 actors ? "Attenzione: per accedere alla gestione della filmografia è necessario indicare il nome "
                          "d'arte dell'attore."
                        : "Attenzione: per accedere alla gestione della filmografia è necessario indicare il nome "
                          "d'arte del regista.");
        QCOMPARE(ed->focusWidget(), box(*ed, "txtNome"));
        QCOMPARE(messages->count(), 2);
        // Both refusals came before the filmography window was created, so none has been recorded.
        QCOMPARE(windows.shown().size(), 0);

        // With both checks passed, the window of the card's number opens, titled
        // after the name on screen.
        box(*ed, "txtNome")->setText(" Vittorio De Sica ");
        QString title;
        // The handler is queued before the click and runs while the window is open, the only time
        // its label can be read. It writes to title by reference, which is fine because the click
        // happens within this function.
        windows.next([&](QDialog& film) {
            title = film.findChild<QLabel*>("lblTitolo")->text();
            return int(QDialog::Rejected);
        });
        click(*ed, "btnFilmografia");
        QCOMPARE(messages->count(), 2);
        QCOMPARE(windows.shown(), QStringList {actors ? "TfrmFilmografiaAttori" : "TfrmFilmografiaRegisti"});
        QCOMPARE(title, "Filmografia di Vittorio De Sica");
        // The file carries the card's number, 5, and exists although the window was closed with
        // Rejected, so it doesn't depend on the window being accepted.
        QVERIFY(QFile::exists(storage::programPath(actors ? "Filmografia_Attore_5.pro" : "Filmografia_Regista_5.pro")));
    }

    void removedPhotoIsSavedAsTheBlankPicture_data() { archives(); }
    void removedPhotoIsSavedAsTheBlankPicture()
    {
        QFETCH(Archive, archive);
        writeArchive(archive, 3);
        QVERIFY(storage::writePhoto(photoFile(archive, 2), solidPicture(Qt::red)));
        // The photo's bytes are kept because the blank picture on screen doesn't tell whether the
        // file behind it has changed.
        const QByteArray stored = fileBytes(photoFile(archive, 2));
        auto ed = makeEditor(archive);
        show(*ed);
        click(*ed, "cmdPrimo");
        click(*ed, "cmdAvanti");
        QVERIFY(isMostly(photo(*ed), Qt::red));

        // Removing and browsing away leaves the file alone...
        click(*ed, "btnCancFoto");
        QCOMPARE(photo(*ed), blank(*ed));
        // Going to card 3 and back makes the editor show card 2 afresh, so the red photo seen
        // afterwards must come from the file.
        click(*ed, "cmdAvanti");
        click(*ed, "cmdIndietro");
        QCOMPARE(fileBytes(photoFile(archive, 2)), stored);
        QVERIFY(isMostly(photo(*ed), Qt::red));

        // ...removing and saving replaces it with the blank picture.
        click(*ed, "btnCancFoto");
        click(*ed, "cmdSalva");
        QCOMPARE(messages->lastText(), "Le modifiche apportate alla scheda corrente sono state salvate in archivio.");
        // Removing a photo doesn't leave the card without a file: the file is still there and
        // holds the encoded blank picture.
        QCOMPARE(fileBytes(photoFile(archive, 2)), blankJpeg(*ed));
    }

    void loadedPhotoIsLostWhenBrowsingAway_data() { archives(); }
    void loadedPhotoIsLostWhenBrowsingAway()
    {
        QFETCH(Archive, archive);
        writeArchive(archive, 3);
        QVERIFY(storage::writePhoto(photoFile(archive, 2), solidPicture(Qt::red)));
        const QByteArray stored = fileBytes(photoFile(archive, 2));
        const QString chosen = dir->filePath("nuova.bmp");
        // The chosen picture is a bitmap here, the other format that the dialog's title offers;
        // saveAppendsThenOverwrites uses a JPEG.
        QVERIFY(solidPicture(Qt::green).save(chosen, "BMP"));

        auto ed = makeEditor(archive);
        show(*ed);
        // Card 2 is reached from the other end this time: last card, then one back.
        click(*ed, "cmdUltimo");
        click(*ed, "cmdIndietro");
        QCOMPARE(position(*ed), "2");
        files->answerNext(chosen);
        click(*ed, "btnCaricaFoto");
        QVERIFY(isMostly(photo(*ed), Qt::green));

        click(*ed, "cmdAvanti"); // card 3 has no photo file: the blank picture
        QCOMPARE(position(*ed), "3");
        QCOMPARE(photo(*ed), blank(*ed));
        // The green picture existed only on screen. Without a save, card 2's file must still hold
        // the same bytes, and coming back shows red again.
        QCOMPARE(fileBytes(photoFile(archive, 2)), stored);
        click(*ed, "cmdIndietro");
        QVERIFY(isMostly(photo(*ed), Qt::red));
        QCOMPARE(messages->count(), 0);
    }

    void bothArchivesWriteTheSameRecordInTheirOwnFiles()
    {
        const QString chosen = dir->filePath("ritratto.jpg");
        QVERIFY(solidPicture(Qt::red).save(chosen, "JPEG"));
        // Both editors are alive at once over the same program folder, so a file name shared by
        // mistake would show up in the checks below.
        auto actors = makeEditor(Archive::Actors);
        auto directors = makeEditor(Archive::Directors);
        for (PersonEditor* ed : {actors.get(), directors.get()}) {
            show(*ed);
            for (int i = 0; i < 26; ++i)
                box(*ed, layout().name(i).toLatin1())->setText(" " + layout().name(i) + " à ");
            // The loop has also written to the sex box, so a proper letter is put back before
            // saving, because the sex is a required field.
            box(*ed, "txtSesso")->setText("M");
            // Only the actor gets a photo. The two photo files must then differ, which would
            // reveal one archive writing over the other's.
            if (ed == actors.get()) {
                files->answerNext(chosen);
                click(*ed, "btnCaricaFoto");
            }
            click(*ed, "cmdSalva");
            // Each archive numbers its own cards, so both editors arrive at card 1.
            QCOMPARE(position(*ed), "1");
        }
        QCOMPARE(messages->count(), 2);

        const QByteArray actor = recordBytes(Archive::Actors, 1);
        const QByteArray director = recordBytes(Archive::Directors, 1);
        // The size is written out as a number, so a change in the layout that would move every
        // record in existing files fails here.
        QCOMPARE(actor.size(), 5793);
        QCOMPARE(textBytes(actor), textBytes(director));
        // The text was set with a blank at each end. The stored value has lost both, while the
        // accented letter has survived encoding and decoding.
        QCOMPARE(storage::Record::decode(layout(), actor).value("txtIndirizzo"), "txtIndirizzo à");

        // Card 1 of each archive has its own photo in the shared folder.
        QCOMPARE(photoFile(Archive::Actors, 1), storage::programPath("Anagrafica/Scheda_Attore_1.jpg"));
        QCOMPARE(photoFile(Archive::Directors, 1), storage::programPath("Anagrafica/Scheda_Regista_1.jpg"));
        QVERIFY(isMostly(*storage::readPhoto(photoFile(Archive::Actors, 1)), Qt::red));
        QCOMPARE(fileBytes(photoFile(Archive::Directors, 1)), blankJpeg(*directors));
    }

    void enterFollowsTheRecordOrder_data() { archives(); }
    void enterFollowsTheRecordOrder()
    {
        QFETCH(Archive, archive);
        auto ed = makeEditor(archive);
        show(*ed);
        QLineEdit* note = box(*ed, "txtNote");
        // The test starts in the notes box to show that Enter there wraps round to the name; the
        // loop then walks the full circle from the name.
        note->setFocus();
        QTest::keyClick(note, Qt::Key_Return);
        QCOMPARE(ed->focusWidget(), box(*ed, "txtNome"));

        for (int i = 1; i <= 26; ++i) {
            // The key goes to whichever box has the focus, so each step depends on the one before.
            // The remainder turns step 26 into index 0, which is the step back to the start.
            QTest::keyClick(ed->focusWidget(), Qt::Key_Return);
            QCOMPARE(ed->focusWidget()->objectName(), layout().name(i % 26));
        }
        QCOMPARE(messages->count(), 0); // Enter never saves
        // The file doesn't even exist, so opening the editor and moving through the boxes hasn't
        // created it.
        QVERIFY(!QFile::exists(archiveFile(archive)));
    }
};

QTEST_MAIN(TestPersonEditors)
#include "test_person_editors.moc"
