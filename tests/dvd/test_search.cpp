// The three search windows driven through their real widgets: opened by the
// editors' find image and the DVD editor's person pickers, keys typed into the
// boxes, "Cerca", "Trova" and the double-click, with the archives laid out in a
// temporary program folder.
#include "dvd/DVD.h"
#include "editor/SearchWindow.h"
#include "output/PdfReader.h"
#include "people/Anagrafica.h"
#include "people/Registi.h"
#include "storage/ArchiveMessages.h"
#include "storage/CardLayouts.h"
#include "storage/PhotoStore.h"
#include "storage/ProgramFolder.h"
#include "storage/RecordFile.h"
#include "storage/RecordLayout.h"
#include "support/WindowTest.h"
#include "ui/PictureButton.h"
#include "ui/PictureFrame.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

using editor::SearchWindow;

namespace {

using Fields = QList<std::pair<QString, QString>>;

// Used both for the archive's file name and for the photo naming of the collection, so posters
// written by the tests are found by the editor.
const QString collection = QStringLiteral("Classici");

// Builds the line that the DVD list should show, independently of the program. The title is padded
// or cut to 55 characters, director and actor to 30 each, and the year follows uncut. With the
// captions the year starts at column 55 + 11 + 30 + 10 + 30 + 8 = 144.
QString dvdLine(const QString& title, const QString& director, const QString& actor, const QString& year)
{
    return title.leftJustified(55, QLatin1Char(' '), true) + QStringLiteral("  Regista: ")
           + director.leftJustified(30, QLatin1Char(' '), true) + QStringLiteral("  Attore: ")
           + actor.leftJustified(30, QLatin1Char(' '), true) + QStringLiteral("  Anno: ") + year;
}

// The same for actors and directors: name 30, citizenship 20 and film 50 characters, padded or
// cut, with the spouse uncut from column 30 + 16 + 20 + 8 + 50 + 11 = 135.
QString personLine(const QString& name, const QString& citizenship, const QString& film, const QString& spouse)
{
    return name.leftJustified(30, QLatin1Char(' '), true) + QStringLiteral("  Cittadinanza: ")
           + citizenship.leftJustified(20, QLatin1Char(' '), true) + QStringLiteral("  Film: ")
           + film.leftJustified(50, QLatin1Char(' '), true) + QStringLiteral("  Coniuge: ") + spouse;
}

// Encodes one card of the given layout, setting only the named fields. Tests list just what they
// look at.
QByteArray encodeCard(const storage::RecordLayout& layout, const Fields& fields)
{
    storage::Record card(layout);
    for (const auto& [name, value] : fields)
        card.setValue(name, value);
    return card.encode();
}

// Adds bytes at the end and creates the file if needed. The order of calls therefore sets the card
// positions, the first card being number 1. The checks return from this helper only, so after a
// failure the calling loop continues.
void appendBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Append));
    QCOMPARE(f.write(bytes), bytes.size());
}

QImage solid(QColor colour)
{
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// Compares only the centre pixel and accepts a difference of up to 15 per channel, leaving room
// for small shifts when a photo is stored and read back: a red of 240 passes for 255, 239 does
// not. A null image has no pixel to read and counts as different.
bool sameColour(const QImage& a, QColor colour)
{
    if (a.isNull())
        return false;
    const QColor c = a.pixelColor(a.width() / 2, a.height() / 2);
    return qAbs(c.red() - colour.red()) < 16 && qAbs(c.green() - colour.green()) < 16
           && qAbs(c.blue() - colour.blue()) < 16;
}

} // namespace

// A test writes an archive as raw cards, presses an editor's button through runSearch(), and works
// in the search window from the script: type() fills the criteria, cerca() runs the search,
// doubleClick() chooses a line. Back in the test, the editor's boxes, labels and photo show what
// the choice has loaded. The editor must not be left open between tests, because its archive lies
// in the temporary folder of one test.
class TestSearch : public testing::WindowTest {
    Q_OBJECT

public:
    TestSearch() : WindowTest(Messages | Dialogs) {}

private:
    // The DVD editor that opens the search windows. It is made anew for each test and released by
    // cleanup() before the folder goes.
    std::unique_ptr<TfrmDVD> dvd_;

    QString dvdPath() const { return dir->filePath(collection + QStringLiteral(".dvd")); }
    QString actorsPath() const { return storage::programPath(QStringLiteral("Archivio_Attori.pro")); }
    QString directorsPath() const { return storage::programPath(QStringLiteral("Archivio_Registi.pro")); }

    // Appends the cards in list order, so the first one written to a new archive is card 1.
    // Calling it again adds to the archive rather than replacing it.
    void writeDvd(const QList<Fields>& cards)
    {
        for (const Fields& card : cards)
            appendBytes(dvdPath(), encodeCard(storage::dvdCardLayout(), card));
    }
    // Actors and directors share one card layout; only the path decides which archive is filled.
    void writePeople(const QString& path, const QList<Fields>& cards)
    {
        for (const Fields& card : cards)
            appendBytes(path, encodeCard(storage::personCardLayout(), card));
    }

    // Focus is given only in the active window, and item positions are known only once the window
    // is on screen. The focus and mouse steps of the tests rely on both.
    static void showEditor(QWidget* w)
    {
        w->show();
        QApplication::setActiveWindow(w);
        QVERIFY(QTest::qWaitForWindowExposed(w));
    }

    // Presses `button` and runs `drive` on the search window it opens; false
    // when the window did not open or the script failed.
    bool runSearch(ui::PictureButton* button, const std::function<void(SearchWindow&)>& drive)
    {
        // Stays false if the button opens no dialog, or one that is not a search window.
        bool ran = false;
        // Capturing by reference is fine here: the dialog opens and closes inside button->click(),
        // while this function is still running.
        dialogs->next([&](QDialog& d) {
            auto* w = qobject_cast<SearchWindow*>(&d);
            // Rejecting an unexpected dialog closes it, so the test fails on `ran` instead of
            // waiting for someone to answer.
            if (!w)
                return int(QDialog::Rejected);
            ran = true;
            drive(*w);
            // A script that closed the window itself, by a choice or the close button, passes on
            // the window's own result. A window still open is rejected so that click() can return.
            return w->isVisible() ? int(QDialog::Rejected) : w->result();
        });
        button->click();
        // A failed check inside `drive` leaves only that lambda. Asking Qt Test for the state
        // carries the failure out, and QVERIFY(runSearch(...)) then ends the test as well.
        return ran && !QTest::currentTestFailed();
    }

