/*
 * Records the lending of one DVD card: a new loan, corrections to the open one, its return, and
 * the history of the card's loans. load() reads the collection's loans file into loans_, picks the
 * card's open loan into open_, and showState() sets boxes, buttons and history from these two.
 * Each action button builds a loan through loanFromBoxes(), stores it, and passes the outcome to
 * write(), which calls load() again so that the window follows the file. changed_ remembers that
 * something was written or that a card was chosen in the list of open loans, and openLoanWindow()
 * returns it. load() must succeed before the window is run.
 */
#include "dvd/Prestito.h"

#include "dvd/PrestitiInCorso.h"
#include "editor/CardEditor.h"
#include "storage/ArchiveMessages.h"
#include "storage/ListLines.h"
#include "storage/TextCodec.h"
#include "ui/CodePageBox.h"
#include "ui/FieldHighlight.h"
#include "ui/Guida.h"
#include "ui/Kit.h"
#include "ui/Look.h"
#include "ui/Messages.h"
#include "ui/PictureButton.h"

#include <QCompleter>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace dvd {
namespace {

const QString caption = QStringLiteral(" Lumivo - Prestito DVD");
const QString instructions =
    QStringLiteral("Indicare a chi si presta il DVD e premere Presta. Al rientro del DVD premere Restituito. "
                   "Finché il DVD è in prestito, i dati del prestito possono essere corretti con Correggi.");
const QString lentState = QStringLiteral("Il DVD è in prestito.");
const QString overdueState = QStringLiteral("Il DVD è in prestito e la restituzione prevista è scaduta.");
const QString freeState = QStringLiteral("Il DVD è disponibile.");
const QString historyCaption = QStringLiteral("Prestiti di questa scheda, dal più recente:");
const QString noHistory = QStringLiteral("Il DVD non è mai stato prestato.");
const QString noReadableHistory = QStringLiteral("Nessun prestito leggibile: il file dei prestiti è danneggiato.");

const QString noBorrower = QStringLiteral(
    "Attenzione: per registrare il prestito è necessario indicare il nome della persona a cui si presta il DVD.");
const QString badLoanDate =
    QStringLiteral("Attenzione: la data del prestito non è valida. Indicare la data nel formato gg/mm/aaaa.");
const QString badDueDate =
    QStringLiteral("Attenzione: la data di restituzione prevista non è valida. Indicare la data nel formato gg/mm/aaaa "
                   "oppure lasciare il campo in bianco.");
const QString dueBeforeLoan =
    QStringLiteral("Attenzione: la data di restituzione prevista non può precedere la data del prestito.");
const QString badReturnDate =
    QStringLiteral("Attenzione: la data di restituzione non è valida. Indicare la data nel formato gg/mm/aaaa.");
const QString returnBeforeLoan =
    QStringLiteral("Attenzione: la data di restituzione non può precedere la data del prestito.");
const QString loanRecorded = QStringLiteral("Il prestito è stato registrato.");
const QString loanCorrected = QStringLiteral("Le modifiche apportate al prestito sono state salvate.");
const QString returnRecorded = QStringLiteral("La restituzione del DVD è stata registrata.");

// The window's inks, from the program's palette.
using ui::look::captionInk;
using ui::look::crimson;
using ui::look::darkCyan;
using ui::look::white;

} // namespace

// Makes one history line in columns: loan date, return date or "in corso", borrower, and the note
// if there is one. "in corso" has 8 characters and is filled to the 10 of a date, so the borrowers
// start in the same column.
QString loanHistoryLine(const storage::Loan& loan)
{
    QString line = storage::filledTo(loan.lentOn, 10) + QStringLiteral(" - ")
                   + storage::filledTo(loan.isOpen() ? QStringLiteral("in corso") : loan.returnedOn, 10)
                   + QStringLiteral("  ") + storage::filledTo(loan.borrower, 30);
    if (!storage::isBlank(loan.note))
        line += QStringLiteral("  ") + loan.note;
    // Without a note the line would end in the blanks that fill up the borrower's column; they are
    // cut here.
    return storage::trimmed(line);
}

