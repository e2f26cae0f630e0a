// The attachment window driven through its real widgets and the seams: the
// three slots, the copy into the shared folder made at once, a different file
// of the same name kept beside the first and the same bytes reused, opening,
// clearing, applying and cancelling; stored names that would reach outside the
// folder or name no file, an opener that does not start, names the card cannot
// hold, descriptions held to what the card stores, and copies that fail or are
// stopped without harming the files already in the folder.
#include "output/AllegaCartella.h"
#include "storage/AttachmentStore.h"
#include "storage/ProgramFolder.h"
#include "support/Bytes.h"
#include "support/FileSizeLimit.h"
#include "support/Links.h"
#include "support/RawNames.h"
#include "support/WindowTest.h"
#include "ui/PictureButton.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <memory>

using storage::AttachmentSlots;
using Script = std::function<int(QDialog&)>;

namespace {

// Builds the whole notice text, with the new name in place of %1. The tests compare it character
// for character, so a change to the wording in the window has to be made here as well.
QString copiedAs(const QString& name)
{
    return QStringLiteral("Nella cartella esiste già un file diverso con lo stesso nome: il documento è stato "
                          "copiato come «%1».")
        .arg(name);
}

using testing::fileBytes;

// Opening for writing empties a file that already exists, and the parent folder must be there
// beforehand. A short write counts as failure, because the number of bytes written is compared
// with the size asked for.
bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Pads a slot number to the two digits used in the widgets' object names: 3 becomes "03", so
// "btnApri" + n2(3) finds "btnApri03".
QString n2(int slot) { return QString::number(slot).rightJustified(2, QLatin1Char('0')); }

// Widgets are found by object name, anywhere below the dialog, so those names are part of what the
// tests hold the window to.
QLineEdit* fileBox(QDialog& d, int slot) { return d.findChild<QLineEdit*>("txtFile" + n2(slot)); }
QLineEdit* descBox(QDialog& d, int slot) { return d.findChild<QLineEdit*>("txtDesc" + n2(slot)); }
// A missing button aborts the run with qFatal: QVERIFY leaves by a plain return, which a function
// that returns a value cannot use.
QPushButton* pushButton(QDialog& d, const QString& name)
{
    auto* b = d.findChild<QPushButton*>(name);
    if (!b)
        qFatal("no button %s", qPrintable(name));
    return b;
}
// Sends a real mouse click, so the button's own enabled state and signals take part, which calling
// the handler directly would bypass.
void click(QDialog& d, const QString& name) { QTest::mouseClick(pushButton(d, name), Qt::LeftButton); }
void clickClear(QDialog& d, int slot)
{
    auto* b = d.findChild<ui::PictureButton*>("imgCancella" + n2(slot));
    if (!b)
        qFatal("no clear image %d", slot);
    QTest::mouseClick(b, Qt::LeftButton);
}
// Clicks the button that applies and closes, then hands back the dialog's result, which is the int
// a Script has to return. It therefore belongs in the last statement of a script; cancel() works
// the same way.
int apply(QDialog& d)
{
    click(d, "btnApplica");
    return d.result();
}
int cancel(QDialog& d)
{
    click(d, "btnAnnulla");
    return d.result();
}

// Both arrays come by value and are moved in, so callers can pass brace lists. Without the second
// argument the three descriptions are empty strings.
AttachmentSlots cardSlots(std::array<QString, 3> files, std::array<QString, 3> descriptions = {})
{
    AttachmentSlots s;
    s.files = std::move(files);
    s.descriptions = std::move(descriptions);
    return s;
}

} // namespace

// Each test queues the answers for the file dialog or the opener first, then runs the window with
// a script that plays the user, and finally checks the returned slots, the messages and the real
// files on disk.
class TestAttachments : public testing::WindowTest {
    Q_OBJECT

public:
    // The flags name the seams these tests rely on: the messages, the file dialog, the modal
    // windows and the system's opener. The tests reach them through messages, files, dialogs and
    // opener.
    TestAttachments() : WindowTest(Messages | FileDialogs | Dialogs | Opener) {}

private:
    std::unique_ptr<QTemporaryDir> outside_; // where the user's own files live

