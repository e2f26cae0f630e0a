// A collection made from a spreadsheet, through the real windows: the button of
// the creation window, the file dialog, the columns window, the summary with
// its pass over the file, the report, and the card editor it ends in. The
// files are small CSV tables written for each test outside the program folder.
#include "dvd/CreaDVD.h"
#include "dvd/DVD.h"
#include "dvd/DvdImport.h"
#include "exchange/ImportTexts.h"
#include "output/ImportReport.h"
#include "output/PdfReader.h"
#include "storage/CardLayouts.h"
#include "storage/Catalogue.h"
#include "storage/Loans.h"
#include "storage/RecordLayout.h"
#include "support/Bytes.h"
#include "support/Unprivileged.h"
#include "support/WindowTest.h"
#include "ui/HelpTopics.h"
#include "ui/PictureButton.h"
#include "ui/StatusLine.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QThreadPool>
#include <QTimer>

using ui::MessageKind;

namespace {

// The texts below are compared whole with what the windows show, line breaks included, so a
// changed wording in the program must be changed here too.
const QString msgNomeVuoto = QStringLiteral(
    "Attenzione: per creare il nuovo archivio è necessario indicare il nome della nuova collezione di DVD.");
const QString msgNomeEsistente = QStringLiteral(
    "Attenzione: una collezione di DVD con il nome indicato già esiste.\r\n\r\nInserire un nome diverso oppure, se si "
    "desidera aprire la collezione di DVD già creata, premere il pulsante Apri collezione esistente.");
const QString msgNomeLungo =
    QStringLiteral("Attenzione: il nome indicato è troppo lungo per i file delle foto della collezione.\r\n\r\n"
                   "Indicare un nome più breve per la nuova collezione di DVD.");
const QString msgNoTitle = QStringLiteral("Attenzione: indicare la colonna del file che contiene il titolo del film.");
// Only the beginning of an error: the test of the read-only folder asks for more text after it,
// the reason given by the system.
const QString msgNotCreated = QStringLiteral("Attenzione: non è stato possibile creare la collezione di DVD.\r\n\r\n");
const QString hintImporta = QStringLiteral(
    "Crea la nuova collezione con i film di un foglio di calcolo o di un altro programma di catalogazione.");

// Object names of the three windows, compared with the list of dialogs shown. The order of that
// list also tells which windows were passed over.
const QString columnsWindow = QStringLiteral("TfrmImportaColonne");
const QString summaryWindow = QStringLiteral("TfrmImportaRiepilogo");
const QString reportWindow = QStringLiteral("TfrmImportaRapporto");

// Three films, accents and letters outside the code page among them; the third
// column is the one the user takes the director from.
const QByteArray films = "Film;Regista;Regia e co-regia;Anno;Voto\n"
                         "La vita è bella;Roberto Benigni;Roberto Benigni;1997;\xE2\x98\x85\xE2\x98\x85\n"
                         "Amélie;Jean-Pierre Jeunet;Jean-Pierre Jeunet e Marc Caro;2001;ottimo\n"
                         "\xC5\x81\xC3\xB3\x64\xC5\xBA noc\xC4\x85;;Jan Kowalski;1965;\n";

// A table of `rows` films, enough for a pass to report its progress on the way.
QByteArray manyFilms(int rows)
{
    QByteArray bytes = "Titolo;Anno\n";
    // The years stay within four digits: i % 90 runs from 0 to 89, so film 1 gets 1911, film 89
    // gets 1999 and film 90 starts again at 1910.
    for (int i = 1; i <= rows; ++i)
        bytes += "Film numero " + QByteArray::number(i) + ";19" + QByteArray::number(10 + i % 90) + '\n';
    return bytes;
}

// Columns are counted from 0 here and from 01 in the object names: column 2 is looked up as
// cmbColonna03. The result is null when the window has no such box, and callers have to check it.
QComboBox* fieldBox(QDialog& d, int column)
{
    return d.findChild<QComboBox*>(QStringLiteral("cmbColonna%1").arg(column + 1, 2, 10, QLatin1Char('0')));
}

// The fields shown above the first `columns` columns. A missing box becomes a text of its own, so
// that the comparison fails with a readable list instead of following a null pointer.
QStringList boxTexts(QDialog& d, int columns)
{
    QStringList texts;
    for (int c = 0; c < columns; ++c)
        texts << (fieldBox(d, c) ? fieldBox(d, c)->currentText() : QStringLiteral("<no box>"));
    return texts;
}

// Chooses by the visible label, as the user does. A failed check leaves only this function: the
// caller goes on, and finds out through the test's failed state.
void choose(QDialog& d, int column, const QString& label)
{
    QComboBox* box = fieldBox(d, column);
    QVERIFY(box);
    const int index = box->findText(label);
    QVERIFY2(index >= 0, qPrintable(label));
    box->setCurrentIndex(index);
}

// Looks for the common base class of Qt's buttons, so that the same helper serves text buttons and
// icons such as cmdGuida. It returns nothing because QVERIFY2 needs a void function; use pressed()
// where a result is wanted.
void press(QDialog& d, const char* name)
{
    auto* button = d.findChild<QAbstractButton*>(QLatin1String(name));
    QVERIFY2(button, name);
    QTest::mouseClick(button, Qt::LeftButton);
}

// The summary window once its pass over the file has ended.
bool waitForSummary(QDialog& d)
{
    // The wait ends on either outcome, the button enabled or the window closed, so a pass that
    // stops early does not cost the full 20 seconds. Only the enabled button counts as success; a
    // missing button, a closed window and a timeout all give false.
    auto* importa = d.findChild<QPushButton*>(QStringLiteral("btnImporta"));
    return importa && QTest::qWaitFor([&] { return importa->isEnabled() || !d.isVisible(); }, 20000)
           && importa->isEnabled();
}

// An empty view gives a list with one empty string, not an empty list, since splitting an empty
// text yields one piece. The test of Annulla during the reading compares with exactly that.
QStringList viewLines(QDialog& d, const char* view)
{
    auto* text = d.findChild<QTextEdit*>(QLatin1String(view));
    return text ? text->toPlainText().split(QLatin1Char('\n')) : QStringList {QStringLiteral("<no view>")};
}

// A press followed by the dialog's result, in the form a dialog handler has to return. The click
// is delivered before mouseClick returns, so whatever the button does, nested windows included, is
// over when the result is read.
int pressed(QDialog& d, const char* name)
{
    press(d, name);
    return d.result();
}

// For handlers with nothing to check in the summary. If the pass does not end well the handler
// gives Rejected rather than clicking a disabled button.
int goOnInSummary(QDialog& d)
{
    if (!waitForSummary(d))
        return QDialog::Rejected;
    return pressed(d, "btnImporta");
}

} // namespace