// The position identifies the card in the loans file: it selects the open loan and the history,
// and goes into each loan recorded here. The title serves the heading alone.
TfrmPrestito::TfrmPrestito(const QString& collectionPath, qint64 position, const QString& title,
                           editor::CardEditor* caller, QWidget* parent)
    : ui::DialogForm(parent), collectionPath_(collectionPath), position_(position), caller_(caller)
{
    setUpDialog(QStringLiteral("TfrmPrestito"), caption, designSize);
    setGradient(QColor::fromRgba(ui::look::workingTop), QColor(Qt::white));

    auto* heading =
        ui::kit::label(this, QStringLiteral("lblTitolo"), QString(), QRect(20, 12, 620, 28), 14, true, white);
    // The title is put in last, so a %1 that happens to stand in it is not taken for a place to
    // fill.
    heading->setText(QStringLiteral("Scheda n. %1: %2").arg(position).arg(storage::trimmed(title)));
    auto* guida = ui::kit::picture(this, QStringLiteral("imgGuida"), QStringLiteral(":/editor/guida.svg"),
                                   QRect(666, 10, 34, 34));
    guida->setCursor(Qt::PointingHandCursor);
    connect(guida, &ui::ClickArea::clicked, this, &TfrmPrestito::imgGuidaClick);
    ui::kit::label(this, QStringLiteral("lblRigo01"), instructions, QRect(20, 44, 680, 36), 10, false, white, true);

    auto* sfondo = new QFrame(this);
    sfondo->setObjectName(QStringLiteral("shpSfondo"));
    sfondo->setGeometry(20, 88, 680, 262);
    sfondo->setStyleSheet(QStringLiteral(
        "QFrame#shpSfondo { background: rgba(255, 255, 255, 235); border: 1px solid #87CEEB; border-radius: 10px; }"));

    const storage::RecordLayout& layout = storage::loanLayout();
    // Makes a box with its caption 20 pixels higher. The name does three jobs: it is the box's
    // object name, the field of the loan layout that gives the maximum length, and, with its first
    // three letters replaced, the label's name, as txtNote gives lblNote. A name passed here must
    // therefore be a field of loanLayout().
    const auto addBox = [&](const char* name, const QString& text, const QRect& place) {
        const QString control = QLatin1String(name);
        ui::kit::label(this, QStringLiteral("lbl") + control.mid(3), text,
                       QRect(place.x(), place.y() - 20, place.width(), 18), 10, true, captionInk);
        auto* b = new QLineEdit(this);
        b->setObjectName(control);
        b->setGeometry(place);
        b->setFont(ui::look::verdana(12, true));
        // The box takes no more characters than the field's capacity in the layout, so a long name
        // or note is stopped while typing.
        b->setMaxLength(layout.capacity(layout.indexOf(control)));
        ui::acceptCodePageOnly(b);
        ui::applyHighlightA(b);
        return b;
    };
    txtPrestatoA_ = addBox("txtPrestatoA", QStringLiteral("Prestato a:"), QRect(36, 122, 420, 30));
    txtDataPrestito_ = addBox("txtDataPrestito", QStringLiteral("Data del prestito:"), QRect(472, 122, 212, 30));
    txtRestituzionePrevista_ =
        addBox("txtRestituzionePrevista", QStringLiteral("Restituzione prevista:"), QRect(36, 182, 200, 30));
    txtDataRestituzione_ =
        addBox("txtDataRestituzione", QStringLiteral("Data di restituzione:"), QRect(252, 182, 204, 30));
    txtNote_ = addBox("txtNote", QStringLiteral("Note:"), QRect(36, 242, 648, 30));
    for (QLineEdit* date : {txtDataPrestito_, txtRestituzionePrevista_, txtDataRestituzione_})
        date->setPlaceholderText(QStringLiteral("gg/mm/aaaa"));

    // Created empty: showState() sets both its text and its ink.
    lblStato_ =
        ui::kit::label(this, QStringLiteral("lblStato"), QString(), QRect(472, 166, 212, 50), 10, true, darkCyan, true);

    // Which of the three buttons can be pressed is left to showState(), as it depends on whether
    // the card has an open loan.
    btnPresta_ = ui::kit::button(this, QStringLiteral("btnPresta"), QStringLiteral("Presta"), QRect(36, 294, 140, 40));
    btnCorreggi_ = ui::kit::button(this, QStringLiteral("btnCorreggi"), QStringLiteral("Correggi"),
                                   QRect(188, 294, 140, 40), ui::kit::ButtonRole::Other);
    btnRestituito_ = ui::kit::button(this, QStringLiteral("btnRestituito"), QStringLiteral("Restituito"),
                                     QRect(340, 294, 140, 40), ui::kit::ButtonRole::Other);
    connect(btnPresta_, &QPushButton::clicked, this, &TfrmPrestito::btnPrestaClick);
    connect(btnCorreggi_, &QPushButton::clicked, this, &TfrmPrestito::btnCorreggiClick);
    connect(btnRestituito_, &QPushButton::clicked, this, &TfrmPrestito::btnRestituitoClick);

    ui::kit::label(this, QStringLiteral("lblStorico"), historyCaption, QRect(20, 362, 680, 20), 10, true, captionInk);
    lstStorico_ = new QListWidget(this);
    lstStorico_->setObjectName(QStringLiteral("lstStorico"));
    lstStorico_->setGeometry(20, 384, 680, 128);
    lstStorico_->setFont(ui::look::fixedPitch(11));
    // The history is there to be read; no line of it can be selected or acted upon.
    lstStorico_->setSelectionMode(QAbstractItemView::NoSelection);
    lstStorico_->setStyleSheet(QStringLiteral("QListWidget { background: #FFFFFF; color: #000000; }"));

    QPushButton* prestiti = ui::kit::button(this, QStringLiteral("btnPrestiti"), QStringLiteral("Prestiti in corso"),
                                            QRect(20, 524, 200, 40), ui::kit::ButtonRole::Other);
    QPushButton* chiudi = ui::kit::button(this, QStringLiteral("btnChiudi"), QStringLiteral("Chiudi"),
                                          QRect(576, 524, 124, 40), ui::kit::ButtonRole::Other);
    connect(prestiti, &QPushButton::clicked, this, &TfrmPrestito::btnPrestitiClick);
    connect(chiudi, &QPushButton::clicked, this, &TfrmPrestito::btnChiudiClick);

    // Each call places the second box straight after the first, so the calls form a chain from the
    // borrower to the note and must stay in this order.
    setTabOrder(txtPrestatoA_, txtDataPrestito_);
    setTabOrder(txtDataPrestito_, txtRestituzionePrevista_);
    setTabOrder(txtRestituzionePrevista_, txtDataRestituzione_);
    setTabOrder(txtDataRestituzione_, txtNote_);
}

