// Loans in the DVD editor, driven through the real widgets: the loan window
// (lend, correct, return, history), the band over the poster frame with the
// date fixed by the test, the open-loans list with its double-click and print,
// the help of both windows, a damaged or unreadable loans file, and a
// collection deleted and created again under the same name.
#include "dvd/CollectionFiles.h"
#include "dvd/DVD.h"
#include "dvd/LoanBand.h"
#include "dvd/PrestitiInCorso.h"
#include "output/PdfReader.h"
#include "storage/CardLayouts.h"
#include "storage/Loans.h"
#include "storage/PhotoStore.h"
#include "storage/ProgramFolder.h"
#include "support/Bytes.h"
#include "support/LoanMaker.h"
#include "support/WindowTest.h"
#include "ui/PictureButton.h"
#include "ui/PictureFrame.h"
#include "ui/StatusLine.h"

#include <QApplication>
#include <QCompleter>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QStringListModel>
#include <QTest>

using testing::loan;

namespace {

// Base name shared by the card archive, the loans file and the poster photos of the test
// collection. archive(), loans() and PhotoNaming build on it, so changing it also means changing
// the literal "Western.dvd" in aCollectionCreatedAgainInheritsNoLoans.
const QString collection = QStringLiteral("Western");

// Finds a button by its object name. qFatal ends the whole run and prints the missing name, so
// callers use the result without a null check.
QPushButton* pushButton(QWidget& window, const char* name)
{
    auto* b = window.findChild<QPushButton*>(QLatin1String(name));
    if (!b)
        qFatal("no button %s", name);
    return b;
}

// Replaces the whole content of a box with setText, which sends textChanged but not textEdited. A
// window that listened only for typed edits would not notice text entered this way.
void type(QWidget& window, const char* name, const QString& text)
{
    auto* b = window.findChild<QLineEdit*>(QLatin1String(name));
    if (!b)
        qFatal("no box %s", name);
    b->setText(text);
}

QString text(QWidget& window, const char* name) { return window.findChild<QLineEdit*>(QLatin1String(name))->text(); }

// Reads the history list from top to bottom as plain lines. Row order is part of what the tests
// compare, with the newest loan first.
QStringList historyOf(QWidget& window)
{
    QStringList lines;
    auto* list = window.findChild<QListWidget*>(QStringLiteral("lstStorico"));
    for (int i = 0; i < list->count(); ++i)
        lines << list->item(i)->text();
    return lines;
}

// A dialog's script whose checks may end it early (a failed QCOMPARE
// returns); the dialog's result is returned either way.
testing::ScriptedDialogs::Script script(std::function<void(QDialog&)> body)
{
    // body is copied into the lambda because the script runs later, when the dialog opens, and by
    // then the parameter is gone. The test bodies themselves capture locals by reference, which
    // holds because click() does not return until the dialogs it opened have closed.
    return [body](QDialog& d) {
        body(d);
        return d.result();
    };
}

} // namespace

// Each test starts from a four-card collection shown in a real TfrmDVD, with today fixed at
// 15/03/2026. Tests prepare loans by writing to the loans file directly and then call
// refreshLoans(), queue scripts for the dialogs to come, press a button of the form, and compare
// the file, the band and the recorded messages. Scripts are taken in the order in which the
// dialogs open, even when one window opens inside another.
class TestLoans : public testing::WindowTest {
    Q_OBJECT

public:
    TestLoans() : WindowTest(Messages | Dialogs) {}

private:
    // Owned by the fixture: created in init() and deleted in cleanup(), so no test deletes it.
    TfrmDVD* form = nullptr;

    QString archive() const { return dir->filePath(collection + QStringLiteral(".dvd")); }
    // The loans lie beside the archive under the same base name, Western.dvd and Western.prestiti.
    // That pairing by name is why a deleted and recreated collection could inherit old loans.
    QString loans() const { return dir->filePath(collection + QStringLiteral(".prestiti")); }
    void click(const char* name) const { form->button(QLatin1String(name))->click(); }
    QString position() const { return form->positionLabel()->text(); }
    dvd::LoanBand* band() const { return form->loanBand(); }
    // Goes to card k, counted from 1, by pressing the first-card button and then "next" k - 1
    // times: for k = 3, two presses. Showing a card again also makes the band follow a changed
    // date. A failed QCOMPARE leaves only this helper; the test is marked failed but the calling
    // code goes on.
    void showCard(int k)
    {
        click("cmdPrimo");
        for (int i = 1; i < k; ++i)
            click("cmdAvanti");
        QCOMPARE(position(), QString::number(k));
    }

private slots:
    void init()
    {
        WindowTest::init();
        // Lateness, the proposed dates and the recorded return date all come from this day, so the
        // expected texts hold whenever the test runs.
        storage::LoanToday::set(QDate(2026, 3, 15));
        // Cards are numbered from 1 and carry their number in title and director ("Titolo 3",
        // "Regista 3"), so a wrong card on screen can be told by its title. They are written
        // before openCollection(), which needs the archive to be there.
        testing::writeCards(archive(), storage::dvdCardLayout(), 4, [](storage::Record& card, int k) {
            card.setValue(QStringLiteral("txtTitolo"), QStringLiteral("Titolo %1").arg(k));
            card.setValue(QStringLiteral("txtRegista"), QStringLiteral("Regista %1").arg(k));
        });
        form = new TfrmDVD;
        form->show();
        form->openCollection(archive(), collection);
    }

