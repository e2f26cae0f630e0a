/*
 * Lists the open loans of one collection in a modal window, prints them, and brings the card of a
 * chosen loan into the editor. The constructor only lays out the controls; load() reads the loans
 * and fills the list and the count line, so it has to succeed before the window is run. A
 * double-click reads the card at the line's position, passes it to the editor and closes the
 * window as accepted, while Chiudi closes it as rejected. showOpenLoans() goes through these steps
 * for an editor and turns the result into true or false. The text functions for the heads, the
 * count and the damage warning stand apart from the window's state.
 */
#include "dvd/PrestitiInCorso.h"

#include "editor/CardEditor.h"
#include "output/ListPanel.h"
#include "output/ListReport.h"
#include "storage/ArchiveMessages.h"
#include "storage/CardBrowser.h"
#include "storage/CardLayouts.h"
#include "storage/Loans.h"
#include "ui/Guida.h"
#include "ui/Kit.h"
#include "ui/LineListModel.h"
#include "ui/Look.h"
#include "ui/Messages.h"
#include "ui/PictureButton.h"

#include <QLabel>
#include <QListView>
#include <QPushButton>

namespace dvd {
namespace {

const QString caption = QStringLiteral(" Lumivo - Prestiti in corso");
const QString heading = QStringLiteral("Prestiti in corso");
const QString instructions =
    QStringLiteral("I prestiti scaduti, con la data di restituzione prevista già passata, sono in cima all'elenco e "
                   "contrassegnati dalla parola SCADUTO.");
const QString instructionsChoose =
    QStringLiteral("Per richiamare la scheda di un DVD in prestito, selezionarla con un doppio clic.");
const QString printTitle = QStringLiteral("Prestiti in corso");

// The column heads over the list, in the list's own fixed-pitch columns.
QString columnHeads()
{
    // The widths are the storage constants for the mark, title and borrower columns, with single
    // blanks between the last two. The mark column has no head, so it is filled with blanks. The
    // 10 is the length of a date written gg/mm/aaaa. The same text heads the list on screen and on
    // paper.
    return storage::filledTo(QString(), storage::loanMarkWidth)
           + storage::filledTo(QStringLiteral("Titolo"), storage::loanTitleWidth) + QLatin1Char(' ')
           + storage::filledTo(QStringLiteral("Prestato a"), storage::loanBorrowerWidth) + QLatin1Char(' ')
           + storage::filledTo(QStringLiteral("Dal"), 10) + QStringLiteral("  ") + QStringLiteral("Restituzione");
}

// The window's inks, from the program's palette.
using ui::look::crimson;
using ui::look::darkCyan;
using ui::look::white;

} // namespace

// Words the count with singular and plural apart: 5 open and 2 overdue give "Il presente elenco
// contiene 5 prestiti in corso, di cui 2 scaduti." Zero open loans take the plural form.
QString openLoansCountText(qsizetype open, qsizetype overdue)
{
    QString text = open == 1 ? QStringLiteral("Il presente elenco contiene 1 prestito in corso")
                             : QStringLiteral("Il presente elenco contiene %1 prestiti in corso").arg(open);
    // With no overdue loan neither branch runs, and the sentence ends after the open loans.
    if (overdue == 1)
        text += QStringLiteral(", di cui 1 scaduto");
    else if (overdue > 1)
        text += QStringLiteral(", di cui %1 scaduti").arg(overdue);
    return text + QLatin1Char('.');
}

// Both callers ask for this text only when at least one record was skipped, so zero has no wording
// of its own.
QString unreadableLoansText(qint64 records)
{
    return records == 1 ? QStringLiteral("Attenzione: 1 registrazione del file dei prestiti non può essere letta.")
                        : QStringLiteral("Attenzione: %1 registrazioni del file dei prestiti non possono essere lette.")
                              .arg(records);
}

// The caller is held in a QPointer, which turns null by itself if the editor is destroyed. No loan
// is read here.
TfrmPrestitiInCorso::TfrmPrestitiInCorso(const QString& collectionPath, editor::CardEditor* caller, QWidget* parent)
    : ui::DialogForm(parent), collectionPath_(collectionPath), caller_(caller)
{
    setUpDialog(QStringLiteral("TfrmPrestitiInCorso"), caption, designSize);
    setGradient(QColor::fromRgba(ui::look::workingTop), QColor(Qt::white));

    ui::kit::label(this, QStringLiteral("lblTitolo"), heading, QRect(20, 12, 700, 30), 16, true, white);
    ui::kit::label(this, QStringLiteral("lblRigo01"), instructions, QRect(20, 46, 860, 36), 10, false, white, true);
    auto* guida = ui::kit::picture(this, QStringLiteral("imgGuida"), QStringLiteral(":/editor/guida.svg"),
                                   QRect(846, 12, 34, 34));
    guida->setCursor(Qt::PointingHandCursor);
    connect(guida, &ui::ClickArea::clicked, this, &TfrmPrestitiInCorso::imgGuidaClick);

    list_ = new output::ListPanel(
        this, {QRect(20, 88, 34, 34), QRect(62, 89, 320, 32), QRect(392, 87, 110, 36), QRect(20, 156, 860, 300)},
        QStringLiteral(":/editor/trova_lente.svg"));
    // The open loans are not many and their lines are short: the list is as
    // wide as its longest line, and scrolls sideways only when that does not fit.
    list_->model()->setWidthFromLines(true);
    list_->list()->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The heads line up with the list only in a fixed-pitch font, as they are padded with blanks.
    // The label ends at y 154, just above the list, which begins at 156.
    auto* heads = new QLabel(columnHeads(), this);
    heads->setObjectName(QStringLiteral("lblColonne"));
    heads->setFont(ui::look::fixedPitch(12));
    heads->setStyleSheet(ui::look::labelStyle(ui::look::navyInk));
    heads->setGeometry(24, 132, 856, 22);
    connect(list_->findButton(), &QPushButton::clicked, this, &TfrmPrestitiInCorso::btnTrovaClick);
    connect(list_->list(), &QListView::doubleClicked, this, &TfrmPrestitiInCorso::lstRecordsDblClick);

    ui::kit::label(this, QStringLiteral("lblRigo03"), instructionsChoose, QRect(20, 464, 580, 22), 10, true, crimson);
    // Starts with the text for no loans; load() replaces it, and the printed report ends with
    // whatever it then says.
    lblTrovate_ = ui::kit::label(this, QStringLiteral("lblTrovate"), openLoansCountText(0, 0), QRect(20, 488, 580, 40),
                                 10, true, darkCyan, true);
    QPushButton* chiudi = ui::kit::button(this, QStringLiteral("btnChiudi"), QStringLiteral("Chiudi"),
                                          QRect(620, 496, 124, 40), ui::kit::ButtonRole::Other);
    QPushButton* stampa =
        ui::kit::button(this, QStringLiteral("btnStampa"), QStringLiteral("Stampa"), QRect(756, 496, 124, 40));
    connect(chiudi, &QPushButton::clicked, this, &TfrmPrestitiInCorso::btnChiudiClick);
    connect(stampa, &QPushButton::clicked, this, &TfrmPrestitiInCorso::btnStampaClick);
}

// On failure the user is told and the list and count stay as they were. Unreadable records are not
// a failure: the loans that could be read are shown and the result is true.
bool TfrmPrestitiInCorso::load()
{
    storage::OpenLoanLines open = storage::openLoanLines(collectionPath_, storage::LoanToday::date());
    if (open.status == storage::OpenLoanLines::Status::Failed) {
        ui::Messages::error(this, storage::messages::accessError());
        return false;
    }
    // The count must be taken before the next line moves the lines out of the result, after which
    // their size could no longer be relied on.
    lblTrovate_->setText(openLoansCountText(open.lines.size(), open.overdue));
    list_->setLines(std::move(open.lines));
    list_->resetFind();
    // The flag keeps the warning to once per window, however often load() is called.
    if (open.skipped > 0 && !damageTold_) {
        damageTold_ = true;
        ui::Messages::warning(this, unreadableLoansText(open.skipped));
    }
    return true;
}

QStringList TfrmPrestitiInCorso::lines() const { return list_->texts(); }

QListView* TfrmPrestitiInCorso::list() const { return list_->list(); }

void TfrmPrestitiInCorso::btnTrovaClick() { list_->findNext(this); }

void TfrmPrestitiInCorso::lstRecordsDblClick()
{
    // The line names its card by position; a card that can no longer be read
    // leaves the editor as it is.
    const qint64 position = list_->selectedPosition();
    // Zero or less is no card position, so the window stays open and nothing is loaded.
    if (position <= 0)
        return;
    // Without an editor there is nowhere to show the card, so it is not read at all.
    if (caller_) {
        if (const std::optional<storage::Record> card =
                storage::readCard(collectionPath_, storage::dvdCardLayout(), position))
            caller_->showCard(*card, position);
    }
    accept();
}

void TfrmPrestitiInCorso::btnStampaClick()
{
    // The report is the heads, a blank line, the list's lines, another blank line and the count: 3
    // loans make 7 lines.
    output::printListReport(this, printTitle,
                            QStringList {columnHeads(), QString()} + list_->texts()
                                + QStringList {QString(), lblTrovate_->text()});
}

// Rejecting is what makes showOpenLoans() return false and leaves the loan window open behind this
// one.
void TfrmPrestitiInCorso::btnChiudiClick() { reject(); }

void TfrmPrestitiInCorso::imgGuidaClick() { ui::showHelp(this, ui::HelpTopic::Loans); }

bool showOpenLoans(editor::CardEditor& editor)
{
    // The editor is both the target of a chosen card and the parent of the window. The window
    // lives on the stack, so it is gone when the function returns.
    TfrmPrestitiInCorso window(editor.archivePath(), &editor, &editor);
    // load() has already told the user what went wrong; the window is then never shown.
    if (!window.load())
        return false;
    return window.runModal() == QDialog::Accepted;
}

} // namespace dvd
