// The filmography windows of both person archives, opened from a real person
// editor and driven through their widgets: the file named after the card,
// adding, saving, modifying, the warnings, the list lines, find in the list,
// the printed list, and damaged or unwritable files.
#include "output/PdfReader.h"
#include "people/Anagrafica.h"
#include "people/Filmografia.h"
#include "people/Registi.h"
#include "storage/CardLayouts.h"
#include "storage/ProgramFolder.h"
#include "storage/RecordFile.h"
#include "support/Bytes.h"
#include "support/FileSizeLimit.h"
#include "support/PersonTwin.h"
#include "support/Unprivileged.h"
#include "support/WindowTest.h"
#include "ui/PictureButton.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <functional>
#include <memory>
#include <optional>

using people::PersonEditor;

namespace {

using testing::fileBytes;
using testing::Twin;
constexpr int entrySize = 143;
// Entries enough for a file of more than a megabyte, read in several runs.
constexpr int longFilmography = 9000;

// Shown when "Salva" adds a new entry. The texts here are compared character for character with
// what the window asks, so a reworded message has to change in both places.
const QString inserted = QStringLiteral("La scheda corrente è stata inserita in archivio.");
// Shown when "Salva" overwrites an entry already in the file, whether it came from "Modifica" or
// from an earlier "Salva" on the same panel.
const QString modified = QStringLiteral("Le modifiche apportate alla scheda corrente sono state salvate in archivio.");
// The breaks are written as \n\r, in that order, and the comparison is exact: turning them round
// or dropping one makes the write-failure tests fail.
const QString accessError =
    QStringLiteral("Attenzione: il sistema non permette di accedere all'archivio.\n\r\n\r"
                   "Accertarsi di possedere i privilegi di scrittura nella cartella di installazione del programma.");

// The name is crossed on purpose: a film of an actor is filed with its director, a film of a
// director with its leading actor. It is the fourth field of the record in both cases.
QString personBox(Twin twin) { return twin == Twin::Actors ? "txtRegista" : "txtProtagonista"; }
QString filmFile(Twin twin, int card)
{
    // Card 3 of the actors gives Filmografia_Attore_3.pro in the program folder. The two archives
    // have different prefixes, so card 1 of one and card 1 of the other keep separate films.
    return storage::programPath((twin == Twin::Actors ? "Filmografia_Attore_" : "Filmografia_Regista_")
                                + QString::number(card) + ".pro");
}

// One entry in record order: year, title, genre, director or leading actor, running time.
using Entry = QStringList;

// Builds the bytes of one record from an entry, which must have five values because at() does not
// accept a missing index. It goes through the program's own layout, so the tests put files on disc
// without repeating the field offsets.
QByteArray encode(const Entry& entry)
{
    storage::Record record(storage::filmographyLayout());
    for (int i = 0; i < 5; ++i)
        record.setAt(i, entry.at(i));
    return record.encode();
}

// The reverse of encode(): the five fields come back in the same order, so the result can be
// compared directly with an Entry.
Entry decode(const QByteArray& bytes)
{
    const storage::Record record = storage::Record::decode(storage::filmographyLayout(), bytes);
    Entry entry;
    for (int i = 0; i < 5; ++i)
        entry.append(record.at(i));
    return entry;
}

// Reads one record straight from the disc, bypassing the window. Positions count from 1, as
// lblPosizione shows them: position 3 starts at (3 - 1) * 143 = byte 286 and ends at byte 428.
Entry storedEntry(Twin twin, int card, int position)
{
    return decode(fileBytes(filmFile(twin, card)).mid((position - 1) * entrySize, entrySize));
}

// Replaces the whole film file of a card with the given records, one after another without a gap.
// A failed check here returns from this helper alone; the calling test carries on, already marked
// as failed.
void writeFilms(Twin twin, int card, const QList<Entry>& entries)
{
    QFile f(filmFile(twin, card));
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    for (const Entry& e : entries)
        QCOMPARE(f.write(encode(e)), qint64(entrySize));
}

// The list line as the user reads it, built here with Qt's own padding.
QString expectedLine(Twin twin, const Entry& e)
{
    // The widths differ so that the longer caption "Protagonista" is made up for: 46 + 9 + 4 + 10
    // + 24 + 11 + 28 for actors and 45 + 9 + 4 + 10 + 24 + 16 + 24 for directors both put the
    // running time's caption at column 132.
    const bool actors = twin == Twin::Actors;
    // The last argument makes leftJustified() cut as well as pad, so the result has exactly n
    // characters. The running time ends the line and is neither cut nor padded.
    auto fit = [](const QString& s, int n) { return s.leftJustified(n, QLatin1Char(' '), true); };
    return fit(e.at(1), actors ? 46 : 45) + "   Anno: " + fit(e.at(0), 4) + "  Genere: " + fit(e.at(2), 24)
           + (actors ? "  Regista: " : "  Protagonista: ") + fit(e.at(3), actors ? 28 : 24) + "  Durata: " + e.at(4);
}

// The live filmography window, found by the names of its controls.
struct Film {
    // A reference to the dialog that openFilmography() is driving. The window is destroyed once it
    // closes, so a Film must not be kept after the script returns.
    QDialog& d;