    // Qt Test runs this after a failed test too. The form goes before the base class cleans up,
    // since it works on files in the temporary folder, and the fixed date is cleared so it does
    // not reach beyond the test.
    void cleanup()
    {
        delete form;
        storage::LoanToday::set(QDate());
        WindowTest::cleanup();
    }

    // Takes card 2 through one visit to the loan window: refused input, loan, correction, refused
    // return, return, second loan. The size of the loans file, 226 bytes a record, shows at each
    // stage whether something was appended, rewritten in place or not written.
    void lendCorrectReturnAndLendAgain()
    {
        // This loan belongs to card 3. It gives the window a borrower to suggest and the file its
        // first record, while card 2 stays free to lend.
        QVERIFY(storage::appendLoan(loans(), loan(3, QStringLiteral("Zeno"), QStringLiteral("01/01/2026"))).ok);
        // The record was written behind the form's back, so the form has to be told to read the
        // loans again.
        form->refreshLoans();
        showCard(2);
        QVERIFY(!band()->isVisible());
        QCOMPARE(form->statusLine()->hintOf(form->button(QStringLiteral("cmdPrestito"))),
                 QStringLiteral("Registra il prestito della scheda o la sua restituzione."));

        // Only queued here; it runs when cmdPrestito is pressed further down, once the loan window
        // is open.
        dialogs->next(script([&](QDialog& d) {
            QCOMPARE(text(d, "txtDataPrestito"), QStringLiteral("15/03/2026"));
            // With no open loan only lending is possible. Return and correction need an open loan
            // to work on, so their buttons start disabled.
            QVERIFY(pushButton(d, "btnPresta")->isEnabled());
            QVERIFY(!pushButton(d, "btnRestituito")->isEnabled());
            QVERIFY(!pushButton(d, "btnCorreggi")->isEnabled());
            QCOMPARE(historyOf(d), QStringList {QStringLiteral("Il DVD non è mai stato prestato.")});
            // Earlier borrowers are suggested.
            auto* completer = d.findChild<QLineEdit*>(QStringLiteral("txtPrestatoA"))->completer();
            QVERIFY(completer);
            QCOMPARE(qobject_cast<QStringListModel*>(completer->model())->stringList(),
                     QStringList {QStringLiteral("Zeno")});

            // Checks before anything is written.
            pushButton(d, "btnPresta")->click();
            QCOMPARE(messages->lastText(), QStringLiteral("Attenzione: per registrare il prestito è necessario "
                                                          "indicare il nome della persona a cui si presta il DVD."));
            type(d, "txtPrestatoA", QStringLiteral("Ana"));
            // Well formed as gg/mm/aaaa but not a day of the calendar: the check has to look at
            // the date itself and not only at its shape.
            type(d, "txtDataPrestito", QStringLiteral("31/02/2026"));
            pushButton(d, "btnPresta")->click();
            QCOMPARE(messages->lastText(), QStringLiteral("Attenzione: la data del prestito non è valida. Indicare "
                                                          "la data nel formato gg/mm/aaaa."));
            type(d, "txtDataPrestito", QStringLiteral("10/03/2026"));
            // One day before the loan date of 10/03/2026, the nearest value that must be refused.
            type(d, "txtRestituzionePrevista", QStringLiteral("09/03/2026"));
            pushButton(d, "btnPresta")->click();
            QCOMPARE(messages->lastText(), QStringLiteral("Attenzione: la data di restituzione prevista non può "
                                                          "precedere la data del prestito."));
            // Still the one record of card 3: the three refusals wrote nothing.
            QCOMPARE(testing::fileBytes(loans()).size(), 226);

            type(d, "txtRestituzionePrevista", QStringLiteral("20/03/2026"));
            type(d, "txtNote", QStringLiteral("Edizione speciale"));
            pushButton(d, "btnPresta")->click();
            QCOMPARE(messages->lastText(), QStringLiteral("Il prestito è stato registrato."));
            // Lending appends one record: 226 + 226 = 452 bytes.
            QCOMPARE(testing::fileBytes(loans()).size(), 2 * 226);
            // The window stays open and switches to the state of a lent disc: lending is closed,
            // returning is open, and the return date is proposed as today.
            QVERIFY(!pushButton(d, "btnPresta")->isEnabled());
            QVERIFY(pushButton(d, "btnRestituito")->isEnabled());
            QCOMPARE(text(d, "txtDataRestituzione"), QStringLiteral("15/03/2026"));

            // A typo corrected while the loan is open: the same record, rewritten.
            type(d, "txtPrestatoA", QStringLiteral("Anna"));
            pushButton(d, "btnCorreggi")->click();
            QCOMPARE(messages->lastText(), QStringLiteral("Le modifiche apportate al prestito sono state salvate."));
            // A correction keeps the file at 452 bytes. A third record here would mean the loan
            // had been entered twice.
            QCOMPARE(testing::fileBytes(loans()).size(), 2 * 226);
            // Read back from disk, so the check covers what was stored and not just what the
            // window shows.
            QCOMPARE(storage::readLoans(loans()).openLoanOf(2)->borrower, QStringLiteral("Anna"));

            // The return date is today's unless changed; never before the loan.
            type(d, "txtDataRestituzione", QStringLiteral("01/03/2026"));
            pushButton(d, "btnRestituito")->click();
            QCOMPARE(messages->lastText(), QStringLiteral("Attenzione: la data di restituzione non può precedere la "
                                                          "data del prestito."));
            // 14/03 lies between the loan on 10/03 and today, so the stored date can be told apart
            // from the proposed 15/03.
            type(d, "txtDataRestituzione", QStringLiteral("14/03/2026"));
            pushButton(d, "btnRestituito")->click();
            QCOMPARE(messages->lastText(), QStringLiteral("La restituzione del DVD è stata registrata."));
            // The return is written into the loan's own record, so the size does not change.
            QCOMPARE(testing::fileBytes(loans()).size(), 2 * 226);
            // After the return the same window is ready for another loan, with the borrower's box
            // emptied so that the last name is not lent to again by mistake.
            QVERIFY(pushButton(d, "btnPresta")->isEnabled());
            QVERIFY(text(d, "txtPrestatoA").isEmpty());

            // Only the name is entered. The history below shows this loan dated 15/03/2026, so the
            // loan date typed earlier (10/03) has gone back to today by itself.
            type(d, "txtPrestatoA", QStringLiteral("Bruno"));
            pushButton(d, "btnPresta")->click();
            QCOMPARE(testing::fileBytes(loans()).size(), 3 * 226);
            // Newest loan first, and only card 2's: the loan of card 3 does not appear. "in corso"
            // and four blanks take the same 12 characters as a return date and two blanks, which
            // keeps the names in one column.
            QCOMPARE(historyOf(d), (QStringList {
                                       QStringLiteral("15/03/2026 - in corso    Bruno"),
                                       QStringLiteral("10/03/2026 - 14/03/2026  Anna                            "
                                                      "Edizione speciale"),
                                   }));
            pushButton(d, "btnChiudi")->click();
        }));
        // Returns only after the script has run and the window has closed, so everything below
        // sees the finished state.
        click("cmdPrestito");
        QCOMPARE(dialogs->shown(), QStringList {QStringLiteral("TfrmPrestito")});

        const storage::LoanList stored = storage::readLoans(loans());
        // Index 0 is the loan of card 3, index 1 the returned one and index 2 the open one. The
        // due date survives the return.
        QCOMPARE(stored.loans.at(1).returnedOn, QStringLiteral("14/03/2026"));
        QCOMPARE(stored.loans.at(1).dueOn, QStringLiteral("20/03/2026"));
        // The form has picked up the new loan on its own when the window closed; the test does not
        // call refreshLoans() here.
        QVERIFY(band()->isVisible());
        QCOMPARE(band()->text(), QStringLiteral("In prestito a Bruno dal 15/03/2026"));
    }