// Each test first queues a handler for every dialog it expects, with dialogs->next, and then calls
// importFrom, which runs the import to its end. The handlers work inside that call, one for each
// window in order of opening, and return the dialog's result. Since QVERIFY and QCOMPARE leave the
// enclosing function without a value, handlers that check something do so in an inner lambda
// called on the spot.
class TestImportWindows : public testing::WindowTest {
    Q_OBJECT

public:
    // The three kinds of window the tests script and look back on, through messages, files and
    // dialogs.
    TestImportWindows() : WindowTest(Messages | FileDialogs | Dialogs) {}

private:
    // The windows have no parent: init() makes them and cleanup() deletes them, so each test and
    // each data row starts with new ones.
    QWidget* hub_ = nullptr;
    TfrmDVD* editor_ = nullptr;
    TfrmCreaDVD* crea_ = nullptr;
    // Kept apart from the program folder, so that a source file is not taken for something the
    // import wrote.
    std::unique_ptr<QTemporaryDir> sources_;

    const exchange::ImportTarget& target() const { return dvd::dvdImportTarget(); }
    int fieldIndex(const char* field) const
    {
        // A linear search by the field's name. An unknown name gives -1, which label() passes to
        // value(): the outcome is an empty label, not an access out of range.
        for (int f = 0; f < int(target().fields.size()); ++f)
            if (target().fields.at(f).field == QLatin1String(field))
                return f;
        return -1;
    }
    QString label(const char* field) const { return target().fields.value(fieldIndex(field)).label; }

    // A file of the user's, outside the program folder.
    QString source(const QString& name, const QByteArray& bytes) const
    {
        // Returns the full path, ready to be given as the answer of the file dialog.
        const QString path = sources_->filePath(name);
        testing::writeBytes(path, bytes);
        return path;
    }
    // Despite its name this box holds the name of the collection: the one typed or, when it was
    // left empty, the one proposed from the chosen file.
    QLineEdit* txtFile() const { return crea_->findChild<QLineEdit*>(QStringLiteral("txtFile")); }