    // Looks a control up by type and object name at whatever depth it lies. A missing one stops
    // the whole program through qFatal(), since the callers use the pointer at once and a check
    // macro could not return from a function that yields a value.
    template <typename T> T* find(const QString& name) const
    {
        T* w = d.findChild<T*>(name);
        if (!w)
            qFatal("no control %s", qPrintable(name));
        return w;
    }
    QLineEdit* box(const QString& name) const { return find<QLineEdit>(name); }
    QLabel* label(const QString& name) const { return find<QLabel>(name); }
    QListView* list() const { return find<QListView>("lstRecords"); }
    // Sends a mouse press and release to the middle of the button, so the click passes through the
    // widget's event handling as a user's would.
    void click(const QString& name) const { QTest::mouseClick(find<QPushButton>(name), Qt::LeftButton); }
    // Reads the texts from the model, not from the screen, so lines scrolled out of view and the
    // part beyond the right edge are included.
    QStringList lines() const
    {
        QStringList out;
        const QAbstractItemModel* model = list()->model();
        for (int i = 0; i < model->rowCount(); ++i)
            out.append(model->index(i, 0).data().toString());
        return out;
    }
    // Row of the selection counted from 0, or -1 when nothing is selected. It is a row of the
    // list, which differs from the position in the file as soon as an entry without a title
    // precedes it.
    int selected() const
    {
        const QModelIndexList rows = list()->selectionModel()->selectedRows();
        return rows.isEmpty() ? -1 : rows.first().row();
    }
    void select(int row) const
    {
        // Moves the current row and the selection together. ClearAndSelect drops the earlier
        // selection first, so one row at most stays selected.
        list()->selectionModel()->setCurrentIndex(list()->model()->index(row, 0), QItemSelectionModel::ClearAndSelect);
    }
    // Checks both panels, so a state with the two shown at once counts as false. It is also false
    // after the window has closed, because children of a hidden window are not visible.
    bool onEntryPanel() const
    {
        return find<QWidget>("panCosti")->isVisible() && !find<QWidget>("panContainer")->isVisible();
    }
    // Asks the dialog which child holds its focus, which is known even while the window is not the
    // active one. The highlight test needs hasFocus() instead, and has to activate the window for
    // it.
    QString focus() const { return d.focusWidget() ? d.focusWidget()->objectName() : QString(); }
    void fill(Twin twin, const Entry& e) const
    {
        // The boxes are listed in the order of an Entry, so value i goes into field i of the
        // record. values() keeps the same order, which lets its result be compared with the entry
        // that was filled in.
        const QStringList boxes = {"txtAnno", "txtTitolo", "txtGenere", personBox(twin), "txtDurata"};
        for (int i = 0; i < 5; ++i)
            box(boxes.at(i))->setText(e.at(i));
    }
    QStringList values(Twin twin) const
    {
        QStringList out;
        for (const QString& name :
             {QString("txtAnno"), QString("txtTitolo"), QString("txtGenere"), personBox(twin), QString("txtDurata")})
            out.append(box(name)->text());
        return out;
    }
};

// Makes the program folder unwritable while it lives. Root ignores the folder's
// permissions, so every write is also refused through the largest file size the
// process may write, as on a full disc.
class UnwritableFolder {
public:
    explicit UnwritableFolder(const QString& folder) : folder_(folder)
    {
        // Without the write permission no file can be created in the folder or removed from it.
        // The right to enter it stays, otherwise the files below could not be reached to change
        // theirs.
        QFile::setPermissions(folder_, QFile::ReadOwner | QFile::ExeOwner);
        // A locked folder does not stop writing to files that are already there, and the film file
        // exists from the moment its window opens. So the files directly in the folder become
        // read-only one by one.
        for (const QString& name : QDir(folder_).entryList(QDir::Files))
            QFile::setPermissions(QDir(folder_).filePath(name), QFile::ReadOwner);
        // Set last, and held in an optional so that the destructor can lift it at a chosen moment
        // instead of after its body has run.
        limit_.emplace();
    }
    // Undoes the constructor: first the size limit, then the folder, then its files. The files get
    // read and write for the owner whatever they had before, so a test that needs other
    // permissions must set them again afterwards.
    ~UnwritableFolder()
    {
        limit_.reset();
        QFile::setPermissions(folder_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        for (const QString& name : QDir(folder_).entryList(QDir::Files))
            QFile::setPermissions(QDir(folder_).filePath(name), QFile::ReadOwner | QFile::WriteOwner);
    }
    // A copy would unlock the folder when it is destroyed while the first object still counts on
    // it being locked.
    UnwritableFolder(const UnwritableFolder&) = delete;
    UnwritableFolder& operator=(const UnwritableFolder&) = delete;

private:
    QString folder_;
    std::optional<FileSizeLimit> limit_;
};

} // namespace

class TestFilmography : public testing::WindowTest {
    Q_OBJECT

public:
    // Both parts are needed: the tests read the program's questions from messages, and
    // openFilmography() uses dialogs to run its script inside the window.
    TestFilmography() : WindowTest(Messages | Dialogs) {}

private:
    // Gives a test one row per person archive, in the column "twin" that QFETCH reads.
    static void twins() { testing::twinRows(); }

    // A person archive of `cards` cards.
    static void writeArchive(Twin twin, int cards)
    {
        // Writes the people, not their films. Names run from "Persona 1" upwards, and film files
        // already in the folder are left alone, which is why a test can write films first and open
        // the window afterwards.
        testing::writeCards(
            testing::archiveFile(twin), storage::personCardLayout(), cards,
            [](storage::Record& card, int n) { card.setValue("txtNome", QStringLiteral("Persona %1").arg(n)); });
    }