    // Fills the named boxes in order. An unknown box name is reported by name and ends the
    // filling.
    static void type(SearchWindow& w, const Fields& keys)
    {
        for (const auto& [box, text] : keys) {
            QLineEdit* b = w.box(box);
            QVERIFY2(b, qPrintable(box));
            b->setText(text);
        }
    }
    // Press and release are sent apart because the waiting line must appear on the press, before
    // the release completes the click and the search runs. A single click() would leave no moment
    // to look at it.
    static void cerca(SearchWindow& w)
    {
        QPushButton* b = w.button(QStringLiteral("btnCerca"));
        QTest::mousePress(b, Qt::LeftButton);
        QVERIFY(w.label(QStringLiteral("lblAttendere"))->isVisible()); // as soon as it is pressed
        QTest::mouseRelease(b, Qt::LeftButton);
    }
    // Sends the plain click that starts a real double-click and makes the row current, then the
    // double-click itself. The rectangle is in viewport coordinates, so the events go to the
    // viewport and not to the list.
    static void doubleClick(SearchWindow& w, int row)
    {
        QListView* list = w.resultList();
        const QRect r = list->visualRect(list->model()->index(row, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, r.center());
    }
    // Cuts the first column out of every line and drops its padding. With 55 it gives the titles
    // as far as the list shows them, so a longer title comes back cut.
    static QStringList titles(const SearchWindow& w, int width)
    {
        QStringList out;
        for (const QString& line : w.lines())
            out.append(line.left(width).trimmed());
        return out;
    }

private slots:
    // Sets the path and name of the collection straight into the editor's labels, without opening
    // an archive. Each test can therefore write its cards, or put something unreadable there,
    // after this has run.
    void init()
    {
        WindowTest::init();
        dvd_ = std::make_unique<TfrmDVD>();
        dvd_->label(QStringLiteral("lblFile"))->setText(dvdPath());
        dvd_->label(QStringLiteral("lblNome"))->setText(collection);
        showEditor(dvd_.get());
    }

    // The editor is released while its folder still exists; the base class cleans up last.
    void cleanup()
    {
        dvd_.reset();
        WindowTest::cleanup();
    }

    // Each row gives pairs of box and text, and the titles expected in list order. The cards
    // searched are the five written in matchingRule(), and the rows depend on details of them such
    // as the doubled blank in one director's name.
    void matchingRule_data()
    {
        QTest::addColumn<QStringList>("keys"); // box, text, box, text...
        QTest::addColumn<QStringList>("found"); // titles, in list order
        // The order is that of the list: ASCII letters are sorted without regard to case, and È
        // comes after Z because accented letters are not folded to their plain form.
        const QStringList all = {"Il Rosso e il Nero", "Prezzo €10", "rosso veneziano", "Zeta", "Èlite"};
        QTest::newRow("every box empty lists every card") << QStringList {} << all;
        QTest::newRow("ASCII letters folded")
            << QStringList {"txtTitolo", "ROSSO"} << QStringList {"Il Rosso e il Nero", "rosso veneziano"};
        // The card holds "è tutto". Only ASCII letters are matched in either case, so the capital
        // finds nothing and the small letter in the next row does.
        QTest::newRow("accented capital is not folded") << QStringList {"txtGenere", "È"} << QStringList {};
        QTest::newRow("accented small finds itself") << QStringList {"txtGenere", "è"} << QStringList {"Èlite"};
        // Only one title has a blank before "rosso"; the other begins with the word. If the key
        // were trimmed, both would be found.
        QTest::newRow("leading blank is sought")
            << QStringList {"txtTitolo", " rosso"} << QStringList {"Il Rosso e il Nero"};
        // The title ends in "Nero" with nothing after it, so the unused space of the field is not
        // searched as blanks.
        QTest::newRow("trailing blank is sought") << QStringList {"txtTitolo", "nero "} << QStringList {};
        QTest::newRow("without the blank") << QStringList {"txtTitolo", "nero"} << QStringList {"Il Rosso e il Nero"};
        QTest::newRow("blank-only box alone is not filled") << QStringList {"txtRegista", "  "} << all;
        // A box of blanks is no criterion: it never stands in for a filled box
        // that matched nothing, even where its field holds that run of blanks.
        QTest::newRow("blank-only box is no criterion")
            << QStringList {"txtTitolo", "Zeta", "txtRegista", "  "} << QStringList {"Zeta"};
        // The first card's note contains a blank. If the box counted as a criterion, that card
        // would be listed although no title matches.
        QTest::newRow("blank-only box never stands in")
            << QStringList {"txtTitolo", "Nessuno", "txtNote", " "} << QStringList {};
        // Two cards pass both tests. The card with "Mario" only in its cast and the one from 1988
        // drop out.
        QTest::newRow("two keys must both be found") << QStringList {"txtRegista", "mario", "txtAnno", "1961"}
                                                     << QStringList {"Il Rosso e il Nero", "Prezzo €10"};
        // Both keys occur in the archive, but on different cards; one card has to satisfy them
        // all.
        QTest::newRow("two keys, one missing")
            << QStringList {"txtRegista", "mario", "txtAnno", "1988"} << QStringList {};
        // "Rossi" stands in a director and a cast field. The titles have only "Rosso", so a search
        // in the title finds nothing.
        QTest::newRow("key in another field does not count") << QStringList {"txtTitolo", "Rossi"} << QStringList {};
        QTest::newRow("code-page character") << QStringList {"txtTitolo", "€1"} << QStringList {"Prezzo €10"};
        // What a box shows is what is sought: a character the code page lacks
        // is never entered, so the box stays empty; the '?' beside it is kept
        // and finds the '?' a card stored.
        QTest::newRow("character outside the code page is not entered") << QStringList {"txtTitolo", "Ж"} << all;
        // The box keeps only "?". The card's note was given as "Ж?", and its first character is
        // also stored as "?", since the code page has no such letter.
        QTest::newRow("what is left of the key is sought") << QStringList {"txtNote", "Ж?"} << QStringList {"Zeta"};
        // The year field holds 20 characters, so a key of 21 can match no card. It must simply
        // find nothing.
        QTest::newRow("key longer than the field")
            << QStringList {"txtAnno", QString(21, QLatin1Char('1'))} << QStringList {};
        QTest::newRow("note box") << QStringList {"txtNote", "D'AUTORE"} << QStringList {"Il Rosso e il Nero"};
    }

    void matchingRule()
    {
        QFETCH(QStringList, keys);
        QFETCH(QStringList, found);
        // Written in an order other than the sorted one, so the expected titles check the sorting
        // as well as the matching.
        writeDvd({
            {{"txtTitolo", "Il Rosso e il Nero"},
             {"txtRegista", "Mario  Rossi"},
             {"txtAnno", "1961"},
             {"txtNote", "cinema d'autore"}},
            {{"txtTitolo", "rosso veneziano"}, {"txtRegista", "Luca Bianchi"}, {"txtAnno", "1988"}},
            {{"txtTitolo", "Èlite"}, {"txtRegista", "Carla Neri"}, {"txtGenere", "è tutto"}},
            {{"txtTitolo", "Prezzo €10"}, {"txtRegista", "Mario Verdi"}, {"txtAnno", "1961"}},
            {{"txtTitolo", "Zeta"}, {"txtCast", "Mario Rossi e altri"}, {"txtNote", "Ж?"}},
        });
        // Turns the flat list into pairs. The condition i + 1 < size means that a last name
        // without its text would be left out instead of read past the end.
        Fields typed;
        for (int i = 0; i + 1 < keys.size(); i += 2)
            typed.append({keys.at(i), keys.at(i + 1)});
        QVERIFY(runSearch(dvd_->button(QStringLiteral("cmdTrova")), [&](SearchWindow& w) {
            QCOMPARE(w.objectName(), QStringLiteral("TfrmTrovaDVD"));
            QCOMPARE(w.windowTitle(), QStringLiteral(" Trova DVD in archivio"));
            type(w, typed);
            cerca(w);
            QCOMPARE(titles(w, 55), found);
            // The count is shown for no results too, as "0 schede"; an empty result is not an
            // error and brings no message.
            QCOMPARE(w.label(QStringLiteral("lblTrovate"))->text(),
                     QStringLiteral("Il presente riepilogo contiene %1 schede.").arg(found.size()));
            QVERIFY(w.resultsPanel()->isVisible());
            QVERIFY(!w.criteriaPanel()->isVisible());
            // After a search the focus is already in the find box of the results, so a key can be
            // typed at once.
            QCOMPARE(w.focusWidget(), w.box(QStringLiteral("txtTrova")));
        }));
        QCOMPARE(messages->count(), 0);
    }

    // Uses texts longer than their columns: the title has 63 characters for 55, the names 42 for
    // 30. The year fills its whole field and must appear complete because it is the last column.
    void dvdLinesAreCutAndSorted()
    {
        const QString longTitle = QStringLiteral("Un titolo molto lungo che supera di parecchio i cinquantacinque");
        const QString longName = QStringLiteral("Nome lunghissimo di oltre trenta caratteri");
        const QString year = QStringLiteral("1999, restauro in 4K"); // the whole field: 20 characters
        writeDvd({
            {{"txtTitolo", "beta"}, {"txtRegista", "B"}},
            {{"txtTitolo", longTitle}, {"txtRegista", longName}, {"txtProtagonista", longName}, {"txtAnno", year}},
            {{"txtTitolo", "Alfa"}, {"txtRegista", "A"}, {"txtProtagonista", "  Attrice  "}},
            {{"txtTitolo", "alfa"}, {"txtRegista", "C"}},
        });
        QVERIFY(runSearch(dvd_->button(QStringLiteral("cmdTrova")), [&](SearchWindow& w) {
            cerca(w);
            // Sorted without regard to ASCII case; equal lines keep file order.
            const QStringList expected = {
                dvdLine("Alfa", "A", "Attrice", ""),
                dvdLine("alfa", "C", "", ""),
                dvdLine("beta", "B", "", ""),
                dvdLine(longTitle, longName, longName, year),
            };
            QCOMPARE(w.lines(), expected);
            // Checks the cut against the title itself, without relying on dvdLine(), which does
            // its own cutting.
            QCOMPARE(w.lines().at(3).left(55), longTitle.left(55));
            QVERIFY(w.lines().at(3).endsWith(QStringLiteral("  Anno: ") + year)); // never cut
            QCOMPARE(w.resultList()->model()->rowCount(), 4);
            QCOMPARE(w.resultList()->model()->index(0, 0).data().toString(), expected.at(0));
            // The columns are made with blanks, so they line up only in a font whose characters
            // are all equally wide.
            QVERIFY(w.resultList()->model()->index(0, 0).data(Qt::FontRole).value<QFont>().fixedPitch());
        }));
    }

    // Walks through the find box of the results: a new key starts at the top, the same key goes on
    // from the selected line, and the search wraps round. The expected numbers are rows of the
    // sorted list, where "uno" occurs in rows 0, 3 and 4.
    void findInTheList()
    {
        writeDvd({{{"txtTitolo", "Alfa uno"}},
                  {{"txtTitolo", "Beta due"}},
                  {{"txtTitolo", "Gamma UNO"}},
                  {{"txtTitolo", "Delta"}},
                  {{"txtTitolo", "Epsilon uno"}}});
        QVERIFY(runSearch(dvd_->button(QStringLiteral("cmdTrova")), [&](SearchWindow& w) {
            cerca(w);
            QCOMPARE(titles(w, 55), (QStringList {"Alfa uno", "Beta due", "Delta", "Epsilon uno", "Gamma UNO"}));
            QLineEdit* key = w.box(QStringLiteral("txtTrova"));
            QPushButton* trova = w.button(QStringLiteral("btnTrova"));
            // Sets the key, presses the button and returns the selected row, so each check below
            // is one step that builds on the selection left by the one before.
            auto find = [&](const QString& text) {
                key->setText(text);
                trova->click();
                return w.selectedLine();
            };
            QCOMPARE(find(QStringLiteral("uno")), 0); // a new key: from the top, the first line first
            QCOMPARE(find(QStringLiteral("uno")), 3); // the same key: the next matching line
            QCOMPARE(find(QStringLiteral("uno")), 4);
            QCOMPARE(find(QStringLiteral("uno")), 0); // round from the last line to the first
            QCOMPARE(find(QStringLiteral("DELTA")), 2);
            QCOMPARE(find(QStringLiteral("nessuna")), 2); // no match: the selection stays
            QCOMPARE(find(QString()), 2); // an empty key matches nothing
            // The last key tried was the empty one, so this counts as new, although "DELTA" was
            // found earlier.
            QCOMPARE(find(QStringLiteral("delta")), 2); // a new key again, from the top
            // Starting after row 2, the search passes 3, 4, 0 and 1 before it comes back to its
            // own line. That line must be tested too, or a single match could not be found twice.
            QCOMPARE(find(QStringLiteral("delta")), 2); // the only match: tested last, found again

            // Enter in the key box moves to "Trova" without pressing it.
            key->setText(QStringLiteral("beta"));
            key->setFocus();
            QTest::keyClick(key, Qt::Key_Return);
            QCOMPARE(w.focusWidget(), trova);
            // Had Enter pressed the button, "beta" would have moved the selection to row 1.
            QCOMPARE(w.selectedLine(), 2);
            QVERIFY(w.isVisible());
        }));
        QCOMPARE(messages->count(), 0);
    }

    // Pressing find on an empty list gives a plain message. This differs from a key without a
    // match in a filled list, which leaves the selection alone and says nothing.
    void findInAnEmptyList()
    {
        writeDvd({{{"txtTitolo", "Alfa"}}});
        QVERIFY(runSearch(dvd_->button(QStringLiteral("cmdTrova")), [&](SearchWindow& w) {
            type(w, {{"txtTitolo", "nessuno"}});
            cerca(w);
            QCOMPARE(w.label(QStringLiteral("lblTrovate"))->text(),
                     QStringLiteral("Il presente riepilogo contiene 0 schede."));
            w.box(QStringLiteral("txtTrova"))->setText(QStringLiteral("a"));
            w.button(QStringLiteral("btnTrova"))->click();
        }));
        QCOMPARE(messages->count(), 1);
        QCOMPARE(messages->lastKind(), ui::MessageKind::Plain);
        QCOMPARE(messages->lastText(), QStringLiteral("Ricerca non applicabile: la lista non contiene nessuna voce."));
    }

    // The two lists of a row go together by index: the frame at index i belongs to the box at
    // index i. The frame numbers do not follow the order of the boxes, so the pairs have to be
    // kept when one list changes.
    void enterCycleAndFrames_data()
    {
        QTest::addColumn<bool>("people");
        QTest::addColumn<QStringList>("cycle");
        QTest::addColumn<QStringList>("frames");
        QTest::newRow("TfrmTrovaDVD") << false
                                      << QStringList {"txtTitolo",  "txtRegista",      "txtGenere", "txtAnno",
                                                      "txtNazione", "txtProtagonista", "txtCast",   "txtEtichetta",
                                                      "txtPremi",   "txtNote"}
                                      << QStringList {"effCampo01", "effCampo02", "effCampo09", "effCampo10",
                                                      "effCampo05", "effCampo06", "effCampo07", "effCampo08",
                                                      "effCampo03", "effCampo04"};
        QTest::newRow("TfrmTrovaAnagrafica")
            << true << QStringList {"txtNome",  "txtDataNasc", "txtIndirizzo",  "txtLuogoNasc",     "txtEstremi",
                                    "txtEmail", "txtIban",     "txtEsperienze", "txtDisponibilita", "txtNote"}
            << QStringList {"effCampo01", "effCampo02", "effCampo09", "effCampo10", "effCampo05",
                            "effCampo06", "effCampo07", "effCampo08", "effCampo03", "effCampo04"};
    }

    void enterCycleAndFrames()
    {
        QFETCH(bool, people);
        QFETCH(QStringList, cycle);
        QFETCH(QStringList, frames);
        // Built for both rows so that it outlives the reference taken below, but shown only when
        // the search is opened from it.
        TfrmAnagrafica actors;
        if (people)
            showEditor(&actors);
        // The cast gives both branches of the conditional the same base type, so `caller` refers
        // to the real editor and not to a copy.
        editor::CardEditor& caller = people ? static_cast<editor::CardEditor&>(actors) : *dvd_;
        QVERIFY(runSearch(caller.button(QStringLiteral("cmdTrova")), [&](SearchWindow& w) {
            // Without activation no widget of the window would hold the focus, and the comparison
            // that follows would time out.
            QApplication::setActiveWindow(&w);
            // The first focus arrives through events after the window has opened, so it is waited
            // for. Later moves follow at once from the key press.
            QTRY_COMPARE(w.focusWidget(), w.box(cycle.first()));
            // One step more than there are boxes: with ten boxes i goes from 0 to 10, and the last
            // step checks that Enter in the tenth box led back to the first.
            for (int i = 0; i <= cycle.size(); ++i) {
                const qsizetype at = i % cycle.size();
                QLineEdit* b = w.box(cycle.at(at));
                QCOMPARE(w.focusWidget(), b);
                // Looks at all the frames and not only the current one, so a frame left showing
                // around the previous box is caught.
                for (int f = 0; f < frames.size(); ++f)
                    QCOMPARE(w.findChild<QWidget*>(frames.at(f))->isVisible(), f == at);
                QTest::keyClick(b, Qt::Key_Return);
            }
            QVERIFY(w.isVisible()); // Enter never closes nor searches
            QVERIFY(w.criteriaPanel()->isVisible());
        }));
    }

    // Choosing a card from the editor's own search replaces everything on screen: boxes,
    // attachments, descriptions, position and poster.
    void dvdSearchLoadsTheWholeCard()
    {
        writeDvd({
            {{"txtTitolo", "Primo"}, {"txtRegista", "Regista uno"}},
            {{"txtTitolo", "Secondo"},
             {"txtRegista", "Regista due"},
             {"txtCast", "Tutti"},
             {"txtNote", "Nota due"},
             {"lblFile01", "allegato.pdf"},
             {"lblDesc03", "Descrizione"}},
        });
        // Photos are numbered by card position, so this one belongs to the second card.
        QVERIFY(storage::writePhoto(storage::PhotoNaming::dvdCollection(collection).path(2), solid(Qt::red)));
        // Text the chosen card does not have. It must be gone afterwards, which shows that empty
        // fields are loaded as well.
        dvd_->box(QStringLiteral("txtGiudizio"))->setText(QStringLiteral("non salvato"));
        QVERIFY(runSearch(dvd_->button(QStringLiteral("cmdTrova")), [&](SearchWindow& w) {
            type(w, {{"txtTitolo", "second"}});
            cerca(w);
            QCOMPARE(w.lines().size(), 1);
            doubleClick(w, 0);
            // The double-click accepts the choice and closes the window by itself; no other button
            // is needed.
            QVERIFY(!w.isVisible());
        }));
        QCOMPARE(dvd_->box(QStringLiteral("txtTitolo"))->text(), QStringLiteral("Secondo"));
        QCOMPARE(dvd_->box(QStringLiteral("txtCast"))->text(), QStringLiteral("Tutti"));
        QCOMPARE(dvd_->box(QStringLiteral("txtNote"))->text(), QStringLiteral("Nota due"));
        QCOMPARE(dvd_->box(QStringLiteral("txtGiudizio"))->text(), QString()); // the whole card replaced
        QCOMPARE(dvd_->label(QStringLiteral("lblFile01"))->text(), QStringLiteral("allegato.pdf"));
        QCOMPARE(dvd_->label(QStringLiteral("lblDesc03"))->text(), QStringLiteral("Descrizione"));
        // The only line of the list is card 2: the position comes from the archive and not from
        // the row.
        QCOMPARE(dvd_->label(QStringLiteral("lblPosizione"))->text(), QStringLiteral("2"));
        QVERIFY(sameColour(dvd_->photoFrame()->image(), Qt::red));
        QCOMPARE(dialogs->shown(), QStringList {"TfrmTrovaDVD"});
    }

    // Two copies of one film on two discs give the same line; the search on
    // one label code lists that copy, and the double-click loads that copy.
    void theListedCopyIsLoaded()
    {
        // Everything that goes into the line is equal for both copies; only the label code, which
        // the line does not show, tells them apart.
        const Fields film = {
            {"txtTitolo", "Gemello"}, {"txtRegista", "Stesso"}, {"txtProtagonista", "Attore"}, {"txtAnno", "1999"}};
        writeDvd({film + Fields {{"txtEtichetta", "DVD-003"}}, film + Fields {{"txtEtichetta", "BR-012"}}});
        QVERIFY(runSearch(dvd_->button(QStringLiteral("cmdTrova")), [&](SearchWindow& w) {
            type(w, {{"txtEtichetta", "DVD-003"}});
            cerca(w);
            // Both cards would give this same text, so the text cannot be used to find the card
            // again. The list has to remember which card each line came from.
            QCOMPARE(w.lines().size(), 1);
            doubleClick(w, 0);
        }));
        QCOMPARE(dvd_->box(QStringLiteral("txtEtichetta"))->text(), QStringLiteral("DVD-003"));
        QCOMPARE(dvd_->label(QStringLiteral("lblPosizione"))->text(), QStringLiteral("1"));
    }

    // Identical lines stay in file order, and each loads its own card.
    void identicalLinesLoadTheirOwnCard_data()
    {
        // The twins are cards 1 and 3 with another card between them, so a position worked out
        // from the row alone would be wrong for the second.
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("note");
        QTest::addColumn<QString>("position");
        QTest::newRow("first line") << 0 << QStringLiteral("prima") << QStringLiteral("1");
        QTest::newRow("second line") << 1 << QStringLiteral("seconda") << QStringLiteral("3");
    }
    void identicalLinesLoadTheirOwnCard()
    {
        QFETCH(int, row);
        QFETCH(QString, note);
        QFETCH(QString, position);
        writeDvd({
            {{"txtTitolo", "Gemello"}, {"txtRegista", "Stesso"}, {"txtNote", "prima"}},
            {{"txtTitolo", "Altro"}},
            {{"txtTitolo", "Gemello"}, {"txtRegista", "Stesso"}, {"txtNote", "seconda"}},
        });
        QVERIFY(runSearch(dvd_->button(QStringLiteral("cmdTrova")), [&](SearchWindow& w) {
            type(w, {{"txtTitolo", "gemello"}});
            cerca(w);
            QCOMPARE(w.lines().size(), 2);
            // Confirms that the lines really are identical; otherwise the test would not show how
            // equal lines are told apart.
            QCOMPARE(w.lines().at(0), w.lines().at(1));
            doubleClick(w, row);
        }));
        QCOMPARE(dvd_->box(QStringLiteral("txtNote"))->text(), note);
        QCOMPARE(dvd_->label(QStringLiteral("lblPosizione"))->text(), position);
    }

    // Every search box and the find box hold only what can be sought in the
    // stored cards: a letter the code page lacks loses its accent and a pasted
    // line break becomes a blank.
    void boxesHoldWhatCanBeSought()
    {
        // Inserts the same text into the find box and the ten criteria boxes, taking the names
        // from the window's descriptor so that an added box is covered too. The count of 11 then
        // has to be changed on purpose.
        QVERIFY(runSearch(dvd_->button(QStringLiteral("cmdTrova")), [&](SearchWindow& w) {
            QStringList names = {QStringLiteral("txtTrova")};
            for (const editor::SearchBox& box : w.descriptor().boxes)
                names.append(box.control);
            QCOMPARE(names.size(), 11);
            for (const QString& name : names) {
                // insert() takes the path of entered text and keeps to the limits of the box. Of
                // the four letters only the ř has no place in the code page and becomes a plain r;
                // í stays, and carriage return and line feed together give one blank.
                w.box(name)->insert(QString::fromUtf8("Ji\u0159\u00ed\r\n"));
                QCOMPARE(w.box(name)->text(), QString::fromUtf8("Jirí "));
            }
        }));
    }

    // Runs the same checks on both archives of people, whose editors share the base class
    // PersonEditor and whose search windows differ in name, title and one caption.
    void personEditorsLoadTheWholeCard_data()
    {
        QTest::addColumn<bool>("directors");
        QTest::newRow("actors") << false;
        QTest::newRow("directors") << true;
    }

    void personEditorsLoadTheWholeCard()
    {
        QFETCH(bool, directors);
        const QString path = directors ? directorsPath() : actorsPath();
        // 62 characters, for a column of 50. The film is kept in txtEstremi and the spouse in
        // txtEmail; the names of these fields do not tell what the list shows them as.
        const QString longFilm = QStringLiteral("Un film capolavoro dal titolo lungo più di cinquanta caratteri");
        writePeople(path, {
                              {{"txtNome", "Marcello Mastroianni, detto anche Snaporaz"},
                               {"txtCittadinanza", "Repubblica Italiana dal 1946"},
                               {"txtEstremi", longFilm},
                               {"txtEmail", "Flora Carabella, sposata nel 1948 a Roma"}},
                              {{"txtNome", "Sophia Loren"},
                               {"txtSesso", "F"},
                               {"txtCittadinanza", "Italiana"},
                               {"txtEstremi", "La ciociara"},
                               {"txtEmail", "Carlo Ponti"},
                               {"txtIban", "Rita Savagnone"},
                               {"txtScarpe", "Ottimo"},
                               {"txtNote", "Premio Oscar"},
                               {"lblFile02", "intervista.mp3"},
                               {"lblDesc02", "Intervista"}},
                          });
        const storage::PhotoNaming naming =
            directors ? storage::PhotoNaming::directors() : storage::PhotoNaming::actors();
        // The photo belongs to the second card, the one chosen below. Actors and directors have
        // separate photo names, so the wrong naming would leave the frame without this picture.
        QVERIFY(storage::writePhoto(naming.path(2), solid(Qt::blue)));

        std::unique_ptr<people::PersonEditor> editor;
        if (directors)
            editor = std::make_unique<TfrmRegisti>();
        else
            editor = std::make_unique<TfrmAnagrafica>();
        showEditor(editor.get());
        // A value on screen that the chosen card lacks, to show that the box is emptied when the
        // card is loaded.
        editor->box(QStringLiteral("txtTaglia"))->setText(QStringLiteral("da sostituire"));

        QVERIFY(runSearch(editor->button(QStringLiteral("cmdTrova")), [&](SearchWindow& w) {
            QCOMPARE(w.objectName(),
                     directors ? QStringLiteral("TfrmTrovaRegisti") : QStringLiteral("TfrmTrovaAnagrafica"));
            QCOMPARE(w.windowTitle(), directors ? QStringLiteral(" Trova schede registi in archivio")
                                                : QStringLiteral(" Trova schede attori in archivio"));
            // The same field carries a different meaning in the two archives, so the caption is
            // checked for each.
            QCOMPARE(w.label(QStringLiteral("lblIban"))->text(),
                     directors ? QStringLiteral("Assistenti:") : QStringLiteral("Doppiatori:"));
            cerca(w);
            QCOMPARE(w.lines(),
                     (QStringList {
                         personLine("Marcello Mastroianni, detto anche Snaporaz", "Repubblica Italiana dal 1946",
                                    longFilm, "Flora Carabella, sposata nel 1948 a Roma"),
                         personLine("Sophia Loren", "Italiana", "La ciociara", "Carlo Ponti"),
                     }));
            // The spouse is the last column and is shown at full length, 40 characters here.
            QVERIFY(w.lines().at(0).endsWith(QStringLiteral("Flora Carabella, sposata nel 1948 a Roma")));
            doubleClick(w, 1);
        }));
        QCOMPARE(editor->box(QStringLiteral("txtNome"))->text(), QStringLiteral("Sophia Loren"));
        QCOMPARE(editor->box(QStringLiteral("txtSesso"))->text(), QStringLiteral("F"));
        QCOMPARE(editor->box(QStringLiteral("txtIban"))->text(), QStringLiteral("Rita Savagnone"));
        QCOMPARE(editor->box(QStringLiteral("txtScarpe"))->text(), QStringLiteral("Ottimo"));
        // The chosen card has no value for this box, and the text entered before the search must
        // not survive.
        QCOMPARE(editor->box(QStringLiteral("txtTaglia"))->text(), QString());
        QCOMPARE(editor->label(QStringLiteral("lblFile02"))->text(), QStringLiteral("intervista.mp3"));
        QCOMPARE(editor->label(QStringLiteral("lblDesc02"))->text(), QStringLiteral("Intervista"));
        QCOMPARE(editor->label(QStringLiteral("lblPosizione"))->text(), QStringLiteral("2"));
        QVERIFY(sameColour(editor->photoFrame()->image(), Qt::blue));
    }

    // Each row names the picker image, the archive it searches, the box that receives the name and
    // the other person's box, which must stay as it was.
    void dvdPickersTakeOnlyTheStageName_data()
    {
        QTest::addColumn<QString>("picker");
        QTest::addColumn<bool>("directors");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("other");
        QTest::newRow("director") << "impRegista" << true << "txtRegista"
                                  << "txtProtagonista";
        QTest::newRow("actor") << "impAttore" << false << "txtProtagonista"
                               << "txtRegista";
    }

    // A picker uses the search window differently from cmdTrova: only the trimmed name goes into
    // one box of the DVD card. The rest of the card, including changes not yet saved, stays
    // untouched.
    void dvdPickersTakeOnlyTheStageName()
    {
        QFETCH(QString, picker);
        QFETCH(bool, directors);
        QFETCH(QString, target);
        QFETCH(QString, other);
        // The name is stored with blanks around it to show the trimming. Notes, attachment and
        // photo are filled in so that taking over anything more than the name would be noticed.
        writePeople(
            directors ? directorsPath() : actorsPath(),
            {{{"txtNome", "  Federico Fellini  "}, {"txtEstremi", "8½"}, {"txtNote", "nota"}, {"lblFile01", "doc.pdf"}},
             {{"txtNome", "Altro"}}});
        QVERIFY(storage::writePhoto(
            (directors ? storage::PhotoNaming::directors() : storage::PhotoNaming::actors()).path(1),
            solid(Qt::green)));
        writeDvd({{{"txtTitolo", "La dolce vita"}, {"txtRegista", "R"}, {"txtProtagonista", "P"}}});
        // Loads the first DVD card, so that there is a position and a set of values that the
        // picker could wrongly replace.
        dvd_->cmdPrimoClick();
        dvd_->box(QStringLiteral("txtNote"))->setText(QStringLiteral("modifica non salvata"));
        // Kept for comparison, because the person's own photo exists and must not end up in the
        // poster frame.
        const QImage before = dvd_->photoFrame()->image();

        QVERIFY(runSearch(dvd_->button(picker), [&](SearchWindow& w) {
            QCOMPARE(w.objectName(),
                     directors ? QStringLiteral("TfrmTrovaRegisti") : QStringLiteral("TfrmTrovaAnagrafica"));
            type(w, {{"txtNome", "fellini"}});
            cerca(w);
            doubleClick(w, 0);
        }));
        QCOMPARE(dvd_->box(target)->text(), QStringLiteral("Federico Fellini"));
        QCOMPARE(dvd_->box(other)->text(), directors ? QStringLiteral("P") : QStringLiteral("R"));
        QCOMPARE(dvd_->box(QStringLiteral("txtTitolo"))->text(), QStringLiteral("La dolce vita"));
        QCOMPARE(dvd_->box(QStringLiteral("txtNote"))->text(), QStringLiteral("modifica non salvata"));
        QCOMPARE(dvd_->label(QStringLiteral("lblFile01"))->text(), QString());
        QCOMPARE(dvd_->label(QStringLiteral("lblPosizione"))->text(), QStringLiteral("1"));
        QCOMPARE(dvd_->photoFrame()->image(), before);
        QCOMPARE(messages->count(), 0);
    }

    // A search that cannot read its archive reports the error and returns to the criteria with the
    // typed text kept, so the user can try again without filling the boxes a second time.
    void unreadableArchiveStaysOnTheCriteria()
    {
        // A folder in the place of the collection file: it is there, but cannot be opened.
        QVERIFY(QDir().mkpath(dvdPath()));
        QVERIFY(runSearch(dvd_->button(QStringLiteral("cmdTrova")), [&](SearchWindow& w) {
            type(w, {{"txtTitolo", "x"}});
            cerca(w);
            QCOMPARE(messages->count(), 1);
            QCOMPARE(messages->lastKind(), ui::MessageKind::Error);
            QCOMPARE(messages->lastText(), storage::messages::accessError());
            QVERIFY(w.criteriaPanel()->isVisible());
            QVERIFY(!w.resultsPanel()->isVisible());
            // The waiting line was shown on the press and has to be taken away on this path as
            // well.
            QVERIFY(!w.label(QStringLiteral("lblAttendere"))->isVisible());
            QCOMPARE(w.box(QStringLiteral("txtTitolo"))->text(), QStringLiteral("x"));
            QVERIFY(w.isVisible());
        }));
    }

    // Two choices that can load nothing: no selected line, and an archive that can no longer be
    // read. In both the window closes without a message and the editor keeps what it was showing.
    void failedChoiceClosesSilently()
    {
        writeDvd({{{"txtTitolo", "Uno"}}, {{"txtTitolo", "Due"}}});
        dvd_->box(QStringLiteral("txtTitolo"))->setText(QStringLiteral("sullo schermo"));
        // No line chosen.
        QVERIFY(runSearch(dvd_->button(QStringLiteral("cmdTrova")), [&](SearchWindow& w) {
            cerca(w);
            QCOMPARE(w.selectedLine(), -1);
            // Called directly, because a mouse double-click would first select the line under the
            // pointer.
            w.lstRecordsDblClick();
            QVERIFY(!w.isVisible());
        }));
        // The archive became unreadable between the search and the choice.
        QVERIFY(runSearch(dvd_->button(QStringLiteral("cmdTrova")), [&](SearchWindow& w) {
            cerca(w);
            // The results are already listed from the good archive. It is swapped for a folder of
            // the same name only now, so the failure happens when the card is read for the choice.
            QVERIFY(QFile::remove(dvdPath()));
            QVERIFY(QDir(dir->path()).mkdir(collection + ".dvd"));
            doubleClick(w, 0);
            QVERIFY(!w.isVisible());
        }));
        QCOMPARE(dvd_->box(QStringLiteral("txtTitolo"))->text(), QStringLiteral("sullo schermo"));
        QCOMPARE(dvd_->label(QStringLiteral("lblPosizione"))->text(), QString());
        QCOMPARE(messages->count(), 0);
        // Both searches opened their window, so the silence above comes from the choice and not
        // from a search that never started.
        QCOMPARE(dialogs->shown().size(), 2);
    }

    // Puts three things into the archive: a good card, one with impossible lengths and a cut one.
    // The first two must be listed and loadable, and the third must not count as a card.
    void damagedArchiveSearchesWithoutACrash()
    {
        writeDvd({{{"txtTitolo", "Sano"}, {"txtRegista", "Tizio"}}});
        // A length byte above the capacity reads as the capacity.
        QByteArray damaged = encodeCard(storage::dvdCardLayout(),
                                        {{"txtTitolo", QString(120, QLatin1Char('T'))}, {"txtRegista", "Caio"}});
        // The record starts with the length of its first text. 255 is more than the 120 characters
        // the title holds, so a reader that trusted it would run into the fields behind.
        damaged[0] = char(255);
        // The same for the field at index 1, to cover a length that does not stand at the start of
        // the record.
        damaged[storage::dvdCardLayout().offset(1)] = char(200);
        appendBytes(dvdPath(), damaged);
        // A cut record at the end is not a card.
        appendBytes(dvdPath(), encodeCard(storage::dvdCardLayout(), {{"txtTitolo", "Tagliato"}}).left(100));

        QVERIFY(runSearch(dvd_->button(QStringLiteral("cmdTrova")), [&](SearchWindow& w) {
            cerca(w);
            QCOMPARE(w.lines().size(), 2);
            QCOMPARE(w.lines().at(0).left(55), QStringLiteral("Sano").leftJustified(55));
            // The title fills its 55 characters with T and the director follows cleanly, so the
            // wrong length did not draw bytes of other fields into the line.
            QVERIFY(w.lines().at(1).startsWith(QString(55, QLatin1Char('T')) + QStringLiteral("  Regista: Caio")));
            doubleClick(w, 1);
        }));
        // The editor reads the card by the same rule as the list: 120 characters, the full field
        // and no more.
        QCOMPARE(dvd_->box(QStringLiteral("txtTitolo"))->text(), QString(120, QLatin1Char('T')));
        QCOMPARE(dvd_->label(QStringLiteral("lblPosizione"))->text(), QStringLiteral("2"));

        QVERIFY(runSearch(dvd_->button(QStringLiteral("cmdTrova")), [&](SearchWindow& w) {
            // Both keys are longer than the fields they are compared with. They must find nothing,
            // even in the card whose title consists of T alone.
            type(w, {{"txtTitolo", QString(300, QLatin1Char('T'))}, {"txtNote", QString(260, QLatin1Char('x'))}});
            cerca(w);
            QCOMPARE(w.lines().size(), 0);
            w.btnChiudiClick();
        }));
        QCOMPARE(messages->count(), 0);
    }

    // The results are dropped as the window closes, both in lines() and in the list's model.
    // Closing is not a choice, so nothing is loaded into the editor.
    void closingEmptiesTheList()
    {
        writeDvd({{{"txtTitolo", "Uno"}}});
        QVERIFY(runSearch(dvd_->button(QStringLiteral("cmdTrova")), [&](SearchWindow& w) {
            cerca(w);
            QCOMPARE(w.lines().size(), 1);
            w.button(QStringLiteral("btnChiudi"))->click();
            QVERIFY(!w.isVisible());
            QCOMPARE(w.lines().size(), 0);
            QCOMPARE(w.resultList()->model()->rowCount(), 0);
        }));
        QCOMPARE(dvd_->box(QStringLiteral("txtTitolo"))->text(), QString());
    }

    // A row gives the button to press, the printed title and the lines in list order. Upper and
    // lower case are mixed in the names, so an order by character code would not pass.
    void printsTheListInListOrder_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("TfrmTrovaDVD") << "cmdTrova"
                                      << "Riepilogo DVD in archivio"
                                      << QStringList {
                                             dvdLine("Amarcord", "Federico Fellini", "Magali Noël", "1973"),
                                             dvdLine("la strada", "Federico Fellini", "Giulietta Masina", "1954"),
                                             dvdLine("Roma", "Federico Fellini", "", "1972")};
        QTest::newRow("TfrmTrovaAnagrafica")
            << "impAttore"
            << "Riepilogo schede attori in archivio"
            << QStringList {personLine("Giulietta Masina", "Italiana", "La strada", "Federico Fellini"),
                            personLine("totò", "Italiana", "Miseria e nobiltà", "")};
        QTest::newRow("TfrmTrovaRegisti")
            << "impRegista"
            << "Riepilogo schede registi in archivio"
            << QStringList {personLine("Federico Fellini", "Italiana", "8½", "Giulietta Masina")};
        // Without lines the test writes no archives at all; printing must still give one page with
        // the title and the closing line.
        QTest::newRow("empty list") << "cmdTrova"
                                    << "Riepilogo DVD in archivio" << QStringList {};
    }

