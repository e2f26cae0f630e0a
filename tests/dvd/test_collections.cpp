// The two collection windows driven through their real widgets: typing and
// pasting into the name box, clicking the command pictures, the scripted
// message boxes, the files in the program folder and the hand-over.
#include "dvd/ApriDVD.h"
#include "dvd/CreaDVD.h"
#include "dvd/DVD.h"
#include "storage/ProgramFolder.h"
#include "support/Links.h"
#include "support/NamedPipe.h"
#include "support/RawNames.h"
#include "support/WindowTest.h"
#include "ui/PictureButton.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>

using ui::MessageKind;

namespace {

// True when a file of this name can be made in a scratch folder here.
bool fileSystemTakes(const QString& name)
{
    // The folder is declared before the file, so the file is destroyed and closed first, and the
    // folder can then be removed with its contents. An invalid scratch folder gives false, the
    // same answer as a refused name.
    QTemporaryDir scratch;
    QFile file(scratch.filePath(name));
    return scratch.isValid() && file.open(QIODevice::WriteOnly | QIODevice::NewOnly);
}

// The expected texts are compared whole, so a changed accent, apostrophe or line break in a
// window's message fails the tests that use it. Line breaks inside them are the pair \r\n, not a
// lone \n.
const QString msgNomeVuoto = QStringLiteral(
    "Attenzione: per creare il nuovo archivio è necessario indicare il nome della nuova collezione di DVD.");
const QString msgNomeEsistente = QStringLiteral(
    "Attenzione: una collezione di DVD con il nome indicato già esiste.\r\n\r\nInserire un nome diverso oppure, se si "
    "desidera aprire la collezione di DVD già creata, premere il pulsante Apri collezione esistente.");
const QString msgCreata = QStringLiteral(
    "Il file di archivio relativo alla nuova collezione di DVD è stato creato con successo.\r\n\r\nE' ora possibile "
    "visualizzarlo nell'elenco delle collezioni esistenti.");
const QString msgElencoVuoto = QStringLiteral("Attenzione: l'elenco non contiene nessuna collezione di DVD.");
const QString msgSelezionaApri = QStringLiteral(
    "Attenzione: selezionare la collezione di DVD dall'elenco prima di premere il pulsante Apri archivio.");
const QString msgSelezionaElimina = QStringLiteral(
    "Attenzione: selezionare dall'elenco la collezione di DVD da eliminare prima di premere il pulsante del cestino.");
const QString msgConferma = QStringLiteral(
    "Si sta per eliminare la collezione di DVD selezionata. Si ricorda che il file eliminato non potrà essere "
    "recuperato.\r\n\r\nSi conferma l'eliminazione dell'archivio?");
const QString msgEliminata = QStringLiteral("La collezione di DVD è stata eliminata con successo.");

// Types text key by key as a keyboard would, accented letters included.
void typeText(QWidget* box, const QString& text)
{
    // The text of the event carries the character. The key code is only a match for ASCII: 'a' is
    // sent as Key_A with text "a", while 'ç' is sent as Key_unknown with text "ç". No Shift is
    // sent for capitals, so the text alone tells 'A' from 'a'.
    for (QChar c : text) {
        const Qt::Key key = c.unicode() < 128 ? Qt::Key(c.toUpper().unicode()) : Qt::Key_unknown;
        QTest::sendKeyEvent(QTest::Press, box, key, QString(c), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, box, key, QString(c), Qt::NoModifier);
    }
}

// The list becomes one data row per character in refusedCharacterEntersByNoWay_data. The vertical
// bar is absent on purpose of the rule tested further down, where the box has to accept it.
const QString refusedCharacters = QStringLiteral("\"*/:<>?\\\u00B0\u00C7\u00D1\u00E7\u00F1");

} // namespace