    // Opens the filmography of the last card of an archive of `cards` cards from
    // a real person editor, with `name` in txtNome, and runs `script` on the live
    // window; the window is closed afterwards if the script left it open.
    void openFilmography(Twin twin, int cards, const QString& name, const std::function<void(Film&)>& script)
    {
        writeArchive(twin, cards);
        std::unique_ptr<PersonEditor> editor;
        if (twin == Twin::Actors)
            editor = std::make_unique<TfrmAnagrafica>();
        else
            editor = std::make_unique<TfrmRegisti>();
        editor->show();
        QVERIFY(QTest::qWaitForWindowExposed(editor.get()));
        // Going to the last card makes the card number equal to the number of cards. The check on
        // the position label guards this, as the film file is named after that number.
        editor->button("cmdUltimo")->click();
        QCOMPARE(editor->positionLabel()->text(), QString::number(cards));
        // The new name is typed but not saved, so a heading that shows it proves the filmography
        // takes its name from the box and not from the archive, where the card is still called
        // "Persona" and its number.
        editor->box("txtNome")->setText(name);

        // Must be set before the button is clicked, because the click returns only after the
        // script has run and the window has closed. For the same reason the lambda may hold script
        // by reference.
        dialogs->next([&](QDialog& d) {
            Film film {d};
            script(film);
            return int(QDialog::Rejected);
        });
        const qsizetype before = dialogs->shown().size();
        // One more dialog must have been shown by the time the click returns. Without this count a
        // button that did nothing would leave the script unrun, and the checks inside it would be
        // skipped unnoticed.
        editor->button("btnFilmografia")->click();
        QCOMPARE(dialogs->shown().size(), before + 1);
        QCOMPARE(dialogs->shown().last(), twin == Twin::Actors ? "TfrmFilmografiaAttori" : "TfrmFilmografiaRegisti");
        // The window is destroyed once it closes.
        QVERIFY(!editor->findChild<QDialog*>());
    }

private slots:
    void firstOpeningCreatesAnEmptyFilmography_data() { twins(); }
    void firstOpeningCreatesAnEmptyFilmography()
    {
        // Card 3 has no film file at first. Constructing the window does not create one, as the
        // check after the inner block shows; it appears, with zero bytes, once the window is
        // opened from the editor.
        QFETCH(Twin, twin);
        const bool actors = twin == Twin::Actors;
        {
            // Until it is shown, the heading reads its design text.
            people::FilmographyWindow unshown(actors ? people::actorFilmography() : people::directorFilmography(),
                                              "Sophia Loren", 3);
            QCOMPARE(unshown.findChild<QLabel*>("lblTitolo")->text(), actors ? "NOME ATTORE" : "NOME REGISTA");
        }
        QVERIFY(!QFile::exists(filmFile(twin, 3)));
        // The blanks around the name are typed on purpose: the heading must come out as
        // "Filmografia di" followed by the trimmed name, with no double blank.
        openFilmography(twin, 3, "  Sophia Loren ", [&](Film& f) {
            QCOMPARE(f.d.windowTitle(), actors ? " Gestione filmografia attore" : " Gestione filmografia regista");
            QCOMPARE(f.label("lblTitolo")->text(), "Filmografia di Sophia Loren");
            QCOMPARE(f.label("lblFile")->text(), filmFile(twin, 3));
            QCOMPARE(f.label("lblTotale")->text(), "0");
            QCOMPARE(f.label("titValoreTotale")->text(), "TOTALE FILM:");
            QCOMPARE(f.lines().size(), 0);
            QVERIFY(f.find<QWidget>("panContainer")->isVisible());
            QVERIFY(!f.find<QWidget>("panCosti")->isVisible());
            QCOMPARE(f.focus(), "txtTrova");
            QVERIFY(QFile::exists(filmFile(twin, 3)));
            QCOMPARE(QFileInfo(filmFile(twin, 3)).size(), 0);

            // The entry panel: the fourth box and its caption are the twin's own.
            QCOMPARE(f.label("lblCampo004")->text(), actors ? "Regista:" : "Protagonista:");
            // The box of the other archive must be absent, not merely hidden, as a lookup by name
            // would find a hidden one too.
            QVERIFY(!f.d.findChild<QLineEdit*>(actors ? "txtProtagonista" : "txtRegista"));
            const QStringList boxes = {"txtAnno", "txtTitolo", "txtGenere", personBox(twin), "txtDurata"};
            // These are the field sizes of the record. The boxes stop at the same lengths, so text
            // that fits a box is not cut when it is stored.
            const QList<int> capacities = {4, 50, 28, 28, 28};
            for (int i = 0; i < 5; ++i)
                QCOMPARE(f.box(boxes.at(i))->maxLength(), capacities.at(i));
            f.click("btnChiudi");
            QVERIFY(!f.d.isVisible());
        });
        QCOMPARE(messages->count(), 0);
    }

    void addSaveTwiceAndReopen_data() { twins(); }
    void addSaveTwiceAndReopen()
    {
        QFETCH(Twin, twin);
        // A title of the full 50 characters: cut in the list, stored whole.
        const QString title = "C'era una volta il West, un film di Sergio Leone!!";
        QCOMPARE(title.size(), 50);
        // Genre, person and running time carry blanks at their ends. The stored entry must have
        // lost them, while the boxes still show the text as typed after the save.
        const Entry typed = {"1968", title, "  Western", " Henry Fonda ", "175 min "};
        const Entry stored = {"1968", title, "Western", "Henry Fonda", "175 min"};

        openFilmography(twin, 2, "Claudia Cardinale", [&](Film& f) {
            f.click("btnAggiungi");
            QVERIFY(f.onEntryPanel());
            QCOMPARE(f.focus(), "txtAnno");
            f.fill(twin, typed);
            f.click("btnSalva");
            QCOMPARE(messages->lastKind(), ui::MessageKind::Information);
            QCOMPARE(messages->lastText(), inserted);
            QCOMPARE(f.label("lblPosizione")->text(), "1");
            // A second "Salva" replaces the same entry.
            f.box(personBox(twin))->setText("Charles Bronson");
            f.click("btnSalva");
            QCOMPARE(messages->lastText(), modified);
            QVERIFY(f.onEntryPanel());
            QCOMPARE(f.values(twin), (typed.mid(0, 3) + QStringList {"Charles Bronson", typed.at(4)}));
            f.click("cmdClose");
            QVERIFY(!f.d.isVisible());
        });
        QCOMPARE(messages->count(), 2);
        QCOMPARE(fileBytes(filmFile(twin, 2)).size(), entrySize);
        Entry expected = stored;
        expected[3] = "Charles Bronson";
        QCOMPARE(storedEntry(twin, 2, 1), expected);

        // The second opening shows that the list is built from the file: the 50-character title
        // comes back cut to 46 or 45 characters in the line, although storedEntry() has just found
        // it whole.
        openFilmography(twin, 2, "Claudia Cardinale", [&](Film& f) {
            QCOMPARE(f.lines(), QStringList {expectedLine(twin, expected)});
            QVERIFY(f.lines().first().startsWith(title.left(twin == Twin::Actors ? 46 : 45) + "   Anno: 1968"));
            QCOMPARE(f.label("lblTotale")->text(), "1");
        });
    }

    void listLinesOfBothTwins_data() { twins(); }
    void listLinesOfBothTwins()
    {
        QFETCH(Twin, twin);
        // Genre and person are longer than the 28 characters their fields store. expectedLine()
        // can still use the uncut texts, because the line shows no more than 24 and 28 of them,
        // which the stored part covers.
        const Entry longOne = {"1963", "Il Gattopardo, dal romanzo di Tomasi di Lampedusa",
                               "Drammatico storico in costume", "Luchino Visconti di Modrone, conte",
                               "Durata lunga oltre tre ore"};
        const Entry shortOne = {"60", "Rocco", "Dramma", "Visconti", "177"};
        const Entry noTitle = {"1999", "   ", "Commedia", "Nessuno", "90"};
        // The entry without a title stands in the middle, so the total of 2 and the second line
        // both show that it is left out of the count and takes up no row.
        writeFilms(twin, 4, {longOne, noTitle, shortOne});
        openFilmography(twin, 4, "Alain Delon", [&](Film& f) {
            const QStringList lines = f.lines();
            QCOMPARE(lines.size(), 2); // the entry without a title is not listed
            QCOMPARE(f.label("lblTotale")->text(), "2");
            QCOMPARE(lines.at(0), expectedLine(twin, longOne));
            QCOMPARE(lines.at(1), expectedLine(twin, shortOne));
            // Both twins give the same room to title and person: the running time
            // starts in the same column.
            QCOMPARE(lines.at(0).indexOf("  Durata: "), 132);
            QCOMPARE(lines.at(1).indexOf("  Durata: "), 132);
            QVERIFY(lines.at(0).endsWith("  Durata: Durata lunga oltre tre ore"));
            // The items are 1600 pixels wide, the list scrolls sideways over them.
            QTRY_COMPARE(f.list()->horizontalScrollBar()->maximum() + f.list()->viewport()->width(), 1600);
            // The first 55 or 54 characters are the padded title, 46 or 45, and the 9 of the
            // caption. A short title must be filled up with blanks for the year to stay in its
            // column.
            QCOMPARE(lines.at(1).left(twin == Twin::Actors ? 55 : 54),
                     QString("Rocco").leftJustified(twin == Twin::Actors ? 46 : 45) + "   Anno: ");
        });
    }