    void printsTheListInListOrder()
    {
        QFETCH(QString, button);
        QFETCH(QString, title);
        QFETCH(QStringList, lines);
        if (!pdf::haveTools())
            QSKIP("poppler-utils (pdftotext) not installed");
        // All three archives are filled for each row with lines, so a window that searched the
        // wrong one would list lines other than those expected.
        if (!lines.isEmpty()) {
            writeDvd({{{"txtTitolo", "Roma"}, {"txtRegista", "Federico Fellini"}, {"txtAnno", "1972"}},
                      {{"txtTitolo", "la strada"},
                       {"txtRegista", "Federico Fellini"},
                       {"txtProtagonista", "Giulietta Masina"},
                       {"txtAnno", "1954"}},
                      {{"txtTitolo", "Amarcord"},
                       {"txtRegista", "Federico Fellini"},
                       {"txtProtagonista", "Magali Noël"},
                       {"txtAnno", "1973"}}});
            writePeople(actorsPath(),
                        {{{"txtNome", "totò"}, {"txtCittadinanza", "Italiana"}, {"txtEstremi", "Miseria e nobiltà"}},
                         {{"txtNome", "Giulietta Masina"},
                          {"txtCittadinanza", "Italiana"},
                          {"txtEstremi", "La strada"},
                          {"txtEmail", "Federico Fellini"}}});
            writePeople(directorsPath(), {{{"txtNome", "Federico Fellini"},
                                           {"txtCittadinanza", "Italiana"},
                                           {"txtEstremi", "8½"},
                                           {"txtEmail", "Giulietta Masina"}}});
        }
        testing::ScriptedPrinting printing(dir->filePath(QStringLiteral("stampe")));
        QVERIFY(QDir(dir->path()).mkdir(QStringLiteral("stampe")));
        QVERIFY(runSearch(dvd_->button(button), [&](SearchWindow& w) {
            cerca(w);
            // Makes sure of the list on screen first. A later difference on paper then comes from
            // the printing and not from the search.
            QCOMPARE(w.lines(), lines);
            w.button(QStringLiteral("btnStampa"))->click();
            QVERIFY(w.isVisible()); // printing leaves the window open
        }));
        QCOMPARE(printing.pdfs().size(), 1);
        // Every line of the page is listed, from the title to the date, so an extra line would
        // fail the test too.
        QStringList expected {title};
        for (const QString& line : lines)
            expected.append(line.simplified());
        // The program prints the current day and this test does not fix it, so the expected text
        // is built from the clock as well.
        expected.append(QStringLiteral("Stampa eseguita in data ")
                        + QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
        const QList<QStringList> pages = pdf::layoutLines(printing.pdfs().first());
        QCOMPARE(pages.size(), 1);
        QCOMPARE(pages.first(), expected);
    }

    // Grabs of the three windows, for looking at them: set LUMIVO_SEARCH_SHOTS to a folder.
    void grabsOfTheWindows()
    {
        // Not a check of behaviour: without the variable the test is skipped, so normal runs write
        // no pictures.
        const QString shots = qEnvironmentVariable("LUMIVO_SEARCH_SHOTS");
        if (shots.isEmpty())
            QSKIP("LUMIVO_SEARCH_SHOTS not set");
        writeDvd({{{"txtTitolo", "La dolce vita"},
                   {"txtRegista", "Federico Fellini"},
                   {"txtProtagonista", "Marcello Mastroianni"},
                   {"txtAnno", "1960"}},
                  {{"txtTitolo", "Otto e mezzo"},
                   {"txtRegista", "Federico Fellini"},
                   {"txtProtagonista", "Marcello Mastroianni"},
                   {"txtAnno", "1963"}}});
        writePeople(actorsPath(), {{{"txtNome", "Sophia Loren"},
                                    {"txtCittadinanza", "Italiana"},
                                    {"txtEstremi", "La ciociara"},
                                    {"txtEmail", "Carlo Ponti"}}});
        // Takes two pictures of a window, one of the criteria and one of the results. The first
        // box is focused for its frame to show, and the short waits let the window paint before it
        // is grabbed.
        auto grab = [&](SearchWindow& w, const QString& name) {
            w.box(w.descriptor().enterCycle.first())->setFocus();
            QTest::qWait(50);
            QVERIFY(w.grab().save(shots + "/" + name + "_criteri.png"));
            cerca(w);
            // A key that occurs in the listed lines, so the second picture shows a selected line
            // as well.
            w.box(QStringLiteral("txtTrova"))->setText(QStringLiteral("o"));
            w.button(QStringLiteral("btnTrova"))->click();
            QTest::qWait(50);
            QVERIFY(w.grab().save(shots + "/" + name + "_risultati.png"));
        };
        QVERIFY(runSearch(dvd_->button(QStringLiteral("cmdTrova")), [&](SearchWindow& w) { grab(w, "dvd"); }));
        QVERIFY(runSearch(dvd_->button(QStringLiteral("impAttore")), [&](SearchWindow& w) { grab(w, "attori"); }));
        QVERIFY(runSearch(dvd_->button(QStringLiteral("impRegista")), [&](SearchWindow& w) { grab(w, "registi"); }));
    }
    // "Cerca" pressed from the keyboard (Space or Enter on the focused button)
    // paints the waiting line before the search runs, as a mouse press does.
    void keyboardCercaPaintsTheWaitingLineFirst_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Space") << int(Qt::Key_Space);
        QTest::newRow("Enter") << int(Qt::Key_Return);
    }