// Finds a box by its object name, the one given to addBox; the result is null when there is no
// such box.
QLineEdit* TfrmPrestito::box(const QString& name) const { return findChild<QLineEdit*>(name); }

QPushButton* TfrmPrestito::button(const QString& name) const { return findChild<QPushButton*>(name); }

// Runs before the window is shown and again after each successful write, so each step must bear
// repeating.
bool TfrmPrestito::load()
{
    // Read into a local first: if the file cannot be read, loans_ and open_ keep their earlier
    // contents.
    storage::LoanList read = storage::readLoans(storage::loansPath(collectionPath_));
    if (read.status == storage::LoanList::Status::Failed) {
        ui::Messages::error(this, storage::messages::accessError());
        return false;
    }
    loans_ = std::move(read);
    // Taken afresh from the list just read, because a write may have opened, changed or closed the
    // loan. Its record is what the later rewrites aim at.
    open_ = loans_.openLoanOf(position_);

    // Suggestions from everyone this collection has lent to.
    auto* completer = new QCompleter(loans_.borrowers(), txtPrestatoA_);
    // Upper and lower case count as the same, so typing "an" also offers Anna.
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    completer->setCompletionMode(QCompleter::PopupCompletion);
    // On the first run there is no completer and deleting null does nothing; later runs drop the
    // one made from the earlier list of borrowers.
    delete txtPrestatoA_->completer();
    txtPrestatoA_->setCompleter(completer);

    showState();
    // Since load() runs after each write, the flag is what keeps the same warning from coming back
    // each time.
    if (loans_.skipped > 0 && !damageTold_) {
        damageTold_ = true;
        ui::Messages::warning(this, unreadableLoansText(loans_.skipped));
    }
    return true;
}