    void modifyAnEntryAmongSeveral_data() { twins(); }
    void modifyAnEntryAmongSeveral()
    {
        QFETCH(Twin, twin);
        // The blank second record makes list rows and file positions drift apart: row 0 is
        // position 1, row 1 is position 3 and row 2 is position 4.
        const QList<Entry> films = {
            {"1945", "Roma città aperta", "Drammatico", "Roberto Rossellini", "100 min"},
            {"", "", "", "", ""},
            {"1948", "Ladri di biciclette", "Neorealismo", "Vittorio De Sica", "89 min"},
            {"1960", "La dolce vita", "Commedia", "Federico Fellini", "174 min"},
        };
        writeFilms(twin, 1, films);
        const QByteArray before = fileBytes(filmFile(twin, 1));
        openFilmography(twin, 1, "Anna Magnani", [&](Film& f) {
            QCOMPARE(f.lines().size(), 3);
            // Row 1 must open the third record. Taking row + 1 as the position would load the
            // blank second one, which the values and lblPosizione would both reveal.
            f.select(1);
            f.click("btnModifica");
            QVERIFY(f.onEntryPanel());
            QCOMPARE(f.focus(), "txtAnno");
            QCOMPARE(f.values(twin), films.at(2));
            QCOMPARE(f.label("lblPosizione")->text(), "3");
            f.box("txtGenere")->setText("Dramma");
            f.click("btnSalva");
            QCOMPARE(messages->lastKind(), ui::MessageKind::Information);
            QCOMPARE(messages->lastText(), modified);
        });
        const QByteArray after = fileBytes(filmFile(twin, 1));
        QCOMPARE(after.size(), before.size());
        // Everything around the edited record has to stay byte for byte: the 286 bytes before it,
        // including the blank record, and what follows from byte 429 on.
        QCOMPARE(after.left(2 * entrySize), before.left(2 * entrySize));
        QCOMPARE(after.mid(3 * entrySize), before.mid(3 * entrySize));
        Entry changed = films.at(2);
        // The new genre is shorter than the old one, so reading back exactly "Dramma" also shows
        // that nothing of the longer word remains.
        changed[2] = "Dramma";
        QCOMPARE(storedEntry(twin, 1, 3), changed);
    }

    // Two entries whose lines read the same: each line edits its own entry.
    void identicalLinesEditTheChosenEntry_data()
    {
        QTest::addColumn<Twin>("twin");
        QTest::addColumn<int>("row");
        QTest::newRow("attori, first") << Twin::Actors << 0;
        QTest::newRow("attori, second") << Twin::Actors << 1;
        QTest::newRow("registi, first") << Twin::Directors << 0;
    }
    void identicalLinesEditTheChosenEntry()
    {
        QFETCH(Twin, twin);
        QFETCH(int, row);
        // The titles differ only after the list's width: both lines read the same.
        const QString stem = QString("Novecento, atto primo e atto secondo - ").leftJustified(46, '.');
        const QList<Entry> entries = {{"1976", stem + " I", "Storico", "Bernardo Bertolucci", "317 min"},
                                      {"1976", stem + " II", "Storico", "Bernardo Bertolucci", "317 min"}};
        writeFilms(twin, 2, entries);
        openFilmography(twin, 2, "Robert De Niro", [&](Film& f) {
            QCOMPARE(f.lines().size(), 2);
            QCOMPARE(f.lines().at(0), f.lines().at(1));
            // With equal texts, a window that looked the entry up by its line would open the first
            // one for either row. The title in the box and the position show which record was
            // really loaded.
            f.select(row);
            f.click("btnModifica");
            QCOMPARE(f.box("txtTitolo")->text(), entries.at(row).at(1));
            QCOMPARE(f.label("lblPosizione")->text(), QString::number(row + 1));
            f.box("txtDurata")->setText("320 min");
            f.click("btnSalva");
            QCOMPARE(messages->lastText(), modified);
        });
        QCOMPARE(storedEntry(twin, 2, row + 1).at(4), "320 min");
        // 2 - row is the position of the other entry: row 0 leaves position 2 untouched, row 1
        // leaves position 1.
        QCOMPARE(storedEntry(twin, 2, 2 - row).at(4), "317 min");
    }

    void modifyNeedsAListAndASelection_data() { twins(); }
    void modifyNeedsAListAndASelection()
    {
        QFETCH(Twin, twin);
        // First the film file is new and empty, so there is nothing to select and the answer is
        // plain information. The second opening has one film but no selection, which draws a
        // warning instead.
        openFilmography(twin, 1, "Totò", [&](Film& f) {
            f.click("btnModifica");
            QCOMPARE(messages->lastKind(), ui::MessageKind::Information);
            QCOMPARE(messages->lastText(), "Modifica non applicabile: la lista non contiene nessuna voce.");
            QVERIFY(!f.onEntryPanel());
        });
        // The same card again: the empty file made by the first opening is overwritten while no
        // window is open, so the next one reads the film when it starts.
        writeFilms(twin, 1, {{"1953", "Un turco napoletano", "Commedia", "Mario Mattoli", "89 min"}});
        openFilmography(twin, 1, "Totò", [&](Film& f) {
            QCOMPARE(f.selected(), -1);
            f.click("btnModifica");
            QCOMPARE(messages->lastKind(), ui::MessageKind::Warning);
            QCOMPARE(messages->lastText(),
                     "Attenzione: selezionare una voce dall'elenco prima di premere il pulsante di modifica.");
            QVERIFY(!f.onEntryPanel());
        });
        QCOMPARE(messages->count(), 2);
    }