    // A name lent to as "anna" once and "Anna" later is one borrower: the loan
    // window suggests it once.
    void aBorrowerWrittenInAnotherCaseIsSuggestedOnce()
    {
        // Arguments are card, borrower, loan date, due date and return date. This loan has been
        // returned and still counts as a source of names to suggest.
        QVERIFY(storage::appendLoan(loans(), loan(1, QStringLiteral("anna"), QStringLiteral("01/01/2026"), QString(),
                                                  QStringLiteral("10/01/2026")))
                    .ok);
        QVERIFY(storage::appendLoan(loans(), loan(3, QStringLiteral("Bruno"), QStringLiteral("02/01/2026"))).ok);
        QVERIFY(storage::appendLoan(loans(), loan(4, QStringLiteral("Anna"), QStringLiteral("03/01/2026"))).ok);
        form->refreshLoans();
        showCard(2);
        // Declared outside the script so that the list can be compared after the window has
        // closed.
        QStringList suggested;
        dialogs->next(script([&](QDialog& d) {
            auto* completer = d.findChild<QLineEdit*>(QStringLiteral("txtPrestatoA"))->completer();
            QVERIFY(completer);
            suggested = qobject_cast<QStringListModel*>(completer->model())->stringList();
            pushButton(d, "btnChiudi")->click();
        }));
        click("cmdPrestito");
        QCOMPARE(suggested.size(), 2);
        // Compared in lower case because the test leaves open which of the two spellings is kept.
        // The order of the suggestions is fixed: anna before Bruno.
        QCOMPARE(suggested.at(0).toLower(), QStringLiteral("anna"));
        QCOMPARE(suggested.at(1), QStringLiteral("Bruno"));
    }