    // The tests append a file name straight to this path, so it has to end with a separator.
    QString folder() const { return storage::attachmentFolderPath(); }
    // Creates a file for the user to choose and returns its full path, ready for
    // files->answerNext(). Any subfolder in the name must exist already, as it does for
    // "fotocamera/IMG_0001.JPG" once the test has made the folder.
    QString source(const QString& name, const QByteArray& bytes)
    {
        const QString path = outside_->filePath(name);
        if (!writeBytes(path, bytes))
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }
    // Plants a file as if an earlier card had attached it, making the folder when needed. A failed
    // check is recorded and leaves this helper alone; the calling test carries on.
    void putInFolder(const QString& name, const QByteArray& bytes)
    {
        QVERIFY(QDir().mkpath(folder()));
        QVERIFY(writeBytes(folder() + name, bytes));
    }
    // Every entry of the attachments folder, temporary and hidden ones included.
    QStringList folderEntries() const
    {
        // A folder that does not exist gives an empty list, so an empty result means that no file
        // was left, whether or not the folder was made.
        return QDir(folder()).entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                        QDir::Name);
    }
    // Drives the window once. The result is empty when the window hands nothing back, which
    // differs from an applied window whose slots are all blank. The word says which caller opened
    // the window.
    std::optional<AttachmentSlots> run(const AttachmentSlots& held, Script script, const QString& word = "dvd")
    {
        // The script has to be queued before the window opens, because editAttachments does not
        // return until the script has closed it.
        dialogs->next(std::move(script));
        return output::editAttachments(nullptr, word, held);
    }