    // The user types `name` into the box, presses the button and picks `file`.
    void importFrom(const QString& file, const QString& name = {})
    {
        // Starts from the state the user would be in, with the creation window open and the hub
        // hidden, so that a test can tell whether the hub came back.
        crea_->show();
        hub_->hide();
        txtFile()->setText(name);
        // The answer has to be queued before the click, because the whole import runs inside the
        // click. An empty path stands for a file dialog that was cancelled.
        files->answerNext(file);
        auto* button = crea_->findChild<ui::PictureButton*>(QStringLiteral("btnImporta"));
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // What the program folder holds: collections and the program's temporary files.
    QStringList written() const
    {
        // Hidden and system files are listed too, otherwise a temporary file left behind under a
        // hidden name would go unnoticed. Photos in subfolders and loan files are not counted.
        QStringList found;
        for (const QString& name : QDir(dir->path()).entryList(QDir::Files | QDir::Hidden | QDir::System))
            if (name.endsWith(QLatin1String(".dvd")) || storage::isMarkedTemporary(name))
                found << name;
        return found;
    }
    QList<storage::Record> cards(const QString& collection) const
    {
        // The collection is read back from its bytes, without passing through the editor, so the
        // tests see what was really stored.
        const storage::RecordLayout& layout = storage::dvdCardLayout();
        const QByteArray bytes = testing::fileBytes(dir->filePath(collection + QStringLiteral(".dvd")));
        QList<storage::Record> out;
        // Records have a fixed size and follow one another from byte 0. The condition asks for a
        // whole record, so an incomplete one at the end would be left out and show up as a missing
        // card.
        for (qsizetype at = 0; at + layout.recordSize() <= bytes.size(); at += layout.recordSize())
            out << storage::Record::decode(layout, bytes.mid(at, layout.recordSize()));
        return out;
    }
    // One value for each card, in the order of the file, so value(1) in a test means the second
    // card.
    QStringList values(const QString& collection, const char* field) const
    {
        QStringList out;
        for (const storage::Record& card : cards(collection))
            out << card.value(QLatin1String(field));
        return out;
    }
    // Only the messages of success: warnings and errors are left out, and tests that care about
    // them look at messages directly.
    QStringList informations() const
    {
        QStringList out;
        for (const ui::MessageRequest& m : messages->asked())
            if (m.kind == MessageKind::Information)
                out << m.text;
        return out;
    }
    // Nothing written and the creation window still there, nothing else open.
    void checkNothingDone()
    {
        // A failed check here returns to the test, which carries on with its next line; the
        // failure is recorded all the same.
        QCOMPARE(written(), QStringList());
        QVERIFY(crea_->isVisible());
        QVERIFY(!editor_->isVisible());
        QCOMPARE(informations(), QStringList());
    }

private slots:
    void init()
    {
        // The base comes first and is taken down last, so that the program folder and the scripted
        // dialogs exist for the whole life of the windows.
        WindowTest::init();
        sources_ = std::make_unique<QTemporaryDir>();
        QVERIFY(sources_->isValid());
        hub_ = new QWidget;
        hub_->setObjectName(QStringLiteral("TfrmAvvio"));
        editor_ = new TfrmDVD;
        crea_ = new TfrmCreaDVD;
        // The creation window is given the two windows it works with: the hub, which has to stay
        // hidden after an import, and the editor, where the new collection opens.
        crea_->setHandOver(hub_);
        crea_->setEditor(editor_);
    }
    void cleanup()
    {
        // The reverse of init(): windows, then the folder of source files, then the base class
        // with what it set up.
        delete crea_;
        delete editor_;
        delete hub_;
        sources_.reset();
        WindowTest::cleanup();
    }

    // The whole way: the columns proposed from the headers, one changed so that
    // it takes the director from another column, which then goes to the notes;
    // no title refused; the summary of what the chosen columns make; the cards
    // written as chosen; the information, the report and its print; the
    // collection open in the card editor.
    void aTableBecomesACollectionOpenInTheEditor()
    {
        const QString file = source(QStringLiteral("film.csv"), films);
        testing::ScriptedPrinting printing(sources_->path());
        // The expected mapping is built apart from the window, with the same steps the handler
        // takes there: the proposal from the headers, then the director assigned to column 2.
        // Summary and report are compared with the texts made from it.
        exchange::ColumnMapping chosen =
            exchange::proposeMapping({"Film", "Regista", "Regia e co-regia", "Anno", "Voto"}, target());
        exchange::assignField(chosen, 2, fieldIndex("txtRegista"));
        // The plan counts what the import would do without writing it, which is why the program
        // folder is still found empty when the summary is checked.
        const exchange::ImportCounts counts = exchange::planImport(file, target(), chosen).counts;

        // If a check fails, only the inner lambda is left and the button below is pressed anyway.
        // The modal window gets closed and the import comes to an end instead of hanging.
        dialogs->next([&](QDialog& d) {
            const QString none = exchange::notImportedText();
            [&] {
                QCOMPARE(d.windowTitle(), QStringLiteral(" Lumivo - Importazione: colonne del file"));
                QCOMPARE(boxTexts(d, 5), QStringList({label("txtTitolo"), label("txtRegista"), none, label("txtAnno"),
                                                      label("txtGiudizio")}));
                // The first rows are shown under their columns.
                auto* grid = d.findChild<QTableWidget*>(QStringLiteral("grdColonne"));
                QVERIFY(grid);
                // Row 0 is not a film: the first film stands in row 1, so the third is found in
                // row 3.
                QCOMPARE(grid->item(1, 0)->text(), QStringLiteral("La vita è bella"));
                QCOMPARE(grid->item(3, 2)->text(), QStringLiteral("Jan Kowalski"));

                choose(d, 2, label("txtRegista"));
                // A field belongs to one column at a time. Giving the director to column 2 takes
                // it away from column 1, which falls back to not imported; its values are then
                // expected in the notes.
                QCOMPARE(boxTexts(d, 5), QStringList({label("txtTitolo"), none, label("txtRegista"), label("txtAnno"),
                                                      label("txtGiudizio")}));
                auto* notes = d.findChild<QCheckBox*>(QStringLiteral("chkNote"));
                QVERIFY(notes && notes->isChecked());
                QCOMPARE(notes->text(), QStringLiteral("Riporta nelle note i valori delle colonne non importate"));

                // Without a title column the window does not go on.
                choose(d, 0, none);
                // Uses press() and not pressed(): the window has to refuse and stay open, so there
                // is no result to read yet.
                press(d, "btnAvanti");
                QCOMPARE(messages->lastText(), msgNoTitle);
                QVERIFY(d.isVisible());
                // The title has to be given back, or the press that ends this handler would be
                // refused as well and the import would stop here.
                choose(d, 0, label("txtTitolo"));
            }();
            return pressed(d, "btnAvanti");
        });
        dialogs->next([&](QDialog& d) {
            [&] {
                QVERIFY(waitForSummary(d));
                QCOMPARE(d.windowTitle(), QStringLiteral(" Lumivo - Importazione: riepilogo"));
                const QStringList lines = viewLines(d, "txtRiepilogo");
                QCOMPARE(lines.value(0), QStringLiteral("Schede che saranno create: 3."));
                // The first line is checked literally and the rest against the text built from the
                // plan, so an error shared by the plan and the window would still show in the
                // number of cards.
                QCOMPARE(lines, exchange::summaryLines(counts, target(), chosen));
                QCOMPARE(written(), QStringList());
            }();
            return pressed(d, "btnImporta");
        });
        dialogs->next([&](QDialog& d) {
            [&] {
                QCOMPARE(d.windowTitle(), QStringLiteral(" Lumivo - Importazione: rapporto"));
                const QStringList lines = viewLines(d, "txtRapporto");
                QCOMPARE(lines.value(0), QStringLiteral("Schede create: 3."));
                QCOMPARE(lines, exchange::reportLines(counts, target(), chosen));
                // The information came before the report.
                QCOMPARE(informations(),
                         QStringList {QStringLiteral("Sono state importate 3 schede nella collezione «Classici».")});
                // The print is made from the open report and caught as a PDF in the folder of
                // source files, where it does not disturb the count of files written.
                press(d, "btnStampa");
                QCOMPARE(printing.pdfs().size(), 1);
                // The text of the PDF can be read only with external tools. Without them the test
                // still checks that exactly one document was printed.
                if (pdf::haveTools()) {
                    const QStringList printed = pdf::layoutLines(printing.pdfs().first()).value(0);
                    QVERIFY2(printed.contains(QStringLiteral("Rapporto di importazione")),
                             qPrintable(printed.join('|')));
                    QVERIFY2(printed.contains(QStringLiteral("Schede create: 3.")), qPrintable(printed.join('|')));
                }
                // The editor waits for the report: it must not open until the user has closed that
                // window.
                QVERIFY(!editor_->isVisible());
            }();
            return pressed(d, "btnChiudi");
        });
        // The blanks around the name are deliberate: the collection has to be called Classici, and
        // so does its file.
        importFrom(file, QStringLiteral("  Classici "));
        // Failures inside the handlers do not stop this function, so it asks before going on; the
        // checks below would only repeat the same failure in other words.
        if (QTest::currentTestFailed())
            return;

        QCOMPARE(dialogs->shown(), QStringList({columnsWindow, summaryWindow, reportWindow}));
        QCOMPARE(files->asked().size(), 1);
        // Descriptions and patterns alternate, separated by bars. The first pair, which takes in
        // spreadsheets and catalogues together, is the one offered first.
        QCOMPARE(
            files->asked().first().filter,
            QStringLiteral("Fogli di calcolo e cataloghi (*.csv; *.txt; *.xlsx; *.tc; *.gcs; *.xml)|"
                           "*.csv;*.txt;*.xlsx;*.tc;*.gcs;*.xml|"
                           "Fogli di calcolo (*.csv; *.txt; *.xlsx)|*.csv;*.txt;*.xlsx|"
                           "Cataloghi di Tellico, GCstar e Ant Movie Catalog (*.tc; *.gcs; *.xml)|*.tc;*.gcs;*.xml|"
                           "Tutti i file (*.*)|*.*"));
        QCOMPARE(written(), QStringList {QStringLiteral("Classici.dvd")});
        // What the code page cannot hold is replaced by the nearest letter or by a question mark.
        // In the third title the barred L becomes ?, the accented z and a lose their marks, and
        // the accented o is kept.
        QCOMPARE(
            values(QStringLiteral("Classici"), "txtTitolo"),
            QStringList({QStringLiteral("La vita è bella"), QStringLiteral("Amélie"), QStringLiteral("?ódz noca")}));
        QCOMPARE(values(QStringLiteral("Classici"), "txtRegista"),
                 QStringList({QStringLiteral("Roberto Benigni"), QStringLiteral("Jean-Pierre Jeunet e Marc Caro"),
                              QStringLiteral("Jan Kowalski")}));
        // The second film is the one where the two director columns differ: the longer value went
        // to the field, the shorter one to the notes behind the header of its column.
        QCOMPARE(values(QStringLiteral("Classici"), "txtNote").value(1), QStringLiteral("Regista: Jean-Pierre Jeunet"));

        // Of the three windows only the editor is left open, on the collection just made.
        QVERIFY(!crea_->isVisible());
        QVERIFY(!hub_->isVisible());
        QVERIFY(editor_->isVisible());
        QCOMPARE(editor_->label(QStringLiteral("lblFile"))->text(), dir->filePath(QStringLiteral("Classici.dvd")));
        QCOMPARE(editor_->label(QStringLiteral("lblNome"))->text(), QStringLiteral("Classici"));
        QCOMPARE(crea_->findChild<ui::StatusLine*>()->hintOf(crea_->findChild<QWidget*>("btnImporta")), hintImporta);
    }

    // The program's own export is mapped at once: no columns window. The
    // summary's help icon opens the import's own topic.
    void theProgramsOwnExportNeedsNoChoosing()
    {
        // These headers are enough to map the columns without asking, while the plainer Titolo and
        // Anno used elsewhere make the columns window open.
        const QString file = source(QStringLiteral("Western.csv"), "Titolo film;Regista;Anno produzione\n"
                                                                   "Ombre rosse;John Ford;1939\n"
                                                                   "Il fiume rosso;Howard Hawks;1948\n");
        QString helpTitle;
        dialogs->next([&](QDialog& d) {
            if (!waitForSummary(d))
                return int(QDialog::Rejected);
            // The help opens on top of the summary, so the next handler in the queue runs inside
            // this press. Handlers are used in the order the windows open, not in the order they
            // close.
            press(d, "cmdGuida");
            return pressed(d, "btnImporta");
        });
        dialogs->next([&](QDialog& d) {
            auto* title = d.findChild<QLabel*>(QStringLiteral("lblTitolo"));
            // The title is copied while the help window is open; the comparison waits until the
            // import has ended.
            helpTitle = title ? title->text() : QString();
            return int(QDialog::Accepted);
        });
        dialogs->next([](QDialog& d) { return pressed(d, "btnChiudi"); });
        importFrom(file);

        QCOMPARE(dialogs->shown(), QStringList({summaryWindow, QStringLiteral("TfrmGuida"), reportWindow}));
        const ui::HelpText topic = ui::helpText(ui::HelpTopic::Import);
        // Makes sure there is a real topic to compare with: two empty titles would be equal as
        // well.
        QVERIFY(!topic.title.isEmpty() && topic.paragraphs.size() > 3);
        QCOMPARE(helpTitle, topic.title);
        // No name was typed, so the collection takes that of the file without its extension.
        QCOMPARE(txtFile()->text(), QStringLiteral("Western"));
        QCOMPARE(values(QStringLiteral("Western"), "txtRegista"),
                 QStringList({QStringLiteral("John Ford"), QStringLiteral("Howard Hawks")}));
        QVERIFY(editor_->isVisible());
    }

    void aCatalogueGoesStraightToItsSummary_data()
    {
        QTest::addColumn<bool>("toNotes");
        QTest::newRow("fields to the notes") << true;
        QTest::newRow("fields left out") << false;
    }

    // Another program's catalogue needs no columns window: its summary offers
    // the notes option, whose lines follow the box; the posters and the loans
    // come with the cards.
    void aCatalogueGoesStraightToItsSummary()
    {
        QFETCH(bool, toNotes);
        // The path is relative to the test's own sources, and Qt's macro finds the file wherever
        // the test is run from.
        const QString file = QFINDTESTDATA("../exchange/data/tellico-peer/made-by-tellico.tc");
        // Only the beginning of these lines is compared, since the list of field names comes after
        // the colon.
        const QString fields = QStringLiteral("Campi senza un posto nella scheda, riportati nelle note come «Nome "
                                              "campo: valore»: ");
        const QString leftOut = QStringLiteral("Campi senza un posto nella scheda, non importati: ");
        const auto hasLineStarting = [](const QStringList& lines, const QString& start) {
            return std::any_of(lines.cbegin(), lines.cend(), [&](const QString& l) { return l.startsWith(start); });
        };
        dialogs->next([&](QDialog& d) {
            [&] {
                QVERIFY(waitForSummary(d));
                const QStringList lines = viewLines(d, "txtRiepilogo");
                QVERIFY2(lines.contains(QStringLiteral("Foto che saranno caricate: 4.")), qPrintable(lines.join('|')));
                QVERIFY2(lines.contains(QStringLiteral("Prestiti in corso che saranno registrati: 3.")),
                         qPrintable(lines.join('|')));
                QVERIFY(hasLineStarting(lines, fields));
                auto* box = d.findChild<QCheckBox*>(QStringLiteral("chkNote"));
                QVERIFY(box && box->isChecked());
                if (!toNotes) {
                    // The click is aimed at the square at the left edge. A click in the middle,
                    // the default of mouseClick, can fall beyond the text of a wide check box and
                    // change nothing.
                    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
                    QVERIFY(!box->isChecked());
                    // The view has to change at once, with no new pass to wait for: the same line
                    // now says that the fields are left out.
                    QVERIFY(hasLineStarting(viewLines(d, "txtRiepilogo"), leftOut));
                }
            }();
            return pressed(d, "btnImporta");
        });
        dialogs->next([&](QDialog& d) {
            [&] {
                const QStringList lines = viewLines(d, "txtRapporto");
                QVERIFY2(lines.contains(QStringLiteral("Foto caricate: 4.")), qPrintable(lines.join('|')));
                QVERIFY(hasLineStarting(lines, toNotes ? fields : leftOut));
            }();
            return pressed(d, "btnChiudi");
        });
        importFrom(file, QStringLiteral("Da Tellico"));
        if (QTest::currentTestFailed())
            return;

        QCOMPARE(dialogs->shown(), QStringList({summaryWindow, reportWindow}));
        QCOMPARE(informations(),
                 QStringList {QStringLiteral("Sono state importate 5 schede nella collezione «Da Tellico».")});
        // The fifth and last card has notes of its own. They come first in both rows of data; with
        // the option on, a semicolon and the added fields follow them.
        const QString notes = values(QStringLiteral("Da Tellico"), "txtNote").value(4);
        QCOMPARE(notes.startsWith(QStringLiteral("Bianco e nero, restauro 4K; ")), toNotes);
        QVERIFY(notes.startsWith(QStringLiteral("Bianco e nero, restauro 4K")));
        // Posters and loans are stored beside the collection, not in its records: the photos in a
        // subfolder with the collection's name in front, the loans in a file of the same name.
        QVERIFY(QFileInfo::exists(dir->filePath(QStringLiteral("Collezione_DVD/Da Tellico_Foto_1.jpg"))));
        QCOMPARE(storage::readLoans(dir->filePath(QStringLiteral("Da Tellico.prestiti"))).loans.size(), 3);
        QVERIFY(editor_->isVisible());
    }

    void theNotesOptionDecides_data()
    {
        QTest::addColumn<bool>("checked");
        QTest::addColumn<QString>("notes");
        QTest::newRow("on") << true << "Colore: bianco e nero";
        QTest::newRow("off") << false << "";
    }

    // The values of a column that goes nowhere reach the notes only while the
    // option is on.
    void theNotesOptionDecides()
    {
        QFETCH(bool, checked);
        QFETCH(QString, notes);
        // Titolo finds its field, while Colore has none in the card. Its value can survive only in
        // the notes, as header, colon and value.
        const QString file = source(QStringLiteral("film.csv"), "Titolo;Colore\nOmbre rosse;bianco e nero\n");
        dialogs->next([&](QDialog& d) {
            auto* box = d.findChild<QCheckBox*>(QStringLiteral("chkNote"));
            // Without the box the handler gives up, and the comparison of the stored titles below
            // reports the failure.
            if (!box)
                return int(QDialog::Rejected);
            box->setChecked(checked);
            return pressed(d, "btnAvanti");
        });
        dialogs->next([](QDialog& d) { return goOnInSummary(d); });
        dialogs->next([](QDialog& d) { return pressed(d, "btnChiudi"); });
        importFrom(file, QStringLiteral("Note"));

        QCOMPARE(values(QStringLiteral("Note"), "txtTitolo"), QStringList {QStringLiteral("Ombre rosse")});
        QCOMPARE(values(QStringLiteral("Note"), "txtNote"), QStringList {notes});
    }

    void annullaAtEachStepWritesNothing_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<QStringList>("shown");
        // The expected windows grow with the step: nothing opens when the file dialog is
        // cancelled, and from the summary on the columns window has been passed too.
        QTest::newRow("file dialog") << "file dialog" << QStringList();
        QTest::newRow("columns") << "columns" << QStringList {columnsWindow};
        QTest::newRow("summary") << "summary" << QStringList {columnsWindow, summaryWindow};
        QTest::newRow("while the file is read") << "reading" << QStringList {columnsWindow, summaryWindow};
        QTest::newRow("while the cards are written") << "writing" << QStringList {columnsWindow, summaryWindow};
    }