    // Loans are tied to a card's position in the archive, and a duplicate has none until it is
    // saved. The test follows one from refusal, through saving as card 5, to a loan of its own
    // beside that of card 1.
    void anUnsavedOrDuplicatedCardIsNotLent()
    {
        QVERIFY(storage::appendLoan(loans(), loan(1, QStringLiteral("Anna"), QStringLiteral("01/03/2026"))).ok);
        form->refreshLoans();
        showCard(1);
        QVERIFY(band()->isVisible());
        click("cmdDuplica");
        // The fields on screen still come from the lent card 1, but the duplicate is another disc,
        // so the band must go at once.
        QVERIFY(!band()->isVisible());
        click("cmdPrestito");
        QCOMPARE(messages->lastText(), QStringLiteral("Attenzione: il prestito di una scheda può avvenire soltanto "
                                                      "dopo che questa è stata inserita in archivio."));
        // The refusal is only a message; the loan window does not open at all.
        QVERIFY(dialogs->shown().isEmpty());
        // Saved, the duplicate is a card of its own, and not lent.
        click("cmdSalva");
        // Saving adds the duplicate after the four existing cards.
        QCOMPARE(position(), QStringLiteral("5"));
        QVERIFY(!band()->isVisible());
        QCOMPARE(storage::readLoans(loans()).loans.size(), 1);

        // The loan window is about the saved card, not the one it was copied from.
        QString heading;
        dialogs->next(script([&](QDialog& d) {
            heading = d.findChild<QLabel*>(QStringLiteral("lblTitolo"))->text();
            QVERIFY(pushButton(d, "btnPresta")->isEnabled());
            type(d, "txtPrestatoA", QStringLiteral("Bruno"));
            pushButton(d, "btnPresta")->click();
            pushButton(d, "btnChiudi")->click();
        }));
        click("cmdPrestito");
        // The number is that of the saved duplicate, while the title is the one it was copied
        // with.
        QCOMPARE(heading, QStringLiteral("Scheda n. 5: Titolo 1"));
        const storage::LoanList stored = storage::readLoans(loans());
        QCOMPARE(stored.loans.size(), 2);
        // The new loan carries card 5. Had the window kept the source's position, it would have
        // been booked on card 1.
        QCOMPARE(stored.loans.at(1).card, 5);
        QCOMPARE(stored.loans.at(1).borrower, QStringLiteral("Bruno"));
        QVERIFY(band()->isVisible());
    }

    // A loan taken in from another program without its date says no date.
    void theBandOfALoanWithoutItsDate()
    {
        // The text is tested through loanBandText() alone, with the date passed in, so neither the
        // form nor the fixed date plays a part.
        storage::Loan undated;
        undated.card = 1;
        undated.borrower = QStringLiteral("Carla");
        // Without a loan date the "dal" part is left out rather than shown with an empty date.
        QCOMPARE(dvd::loanBandText(undated, QDate(2026, 3, 16)), QStringLiteral("In prestito a Carla"));
        undated.dueOn = QStringLiteral("10/03/2026");
        // Lateness is counted from the due date alone: 16/03 minus 10/03 gives 6 days, loan date
        // or not.
        QCOMPARE(dvd::loanBandText(undated, QDate(2026, 3, 16)),
                 QStringLiteral("In prestito a Carla, in ritardo di 6 giorni"));
    }