// Brings the whole window in line with loans_ and open_. It overwrites the boxes, so text typed
// but not stored is lost; it is called only from load().
void TfrmPrestito::showState()
{
    // Today is the date proposed for whichever step comes next: the return if the DVD is out, the
    // loan if it is in.
    const QString today = storage::loanDateText(storage::LoanToday::date());
    const bool lent = open_.has_value();
    if (lent) {
        txtPrestatoA_->setText(open_->borrower);
        txtDataPrestito_->setText(open_->lentOn);
        txtRestituzionePrevista_->setText(open_->dueOn);
        txtNote_->setText(open_->note);
        txtDataRestituzione_->setText(today);
        const bool overdue = open_->isOverdue(storage::LoanToday::date());
        lblStato_->setText(overdue ? overdueState : lentState);
        lblStato_->setStyleSheet(ui::look::labelStyle(overdue ? crimson : darkCyan));
    } else {
        txtPrestatoA_->clear();
        txtDataPrestito_->setText(today);
        txtRestituzionePrevista_->clear();
        txtNote_->clear();
        txtDataRestituzione_->clear();
        lblStato_->setText(freeState);
        lblStato_->setStyleSheet(ui::look::labelStyle(darkCyan));
    }
    // setText leaves the cursor at the end, which would show only the tail of a long name or note;
    // going back to 0 shows its beginning.
    for (QLineEdit* b : {txtPrestatoA_, txtDataPrestito_, txtRestituzionePrevista_, txtNote_})
        b->setCursorPosition(0);
    // A return date makes sense only for an open loan. The buttons follow the same condition that
    // the click handlers test, so Presta is never enabled together with the other two.
    txtDataRestituzione_->setEnabled(lent);
    btnPresta_->setEnabled(!lent);
    btnCorreggi_->setEnabled(lent);
    btnRestituito_->setEnabled(lent);

    lstStorico_->clear();
    const QList<storage::Loan> history = loans_.historyOf(position_);
    for (const storage::Loan& loan : history)
        lstStorico_->addItem(loanHistoryLine(loan));
    // With records that cannot be read, no loan is no proof that there never was one.
    if (history.isEmpty())
        lstStorico_->addItem(loans_.skipped > 0 ? noReadableHistory : noHistory);
    txtPrestatoA_->setFocus();
}

// Checks the boxes from the borrower on and stops at the first one refused, giving nullopt. The
// loan returned carries the card but no record; a caller that rewrites must add it. The return
// date is read only when withReturn is true, otherwise the loan stays open.
std::optional<storage::Loan> TfrmPrestito::loanFromBoxes(bool withReturn)
{
    // Warns first and then puts the cursor in the box at fault. It returns nullopt so that a check
    // can refuse and leave in one statement.
    const auto refuse = [this](const QString& text, QLineEdit* b) {
        ui::Messages::warning(this, text);
        b->setFocus();
        return std::nullopt;
    };
    storage::Loan loan;
    loan.card = position_;
    // Trimmed before the test, so a name made only of blanks is refused too.
    loan.borrower = storage::trimmed(txtPrestatoA_->text());
    if (loan.borrower.isEmpty())
        return refuse(noBorrower, txtPrestatoA_);
    const QDate lent = storage::parseLoanDate(txtDataPrestito_->text());
    if (!lent.isValid())
        return refuse(badLoanDate, txtDataPrestito_);
    // The date is written out again from the parsed value, so the file gets one form of it
    // whatever way it was typed.
    loan.lentOn = storage::loanDateText(lent);
    // The due date is optional: a blank box leaves dueOn empty, while a box with something in it
    // must hold a valid date.
    if (!storage::isBlank(txtRestituzionePrevista_->text())) {
        const QDate due = storage::parseLoanDate(txtRestituzionePrevista_->text());
        if (!due.isValid())
            return refuse(badDueDate, txtRestituzionePrevista_);
        // Only an earlier day is refused; a loan due back on the day it is made passes.
        if (due < lent)
            return refuse(dueBeforeLoan, txtRestituzionePrevista_);
        loan.dueOn = storage::loanDateText(due);
    }
    if (withReturn) {
        const QDate back = storage::parseLoanDate(txtDataRestituzione_->text());
        if (!back.isValid())
            return refuse(badReturnDate, txtDataRestituzione_);
        // Compared with the loan date now in the box, which may have been corrected in the same
        // step. A return on the day of the loan is accepted.
        if (back < lent)
            return refuse(returnBeforeLoan, txtDataRestituzione_);
        loan.returnedOn = storage::loanDateText(back);
    }
    loan.note = storage::trimmed(txtNote_->text());
    return loan;
}