    // Annulla at any step, even half way through a pass, leaves nothing behind:
    // no collection, no temporary file, no success told, the creation window
    // where it was.
    void annullaAtEachStepWritesNothing()
    {
        QFETCH(QString, step);
        QFETCH(QStringList, shown);
        // Plain headers, so that the columns window opens; rows enough for
        // each pass to stop and look at its Annulla more than once.
        const QString file = source(QStringLiteral("tanti film.csv"), manyFilms(3000));

        // Both handlers are queued for each row, even where fewer windows open. Those not reached
        // stay unused, and the list of windows shown tells how far the import went.
        dialogs->next([&](QDialog& d) {
            if (step == QLatin1String("columns"))
                return pressed(d, "btnAnnulla");
            return pressed(d, "btnAvanti");
        });
        dialogs->next([&](QDialog& d) {
            auto* annulla = d.findChild<QPushButton*>(QStringLiteral("btnAnnulla"));
            if (step == QLatin1String("reading")) {
                // Pressed as soon as the window is on screen: the pass is running then.
                QTimer::singleShot(0, annulla, &QPushButton::click);
                // The click queued with the timer is delivered only when events are processed,
                // here during the wait. For it to have effect, the pass itself has to leave room
                // for events.
                const bool closed = QTest::qWaitFor([&] { return !d.isVisible(); }, 20000);
                [&] {
                    QVERIFY(closed);
                    // The view is still blank, which proves that the pass was stopped before it
                    // could show a summary.
                    QCOMPARE(viewLines(d, "txtRiepilogo"), QStringList {QString()});
                }();
                return d.result();
            }
            if (!waitForSummary(d))
                return int(QDialog::Rejected);
            if (step == QLatin1String("writing")) {
                // The timer is set before the press on Importa, because that press returns only
                // when the writing is over. The queued click then arrives in the middle of the
                // writing; set afterwards, it would come too late.
                QTimer::singleShot(0, annulla, &QPushButton::click);
                return pressed(d, "btnImporta");
            }
            return pressed(d, "btnAnnulla");
        });
        if (step == QLatin1String("file dialog"))
            importFrom(QString());
        else
            importFrom(file);
        if (QTest::currentTestFailed())
            return;

        QCOMPARE(dialogs->shown(), shown);
        checkNothingDone();
        // Giving up is not an error: there is no warning and no question, besides no information
        // of success.
        QCOMPARE(messages->count(), 0);
    }