    // Checks three things about the band: that it sits over the poster, that it turns red from the
    // day after the due date, and that it never becomes part of the picture that is saved.
    void theBandLiesOverThePosterAndTurnsRedWhenOverdue()
    {
        QImage poster(200, 300, QImage::Format_RGB32);
        // A strong green, chosen against the red of the band, so that one sampled pixel tells
        // poster from band.
        poster.fill(QColor(20, 160, 40));
        const storage::PhotoNaming photos = storage::PhotoNaming::dvdCollection(collection);
        QVERIFY(storage::writePhoto(photos.path(1), poster));
        // Due on 10/03 with today at 15/03, so 5 days late.
        QVERIFY(storage::appendLoan(loans(), loan(1, QStringLiteral("Anna"), QStringLiteral("01/03/2026"),
                                                  QStringLiteral("10/03/2026")))
                    .ok);
        // Due today, the border case, which turns overdue once the date moves on by one day below.
        QVERIFY(storage::appendLoan(loans(), loan(2, QStringLiteral("Bruno"), QStringLiteral("02/03/2026"),
                                                  QStringLiteral("15/03/2026")))
                    .ok);
        form->refreshLoans();

        showCard(1);
        QVERIFY(band()->isVisible());
        QVERIFY(band()->overdue());
        // Not by its colour alone: the words say it too.
        QCOMPARE(band()->text(), QStringLiteral("In prestito a Anna dal 01/03/2026, in ritardo di 5 giorni"));
        const QRect frame = form->photoFrame()->geometry();
        // Both rectangles are relative to the parent widget. They can be compared only because the
        // band and the frame have the same parent, which the next check confirms.
        QVERIFY(frame.contains(band()->geometry()));
        QCOMPARE(band()->parentWidget(), form->photoFrame()->parentWidget());
        // Red on screen, over the frame...
        const QImage shot = band()->grab().toImage();
        const QColor middle = shot.pixelColor(2, shot.height() / 2);
        QVERIFY2(middle.red() > 150 && middle.green() < 80, qPrintable(middle.name()));

        // ...but never in the picture, nor in the photo a save stores.
        click("cmdSalva");
        // The photo is read back from disk after the save and sampled near its bottom edge. The
        // bounds leave room around the green of 160 and red of 20 that were written.
        const QImage stored = storage::readStoredPhoto(photos.path(1)).picture;
        const QColor bottom = stored.pixelColor(stored.width() / 2, stored.height() - 5);
        QVERIFY2(bottom.green() > 120 && bottom.red() < 60, qPrintable(bottom.name()));

        showCard(2); // due today: not yet overdue
        QVERIFY(band()->isVisible());
        QVERIFY(!band()->overdue());
        QCOMPARE(band()->text(), QStringLiteral("In prestito a Bruno dal 02/03/2026"));
        // Moving the date does not redraw anything by itself; card 2 is shown again so that the
        // band is worked out for the new day.
        storage::LoanToday::set(QDate(2026, 3, 16));
        showCard(2);
        QVERIFY(band()->overdue());
        // 16/03 minus 15/03 is one day, and the wording changes to the singular "giorno".
        QCOMPARE(band()->text(), QStringLiteral("In prestito a Bruno dal 02/03/2026, in ritardo di 1 giorno"));
        showCard(3);
        QVERIFY(!band()->isVisible());
        // A new card has no loan yet, so the band must not linger over its empty frame.
        click("cmdNuovo");
        QVERIFY(!band()->isVisible());
    }

    // Covers the list of open loans: which loans it holds and in what order, its count, its
    // printout, and the jump to a card by double-click. The printed page is read back with
    // external tools, so the whole test is skipped where they are not installed.
    void theOpenLoansListLoadsTheChosenCardAndPrints()
    {
        if (!pdf::haveTools())
            QSKIP("poppler-utils (pdftotext, pdftoppm) not installed");
        QVERIFY(storage::appendLoan(loans(), loan(1, QStringLiteral("Anna"), QStringLiteral("01/03/2026"))).ok);
        // Already returned, so it must not be listed. It is also the card shown first, which makes
        // the later jump to card 4 visible.
        QVERIFY(storage::appendLoan(loans(), loan(2, QStringLiteral("Bruno"), QStringLiteral("02/03/2026"), QString(),
                                                  QStringLiteral("05/03/2026")))
                    .ok);
        QVERIFY(storage::appendLoan(loans(), loan(4, QStringLiteral("Carla"), QStringLiteral("03/03/2026"),
                                                  QStringLiteral("10/03/2026")))
                    .ok);
        form->refreshLoans();
        showCard(2);
        testing::ScriptedPrinting printing(dir->path());

        // This click opens the list window inside the loan window, so the second script runs in
        // full before the click returns.
        dialogs->next(script([&](QDialog& d) { pushButton(d, "btnPrestiti")->click(); }));
        dialogs->next(script([&](QDialog& d) {
            auto* list = d.findChild<QListView*>(QStringLiteral("lstRecords"));
            QCOMPARE(list->model()->rowCount(), 2);
            const QString first = list->model()->index(0, 0).data().toString();
            // The overdue loan comes first although its card number is higher and it was lent
            // later.
            QVERIFY2(first.startsWith(QStringLiteral("SCADUTO Titolo 4")), qPrintable(first));
            QVERIFY(first.contains(QStringLiteral("Carla")));
            // Eight blanks stand where an overdue line has "SCADUTO" and its blank, so the titles
            // line up.
            QVERIFY(list->model()->index(1, 0).data().toString().startsWith(QStringLiteral("        Titolo 1")));
            QCOMPARE(d.findChild<QLabel*>(QStringLiteral("lblTrovate"))->text(),
                     QStringLiteral("Il presente elenco contiene 2 prestiti in corso, di cui 1 scaduto."));

            pushButton(d, "btnStampa")->click();
            // value(0) gives an empty path when nothing was printed, so the page count fails as a
            // check instead of an index running out of range.
            const auto pages = pdf::layoutLines(printing.pdfs().value(0));
            QCOMPARE(pages.size(), 1);
            QCOMPARE(pages[0].value(0), QStringLiteral("Prestiti in corso"));
            QVERIFY(pages[0]
                        .join(QLatin1Char('\n'))
                        .contains(QStringLiteral("SCADUTO Titolo 4 Carla 03/03/2026 10/03/2026")));

            // The chosen line's card is loaded by its position; both windows close.
            list->selectionModel()->setCurrentIndex(list->model()->index(0, 0), QItemSelectionModel::ClearAndSelect);
            // Emitting the signal by hand moves no selection as a real double-click would, which
            // is why the row was made current just before.
            emit list->doubleClicked(list->model()->index(0, 0));
        }));
        click("cmdPrestito");
        QCOMPARE(dialogs->shown(),
                 (QStringList {QStringLiteral("TfrmPrestito"), QStringLiteral("TfrmPrestitiInCorso")}));
        // Row 0 of the list is card 4: the card is found through the loan's stored position and
        // not through the row number.
        QCOMPARE(position(), QStringLiteral("4"));
        QCOMPARE(form->box(QStringLiteral("txtTitolo"))->text(), QStringLiteral("Titolo 4"));
        QVERIFY(band()->isVisible());
        QVERIFY(band()->overdue());

        // The same list from the editor's own button.
        dialogs->next(script([&](QDialog& d) {
            QCOMPARE(d.objectName(), QStringLiteral("TfrmPrestitiInCorso"));
            pushButton(d, "btnChiudi")->click();
        }));
        click("btnPrestiti");
        // Closing the list without a choice leaves the card on screen as it was.
        QCOMPARE(position(), QStringLiteral("4"));
    }