// Takes the outcome of a write already carried out. If that failed, the boxes keep what was typed,
// so the user can try again.
bool TfrmPrestito::write(const storage::LoanWrite& written, const QString& success)
{
    if (!written.ok) {
        ui::Messages::error(this, storage::messages::accessError());
        return false;
    }
    // Set before reading back: the file has changed even if load() then fails, and the editor must
    // hear of it.
    changed_ = true;
    // What the file now holds is shown again, read back from it.
    if (!load())
        return false;
    // Told last, when the window already shows the new state behind the message.
    ui::Messages::information(this, success);
    return true;
}

// Adds a new record to the loans file. The other two actions rewrite the record of the open loan
// instead.
void TfrmPrestito::btnPrestaClick()
{
    if (open_)
        return; // one open loan per card
    const std::optional<storage::Loan> loan = loanFromBoxes(false);
    if (!loan)
        return;
    write(storage::appendLoan(storage::loansPath(collectionPath_), *loan), loanRecorded);
}

void TfrmPrestito::btnCorreggiClick()
{
    if (!open_)
        return;
    // The return date box is not read here, though it already holds today's date; a correction
    // therefore never closes the loan.
    std::optional<storage::Loan> loan = loanFromBoxes(false);
    if (!loan)
        return;
    // Without the record of the open loan the rewrite would not know which entry to replace.
    loan->record = open_->record;
    write(storage::rewriteLoan(storage::loansPath(collectionPath_), *loan), loanCorrected);
}

// Closes the open loan by rewriting its record with a return date. showState() has proposed today,
// so for a DVD that came back today one click is enough.
void TfrmPrestito::btnRestituitoClick()
{
    if (!open_)
        return;
    // The loan as it stands in the file, with its return date: corrections
    // still in the boxes are taken along, checked like any other.
    std::optional<storage::Loan> loan = loanFromBoxes(true);
    if (!loan)
        return;
    loan->record = open_->record;
    write(storage::rewriteLoan(storage::loansPath(collectionPath_), *loan), returnRecorded);
}

void TfrmPrestito::btnPrestitiClick()
{
    // The editor is passed on as the caller, so a card chosen there goes straight to it and not
    // through this window.
    TfrmPrestitiInCorso list(collectionPath_, caller_, this);
    if (!list.load())
        return;
    // A card chosen there is on screen in the editor now: this window has done its part.
    if (list.runModal() == QDialog::Accepted) {
        // A newly shown card counts as a change, so openLoanWindow() returns true even if no loan
        // was written.
        changed_ = true;
        accept();
    }
}

// Nothing is undone: loans already recorded are in the file, and openLoanWindow() looks at
// changed(), not at how the window was closed.
void TfrmPrestito::btnChiudiClick() { reject(); }

void TfrmPrestito::imgGuidaClick() { ui::showHelp(this, ui::HelpTopic::Loans); }

// Opens the loan window for the card at this position; true when the caller has something to
// refresh, false also when the loans could not be read.
bool openLoanWindow(editor::CardEditor& editor, qint64 position)
{
    // The title is the text now in the editor's box. An editor without such a box gives null, and
    // the heading then has an empty title.
    const QLineEdit* title = editor.box(QStringLiteral("txtTitolo"));
    TfrmPrestito window(editor.archivePath(), position, title ? title->text() : QString(), &editor, &editor);
    if (!window.load())
        return false;
    window.runModal();
    return window.changed();
}

} // namespace dvd