    void saveWarnsAboutTheFirstEmptyBox_data() { twins(); }
    void saveWarnsAboutTheFirstEmptyBox()
    {
        QFETCH(Twin, twin);
        const QStringList boxes = {"txtAnno", "txtTitolo", "txtGenere", personBox(twin), "txtDurata"};
        const QStringList warnings = {
            "Attenzione: per salvare la scheda è necessario indicare l'anno di produzione del film.",
            "Attenzione: per salvare la scheda è necessario indicare il titolo del film.",
            "Attenzione: per salvare la scheda è necessario indicare il genere del film.",
            twin == Twin::Actors ? "Attenzione: per salvare la scheda è necessario indicare il regista del film."
                                 : "Attenzione: per salvare la scheda è necessario indicare il protagonista del film.",
            "Attenzione: per salvare la scheda è necessario indicare la durata del film.",
        };
        const Entry full = {"1966", "La battaglia di Algeri", "Guerra", "Gillo Pontecorvo", "121 min"};
        openFilmography(twin, 1, "Gian Maria Volonté", [&](Film& f) {
            f.click("btnAggiungi");
            // The first k boxes filled, the next one blank: its warning, its focus.
            for (int k = 0; k < 5; ++k) {
                // In round k box k holds three blanks and the other four hold the full values.
                // Round 2, for instance, leaves the genre blank and expects warnings.at(2) with
                // the focus on txtGenere.
                Entry e = full;
                for (int i = k; i < 5; ++i)
                    e[i] = i == k ? "   " : full.at(i); // blanks count as empty
                f.fill(twin, e);
                // The focus is first put on a box other than the one expected: the title, or the
                // year in round 1 where the title is the answer. Otherwise the focus check could
                // pass without the save having moved anything.
                f.box("txtTitolo")->setFocus();
                if (k == 1)
                    f.box("txtAnno")->setFocus();
                // Clears the warnings of the earlier rounds, so the count of 1 below belongs to
                // this click alone.
                messages->clear();
                f.click("btnSalva");
                QCOMPARE(messages->count(), 1);
                QCOMPARE(messages->lastKind(), ui::MessageKind::Warning);
                QCOMPARE(messages->lastText(), warnings.at(k));
                QCOMPARE(f.focus(), boxes.at(k));
                // An empty position means the entry has not been given a place in the file. After
                // the last round the file must still have zero bytes.
                QCOMPARE(f.label("lblPosizione")->text(), QString());
            }
        });
        QCOMPARE(fileBytes(filmFile(twin, 1)).size(), 0);
    }

    void enterCyclesTheBoxesAndHighlightFollowsTheFocus_data() { twins(); }
    void enterCyclesTheBoxesAndHighlightFollowsTheFocus()
    {
        QFETCH(Twin, twin);
        openFilmography(twin, 1, "Monica Vitti", [&](Film& f) {
            // Enter in the find box moves to "Trova" without pressing it: on an
            // empty list a press would show a message.
            QTest::keyClick(f.box("txtTrova"), Qt::Key_Return);
            QCOMPARE(f.focus(), "btnTrova");
            QCOMPARE(messages->count(), 0);

            f.click("btnAggiungi");
            // "Aggiungi" puts the focus on txtAnno, so the first Enter leads to the title. The
            // fifth one, from the running time, comes back to the year, where the highlight checks
            // below need it.
            const QStringList cycle = {"txtTitolo", "txtGenere", personBox(twin), "txtDurata", "txtAnno"};
            for (const QString& next : cycle) {
                QTest::keyClick(f.d.focusWidget(), Qt::Key_Return);
                QCOMPARE(f.focus(), next);
            }
            QCOMPARE(messages->count(), 0); // Enter never saves
            QCOMPARE(fileBytes(filmFile(twin, 1)).size(), 0);

            // Kind A: yellow while the box has the focus, alice blue otherwise,
            // inside a sky-blue stroke.
            QLineEdit* year = f.box("txtAnno");
            QLineEdit* title = f.box("txtTitolo");
            // The highlight follows the real focus, which needs the active window.
            QApplication::setActiveWindow(&f.d);
            QVERIFY(QTest::qWaitForWindowActive(&f.d));
            QVERIFY(year->hasFocus());
            // Reads one pixel 4 in from the right edge at half height, which belongs to the box's
            // filling. The next line takes the middle of the top row, which belongs to the stroke.
            auto inside = [](QLineEdit* b) { return b->grab().toImage().pixelColor(b->width() - 4, b->height() / 2); };
            auto edge = [](QLineEdit* b) { return b->grab().toImage().pixelColor(b->width() / 2, 0); };
            QCOMPARE(inside(year), QColor(0xFF, 0xFF, 0x00));
            QCOMPARE(inside(title), QColor(0xF0, 0xF8, 0xFF));
            QCOMPARE(edge(title), QColor(0x87, 0xCE, 0xEB));
            title->setFocus();
            QCOMPARE(inside(year), QColor(0xF0, 0xF8, 0xFF));
            QCOMPARE(inside(title), QColor(0xFF, 0xFF, 0x00));
        });
    }

    void findInTheList()
    {
        // "fellini" is found in rows 0, 1 and 3: it stands in the person's part of the line, so
        // the search covers more than the title, and row 3 has it in capitals. Row 2 must be
        // skipped.
        writeFilms(Twin::Actors, 1,
                   {{"1957", "Le notti di Cabiria", "Dramma", "Federico Fellini", "110"},
                    {"1960", "La dolce vita", "Commedia", "Federico Fellini", "174"},
                    {"1961", "La notte", "Dramma", "Michelangelo Antonioni", "122"},
                    {"1963", "Otto e mezzo", "Dramma", "FEDERICO FELLINI", "138"}});
        openFilmography(Twin::Actors, 1, "Marcello Mastroianni", [&](Film& f) {
            QLineEdit* key = f.box("txtTrova");
            // A new key searches from the top, ASCII letters without regard to case.
            key->setText("fellini");
            f.click("btnTrova");
            QCOMPARE(f.selected(), 0);
            // The same key again moves on, wrapping after the last line.
            f.click("btnTrova");
            QCOMPARE(f.selected(), 1);
            f.click("btnTrova");
            QCOMPARE(f.selected(), 3);
            f.click("btnTrova");
            QCOMPARE(f.selected(), 0);
            // A new key starts again from the top, whatever is selected.
            f.select(3);
            key->setText("DRAMMA");
            f.click("btnTrova");
            QCOMPARE(f.selected(), 0);
            // No match, or an empty key: the selection stays.
            key->setText("Visconti");
            f.click("btnTrova");
            QCOMPARE(f.selected(), 0);
            key->clear();
            f.click("btnTrova");
            QCOMPARE(f.selected(), 0);
            QCOMPARE(messages->count(), 0);
        });
        // Card 1 has films only in the actors' archive, so the directors' window for the same
        // number opens with an empty list and answers the search with a message.
        openFilmography(Twin::Directors, 1, "Ettore Scola", [&](Film& f) {
            f.box("txtTrova")->setText("film");
            f.click("btnTrova");
            QCOMPARE(messages->lastKind(), ui::MessageKind::Plain);
            QCOMPARE(messages->lastText(), "Ricerca non applicabile: la lista non contiene nessuna voce.");
        });
    }