    void bothWindowsOpenTheLoansHelp()
    {
        showCard(1);
        QString title1, title2;
        // Builds a script for the help window that stores its title through the pointer and then
        // closes it. The pointers refer to title1 and title2, which outlive the dialogs.
        const auto readHelp = [](QString* title) {
            return [title](QDialog& help) {
                *title = help.findChild<QLabel*>(QStringLiteral("lblTitolo"))->text();
                return int(QDialog::Rejected);
            };
        };
        dialogs->next(script([&](QDialog& d) {
            // Calls the image's signal directly, in place of a mouse click. The help opens inside
            // this call, so its script is the next one taken from the queue.
            d.findChild<ui::ClickArea*>(QStringLiteral("imgGuida"))->clicked();
            pushButton(d, "btnPrestiti")->click();
        }));
        dialogs->next(readHelp(&title1));
        dialogs->next(script([&](QDialog& d) {
            d.findChild<ui::ClickArea*>(QStringLiteral("imgGuida"))->clicked();
            pushButton(d, "btnChiudi")->click();
        }));
        dialogs->next(readHelp(&title2));
        click("cmdPrestito");
        // The order of opening, which is also the order in which the four scripts had to be
        // queued: each help window comes right after the window that asked for it.
        QCOMPARE(dialogs->shown(), (QStringList {"TfrmPrestito", "TfrmGuida", "TfrmPrestitiInCorso", "TfrmGuida"}));
        QCOMPARE(title1, QStringLiteral("Prestiti dei DVD."));
        QCOMPARE(title2, title1);
    }

    // Builds a file of 728 bytes: a good record, a bad one, a good one and a tail of 50 bytes. The
    // good loans must still work, the bad bytes must stay where they are, and even a loans file
    // that cannot be opened must leave the cards usable.
    void aDamagedLoansFileNeverBlocksTheCollection()
    {
        QVERIFY(storage::appendLoan(loans(), loan(1, QStringLiteral("Anna"), QStringLiteral("01/03/2026"))).ok);
        QByteArray bytes = testing::fileBytes(loans());
        bytes += QByteArray(226, char(0xFF)); // a record that names no card
        // Encoded by the same code that the program uses, so this is a valid record placed behind
        // a damaged one.
        bytes += storage::Loan(loan(2, QStringLiteral("Bruno"), QStringLiteral("02/03/2026"))).toRecord().encode();
        bytes += QByteArray(50, 'x'); // a short tail
        testing::writeBytes(loans(), bytes);
        form->refreshLoans();
        showCard(2);
        QCOMPARE(band()->text(), QStringLiteral("In prestito a Bruno dal 02/03/2026"));
        dialogs->next(script([&](QDialog& d) {
            QCOMPARE(messages->lastText(),
                     QStringLiteral("Attenzione: 2 registrazioni del file dei prestiti non possono essere lette."));
            QCOMPARE(historyOf(d), QStringList {QStringLiteral("02/03/2026 - in corso    Bruno")});
            // The return rewrites Bruno's own record, the third.
            pushButton(d, "btnRestituito")->click();
            pushButton(d, "btnChiudi")->click();
        }));
        click("cmdPrestito");
        const QByteArray after = testing::fileBytes(loans());
        // A return changes a record in place; neither the bad record nor the tail is dropped from
        // the file.
        QCOMPARE(after.size(), bytes.size());
        // Bruno's loan is the second that can be read but the third in the file. Writing by its
        // index among the readable loans would have overwritten the bad record, and this
        // comparison of the first 452 bytes would show it.
        QCOMPARE(after.left(2 * 226), bytes.left(2 * 226));
        QCOMPARE(storage::readLoans(loans()).loans.at(1).returnedOn, QStringLiteral("15/03/2026"));
        QVERIFY(!band()->isVisible());

        // A loans file that cannot be read at all: said so, and the cards still browse.
        QVERIFY(QFile::remove(loans()));
        QVERIFY(QDir().mkpath(loans()));
        // A folder now stands where the loans file was, so opening it as a file fails. The file
        // had to be removed first, since the two share one name.
        form->refreshLoans();
        showCard(3);
        QVERIFY(!band()->isVisible());
        click("cmdPrestito");
        QCOMPARE(messages->lastKind(), ui::MessageKind::Error);
        // Still only the window opened earlier: on a read error the loan window is not shown.
        QCOMPARE(dialogs->shown().size(), 1);
        showCard(4);
    }