    void theNameComesFromTheFileWhenTheBoxIsEmpty_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("proposed");
        QTest::addColumn<QString>("refusal"); // empty: imported under the name proposed
        // Characters every file system takes in a name, and a collection name refuses.
        QTest::newRow("refused characters taken out")
            << QString::fromUtf8("Noir\xC2\xB0 il meglio \xC3\xB1.csv") << "Noir il meglio" << QString();
        // The blank in front is dropped and only .csv counts as extension, so the part after the
        // first dot stays in the name.
        QTest::newRow("blanks and the last extension only") << " Vecchi film.2019.csv"
                                                            << "Vecchi film.2019" << QString();
        // All three letters are among those refused, so nothing remains to propose and the import
        // answers as it does to an empty name.
        QTest::newRow("nothing left") << QString::fromUtf8("\xC2\xB0\xC3\xB1\xC3\x87.csv") << QString() << msgNomeVuoto;
        // The file name has 251 + 4 = 255 characters, the longest that common file systems accept.
        // The proposal is cut to 250, and that is still refused because the photo files need room
        // for their own ending.
        QTest::newRow("cut at 250, too long for its photos") << QString(251, QLatin1Char('x')) + QStringLiteral(".csv")
                                                             << QString(250, QLatin1Char('x')) << msgNomeLungo;
    }

    // The name proposed goes into the box, where the collection rules apply to
    // it as to a typed one.
    void theNameComesFromTheFileWhenTheBoxIsEmpty()
    {
        QFETCH(QString, file);
        QFETCH(QString, proposed);
        QFETCH(QString, refusal);
        const QString path = source(file, "Titolo film;Anno produzione\nOmbre rosse;1939\n");
        // A refused name must not open any window, so handlers are queued only for the rows that
        // import.
        if (refusal.isEmpty())
            dialogs->next([](QDialog& d) { return goOnInSummary(d); });
        if (refusal.isEmpty())
            dialogs->next([](QDialog& d) { return pressed(d, "btnChiudi"); });
        importFrom(path);

        // The proposal stays in the box even when it is refused, so that the user can correct it.
        QCOMPARE(txtFile()->text(), proposed);
        if (!refusal.isEmpty()) {
            QCOMPARE(messages->asked().size(), 1);
            QCOMPARE(messages->lastKind(), MessageKind::Warning);
            QCOMPARE(messages->lastText(), refusal);
            QCOMPARE(dialogs->shown(), QStringList());
            checkNothingDone();
            return;
        }
        QCOMPARE(written(), QStringList {proposed + QStringLiteral(".dvd")});
        QCOMPARE(editor_->label(QStringLiteral("lblNome"))->text(), proposed);
    }

    void anExistingNameIsRefused_data()
    {
        QTest::addColumn<QString>("typed");
        // With this set the name is still free when the import starts, so the refusal can only
        // come from a second look made when the cards are to be written.
        QTest::addColumn<bool>("meanwhile"); // the collection appears while the summary is shown
        QTest::newRow("typed") << "Western" << false;
        QTest::newRow("proposed from the file") << QString() << false;
        QTest::newRow("made while the summary was shown") << "Western" << true;
    }

    // The creation window's own warning, and the collection already there is
    // left as it was: a name typed is refused before the file is asked for.
    void anExistingNameIsRefused()
    {
        QFETCH(QString, typed);
        QFETCH(bool, meanwhile);
        const QString collection = dir->filePath(QStringLiteral("Western.dvd"));
        // The content need not be a valid collection: it is only compared byte by byte afterwards,
        // to prove that nothing was replaced or added.
        const QByteArray before = "an earlier collection, any bytes";
        if (!meanwhile)
            testing::writeBytes(collection, before);
        const QString file = source(QStringLiteral("Western.csv"), "Titolo film\nOmbre rosse\n");
        if (meanwhile)
            dialogs->next([&](QDialog& d) {
                if (!waitForSummary(d))
                    return int(QDialog::Rejected);
                // Written after the pass has ended and before Importa is pressed, the moment in
                // which another program could take the name.
                testing::writeBytes(collection, before);
                return pressed(d, "btnImporta");
            });
        importFrom(file, typed);

        QCOMPARE(messages->count(), 1);
        QCOMPARE(messages->lastKind(), MessageKind::Warning);
        QCOMPARE(messages->lastText(), msgNomeEsistente);
        // The condition covers both alternatives before the question mark. A typed name already
        // taken gives 0 file dialogs; a name proposed from the file, or taken later, gives 1.
        QCOMPARE(files->asked().size(), typed.isEmpty() || meanwhile ? 1 : 0);
        QCOMPARE(testing::fileBytes(collection), before);
        QCOMPARE(txtFile()->text(), QStringLiteral("Western"));
        // The earlier collection alone: even the attempt stopped at the last moment leaves no
        // temporary file.
        QCOMPARE(written(), QStringList {QStringLiteral("Western.dvd")});
        QVERIFY(crea_->isVisible());
    }

    void aFileThatCannotBeReadIsTold_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("line");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("empty") << "vuoto.csv" << QByteArray() << int(exchange::SourceFault::Kind::Empty) << 0
                               << QStringList();
        // The length is given because the bytes contain zeros: without it the array would end at
        // the first one, after four bytes instead of 11.
        QTest::newRow("no table at all") << "locandina.jpg" << QByteArray("\xFF\xD8\xFF\xE0\0\x10JFIF\0", 11)
                                         << int(exchange::SourceFault::Kind::NotATable) << 0 << QStringList();
        // The place told is the line where the quote opens, the third counting the header, not the
        // end of the file where the reading gives up. The fault is met before the columns window
        // can open.
        QTest::newRow("a quote never closed in the first rows")
            << "rotto.csv" << QByteArray("Titolo;Anno\nOmbre rosse;1939\n\"Il fiume rosso;1948\nUltimo;1950\n")
            << int(exchange::SourceFault::Kind::UnclosedQuote) << 3 << QStringList();
        QTest::newRow("a quote never closed further on")
            << "rotto.csv" << manyFilms(40) + "\"Il fiume rosso;1948\nUltimo;1950\n"
            << int(exchange::SourceFault::Kind::UnclosedQuote) << 42 << QStringList {columnsWindow, summaryWindow};
    }

    // A damaged file is told with the place of the fault, as soon as it is
    // met, and nothing is written.
    void aFileThatCannotBeReadIsTold()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(int, kind);
        QFETCH(int, line);
        QFETCH(QStringList, shown);
        const QString file = source(name, bytes);
        dialogs->next([](QDialog& d) { return pressed(d, "btnAvanti"); });
        // The pass that meets the fault closes the summary by itself.
        dialogs->next([](QDialog& d) {
            // Nothing is pressed here: the window has to close without help, and its result is
            // read only after that.
            [&] { QVERIFY(QTest::qWaitFor([&] { return !d.isVisible(); }, 20000)); }();
            return d.result();
        });
        importFrom(file, QStringLiteral("Da file"));

        // The expected text is made from a fault with the same kind and line, and from the file's
        // name without its folder.
        exchange::SourceFault fault;
        fault.kind = exchange::SourceFault::Kind(kind);
        fault.line = line;
        QCOMPARE(messages->count(), 1);
        QCOMPARE(messages->lastKind(), MessageKind::Warning);
        QCOMPARE(messages->lastText(), exchange::faultText(fault, name));
        QCOMPARE(dialogs->shown(), shown);
        checkNothingDone();
    }

    // A folder the collection cannot be written into: the error with the
    // system's words, and nothing left there.
    void aCollectionThatCannotBeWrittenIsTold()
    {
        SKIP_UNLESS_READ_ONLY_FOLDERS();
        const QString file = source(QStringLiteral("film.csv"), "Titolo film\nOmbre rosse\n");
        // The summary is the only window expected: when the writing fails there is no report to
        // show.
        dialogs->next([](QDialog& d) { return goOnInSummary(d); });
        testsupport::openToEveryone(sources_->path());
        testsupport::openToEveryone(dir->path());
        // Reading and entering are allowed to everyone and writing to no one, the owner included,
        // so the collection's file cannot be made here.
        QVERIFY(QFile::setPermissions(dir->path(), QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup
                                                       | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther));
        // The toolkit draws large pictures with the workers of its shared pool,
        // which a forked child does not have: they are let go first, so that
        // the child makes its own.
        QVERIFY(QThreadPool::globalInstance()->waitForDone(10000));
        // An administrator could write in spite of the permissions, hence the child process. What
        // happens to messages and windows there is not seen by the parent, so the checks are made
        // inside and the outcome comes back as text, empty when all went well.
        RUN_UNPRIVILEGED([&]() -> QString {
            importFrom(file, QStringLiteral("Sola lettura"));
            const QString text = messages->lastText();
            if (messages->count() != 1 || messages->lastKind() != MessageKind::Error)
                return QStringLiteral("messages: ") + text;
            // The second condition refuses a message that stops at the fixed words without giving
            // the reason.
            if (!text.startsWith(msgNotCreated) || text.size() == msgNotCreated.size())
                return QStringLiteral("error: ") + text;
            if (!written().isEmpty() || !crea_->isVisible() || editor_->isVisible())
                return QStringLiteral("left: ") + written().join(QLatin1Char(' '));
            return {};
        });
        // The owner can write again, so that the temporary folder can be emptied and removed. The
        // check after it looks at the disk, the one thing parent and child share.
        QVERIFY(QFile::setPermissions(dir->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        QCOMPARE(written(), QStringList());
    }

    void longReportLinesArePrintedWhole_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("printed");
        QTest::newRow("short") << "Schede create: 3." << QStringList {"Schede create: 3."};
        // The width is 21 characters, which the first piece fills exactly. The following pieces
        // are set in by 4: with gamma the second has 19, and delta would bring it to 25.
        QTest::newRow("broken at blanks") << "Caratteri sostituiti: alfa beta gamma delta"
                                          << QStringList {"Caratteri sostituiti:", "    alfa beta gamma", "    delta"};
        // The pieces after the first are set in by 4 more than the line itself, here 2 + 4 = 6
        // blanks, so they cannot be taken for new lines of the report.
        QTest::newRow("set in under its own indent")
            << "  Regista (50 caratteri): 3 valori"
            << QStringList {"  Regista (50", "      caratteri): 3", "      valori"};
        // With 4 blanks in front 17 characters remain, so the word of 26 letters is cut after the
        // seventeenth and the other 9 go on the next line.
        QTest::newRow("a word longer than the line")
            << "Colonna: abcdefghijklmnopqrstuvwxyz"
            << QStringList {"Colonna:", "    abcdefghijklmnopq", "    rstuvwxyz"};
    }

    // The list report never wraps: a line longer than the page is broken
    // before it is printed, every word kept, no piece wider than the page.
    void longReportLinesArePrintedWhole()
    {
        QFETCH(QString, line);
        QFETCH(QStringList, printed);
        // The width is passed as a plain number of characters, so breaking can be checked without
        // a printer or a font.
        QCOMPARE(output::printedReportLines({line}, 21), printed);
    }
};

// Gives the test its own main() with the application object that widgets need; the moc file is
// included below because the class with Q_OBJECT is defined in this source.
QTEST_MAIN(TestImportWindows)
#include "test_import_windows.moc"