    void damagedFileListsWhatCanBeRead_data() { twins(); }
    void damagedFileListsWhatCanBeRead()
    {
        QFETCH(Twin, twin);
        const Entry good = {"1954", "La strada", "Dramma", "Federico Fellini", "108 min"};
        QByteArray bytes = encode(good);
        QByteArray wild = encode({"1955", "Il bidone", "Dramma", "Federico Fellini", "112 min"});
        // The length byte claims 200 characters in a field of 50. The reader must stop at the
        // field's end: the line then shows the letters x cut to the list's width, and the year
        // 1955 and its caption follow in their place.
        wild[5] = char(200); // the title's length byte beyond its 50 characters
        for (int i = 6; i < 56; ++i)
            wild[i] = 'x';
        bytes += wild;
        // The file now has 143 + 143 + 60 = 346 bytes, that is two whole records and a remainder
        // which is neither listed nor counted.
        bytes += encode(good).left(60); // a record cut short
        {
            QFile f(filmFile(twin, 1));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        }
        openFilmography(twin, 1, "Giulietta Masina", [&](Film& f) {
            QCOMPARE(f.lines().size(), 2);
            QCOMPARE(f.lines().at(0), expectedLine(twin, good));
            QVERIFY(f.lines().at(1).startsWith(QString(twin == Twin::Actors ? 46 : 45, 'x') + "   Anno: 1955"));
            QCOMPARE(f.label("lblTotale")->text(), "2");
            // A new entry takes the place of the cut record.
            f.click("btnAggiungi");
            f.fill(twin, {"1957", "Le notti di Cabiria", "Dramma", "Federico Fellini", "110 min"});
            f.click("btnSalva");
            QCOMPARE(messages->lastText(), inserted);
            QCOMPARE(f.label("lblPosizione")->text(), "3");
        });
        // The new record starts at byte 286, over the 60 leftover bytes, and the file ends at 429.
        // Written after the remainder it would have ended at 489, and position 3 would no longer
        // begin on a record boundary.
        QCOMPARE(fileBytes(filmFile(twin, 1)).size(), 3 * entrySize);
        QCOMPARE(storedEntry(twin, 1, 3).at(1), "Le notti di Cabiria");
    }

    // A long filmography is read in runs of a few hundred kilobytes, and the
    // entries without a title are left out as each run comes in: wherever
    // they lie (first, last, at either side of a run's end, the first of them
    // late in the file), the list is every titled entry in file order. An
    // untitled entry is one whose title is empty, only blanks, or has a
    // length byte of zero over the letters of an old title.
    void untitledEntriesAreLeftOutAcrossALongFile_data()
    {
        QTest::addColumn<QList<int>>("untitled"); // 0-based entries
        // Both sides of the ends of the first runs, for runs of 64 KB to 1 MB.
        QList<int> runEnds;
        for (int kilobytes = 64; kilobytes <= 1024; kilobytes *= 2) {
            const int run = (kilobytes << 10) / entrySize;
            runEnds << run - 1 << run << 2 * run - 1 << 2 * run;
        }
        runEnds.removeIf([](int k) { return k >= longFilmography; });
        QTest::newRow("none") << QList<int> {};
        QTest::newRow("the first") << QList<int> {0};
        QTest::newRow("the last") << QList<int> {longFilmography - 1};
        QTest::newRow("both sides of a run's end") << runEnds;
        QTest::newRow("the first one late in the file")
            << QList<int> {(1100 << 10) / entrySize, (1100 << 10) / entrySize + 1, longFilmography - 1};
        QList<int> all;
        for (int k = 0; k < longFilmography; ++k)
            all << k;
        QTest::newRow("all of them") << all;
    }
    void untitledEntriesAreLeftOutAcrossALongFile()
    {
        QFETCH(QList<int>, untitled);
        const Twin twin = Twin::Actors;
        QByteArray bytes;
        QStringList expected;
        for (int k = 0; k < longFilmography; ++k) {
            const Entry e = {"1960", QStringLiteral("Film numero %1").arg(k), "Dramma", "Regista", "100 min"};
            QByteArray entry = encode(e);
            if (untitled.contains(k)) {
                switch (k % 3) {
                case 0: // the length byte of an old title set to zero
                    entry[5] = 0;
                    break;
                case 1:
                    entry = encode({"1960", "", "Dramma", "Regista", "100 min"});
                    break;
                case 2: // blanks as a damaged file may hold them, untrimmed
                    entry[5] = 3;
                    entry.replace(6, 3, " \t ");
                    break;
                }
            } else {
                expected << expectedLine(twin, e);
            }
            bytes += entry;
        }
        testing::writeBytes(filmFile(twin, 1), bytes);
        openFilmography(twin, 1, "Monica Vitti", [&](Film& f) {
            QCOMPARE(f.label("lblTotale")->text(), QString::number(expected.size()));
            const QStringList lines = f.lines();
            QCOMPARE(lines.size(), expected.size());
            for (qsizetype i = 0; i < lines.size(); ++i) {
                if (lines.at(i) != expected.at(i))
                    QFAIL(qPrintable(QStringLiteral("line %1: \"%2\"").arg(i).arg(lines.at(i))));
            }
        });
    }

    void unwritableFolderWarnsAndKeepsTheEntry_data() { twins(); }
    void unwritableFolderWarnsAndKeepsTheEntry()
    {
        QFETCH(Twin, twin);
        SKIP_UNLESS_READ_ONLY_FOLDERS();
        const Entry entry = {"1962", "L'eclisse", "Dramma", "Michelangelo Antonioni", "126 min"};
        openFilmography(twin, 1, "Monica Vitti", [&](Film& f) {
            f.click("btnAggiungi");
            f.fill(twin, entry);
            {
                UnwritableFolder locked(dir->path());
                f.click("btnSalva");
            }
            QCOMPARE(messages->count(), 1);
            QCOMPARE(messages->lastKind(), ui::MessageKind::Warning);
            QCOMPARE(messages->lastText(), accessError);
            QVERIFY(f.onEntryPanel());
            QCOMPARE(f.values(twin), entry);
            QCOMPARE(f.label("lblPosizione")->text(), QString());
        });
        QCOMPARE(fileBytes(filmFile(twin, 1)).size(), 0);
    }