    // Records that cannot be read are told once by each window, with their
    // count, and the loans that can be read are still shown; a damaged file
    // never passes for a disc that was never lent.
    void aDamagedLoansFileIsToldOncePerWindow_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("warning");
        QTest::addColumn<QStringList>("history"); // card 2's
        QTest::addColumn<QStringList>("listed"); // the borrowers in the open-loans list

        // Builds one encoded loan, lent on 01/03/2026 and without a due date. It is open unless a
        // return date is given.
        const auto record = [](qint64 card, const char* borrower, const QString& returned = {}) {
            return storage::Loan(loan(card, QLatin1String(borrower), QStringLiteral("01/03/2026"), QString(), returned))
                .toRecord()
                .encode();
        };
        const QByteArray anna = record(1, "Anna", QStringLiteral("05/03/2026"));
        const QByteArray bruno = record(2, "Bruno");
        const QByteArray carla = record(3, "Carla");
        const QString unreadable = QStringLiteral("Nessun prestito leggibile: il file dei prestiti è danneggiato.");

        // A fixed seed gives the same bytes on every run, so the expected result cannot change
        // from one run to the next.
        QRandomGenerator random(20260315);
        QByteArray noise(1000, Qt::Uninitialized);
        for (char& c : noise)
            c = char(random.bounded(256));
        // 1000 bytes are four whole records (904) and a tail of 96, and the tail counts as one
        // more: 5 unreadable.
        QTest::newRow("random bytes")
            << noise << QStringLiteral("Attenzione: 5 registrazioni del file dei prestiti non possono essere lette.")
            << QStringList {unreadable} << QStringList();
        // 113 bytes are half a record. The lost half is card 2's loan, so its history must admit
        // the damage, and the list keeps only Carla because Anna has returned her disc.
        QTest::newRow("an open loan cut in the middle")
            << carla + anna + bruno.left(113)
            << QStringLiteral("Attenzione: 1 registrazione del file dei prestiti non può essere letta.")
            << QStringList {unreadable} << QStringList {"Carla"};
        // The bad record sits between good ones and must not stop the reading: both open loans
        // after it are found.
        QTest::newRow("one bad record among good ones")
            << anna + QByteArray(226, char(0xFF)) + bruno + carla
            << QStringLiteral("Attenzione: 1 registrazione del file dei prestiti non può essere letta.")
            << QStringList {QStringLiteral("01/03/2026 - in corso    Bruno")} << QStringList {"Bruno", "Carla"};
    }
    void aDamagedLoansFileIsToldOncePerWindow()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, warning);
        QFETCH(QStringList, history);
        QFETCH(QStringList, listed);
        testing::writeBytes(loans(), bytes);
        form->refreshLoans();
        showCard(2);
        // Taken from the expected history: it decides whether the script below returns the disc or
        // lends it, since only one of the two buttons is enabled.
        const bool lent = history.first().contains(QStringLiteral("in corso"));

        dialogs->next(script([&](QDialog& d) {
            // The warning was given before the script started, that is, while the window was
            // opening.
            QCOMPARE(messages->count(), 1);
            QCOMPARE(messages->lastKind(), ui::MessageKind::Warning);
            QCOMPARE(messages->lastText(), warning);
            QCOMPARE(historyOf(d), history);
            pushButton(d, "btnPrestiti")->click();
            // The list window has opened and closed inside the click above and added exactly one
            // warning of its own.
            QCOMPARE(messages->count(), 2);
            // A write reads the file again, and says nothing more of it.
            if (lent) {
                pushButton(d, "btnRestituito")->click();
            } else {
                type(d, "txtPrestatoA", QStringLiteral("Zeno"));
                pushButton(d, "btnPresta")->click();
            }
            // The third message is the confirmation of the write. A repeated warning would make it
            // four.
            QCOMPARE(messages->count(), 3);
            QCOMPARE(messages->lastKind(), ui::MessageKind::Information);
            pushButton(d, "btnChiudi")->click();
        }));
        // Runs during the click on btnPrestiti in the first script, so the count here is 2: one
        // warning from each window.
        dialogs->next(script([&](QDialog& d) {
            QCOMPARE(messages->count(), 2);
            QCOMPARE(messages->lastKind(), ui::MessageKind::Warning);
            QCOMPARE(messages->lastText(), warning);
            auto* list = d.findChild<QListView*>(QStringLiteral("lstRecords"));
            QStringList borrowers;
            for (int row = 0; row < list->model()->rowCount(); ++row)
                borrowers << list->model()->index(row, 0).data().toString().mid(39, 22).trimmed();
            // The borrower's name is cut out of each line from its fixed column, 22 characters
            // starting at 39. A change in the line's layout shows up here.
            QCOMPARE(borrowers, listed);
            pushButton(d, "btnChiudi")->click();
        }));
        click("cmdPrestito");
        QCOMPARE(dialogs->shown(),
                 (QStringList {QStringLiteral("TfrmPrestito"), QStringLiteral("TfrmPrestitiInCorso")}));
        // Closing both windows and refreshing the form adds no further message.
        QCOMPARE(messages->count(), 3);
    }

    // The open loans' lines are short: the list scrolls sideways only when a
    // line does not fit.
    void theOpenLoansListScrollsSidewaysOnlyForALineTooWide()
    {
        QVERIFY(storage::appendLoan(loans(), loan(1, QStringLiteral("Anna"), QStringLiteral("01/03/2026"),
                                                  QStringLiteral("10/03/2026")))
                    .ok);
        // Sixty wide letters make this line the long one, whatever font the list uses.
        QVERIFY(storage::appendLoan(loans(), loan(2, QString(60, QLatin1Char('W')), QStringLiteral("01/03/2026"),
                                                  QStringLiteral("31/03/2026")))
                    .ok);
        // Built directly, without the form or a queued script, because the test needs to resize
        // the list while the window stays open.
        dvd::TfrmPrestitiInCorso window(archive(), nullptr);
        QVERIFY(window.load());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QListView* list = window.list();
        QCOMPARE(list->model()->rowCount(), 2);
        const QScrollBar* sideways = list->horizontalScrollBar();
        // Every line whole in the list as it is: nothing to scroll.
        int widest = 0;
        for (int row = 0; row < 2; ++row)
            widest = std::max(
                widest, QFontMetrics(list->font()).horizontalAdvance(list->model()->index(row, 0).data().toString()));
        // Makes sure of the starting condition: if the lines did not fit at the default size, the
        // check for a hidden scroll bar would mean nothing. The measured width is printed on
        // failure.
        QVERIFY2(widest < list->viewport()->width(), qPrintable(QString::number(widest)));
        // Item layout can be put off until later. It is forced here, together with pending events,
        // so that the scroll bar is judged in its settled state.
        list->doItemsLayout();
        QCoreApplication::processEvents();
        QVERIFY(!sideways->isVisible());

        // Narrower than its longest line, the list scrolls as far as that line goes.
        list->resize(widest / 2, list->height());
        // The list lays itself out again some time after a resize, so the check is repeated until
        // it holds or times out.
        QTRY_VERIFY(sideways->isVisible());
        // The end of the longest line must be reachable: for a line of 400 pixels in a viewport of
        // 190, the bar has to go to at least 210.
        QVERIFY(sideways->maximum() >= widest - list->viewport()->width());
        // The extra 60 pixels leave room for the frame and margins around the text, so the line
        // fits again and the bar must go.
        list->resize(widest + 60, list->height());
        QTRY_VERIFY(!sideways->isVisible());
    }

    // Since loans are joined to a collection by file name and to a card by position, an old file
    // would mark cards of a new collection as lent. The test checks both ways of preventing it,
    // and that an existing collection keeps its loans.
    void aCollectionCreatedAgainInheritsNoLoans()
    {
        QVERIFY(storage::appendLoan(loans(), loan(1, QStringLiteral("Anna"), QStringLiteral("01/03/2026"))).ok);
        // Deleting removes the loans with the collection.
        QVERIFY(dvd::deleteCollection(archive()));
        // The loans go with the archive in one deletion; leaving them would hand them to the next
        // "Western".
        QVERIFY(!QFile::exists(loans()));
        QVERIFY(!QFile::exists(archive()));

        // A loans file left behind (by a copy, by hand) is removed on creation...
        QVERIFY(storage::appendLoan(loans(), loan(1, QStringLiteral("Anna"), QStringLiteral("01/03/2026"))).ok);
        // Creation succeeds because the archive is gone, and clears the stray loans file on the
        // way.
        QVERIFY(dvd::createEmptyCollection(archive()).ok);
        QVERIFY(!QFile::exists(loans()));
        // ...but the loans of a collection that is there are never touched.
        QVERIFY(storage::appendLoan(loans(), loan(1, QStringLiteral("Anna"), QStringLiteral("01/03/2026"))).ok);
        // Refused because the archive already exists. The refusal has to come before any clearing
        // of loans, which the unchanged 226 bytes confirm.
        QVERIFY(!dvd::createEmptyCollection(archive()).ok);
        QCOMPARE(testing::fileBytes(loans()).size(), 226);
        // The collection list still shows only collections.
        QCOMPARE(dvd::listCollectionFiles(), QStringList {QStringLiteral("Western.dvd")});
    }
};

// Q_OBJECT is used in a .cpp here, so the moc output has to be included after the class, and its
// name must follow that of the source file.
QTEST_MAIN(TestLoans)
#include "test_loans.moc"