private slots:
    // Qt Test calls this before each test function and before each data row, so every row starts
    // with a fresh source folder. The base part runs first and prepares the seams that the tests
    // then use.
    void init()
    {
        WindowTest::init();
        outside_ = std::make_unique<QTemporaryDir>();
        QVERIFY(outside_->isValid());
        // The delay is static and outlives a window. The large copy test sets it to 0, and without
        // this line that value would carry over into later tests.
        TfrmAllegaCartella::setProgressDelay(400);
    }
    // Undoes init() in reverse: the user's files go first, then the base takes down its own part.
    void cleanup()
    {
        outside_.reset();
        WindowTest::cleanup();
    }

    void windowShowsTheCardsSlots()
    {
        const AttachmentSlots held = cardSlots({"contratto.pdf", "   ", ""}, {"Contratto", "Nota", ""});
        const auto result = run(held, [](QDialog& d) {
            // QCOMPARE and QVERIFY leave the enclosing function with a plain return, but the
            // script must return an int. The checks therefore sit in a void lambda called on the
            // spot. When one fails, the inner lambda alone ends and the script still closes the
            // window, so the modal loop is not left hanging. Other scripts here use the same
            // shape.
            [&] {
                QCOMPARE(d.objectName(), "TfrmAllegaCartella");
                // The leading blank is part of the expected title.
                QCOMPARE(d.windowTitle(), " Allega file");
                QVERIFY(d.findChild<QWidget*>("imgLogo"));
                // The caller's word travels in a label that must stay hidden from the user.
                QCOMPARE(d.findChild<QLabel*>("lblMemory")->text(), "dvd");
                QVERIFY(d.findChild<QLabel*>("lblMemory")->isHidden());
                const char* heads[] = {
                    "Nome 1° file allegato:",        "Descrizione 1° file allegato:", "Nome 2° file allegato:",
                    "Descrizione 2° file allegato:", "Nome 3° file allegato:",        "Descrizione 3° file allegato:"};
                // The labels are numbered straight through, two to a slot: slot n has 2n-1 for the
                // name and 2n for the description. With i = 2 the label is "lblCampo03", the name
                // heading of slot 2.
                for (int i = 0; i < 6; ++i)
                    QCOMPARE(d.findChild<QLabel*>("lblCampo" + n2(i + 1))->text(), QString::fromUtf8(heads[i]));
                QCOMPARE(pushButton(d, "btnApplica")->text(), "Applica e chiudi");
                QCOMPARE(pushButton(d, "btnAnnulla")->text(), "Annulla");
                for (int slot = 1; slot <= 3; ++slot) {
                    QVERIFY(fileBox(d, slot)->isReadOnly());
                    QCOMPARE(pushButton(d, "btnSfoglia" + n2(slot))->text(), "Sfoglia...");
                    QCOMPARE(pushButton(d, "btnApri" + n2(slot))->text(), "Apri");
                    QVERIFY(d.findChild<ui::PictureButton*>("imgCancella" + n2(slot)));
                    QCOMPARE(descBox(d, slot)->font().pointSize(), 12);
                    QVERIFY(descBox(d, slot)->font().bold());
                    QCOMPARE(descBox(d, slot)->maxLength(), 250);
                }
                // The caller's texts arrive trimmed; "Apri" only where a name is.
                QCOMPARE(fileBox(d, 1)->text(), "contratto.pdf");
                // Slot 2 was given three blanks. Trimmed, they leave an empty name, so its "Apri"
                // must be disabled just like that of slot 3.
                QCOMPARE(fileBox(d, 2)->text(), "");
                QCOMPARE(descBox(d, 2)->text(), "Nota");
                QVERIFY(pushButton(d, "btnApri01")->isEnabled());
                QVERIFY(!pushButton(d, "btnApri02")->isEnabled());
                QVERIFY(!pushButton(d, "btnApri03")->isEnabled());
                // The user cannot type a name.
                QTest::keyClicks(fileBox(d, 3), "x.txt");
                QCOMPARE(fileBox(d, 3)->text(), "");
                QVERIFY(!pushButton(d, "btnApri03")->isEnabled());
            }();
            return cancel(d);
        });
        // Cancelling returns no slots at all, which tells the caller to leave its card as it is.
        QVERIFY(!result);
        QCOMPARE(dialogs->shown(), QStringList {"TfrmAllegaCartella"});
    }

    void chooseCopiesAtOnce_data()
    {
        QTest::addColumn<int>("slot");
        QTest::newRow("1") << 1;
        QTest::newRow("2") << 2;
        QTest::newRow("3") << 3;
    }
    // Runs the same choice for each slot, so a button wired to the wrong slot shows up in the
    // final comparison of all three.
    void chooseCopiesAtOnce()
    {
        QFETCH(int, slot);
        const QByteArray bytes = "%PDF-1.4 scheda tecnica";
        // The file on disk really begins with two blanks. The copy and the slot must both carry
        // the name without them, while reading the source still needs the name as it stands.
        files->answerNext(source("  Scheda tecnica.pdf", bytes)); // the name is trimmed
        const auto result = run(cardSlots({"", "", ""}), [&](QDialog& d) {
            [&] {
                click(d, "btnSfoglia" + n2(slot));
                // The copy is made at once, before the window is applied.
                QCOMPARE(fileBytes(folder() + "Scheda tecnica.pdf"), bytes);
                QCOMPARE(fileBox(d, slot)->text(), "Scheda tecnica.pdf");
                QVERIFY(pushButton(d, "btnApri" + n2(slot))->isEnabled());
                // The blanks are typed into the box and may stay there while the window is open;
                // the slots returned on applying hold "Scheda".
                QTest::keyClicks(descBox(d, slot), "  Scheda  ");
            }();
            return apply(d);
        });
        QCOMPARE(files->asked().size(), 1);
        QCOMPARE(files->asked().first().title, "Selezionare il file da allegare:");
        // The Qt form separates filter entries with ";;", so no separator means exactly one entry.
        QCOMPARE(ui::toQtFilter(files->asked().first().filter).count(";;"), 0); // a single entry
        QVERIFY(files->asked().first().filter.startsWith("Tutti i file (*.*)|"));
        QVERIFY(result);
        AttachmentSlots expected;
        // Slots count from 1 in the widget names and from 0 in the arrays: slot 3 fills files[2].
        // The other entries stay empty, so the comparison also proves that no neighbour was
        // touched.
        expected.files[slot - 1] = "Scheda tecnica.pdf";
        expected.descriptions[slot - 1] = "Scheda";
        QCOMPARE(*result, expected);
        QCOMPARE(folderEntries(), QStringList {"Scheda tecnica.pdf"});
        QCOMPARE(messages->count(), 0);
    }

    // Card A attaches one IMG_0001.JPG, card B a different one: both files stay
    // byte for byte, and B's slot names its own copy.
    void differentFilesOfOneNameAreBothKept()
    {
        // Two subfolders let two sources carry exactly the same file name.
        QVERIFY(QDir(outside_->path()).mkpath("fotocamera"));
        QVERIFY(QDir(outside_->path()).mkpath("telefono"));
        const QString first = source("fotocamera/IMG_0001.JPG", "JPEG di A");
        const QString second = source("telefono/IMG_0001.JPG", "JPEG di B");
        const QString third = source("img_0001.jpg", "JPEG di C");

        files->answerNext(first);
        const auto cardA = run(cardSlots({"", "", ""}), [&](QDialog& d) {
            click(d, "btnSfoglia01");
            return apply(d);
        });
        QCOMPARE(messages->count(), 0);
        QVERIFY(cardA);
        QCOMPARE(cardA->files[0], "IMG_0001.JPG");

        files->answerNext(second);
        const auto cardB = run(
            cardSlots({"", "", ""}),
            [&](QDialog& d) {
                [&] {
                    click(d, "btnSfoglia02");
                    // The number goes between the base name and the extension, so the copy keeps
                    // its file type: IMG_0001.JPG gives IMG_0001 (2).JPG.
                    QCOMPARE(fileBox(d, 2)->text(), "IMG_0001 (2).JPG");
                }();
                return apply(d);
            },
            "anagrafica");
        // One message in all: the first card's copy kept its own name and was silent, and this
        // renamed one is announced.
        QCOMPARE(messages->count(), 1);
        QCOMPARE(messages->lastKind(), ui::MessageKind::Information);
        QCOMPARE(messages->lastText(), copiedAs("IMG_0001 (2).JPG"));
        QVERIFY(cardB);
        QCOMPARE(cardB->files[1], "IMG_0001 (2).JPG");

        // A name that differs in letter case only is taken too.
        files->answerNext(third);
        const auto cardC = run(
            cardSlots({"", "", ""}),
            [&](QDialog& d) {
                click(d, "btnSfoglia03");
                return apply(d);
            },
            "registi");
        QVERIFY(cardC);
        // Ignoring case, the plain name is taken by A's file and number 2 by B's, so the first
        // free number is 3. The new file keeps the lower case of the file that was chosen.
        // Ignoring case matters because some file systems would treat the two spellings as one
        // file and overwrite A's.
        QCOMPARE(cardC->files[2], "img_0001 (3).jpg");
        QCOMPARE(messages->lastText(), copiedAs("img_0001 (3).jpg"));

        // The sort compares characters by code: a blank (32) comes before a dot (46), which puts
        // "IMG_0001 (2).JPG" ahead of "IMG_0001.JPG", and capitals come before small letters.
        QCOMPARE(folderEntries(), (QStringList {"IMG_0001 (2).JPG", "IMG_0001.JPG", "img_0001 (3).jpg"}));
        QCOMPARE(fileBytes(folder() + "IMG_0001.JPG"), QByteArray("JPEG di A"));
        QCOMPARE(fileBytes(folder() + "IMG_0001 (2).JPG"), QByteArray("JPEG di B"));
        QCOMPARE(fileBytes(folder() + "img_0001 (3).jpg"), QByteArray("JPEG di C"));

        // Choosing B's file again finds its copy: nothing copied, nothing said.
        messages->clear();
        files->answerNext(second);
        const auto again = run(cardSlots({"", "", ""}), [&](QDialog& d) {
            click(d, "btnSfoglia01");
            return apply(d);
        });
        QVERIFY(again);
        // Content decides here, not the name: "JPEG di B" differs from the file under the plain
        // name but equals the numbered one, so that copy is reused and no number 4 appears.
        QCOMPARE(again->files[0], "IMG_0001 (2).JPG");
        QCOMPARE(messages->count(), 0);
        QCOMPARE(folderEntries().size(), 3);
    }

    // The answers are queued in order and each click on "Sfoglia..." takes one, so the same path
    // is queued once per choice.
    void oneCopyForTwoSlotsAndTwoCards()
    {
        const QString chosen = source("locandina.jpg", "JPEG");
        files->answerNext(chosen);
        files->answerNext(chosen);
        const auto first = run(cardSlots({"", "", ""}), [&](QDialog& d) {
            click(d, "btnSfoglia01");
            click(d, "btnSfoglia02");
            return apply(d);
        });
        QVERIFY(first);
        QCOMPARE(first->files, (std::array<QString, 3> {"locandina.jpg", "locandina.jpg", ""}));
        QCOMPARE(messages->count(), 0); // the second choice finds the first copy

        // Another card, another archive: the same file in the same folder.
        files->answerNext(chosen);
        const auto second = run(
            cardSlots({"", "", ""}),
            [&](QDialog& d) {
                click(d, "btnSfoglia03");
                return apply(d);
            },
            "registi");
        QVERIFY(second);
        QCOMPARE(second->files[2], "locandina.jpg");
        QCOMPARE(messages->count(), 0);
        QCOMPARE(folderEntries(), QStringList {"locandina.jpg"});
        QCOMPARE(fileBytes(folder() + "locandina.jpg"), QByteArray("JPEG"));

        // Choosing the folder's own file copies nothing and asks nothing.
        messages->clear();
        // Source and destination are the same file here. Opening it for writing would empty it
        // before it was read, which is why the bytes are checked again below.
        files->answerNext(folder() + "locandina.jpg");
        const auto third = run(
            cardSlots({"", "", ""}),
            [&](QDialog& d) {
                click(d, "btnSfoglia01");
                return apply(d);
            },
            "anagrafica");
        QVERIFY(third);
        QCOMPARE(third->files[0], "locandina.jpg");
        QCOMPARE(messages->count(), 0);
        QCOMPARE(folderEntries(), QStringList {"locandina.jpg"});
        QCOMPARE(fileBytes(folder() + "locandina.jpg"), QByteArray("JPEG"));
    }

    // Clearing empties the slot's name and nothing else. The description stays, and so does the
    // file, because another card may name it.
    void clearThenApplyKeepsDescriptionAndFile()
    {
        putInFolder("contratto.pdf", "PDF");
        const auto result = run(cardSlots({"contratto.pdf", "", ""}, {"  Contratto ", "", "Nota"}), [](QDialog& d) {
            [&] {
                clickClear(d, 1);
                QCOMPARE(fileBox(d, 1)->text(), "");
                QVERIFY(!pushButton(d, "btnApri01")->isEnabled());
                // Set with a leading tab and trailing blanks, so that trimming is seen to cover
                // tabs and to apply to text changed in the window as well as to the caller's.
                descBox(d, 2)->setText("\t Seconda descrizione  ");
            }();
            return apply(d);
        });
        QVERIFY(result);
        QCOMPARE(*result, cardSlots({"", "", ""}, {"Contratto", "Seconda descrizione", "Nota"}));
        QCOMPARE(fileBytes(folder() + "contratto.pdf"), QByteArray("PDF"));
    }

    void chooseThenCancelKeepsTheCopyOnly()
    {
        files->answerNext(source("intervista.mp3", "ID3"));
        // An empty path is how the file dialog reports that the user chose nothing; slot 2 must
        // stay as it was.
        files->answerNext(QString()); // the file dialog cancelled: nothing at all
        const auto result = run(cardSlots({"vecchio.txt", "", ""}, {"Vecchio", "", ""}), [](QDialog& d) {
            [&] {
                click(d, "btnSfoglia01");
                QCOMPARE(fileBox(d, 1)->text(), "intervista.mp3");
                click(d, "btnSfoglia02");
                QCOMPARE(fileBox(d, 2)->text(), "");
                QVERIFY(!pushButton(d, "btnApri02")->isEnabled());
            }();
            return cancel(d);
        });
        // Cancelling drops the new name, so the caller's card still says "vecchio.txt". The copy
        // was made when the file was chosen and is not taken back.
        QVERIFY(!result);
        QCOMPARE(files->asked().size(), 2);
        QCOMPARE(folderEntries(), QStringList {"intervista.mp3"});
    }

    void apriOpensTheFolderFile_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<bool>("starts"); // whether the system's opener starts
        QTest::addColumn<QString>("warning");
        // Two rows share this text: a folder with the stored name counts as a missing document,
        // since there is no file to open.
        const QString missing = QStringLiteral(
            "Attenzione: il documento «Recensione 2.pdf» non si trova nella cartella dei documenti allegati.");
        QTest::newRow("opened") << "file" << true << "";
        QTest::newRow("opener fails") << "file" << false
                                      << "Attenzione: non è stato possibile aprire il documento «Recensione 2.pdf»."
                                         "\r\n\r\nVerificare che al tipo del file sia associato un programma.";
        QTest::newRow("missing") << "" << true << missing;
        QTest::newRow("a folder") << "dir" << true << missing;
        // The name itself is harmless, but the entry is a link that leads out of the folder, so it
        // gets the warning for an invalid name.
        QTest::newRow("link outside") << "link" << true
                                      << "Attenzione: il nome del file allegato non è valido e il file non può essere "
                                         "aperto.\r\n\r\nIl nome di un file allegato non può contenere cartelle né i "
                                         "caratteri / \\ :";
    }
    // The setup column prepares the folder. An empty value prepares nothing, so in the "missing"
    // row the test does not even create the folder.
    void apriOpensTheFolderFile()
    {
        QFETCH(QString, setup);
        QFETCH(bool, starts);
        QFETCH(QString, warning);
        if (setup == "file") {
            putInFolder("Recensione 2.pdf", "PDF");
        } else if (setup == "dir") {
            QVERIFY(QDir().mkpath(folder() + "Recensione 2.pdf"));
        } else if (setup == "link") {
            QVERIFY(QDir().mkpath(folder()));
            MAKE_LINK(source("segreto.pdf", "PDF"), folder() + "Recensione 2.pdf");
        }
        // The answer is queued in every row, including those where the opener must not be reached;
        // there it stays unused.
        opener->answerNext(starts);
        // The stored name has a blank on each side and the file has none, so opening works only if
        // the name is trimmed first.
        const auto result = run(cardSlots({"", " Recensione 2.pdf ", ""}), [](QDialog& d) {
            click(d, "btnApri02");
            return cancel(d);
        });
        QVERIFY(!result);
        // With the file in place the opener is asked once with its full local URL, even when it
        // then fails to start. In the other rows the refusal has to come before the opener is
        // asked.
        if (setup == "file")
            QCOMPARE(opener->opened(), (QList<QUrl> {QUrl::fromLocalFile(folder() + "Recensione 2.pdf")}));
        else
            QVERIFY(opener->opened().isEmpty());
        if (warning.isEmpty()) {
            QCOMPARE(messages->count(), 0);
        } else {
            QCOMPARE(messages->count(), 1);
            QCOMPARE(messages->lastKind(), ui::MessageKind::Warning);
            QCOMPARE(messages->lastText(), warning);
        }
    }

    // Names from damaged or edited card records: never joined onto the folder.
    void damagedStoredNamesAreNeverOpened_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::newRow("parent") << "../x";
        QTest::newRow("absolute") << "/etc/passwd";
        QTest::newRow("backslash") << "a\\b";
        QTest::newRow("dotdot") << "..";
        QTest::newRow("dot") << ".";
        // On Windows a drive letter without a slash means a path relative to that drive's current
        // folder, so it would leave the attachments folder without any separator in it.
        QTest::newRow("drive") << "C:x.txt";
        // Traced from the folder, "sub" goes down one level, the first ".." comes back and the
        // second climbs out, so a check of the beginning alone would miss it.
        QTest::newRow("nested") << "sub/../../Archivio_Attori.pro";
    }
    void damagedStoredNamesAreNeverOpened()
    {
        QFETCH(QString, stored);
        const auto result = run(cardSlots({stored, "", ""}, {"Danneggiato", "", ""}), [](QDialog& d) {
            [&] {
                // Any text in the box enables "Apri", valid or not. The name is judged when the
                // button is clicked, so the user gets a warning that explains the refusal.
                QVERIFY(pushButton(d, "btnApri01")->isEnabled());
                click(d, "btnApri01");
            }();
            return apply(d);
        });
        QVERIFY(opener->opened().isEmpty());
        QCOMPARE(messages->count(), 1);
        QCOMPARE(messages->lastKind(), ui::MessageKind::Warning);
        QVERIFY(messages->lastText().startsWith("Attenzione: il nome del file allegato non è valido"));
        // The path function must refuse the name on its own too, so that code calling it without
        // this window gets no path either.
        QVERIFY(!storage::attachmentPath(stored));
        // The record's text goes back as it came; nothing was written anywhere.
        QVERIFY(result);
        QCOMPARE(result->files[0], stored);
        // A refused opening must not create the attachments folder as a side effect.
        QVERIFY(!QFileInfo::exists(folder()));
    }

    // A damaged name in one slot does not stop a file being chosen over it.
    void choosingOverADamagedName()
    {
        files->answerNext(source("buono.txt", "ok"));
        const auto result = run(cardSlots({"../../fuori.txt", "", ""}), [](QDialog& d) {
            click(d, "btnSfoglia01");
            return apply(d);
        });
        QVERIFY(result);
        QCOMPARE(result->files[0], "buono.txt");
        // The folder is "Documenti_Allegati" inside dir, so the two steps up in the damaged name
        // lead to the parent of dir. That is where a copy made under the old name would have
        // landed.
        QVERIFY(!QFileInfo::exists(dir->path() + "/../fuori.txt"));
        QCOMPARE(folderEntries(), QStringList {"buono.txt"});
    }

    void namesTheCardCannotHoldAreRefused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        // 247 letters and the four characters of ".txt" make 251, one more than the card holds.
        QTest::newRow("251 characters") << QString(247, 'a') + ".txt"
                                        << "è troppo lungo";
        QTest::newRow("outside code page")
            << QString::fromUtf8("東京物語.mkv") << "caratteri che la scheda non può registrare";
        QTest::newRow("colon") << "Film: il ritorno.avi"
                               << "caratteri che non possono essere usati";
        // The literal is split because a hexadecimal escape takes in as many hex digits as follow.
        // Written in one piece, "\x01b" would be the single character 0x1B instead of 0x01 and
        // then "b".
        QTest::newRow("control character") << "a\x01"
                                              "b.txt"
                                           << "caratteri che non possono essere usati";
    }
    void namesTheCardCannotHoldAreRefused()
    {
        QFETCH(QString, name);
        QFETCH(QString, message);
        // Some file systems refuse control characters in names, and then the source file for this
        // row cannot be created. The check must come before source(), which would abort the whole
        // run.
        if (name.contains(QChar(1)))
            SKIP_UNLESS_CONTROL_CHARACTERS_IN_NAMES();
        files->answerNext(source(name, "dati"));
        const auto result = run(cardSlots({"prima.pdf", "", ""}), [](QDialog& d) {
            click(d, "btnSfoglia01");
            return apply(d);
        });
        QCOMPARE(messages->count(), 1);
        QCOMPARE(messages->lastKind(), ui::MessageKind::Warning);
        QVERIFY2(messages->lastText().startsWith("Attenzione: il nome del file scelto")
                     && messages->lastText().contains(message),
                 qPrintable(messages->lastText()));
        QVERIFY(result);
        // A refused choice leaves the slot's earlier name in place, and the empty folder below
        // shows that the name is checked before anything is copied.
        QCOMPARE(result->files[0], "prima.pdf");
        QVERIFY(folderEntries().isEmpty());
    }

    void aNameOfExactly250CharactersFits()
    {
        // "è" is one byte in the record (two on this disc: 255 bytes in all).
        const QString name = QString(5, QChar(0xE8)) + QString(241, 'b') + ".txt";
        files->answerNext(source(name, "dati"));
        const auto result = run(cardSlots({"", "", ""}), [](QDialog& d) {
            click(d, "btnSfoglia01");
            return apply(d);
        });
        QCOMPARE(messages->count(), 0);
        QVERIFY(result);
        QCOMPARE(result->files[0], name);
        QCOMPARE(fileBytes(folder() + name), QByteArray("dati"));
    }

    void failedCopiesKeepSlotAndOldFile_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("message");
        QTest::newRow("source gone") << "gone"
                                     << "Impossibile leggere il file scelto";
        QTest::newRow("folder not creatable") << "folder"
                                              << "Impossibile creare la cartella dei documenti allegati";
        QTest::newRow("disk full") << "full"
                                   << "Impossibile copiare il file nella cartella dei documenti allegati";
    }
    // Each row breaks a different step: reading the source, making the folder, writing the copy.
    // The outcome must be the same in all three, with one error message and unchanged slots.
    void failedCopiesKeepSlotAndOldFile()
    {
        QFETCH(QString, failure);
        QFETCH(QString, message);
        if (failure == "full")
            SKIP_UNLESS_FILE_SIZE_LIMIT();
        QString chosen = source("trailer.mkv", QByteArray(300000, 'T'));
        if (failure == "gone") {
            // The source is removed after its path was taken, so the dialog returns a file that is
            // gone. The older file of that name must survive the attempt.
            putInFolder("trailer.mkv", "vecchio");
            QVERIFY(QFile::remove(chosen));
        } else if (failure == "folder") {
            // A file where the folder should be: the folder cannot be made.
            QVERIFY(writeBytes(dir->filePath("Documenti_Allegati"), "non una cartella"));
        } else {
            putInFolder("trailer.mkv", "vecchio");
        }
        files->answerNext(chosen);
        const auto result = run(cardSlots({"prima.pdf", "", ""}, {"Prima", "", ""}), [&](QDialog& d) {
            if (failure == "full") {
                // The limit lives as long as this object. The inner block keeps it around the
                // click alone, so applying and the checks afterwards run without it.
                FileSizeLimit full;
                click(d, "btnSfoglia01");
            } else {
                click(d, "btnSfoglia01");
            }
            return apply(d);
        });
        QCOMPARE(messages->lastKind(), ui::MessageKind::Error);
        QCOMPARE(messages->count(), 1);
        QVERIFY2(messages->lastText().startsWith(message), qPrintable(messages->lastText()));
        // The blank line parts the fixed message from the detail after it, which is not compared.
        QVERIFY(messages->lastText().contains("\r\n\r\n"));
        QVERIFY(result);
        QCOMPARE(*result, cardSlots({"prima.pdf", "", ""}, {"Prima", "", ""}));
        if (failure == "folder") {
            QCOMPARE(fileBytes(dir->filePath("Documenti_Allegati")), QByteArray("non una cartella"));
        } else {
            // The file of that name, which other cards may name, is whole; no temporary is left.
            QCOMPARE(fileBytes(folder() + "trailer.mkv"), QByteArray("vecchio"));
            QCOMPARE(folderEntries(), QStringList {"trailer.mkv"});
        }
    }

    // A large file shows its progress while it is compared with the folder's
    // file of that name and while it is copied; either may be stopped.
    void largeCopyShowsProgressAndCanBeStopped_data()
    {
        QTest::addColumn<bool>("identical"); // the folder already holds these bytes
        QTest::addColumn<bool>("stop");
        QTest::newRow("copy stopped") << false << true;
        QTest::newRow("copy completed") << false << false;
        QTest::newRow("comparing stopped") << true << true;
        QTest::newRow("compared, reused") << true << false;
    }
    // The four rows combine two kinds of content with stopping or finishing. In each of them the
    // file already in the folder must come out unchanged.
    void largeCopyShowsProgressAndCanBeStopped()
    {
        QFETCH(bool, identical);
        QFETCH(bool, stop);
        // With no delay the progress window may appear at once, so the test does not depend on how
        // slow the disc is. init() restores the usual value.
        TfrmAllegaCartella::setProgressDelay(0);
        // 6 << 20 is 6,291,456 bytes, or 6 MiB.
        QByteArray bytes(6 << 20, '\0');
        // Marks the start of each 4096-byte block with its number, 1536 blocks in all, so blocks
        // lost or swapped in the copy change the content. The number is cut to one byte, so the
        // marks repeat after 256 blocks, or 1 MiB.
        for (int i = 0; i < bytes.size(); i += 4096)
            bytes[i] = char(i / 4096);
        // Equal bytes make the comparison run through the whole file and then reuse it. "vecchio"
        // has 7 bytes and cannot match, so the work goes into a copy under a new name.
        QByteArray held = identical ? bytes : QByteArray("vecchio");
        putInFolder("trailer.mkv", held);
        files->answerNext(source("trailer.mkv", bytes));
        bool progressShown = false;
        const auto result = run(cardSlots({"", "", ""}), [&](QDialog& d) {
            // Runs while the copy does: the progress window is up, and is stopped.
            QTimer watcher;
            // An interval of 0 fires each time the event loop gets round to it. The click below
            // does not return until the copy ends, so the watcher gets its turn only because
            // events are handled during the copy.
            watcher.setInterval(0);
            connect(&watcher, &QTimer::timeout, &d, [&] {
                if (auto* progress = d.findChild<QProgressDialog*>("dlgCopia"); progress && progress->isVisible()) {
                    progressShown = true;
                    QCOMPARE(progress->labelText(), "Copia del file nella cartella dei documenti allegati in corso...");
                    // Cancelling here stands for the user pressing the button. The watcher then
                    // stops, so the progress window is handled once.
                    if (stop)
                        progress->cancel();
                    watcher.stop();
                }
            });
            watcher.start();
            click(d, "btnSfoglia01");
            return apply(d);
        });
        // Without this check a run in which the progress window never appeared would pass the
        // "completed" rows without having tested it.
        QVERIFY(progressShown);
        QVERIFY(result);
        QVERIFY(fileBytes(folder() + "trailer.mkv") == held);
        if (stop) {
            // Stopping is the user's own choice and not an error: the slot stays empty, no message
            // appears, and no partial or temporary file is left.
            QCOMPARE(result->files[0], "");
            QCOMPARE(messages->count(), 0);
            QCOMPARE(folderEntries(), QStringList {"trailer.mkv"});
        } else if (identical) {
            QCOMPARE(result->files[0], "trailer.mkv");
            QCOMPARE(messages->count(), 0);
            QCOMPARE(folderEntries(), QStringList {"trailer.mkv"});
        } else {
            QCOMPARE(result->files[0], "trailer (2).mkv");
            QCOMPARE(messages->lastText(), copiedAs("trailer (2).mkv"));
            QCOMPARE(folderEntries(), (QStringList {"trailer (2).mkv", "trailer.mkv"}));
            QVERIFY(fileBytes(folder() + "trailer (2).mkv") == bytes);
        }
    }

    // A description holds only what the card stores: letters the code page
    // lacks give way to their base letter, a pasted line break to a blank.
    void descriptionsHoldWhatTheCardStores_data()
    {
        // In the row below "ř" has no place in the code page and becomes "r", while "í" has one
        // and stays. The line break at the start of the pasted text becomes the blank between the
        // two names.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("stored");
        QTest::newRow("Jiří") << QString::fromUtf8("Jiří") << QString::fromUtf8("\nNovák, intervista")
                              << QString::fromUtf8("Jirí Novák, intervista");
    }
    void descriptionsHoldWhatTheCardStores()
    {
        QFETCH(QString, typed);
        QFETCH(QString, pasted);
        QFETCH(QString, stored);
        const auto result = run(cardSlots({"", "", ""}), [&](QDialog& d) {
            [&] {
                for (int slot = 1; slot <= 3; ++slot) {
                    QLineEdit* box = descBox(d, slot);
                    box->setFocus();
                    // The box works from the text carried by the event, so the key code can stay
                    // unknown. That allows letters that have no key of their own.
                    for (const QChar c : typed) // typed key by key, accents included
                        QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(c), Qt::NoModifier);
                    // The paste lands at the cursor, right after the typed letters, and covers the
                    // second way in: pasted text does not arrive as key events.
                    QGuiApplication::clipboard()->setText(pasted);
                    box->paste();
                    // The text is already right in the box, before applying, so the user sees what
                    // will be stored.
                    QCOMPARE(box->text(), stored);
                }
            }();
            return apply(d);
        });
        QVERIFY(result);
        QCOMPARE(result->descriptions, (std::array<QString, 3> {stored, stored, stored}));
    }

    // The words used elsewhere here are "dvd", "anagrafica" and "registi". With another one, even
    // an applied window returns no slots, so the caller has nothing to write.
    void anUnknownCallerWordWritesNothing()
    {
        const auto result = run(
            cardSlots({"a.pdf", "", ""}), [](QDialog& d) { return apply(d); }, "avvio");
        QVERIFY(!result);
    }
};

// Supplies main() with the application object that widgets need and runs the private slots as
// tests. The .moc include after it is required because a class with Q_OBJECT is defined in this
// .cpp.
QTEST_MAIN(TestAttachments)
#include "test_attachments.moc"