    // A filmography that cannot be opened for writing is still listed, and the
    // user is told once; adding and modifying answer with the same warning.
    // Root opens any file for writing, so this runs as an unprivileged user.
    void readOnlyFilmographyIsListedAndWarns()
    {
        const Entry film = {"1960", "La dolce vita", "Commedia", "Federico Fellini", "174 min"};
        writeFilms(Twin::Actors, 1, {film});
        // The archive is written here first, although openFilmography() writes it again: the later
        // call runs as the unprivileged user, so the file must already exist and be opened up to
        // everyone.
        writeArchive(Twin::Actors, 1);
        testsupport::openToEveryone(dir->path());
        // Comes after the folder has been opened up, so that the film file ends up readable but
        // closed to writing.
        QFile::setPermissions(filmFile(Twin::Actors, 1), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
        // The lambda reports through its return value: an empty string for success, otherwise what
        // differed. The check macros contain a plain return and cannot be used directly in a
        // lambda that yields a QString.
        RUN_UNPRIVILEGED([&]() -> QString {
            QStringList lines;
            int warningsAtShow = -1;
            bool entryPanel = true;
            openFilmography(Twin::Actors, 1, "Anita Ekberg", [&](Film& f) {
                lines = f.lines();
                warningsAtShow = messages->count();
                f.select(0);
                f.click("btnModifica");
                f.click("btnAggiungi");
                entryPanel = f.onEntryPanel();
            });
            // openFilmography() uses the check macros itself, and a failure there merely returns
            // from it. Without this question the lambda would go on to compare values the script
            // may not have set.
            if (QTest::currentTestFailed())
                return "the filmography did not open as the unprivileged user";
            if (lines != QStringList {expectedLine(Twin::Actors, film)})
                return "listed: " + lines.join(" | ");
            // One warning comes when the window is shown, and one each from "Modifica" and
            // "Aggiungi", which makes three. Neither button may lead to the entry panel.
            if (warningsAtShow != 1 || messages->count() != 3 || entryPanel)
                return QStringLiteral("warnings at show %1, in all %2, entry panel %3")
                    .arg(warningsAtShow)
                    .arg(messages->count())
                    .arg(entryPanel);
            for (const ui::MessageRequest& asked : messages->asked())
                if (asked.kind != ui::MessageKind::Warning || asked.text != accessError)
                    return "asked: " + asked.text;
            return {};
        });
        QCOMPARE(storedEntry(Twin::Actors, 1, 1), film);
    }

    // The entry boxes and the find box hold only what the file can store: a
    // letter the code page lacks loses its accent, a decomposed accent is
    // composed, and a pasted line break becomes a blank.
    void entryBoxesHoldWhatIsStored()
    {
        openFilmography(Twin::Actors, 1, "Jiří Menzel", [&](Film& f) {
            // The r with its caron becomes a plain r, while the accented i is in the code page and
            // stays. The line feed turns into the blank at the end.
            f.box("txtTrova")->insert("Ji\u0159\u00ed\n");
            QCOMPARE(f.box("txtTrova")->text(), "Jirí ");
            f.click("btnAggiungi");
            const QStringList boxes = {"txtAnno", "txtTitolo", "txtGenere", "txtRegista", "txtDurata"};
            // The title ends in \r\n, which must give one blank and not two. The person and the
            // running time hold a letter followed by a separate accent; the two must be joined
            // into one character, so they also take up one place in the field.
            const QStringList typed = {"1966", "Ostre sledovan\u00e9 vlaky\r\n", "Commedia", "Jiri\u0301 Menzel",
                                       "Citta\u0300"};
            for (int i = 0; i < 5; ++i)
                f.box(boxes.at(i))->insert(typed.at(i));
            QCOMPARE(f.values(Twin::Actors),
                     (QStringList {"1966", "Ostre sledované vlaky ", "Commedia", "Jirí Menzel", "Città"}));
            f.click("btnSalva");
            QCOMPARE(messages->lastText(), inserted);
        });
        // The blank left by the line break is still in the title box but not in the file, as
        // blanks at the ends are dropped when the entry is stored.
        QCOMPARE(storedEntry(Twin::Actors, 1, 1),
                 (Entry {"1966", "Ostre sledované vlaky", "Commedia", "Jirí Menzel", "Città"}));
    }

    void unreadableFileWhileModifyingClosesTheWindow()
    {
        writeFilms(Twin::Directors, 1, {{"1974", "C'eravamo tanto amati", "Commedia", "Nino Manfredi", "124"}});
        openFilmography(Twin::Directors, 1, "Ettore Scola", [&](Film& f) {
            QCOMPARE(f.lines().size(), 1);
            // The file gives way to a folder of the same name: it cannot be opened.
            QVERIFY(QFile::remove(filmFile(Twin::Directors, 1)));
            // A folder cannot be opened as a file even by root, so this failure needs no change of
            // user or permissions.
            QVERIFY(QDir().mkdir(filmFile(Twin::Directors, 1)));
            // The list still shows the film read at the start, so it can be selected. "Modifica"
            // goes back to the file for the entry, fails to open it, and the window closes without
            // a message.
            f.select(0);
            f.click("btnModifica");
            QVERIFY(!f.d.isVisible());
        });
        QCOMPARE(messages->count(), 0);
    }

    // The printed list read back from the PDF: the title, the entries in file
    // order, then the rule and the total with its six blanks, also for an
    // empty list.
    void printedListEndsWithTheRuleAndTheTotal()
    {
        if (!pdf::haveTools())
            QSKIP("poppler-utils (pdftotext, pdftoppm) not installed");
        const QList<Entry> films = {
            {"1963", "Il Gattopardo", "Drammatico", "Luchino Visconti", "186 min"},
            {"1960", "Rocco e i suoi fratelli", "Drammatico", "Luchino Visconti", "177 min"},
        };
        writeFilms(Twin::Actors, 1, films);
        // Must exist before the windows print. It collects the jobs and their PDFs in order: index
        // 0 is the actors' list with two films, index 1 the directors' empty one.
        testing::ScriptedPrinting printing(dir->path());
        openFilmography(Twin::Actors, 1, "Alain Delon", [&](Film& f) { f.click("btnStampa"); });
        openFilmography(Twin::Directors, 1, "Luchino Visconti", [&](Film& f) { f.click("btnStampa"); });
        QCOMPARE(printing.jobs().size(), 2);
        QCOMPARE(printing.jobs().first().documentName, "Riepilogo dati");
        QCOMPARE(printing.jobs().first().orientation, QPageLayout::Landscape);

        // The title's font may draw "fi" as one ligature glyph: read it as two letters.
        auto pageLines = [](const QString& pdfPath) {
            QList<QStringList> pages = pdf::layoutLines(pdfPath);
            for (QStringList& lines : pages)
                for (QString& line : lines)
                    line = line.normalized(QString::NormalizationForm_KC);
            return pages;
        };
        const auto full = pageLines(printing.pdfs().at(0));
        QCOMPARE(full.size(), 1);
        const QStringList& page = full.first();
        const qsizetype title = page.indexOf("Filmografia di Alain Delon");
        // simplified() reduces the padding of the list line to single blanks, the form in which
        // the page's lines are compared. The six blanks of the total are lost in the same way, so
        // they are measured separately below.
        const qsizetype first = page.indexOf(expectedLine(Twin::Actors, films.at(0)).simplified());
        const qsizetype second = page.indexOf(expectedLine(Twin::Actors, films.at(1)).simplified());
        const qsizetype rule = page.indexOf("--------------------------");
        const qsizetype total = page.indexOf("TOTALE FILM: 2");
        // The two films, the rule and the total must follow one another directly, with no line
        // between them; the heading need only come before. A text that is not found gives -1, and
        // the chain of comparisons then fails.
        QVERIFY2(title >= 0 && title < first && first + 1 == second && second + 1 == rule && rule + 1 == total,
                 qPrintable(page.join('\n')));

        // Six blanks between the caption and the count, in the fixed-pitch font.
        const auto words = pdf::words(printing.pdfs().at(0)).first().words;
        auto word = [&](const QString& text) {
            for (const pdf::Word& w : words)
                if (w.text == text)
                    return w.box;
            // A word that is not on the page gives an empty rectangle of width 0. For the rule
            // this makes the pitch 0, which the next check catches before anything is divided by
            // it.
            return QRectF();
        };
        // The rule has 26 dashes, so its width divided by 26 is the width of one character. The
        // gap between caption and count, divided by that, must lie within half a character of 6.
        const double pitch = word("--------------------------").width() / 26;
        QVERIFY(pitch > 0);
        const double gap = word("2").left() - word("FILM:").right();
        QVERIFY2(qAbs(gap / pitch - 6) < 0.5, qPrintable(QString::number(gap / pitch)));

        const auto empty = pageLines(printing.pdfs().at(1));
        QCOMPARE(empty.size(), 1);
        const qsizetype emptyTitle = empty.first().indexOf("Filmografia di Luchino Visconti");
        QVERIFY(emptyTitle >= 0);
        // value() returns an empty string past the end of the list, so a page that stops after the
        // heading gives a failed comparison instead of a crash.
        QCOMPARE(empty.first().value(emptyTitle + 1), "--------------------------");
        QCOMPARE(empty.first().value(emptyTitle + 2), "TOTALE FILM: 0");
    }

    // Both panels lie inside the window, their controls apart from one another
    // (the count sits on its caption's bar), and the window fits the smallest
    // supported screen. LUMIVO_SHOT_DIR keeps a picture of each panel.
    void panelsFitAndNothingOverlaps_data() { twins(); }
    void panelsFitAndNothingOverlaps()
    {
        QFETCH(Twin, twin);
        writeFilms(twin, 1,
                   {{"1960", "L'avventura", "Dramma", "Michelangelo Antonioni", "143 min"},
                    {"1961", "La notte", "Dramma", "Michelangelo Antonioni", "122 min"}});
        openFilmography(twin, 1, "Monica Vitti", [&](Film& f) {
            // The height limit is 708 pixels, the screen's 768 less 60.
            QVERIFY(f.d.width() <= 1366 && f.d.height() <= 768 - 60);
            const QByteArray shots = qgetenv("LUMIVO_SHOT_DIR");
            const QString name = twin == Twin::Actors ? "attori" : "registi";
            // The order matters: panContainer is the panel shown at opening, and the click on
            // "Aggiungi" in the second round is what brings up panCosti.
            for (const char* panelName : {"panContainer", "panCosti"}) {
                if (QLatin1String(panelName) == QLatin1String("panCosti")) {
                    f.click("btnAggiungi");
                    f.fill(twin, {"1962", "L'eclisse", "Dramma", "Michelangelo Antonioni", "126 min"});
                }
                QWidget* panel = f.find<QWidget>(panelName);
                QVERIFY(panel->isVisible());
                const QRect area(QPoint(0, 0), f.d.size());
                QList<QWidget*> parts;
                for (QWidget* w : panel->findChildren<QWidget*>()) {
                    // Leaves out hidden controls and those nested in another control. A list's
                    // viewport, for example, lies inside the list and would count as an overlap.
                    if (!w->isVisibleTo(&f.d) || w->parentWidget() != panel)
                        continue;
                    QVERIFY2(area.contains(QRect(w->mapTo(&f.d, QPoint(0, 0)), w->size())),
                             qPrintable(w->objectName()));
                    // The count is left out of the overlap check alone; that it lies inside the
                    // window has already been checked above.
                    if (w->objectName() != QLatin1String("lblTotale"))
                        parts.append(w);
                }
                // Compares each pair once. The rectangles share the panel's coordinates because
                // the parts are its direct children, and neighbours that touch without a common
                // pixel do not count as overlapping.
                for (int i = 0; i < parts.size(); ++i)
                    for (int j = i + 1; j < parts.size(); ++j)
                        QVERIFY2(!parts[i]->geometry().intersects(parts[j]->geometry()),
                                 qPrintable(parts[i]->objectName() + " / " + parts[j]->objectName()));
                if (!shots.isEmpty()) {
                    // Gives pending layout and painting a moment before the picture is taken. The
                    // wait is spent only when pictures were asked for.
                    QTest::qWait(200);
                    f.d.grab().save(QString::fromLocal8Bit(shots) + "/filmografia_" + name + "_" + panelName + ".png");
                }
            }
        });
    }
};

QTEST_MAIN(TestFilmography)
#include "test_filmography.moc"