// The program folder (dir) and the recorded message boxes (messages) come from the base class.
// Each test gets new windows from init, so no text, selection or message count carries over from
// one test to the next.
class TestCollections : public testing::WindowTest {
    Q_OBJECT

public:
    TestCollections() : WindowTest(Messages) {}

private:
    // These pointers are owned here without a parent: init makes the four widgets and cleanup
    // deletes them. They are valid only between the two calls.
    QWidget* hub_ = nullptr;
    TfrmDVD* editor_ = nullptr;
    TfrmCreaDVD* crea_ = nullptr;
    TfrmApriDVD* apri_ = nullptr;

    // Controls are reached by object name, since the windows offer no accessor used here. Renaming
    // one makes findChild return null, and the callers below use the result without checking it.
    QLineEdit* txtFile() const { return crea_->findChild<QLineEdit*>("txtFile"); }
    QListWidget* lstFiles() const { return apri_->findChild<QListWidget*>("lstFiles"); }
    QString lblCreati() const { return apri_->findChild<QLabel*>("lblCreati")->text(); }
    static void click(QWidget* form, const char* name)
    {
        // A missing button fails with its name as the message. The check returns from this helper
        // only, so the calling test still runs its next lines and may report further failures.
        auto* button = form->findChild<ui::PictureButton*>(name);
        QVERIFY2(button, name);
        QTest::mouseClick(button, Qt::LeftButton);
    }
    QStringList items() const
    {
        QStringList out;
        for (int i = 0; i < lstFiles()->count(); ++i)
            out << lstFiles()->item(i)->text();
        return out;
    }
    void write(const QString& relative, const QByteArray& bytes)
    {
        // Opening for writing replaces earlier content, and the destructor closes the file when
        // the helper returns, so the windows see the complete bytes. The parent folder must exist
        // already, which is why callers use mkpath first for names with a subfolder.
        QFile f(dir->filePath(relative));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray read(const QString& relative) const
    {
        QFile f(dir->filePath(relative));
        // The marker keeps an absent file apart from an empty one: a new collection has to read as
        // zero bytes, and a plain empty result for a failed open would let that check pass with no
        // file there.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    // A new QDir is built for each call, so the listing reflects the disk at that moment. The
    // Files filter leaves out a folder even when its name ends in .dvd.
    QStringList dvdFiles() const { return QDir(dir->path()).entryList({"*.dvd"}, QDir::Files, QDir::Name); }

    // The hub hands over to a window: the window is shown, the hub hidden.
    void showFromHub(QWidget* window)
    {
        // The tests call this again on a hidden window to check what a new showing resets. Waiting
        // for exposure matters because the key and mouse events that follow are meant for a window
        // already on screen.
        window->show();
        hub_->hide();
        QVERIFY(QTest::qWaitForWindowExposed(window));
    }
    void selectItem(const QString& text)
    {
        // The count is checked before first() is called, so a text that is not listed fails here
        // instead of reading from an empty result. The caller goes on afterwards with whatever row
        // was current.
        const auto found = lstFiles()->findItems(text, Qt::MatchExactly);
        QCOMPARE(found.size(), 1);
        lstFiles()->setCurrentItem(found.first());
    }

private slots:
    void init()
    {
        // QtTest calls this before each test function and each data row. The base part runs first
        // so that the folder and the message recorder are in place before any window is built.
        WindowTest::init();
        // A bare widget is enough for the hub, because the tests look only at whether it is
        // visible.
        hub_ = new QWidget;
        hub_->setObjectName("TfrmAvvio");
        editor_ = new TfrmDVD;
        crea_ = new TfrmCreaDVD;
        apri_ = new TfrmApriDVD;
        // Both collection windows return to the same hub, but only the list window is given the
        // editor, since creating a collection goes back to the hub without opening it.
        crea_->setHandOver(hub_);
        apri_->setHandOver(hub_);
        apri_->setEditor(editor_);
    }
    void cleanup()
    {
        // The two windows that were handed the hub and the editor are deleted before those
        // widgets, so neither outlives a pointer it was given. The base cleanup comes last, once
        // no window is left to use the folder.
        delete crea_;
        delete apri_;
        delete editor_;
        delete hub_;
        WindowTest::cleanup();
    }

    // ---- creating a collection ----

    void nameIsTrimmedAndTheEmptyFileCreated()
    {
        showFromHub(crea_);
        // The focus is checked before any key is sent, because keyClicks addresses the box
        // directly and would succeed without it.
        QVERIFY(txtFile()->hasFocus());
        QTest::keyClicks(txtFile(), "  Film d'autore  ");
        click(crea_, "btnApplica");

        // The two blanks at each end are dropped, while the inner blank and the apostrophe stay: "
        // Film d'autore  " gives "Film d'autore.dvd".
        QCOMPARE(dvdFiles(), QStringList({"Film d'autore.dvd"}));
        QCOMPARE(read("Film d'autore.dvd"), QByteArray());
        QCOMPARE(messages->count(), 1);
        QCOMPARE(messages->lastKind(), MessageKind::Information);
        QCOMPARE(messages->lastText(), msgCreata);
        QCOMPARE(crea_->findChild<QLabel*>("lblFile")->text(), dir->filePath("Film d'autore.dvd"));
        QVERIFY(!crea_->isVisible());
        QVERIFY(hub_->isVisible());

        // Shown again, the window starts over with an empty box.
        showFromHub(crea_);
        QCOMPARE(txtFile()->text(), QString());

        // The new collection is then listed, and counted.
        crea_->hide();
        showFromHub(apri_);
        QCOMPARE(items(), QStringList({"Film d'autore.dvd"}));
        QCOMPARE(lblCreati(), QStringLiteral("Sono state create 1 collezioni di DVD."));
    }

    void blankNameIsRefused()
    {
        showFromHub(crea_);
        QTest::keyClicks(txtFile(), "   ");
        click(crea_, "btnApplica");
        QCOMPARE(messages->count(), 1);
        QCOMPARE(messages->lastKind(), MessageKind::Warning);
        QCOMPARE(messages->lastText(), msgNomeVuoto);
        QVERIFY(dvdFiles().isEmpty());
        // This looks wider than dvdFiles, which skips hidden entries. If a blank name were trimmed
        // to nothing and still used, the file would be ".dvd", hidden on Unix and seen only by
        // this listing.
        QVERIFY(QDir(dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
        QVERIFY(crea_->isVisible());
        QVERIFY(txtFile()->hasFocus());
        QCOMPARE(crea_->findChild<QLabel*>("lblFile")->text(), QString());
    }

    void refusedCharacterEntersByNoWay_data()
    {
        QTest::addColumn<QChar>("c");
        // The row name is the code in four hexadecimal digits, so the quotation mark becomes
        // "U+0022" and 'ç' becomes "U+00e7". A failure can then be read in plain ASCII output.
        for (QChar c : refusedCharacters)
            QTest::newRow(qPrintable(QStringLiteral("U+%1").arg(c.unicode(), 4, 16, QLatin1Char('0')))) << c;
    }
    void refusedCharacterEntersByNoWay()
    {
        QFETCH(QChar, c);
        showFromHub(crea_);
        QLineEdit* box = txtFile();

        // Typed: the key is discarded, even over a selection.
        typeText(box, QStringLiteral("a") + c + QStringLiteral("b"));
        QCOMPARE(box->text(), QStringLiteral("ab"));
        // A refused key must not first delete the selected text, as an ordinary key would. If the
        // filter acted after the replacement, "ab" would be lost here.
        box->selectAll();
        typeText(box, QString(c));
        QCOMPARE(box->text(), QStringLiteral("ab"));
        // Moves the cursor to the end and drops the selection. Without it the paste below would
        // replace the selected "ab" and give "xy" instead of "abxy".
        box->end(false);

        // Pasted, by the paste key and by the context-menu action.
        QApplication::clipboard()->setText(QStringLiteral("x") + c + c + QStringLiteral("y"));
        QTest::keySequence(box, QKeySequence::Paste);
        QCOMPARE(box->text(), QStringLiteral("abxy"));
        box->paste();
        QCOMPARE(box->text(), QStringLiteral("abxyxy"));
        // The cursor has to follow the filtered text: "ab" plus twice "xy" is 6 characters.
        // Counting the discarded characters of a paste would place it too far or leave it short of
        // the end.
        QCOMPARE(box->cursorPosition(), 6);

        // Dropped.
        QMimeData mime;
        // The brackets occur nowhere else in the box, so finding "[]" proves that the drop arrived
        // and that the character between them was removed. The test uses contains because the
        // place of insertion depends on the drop point.
        mime.setText(QStringLiteral("[") + c + QStringLiteral("]"));
        const QPoint at = box->rect().center();
        // The enter event goes first, as in a real drag. Both events are sent synchronously, so
        // the mime data can live on the stack.
        QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(box, &enter);
        QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(box, &drop);
        QVERIFY2(box->text().contains(QStringLiteral("[]")), qPrintable(box->text()));

        // Set by the program: still filtered.
        box->setText(QStringLiteral("p") + c + QStringLiteral("q"));
        QCOMPARE(box->text(), QStringLiteral("pq"));
        QVERIFY(!box->text().contains(c));
    }

    void verticalBarAndOtherCharactersAreAccepted()
    {
        showFromHub(crea_);
        QApplication::clipboard()->setText(QStringLiteral("Anni | Ottanta, città! #2 (copia)"));
        txtFile()->paste();
        QCOMPARE(txtFile()->text(), QStringLiteral("Anni | Ottanta, città! #2 (copia)"));
        click(crea_, "btnApplica");
        // The box lets the bar through; whether the file may bear it is the
        // file system's to say (Windows' refuses it), and a refusal is told
        // with the system's own words and lists nothing.
        if (fileSystemTakes(QStringLiteral("a|b"))) {
            QCOMPARE(messages->lastText(), msgCreata);
            QCOMPARE(dvdFiles(), QStringList({QStringLiteral("Anni | Ottanta, città! #2 (copia).dvd")}));
        } else {
            QCOMPARE(messages->lastKind(), MessageKind::Error);
            QVERIFY(!messages->lastText().isEmpty());
            QCOMPARE(dvdFiles(), QStringList());
        }
    }

    void nameIsAtMost250Characters()
    {
        showFromHub(crea_);
        QCOMPARE(txtFile()->maxLength(), 250);
        QApplication::clipboard()->setText(QString(300, QLatin1Char('x')));
        txtFile()->paste();
        // The 300 pasted characters are cut to the first 250 that fit; the paste as a whole is not
        // refused.
        QCOMPARE(txtFile()->text().size(), 250);
    }

    void aNameWhosePhotoNamesWouldNotFitIsRefused_data()
    {
        // name + "_Foto_" + ten digits + ".jpg" must fit in 255 bytes: 235 bytes of name.
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("235 ASCII") << QString(235, QLatin1Char('a')) << true;
        QTest::newRow("236 ASCII") << QString(236, QLatin1Char('a')) << false;
        // 250 characters is the most the box accepts, so this name passes the box uncut and has to
        // be stopped by the byte check when the button is pressed.
        QTest::newRow("250 ASCII") << QString(250, QLatin1Char('a')) << false;
        // The limit counts bytes, not letters. 'è' takes two bytes in UTF-8, so 117 letters make
        // 234 bytes and fit, while 118 make 236 and do not, although 235 ASCII letters are
        // accepted.
        QTest::newRow("117 two-byte letters, 234 bytes") << QString(117, QChar(0x00E8)) << true;
        QTest::newRow("118 two-byte letters, 236 bytes") << QString(118, QChar(0x00E8)) << false;
    }
    void aNameWhosePhotoNamesWouldNotFitIsRefused()
    {
        QFETCH(QString, name);
        QFETCH(bool, accepted);
        showFromHub(crea_);
        txtFile()->setText(name);
        click(crea_, "btnApplica");
        QCOMPARE(messages->count(), 1);
        if (accepted) {
            QCOMPARE(messages->lastText(), msgCreata);
            QCOMPARE(dvdFiles(), QStringList({name + ".dvd"}));
            // The longest photo name of that collection can really be written.
            QDir(dir->path()).mkpath("Collezione_DVD");
            // For the 235-byte name this is 235 + 6 + 10 + 4 = 255 bytes, the exact limit. A
            // failed open is reported by write itself.
            write("Collezione_DVD/" + name + "_Foto_9999999999.jpg", "x");
            QCOMPARE(read("Collezione_DVD/" + name + "_Foto_9999999999.jpg"), QByteArray("x"));
        } else {
            QCOMPARE(messages->lastKind(), MessageKind::Warning);
            QCOMPARE(messages->lastText(),
                     QStringLiteral("Attenzione: il nome indicato è troppo lungo per i file delle foto della "
                                    "collezione.\r\n\r\nIndicare un nome più breve per la nuova collezione di DVD."));
            QVERIFY(dvdFiles().isEmpty());
            QVERIFY(crea_->isVisible());
            // The refused name stays in the box, so the user can shorten it instead of typing it
            // again.
            QCOMPARE(txtFile()->text(), name);
        }
    }

    void existingNameWarnsAndLeavesTheFileUntouched()
    {
        write("Esistente.dvd", QByteArray(3816, 'k'));
        showFromHub(crea_);
        // The trailing blank shows that the comparison with existing files uses the trimmed name.
        // The box itself keeps the blank, as checked below.
        QTest::keyClicks(txtFile(), "Esistente ");
        click(crea_, "btnApplica");
        QCOMPARE(messages->count(), 1);
        QCOMPARE(messages->lastKind(), MessageKind::Warning);
        QCOMPARE(messages->lastText(), msgNomeEsistente);
        QCOMPARE(read("Esistente.dvd"), QByteArray(3816, 'k'));
        QVERIFY(crea_->isVisible());
        QCOMPARE(txtFile()->text(), QStringLiteral("Esistente "));
        QVERIFY(!hub_->isVisible());
    }

    void creationFailureShowsTheSystemErrorAndStays()
    {
        // Something that is not a file stands where the collection should go.
        QVERIFY(QDir(dir->path()).mkdir("Bloccata.dvd"));
        showFromHub(crea_);
        QTest::keyClicks(txtFile(), "Bloccata");
        click(crea_, "btnApplica");
        QCOMPARE(messages->count(), 1);
        QCOMPARE(messages->lastKind(), MessageKind::Error);
        QVERIFY(!messages->lastText().isEmpty());
        QVERIFY(messages->lastText() != msgCreata);
        QVERIFY(crea_->isVisible());
        QVERIFY(!hub_->isVisible());

        crea_->hide();
        showFromHub(apri_);
        // The folder still bears the .dvd ending, yet it must not show up as a collection.
        QVERIFY(items().isEmpty());
    }

    void cancelAndTitleBarReturnToTheHub()
    {
        showFromHub(crea_);
        QTest::keyClicks(txtFile(), "Mai creata");
        click(crea_, "btnAnnulla");
        QVERIFY(!crea_->isVisible());
        QVERIFY(hub_->isVisible());

        showFromHub(crea_);
        crea_->close(); // the title bar
        QVERIFY(!crea_->isVisible());
        QVERIFY(hub_->isVisible());
        QVERIFY(dvdFiles().isEmpty());
        // Leaving with "Mai creata" already typed asks for no confirmation and creates nothing.
        QCOMPARE(messages->count(), 0);
    }

    // ---- listing, opening, deleting ----

    void emptyFolderGivesAnEmptyListAndBothCommandsWarn()
    {
        showFromHub(apri_);
        QCOMPARE(lstFiles()->count(), 0);
        QCOMPARE(lblCreati(), QStringLiteral("Sono state create 0 collezioni di DVD."));
        QCOMPARE(apri_->findChild<QLabel*>("lblFile")->text(), storage::programFolder());
        click(apri_, "btnApri");
        click(apri_, "btnElimina");
        QCOMPARE(messages->count(), 2);
        // Both commands test for an empty list before they test for a missing selection; otherwise
        // the two selection messages would appear here.
        for (const ui::MessageRequest& r : messages->asked()) {
            QCOMPARE(r.kind, MessageKind::Warning);
            QCOMPARE(r.text, msgElencoVuoto);
        }
        QVERIFY(apri_->isVisible());
    }

    void listIsSortedCountedAndInCourier()
    {
        for (const char* name : {"beta.dvd", "Alfa.dvd", "gamma.dvd", "Delta.dvd"})
            write(name, "");
        // Neither entry may be counted: one has another extension, and the other lies in a
        // subfolder, which the listing does not enter.
        write("note.txt", "");
        QDir(dir->path()).mkpath("sotto");
        write("sotto/interna.dvd", "");

        showFromHub(apri_);
        // The order ignores case. A plain comparison by character code would put "Delta.dvd"
        // before "beta.dvd".
        QCOMPARE(items(), QStringList({"Alfa.dvd", "beta.dvd", "Delta.dvd", "gamma.dvd"}));
        QCOMPARE(lblCreati(), QStringLiteral("Sono state create 4 collezioni di DVD."));
        const QListWidgetItem* item = lstFiles()->item(0);
        QCOMPARE(item->font().family(), QStringLiteral("Courier New"));
        QCOMPARE(item->font().pointSize(), 14);
        QCOMPARE(item->foreground().color(), QColor(Qt::black));

        // Each showing reads the folder again.
        apri_->hide();
        QFile::remove(dir->filePath("beta.dvd"));
        showFromHub(apri_);
        QCOMPARE(items(), QStringList({"Alfa.dvd", "Delta.dvd", "gamma.dvd"}));
        QCOMPARE(lblCreati(), QStringLiteral("Sono state create 3 collezioni di DVD."));
    }

    // Only regular files are collections: a dangling link (opening it would
    // create its target) and a pipe are not listed; a link to a file is.
    void onlyFilesAndLinksToFilesAreListed()
    {
        for (const char* name : {"beta.dvd", "Alfa.dvd"})
            write(name, "");
        // Nothing in this test creates the target, so the link points nowhere. The next link
        // points to a regular file and is listed as an entry of its own beside "Alfa.dvd".
        MAKE_LINK(dir->filePath("altrove/manca.dvd"), dir->filePath("Rotto.dvd"));
        MAKE_LINK(dir->filePath("Alfa.dvd"), dir->filePath("Collegata.dvd"));
        MAKE_NAMED_PIPE(dir->filePath("Tubo.dvd"));
        showFromHub(apri_);
        QCOMPARE(items(), QStringList({"Alfa.dvd", "beta.dvd", "Collegata.dvd"}));
    }

    void theListOpensWithItsFirstRowSelected()
    {
        // Beta is written first, so that Alfa in the first row comes from sorting and not from the
        // order of creation.
        write("Beta.dvd", "");
        write("Alfa.dvd", "");
        showFromHub(apri_);
        // Current row and selection are separate states in Qt; a row can be current without being
        // selected, so both are checked.
        QCOMPARE(lstFiles()->currentRow(), 0);
        QCOMPARE(lstFiles()->selectedItems().size(), 1);
        QCOMPARE(lstFiles()->selectedItems().first()->text(), QStringLiteral("Alfa.dvd"));
        click(apri_, "btnApri"); // what is drawn selected is what opens
        QCOMPARE(messages->count(), 0);
        QCOMPARE(editor_->findChild<QLabel*>("lblNome")->text(), QStringLiteral("Alfa"));
    }

    void aCollectionGoneSinceListingIsNotCreatedByOpening()
    {
        write("Alfa.dvd", "");
        showFromHub(apri_);
        QVERIFY(QFile::remove(dir->filePath("Alfa.dvd")));
        // The row still says "Alfa.dvd", but on disk the name is now a link without a target. The
        // window therefore has to look at the file again when the button is clicked, and not rely
        // on what it listed.
        MAKE_LINK(dir->filePath("altrove/manca.dvd"), dir->filePath("Alfa.dvd"));
        click(apri_, "btnApri");
        QCOMPARE(messages->count(), 1);
        QCOMPARE(messages->lastKind(), MessageKind::Warning);
        QVERIFY(apri_->isVisible());
        QVERIFY(!editor_->isVisible());
        QVERIFY(items().isEmpty()); // read again
        QVERIFY(!QFile::exists(dir->filePath("altrove/manca.dvd")));
    }

    // A collection from an old disc whose name is Latin-1 bytes: listed with
    // the characters it can show, and neither opened (which would make a new
    // file under the shown name) nor deleted.
    void aCollectionWhoseNameNoTextCanHoldIsListedButNotOpened()
    {
        SKIP_UNLESS_RAW_NAMES();
        write("Alfa.dvd", "");
        // The byte e8 is 'è' in Latin-1, but followed by a dot it is not valid UTF-8. The name
        // therefore cannot be turned into text and back without change.
        const QByteArray raw = "Poliziesco_\xe8.dvd";
        QVERIFY(testsupport::makeFileUnderRawName(dir->path(), raw));
        showFromHub(apri_);
        QCOMPARE(items(), QStringList({"Alfa.dvd", "Poliziesco_è.dvd"}));
        QCOMPARE(apri_->findChild<QLabel*>("lblCreati")->text(),
                 QStringLiteral("Sono state create 2 collezioni di DVD."));
        const QString refusal = QStringLiteral(
            "Attenzione: il nome del file Poliziesco_è.dvd contiene caratteri che il sistema non riconosce, perciò "
            "Lumivo non può aprire né eliminare la collezione. Rinominare il file nella cartella del programma e "
            "riprovare.");
        for (const char* button : {"btnApri", "btnElimina"}) {
            selectItem(QStringLiteral("Poliziesco_è.dvd"));
            click(apri_, button);
            QCOMPARE(messages->lastKind(), MessageKind::Warning);
            QCOMPARE(messages->lastText(), refusal);
        }
        // Two messages for two clicks: the delete command refuses straight away, without asking
        // for confirmation first.
        QCOMPARE(messages->count(), 2);
        QVERIFY(!editor_->isVisible());
        // The shown name would encode 'è' as two bytes and so means a different file. Its absence
        // proves that opening created nothing, and the next check that the original file was not
        // deleted.
        QVERIFY(!QFile::exists(dir->filePath(QStringLiteral("Poliziesco_è.dvd"))));
        QVERIFY(testsupport::rawNameExists(dir->path(), raw));
    }

    void withoutSelectionEachCommandSaysWhatToSelect()
    {
        write("Alfa.dvd", "");
        showFromHub(apri_);
        // Showing the window selects the first row, so the selection has to be removed to reach
        // this state.
        lstFiles()->clearSelection();
        QVERIFY(lstFiles()->selectedItems().isEmpty());
        click(apri_, "btnApri");
        click(apri_, "btnElimina");
        QCOMPARE(messages->count(), 2);
        QCOMPARE(messages->asked()[0].text, msgSelezionaApri);
        QCOMPARE(messages->asked()[1].text, msgSelezionaElimina);
        QCOMPARE(messages->asked()[1].kind, MessageKind::Warning);
        QVERIFY(apri_->isVisible());
        QVERIFY(!editor_->isVisible());
        QVERIFY(QFile::exists(dir->filePath("Alfa.dvd")));
    }

    void deletionAsksAndRemovesOnlyTheCollectionFile()
    {
        write("Alfa.dvd", QByteArray(3816, 'a'));
        write("Beta.dvd", "");
        QDir(dir->path()).mkpath("Collezione_DVD");
        write("Collezione_DVD/Alfa_Foto_1.jpg", "jpeg");
        showFromHub(apri_);

        selectItem("Alfa.dvd");
        // The scripted No is for the first confirmation. The second deletion below sets no answer
        // and is taken as Yes.
        messages->answerNext(ui::Answer::No);
        click(apri_, "btnElimina");
        QCOMPARE(messages->count(), 1);
        QCOMPARE(messages->lastKind(), MessageKind::Confirmation);
        QCOMPARE(messages->lastText(), msgConferma);
        QCOMPARE(messages->asked().last().defaultAnswer, ui::Answer::No); // Enter does not delete
        QCOMPARE(read("Alfa.dvd"), QByteArray(3816, 'a'));
        QCOMPARE(items(), QStringList({"Alfa.dvd", "Beta.dvd"}));

        // Clearing restarts the count, so the 2 below stands for the confirmation and the success
        // message of the second attempt alone.
        messages->clear();
        selectItem("Alfa.dvd");
        click(apri_, "btnElimina"); // Yes
        QCOMPARE(messages->count(), 2);
        QCOMPARE(messages->asked()[0].kind, MessageKind::Confirmation);
        QCOMPARE(messages->asked()[1].kind, MessageKind::Information);
        QCOMPARE(messages->asked()[1].text, msgEliminata);
        QVERIFY(!QFile::exists(dir->filePath("Alfa.dvd")));
        // Deleting a collection leaves its photos in Collezione_DVD, even though their names begin
        // with the collection's name.
        QCOMPARE(read("Collezione_DVD/Alfa_Foto_1.jpg"), QByteArray("jpeg"));
        QCOMPARE(items(), QStringList({"Beta.dvd"}));
        QCOMPARE(lblCreati(), QStringLiteral("Sono state create 1 collezioni di DVD."));
        QCOMPARE(apri_->findChild<QLabel*>("lblFile")->text(), QString());
        QCOMPARE(apri_->findChild<QLabel*>("lblMemory")->text(), QStringLiteral("avvio"));
        QVERIFY(apri_->isVisible());

        // Closed after a deletion, the list goes back to the hub.
        click(apri_, "btnAnnulla");
        QVERIFY(hub_->isVisible());
        QVERIFY(!editor_->isVisible());
    }

    void openingHandsPathAndNameToTheEditor()
    {
        write("Film d'autore.dvd", "");
        write("Altri.dvd", "");
        showFromHub(apri_);
        QCOMPARE(apri_->findChild<QLabel*>("lblMemory")->text(), QStringLiteral("avvio"));
        selectItem("Film d'autore.dvd");
        click(apri_, "btnApri");

        QCOMPARE(messages->count(), 0);
        QVERIFY(!apri_->isVisible());
        // Opening is the one way out of the list that shows the editor and keeps the hub hidden;
        // cancelling and closing lead back to the hub.
        QVERIFY(editor_->isVisible());
        QVERIFY(!hub_->isVisible());
        auto* editorFile = editor_->findChild<QLabel*>("lblFile");
        auto* editorName = editor_->findChild<QLabel*>("lblNome");
        QVERIFY(editorFile && editorName);
        // The editor receives two values: the full path with its extension, and the bare name
        // without ".dvd".
        QCOMPARE(editorFile->text(), dir->filePath("Film d'autore.dvd"));
        QCOMPARE(editorName->text(), QStringLiteral("Film d'autore"));

        // Shown again from the hub, the list starts over with the caller word "avvio".
        editor_->hide();
        showFromHub(apri_);
        QCOMPARE(apri_->findChild<QLabel*>("lblMemory")->text(), QStringLiteral("avvio"));
        apri_->close(); // the title bar
        // An earlier opening must leave no trace: closing the list now has to lead to the hub, not
        // to the editor again.
        QVERIFY(hub_->isVisible());
        QVERIFY(!editor_->isVisible());
    }

    void cancelReturnsToTheHub()
    {
        write("Alfa.dvd", "");
        showFromHub(apri_);
        selectItem("Alfa.dvd");
        click(apri_, "btnAnnulla");
        QVERIFY(!apri_->isVisible());
        QVERIFY(hub_->isVisible());
        QVERIFY(!editor_->isVisible());
        // Selecting a row has no effect by itself; only the command button opens it.
        QCOMPARE(messages->count(), 0);
    }
};

// The Q_OBJECT class is defined in this source file and not in a header, so the moc output has to
// be included after it.
QTEST_MAIN(TestCollections)
#include "test_collections.moc"