    // A key press completes the click by itself, with no pause in which the test could look as
    // cerca() does. An event filter on the waiting line therefore notes the state of the search at
    // each paint.
    void keyboardCercaPaintsTheWaitingLineFirst()
    {
        QFETCH(int, key);
        writeDvd({{{"txtTitolo", "La dolce vita"}, {"txtAnno", "1960"}}});
        // Records, at each paint of the waiting line, whether the search had run yet.
        struct PaintWatch : QObject {
            // Has to be set before the filter is installed, since every paint event reads it.
            SearchWindow* window = nullptr;
            // One entry per paint, in order: false when the line was painted before the search had
            // run, true when results were already there.
            QList<bool> searchedWhenPainted;
            // Only looks on. Handing over to QObject::eventFilter returns false, so the label
            // still receives the event and really paints.
            bool eventFilter(QObject* watched, QEvent* event) override
            {
                // Either sign is enough: the results panel showing, or lines already filled. A
                // search that had run but not yet switched panels would be noticed too.
                if (event->type() == QEvent::Paint)
                    searchedWhenPainted.append(window->resultsPanel()->isVisible() || !window->lines().isEmpty());
                return QObject::eventFilter(watched, event);
            }
        };
        QVERIFY(runSearch(dvd_->button(QStringLiteral("cmdTrova")), [&](SearchWindow& w) {
            QApplication::setActiveWindow(&w);
            // On a window that is not yet on screen the paint might be put off, and the order
            // under test would not be that of the program.
            QVERIFY(QTest::qWaitForWindowExposed(&w)); // painted on screen, as in the program
            QLabel* waiting = w.label(QStringLiteral("lblAttendere"));
            QCOMPARE(waiting->text(), QStringLiteral("Ricerca schede in corso. Attendere..."));
            QVERIFY(!waiting->isVisible());
            PaintWatch watch;
            watch.window = &w;
            // Installed while the line is still hidden, so the first recorded paint is the one
            // caused by the key press.
            waiting->installEventFilter(&watch);
            QPushButton* cercaButton = w.button(QStringLiteral("btnCerca"));
            cercaButton->setFocus();
            // Sends press and release together; the search has finished when this returns.
            QTest::keyClick(cercaButton, Qt::Key(key));
            waiting->removeEventFilter(&watch);
            QVERIFY(w.resultsPanel()->isVisible()); // the search ran
            QCOMPARE(w.lines().size(), 1);
            QVERIFY(!waiting->isVisible());
            // Without this check an empty record, from a line that was never painted, would be
            // read by first() below.
            QVERIFY(!watch.searchedWhenPainted.isEmpty());
            // Only the first paint matters for the user: the line must be seen before the search
            // begins. Later paints are not judged.
            QCOMPARE(watch.searchedWhenPainted.first(), false);
        }));
        QCOMPARE(messages->count(), 0);
    }
};

// As the class is declared in this .cpp, its moc output is included below, after the class, under
// the name of this source file.
QTEST_MAIN(TestSearch)
#include "test_search.moc"
