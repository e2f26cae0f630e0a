#include "dvd/DVD.h"

#include "dvd/DvdDescriptor.h"
#include "dvd/LoanBand.h"
#include "dvd/PrestitiInCorso.h"
#include "dvd/Prestito.h"
#include "editor/Shape.h"
#include "editor/Trova.h"
#include "people/PersonSearch.h"
#include "storage/Archive.h"
#include "storage/TextCodec.h"
#include "ui/Look.h"
#include "ui/Messages.h"
#include "ui/PictureButton.h"
#include "ui/PictureFrame.h"
#include "ui/StatusLine.h"

#include <QLabel>

namespace {
const QString loanHint = QStringLiteral("Registra il prestito della scheda o la sua restituzione.");
const QString openLoansHint = QStringLiteral("Visualizza l'elenco dei DVD della collezione in prestito.");
const QString loanUnsaved = QStringLiteral(
    "Attenzione: il prestito di una scheda può avvenire soltanto dopo che questa è stata inserita in archivio.");

// The tool bar's free place between the summaries and the exit box.
constexpr QRect loanBox(842, 8, 46, 46);
constexpr QRect loanButton(6, 6, 34, 34);
} // namespace

TfrmDVD::TfrmDVD(QWidget* parent) : editor::CardEditor(dvd::dvdCardDescriptor(), parent)
{
    if (ui::PictureButton* b = button(QStringLiteral("impRegista")))
        connect(b, &QAbstractButton::clicked, this, &TfrmDVD::impRegistaClick);
    if (ui::PictureButton* b = button(QStringLiteral("impAttore")))
        connect(b, &QAbstractButton::clicked, this, &TfrmDVD::impAttoreClick);

    // The loan button, in a tool-bar box of its own drawn like the others.
    auto* box = new editor::Shape(Qt::white, container());
    box->setObjectName(QStringLiteral("shpPrestito"));
    box->setRadius(5);
    box->setStroke(QColor::fromRgba(ui::look::toolBoxStroke), 1);
    box->setGeometry(loanBox);
    auto* lend = new ui::PictureButton(QStringLiteral(":/dvd/prestito.svg"), box);
    lend->setObjectName(QStringLiteral("cmdPrestito"));
    lend->setGeometry(loanButton);
    connect(lend, &QAbstractButton::clicked, this, &TfrmDVD::cmdPrestitoClick);
    statusLine()->addHint(lend, loanHint);
    statusLine()->addBackground(box);

    ui::PictureButton* list =
        addNotesRowButton(QStringLiteral("btnPrestiti"), QStringLiteral(":/dvd/prestiti_in_corso.svg"), openLoansHint);
    connect(list, &QAbstractButton::clicked, this, &TfrmDVD::btnPrestitiClick);

    band_ = new dvd::LoanBand(photoFrame());
    // A duplicate is a new card: it is not lent.
    if (ui::PictureButton* b = button(QStringLiteral("cmdDuplica")))
        connect(b, &QAbstractButton::clicked, this, &TfrmDVD::showLoanBand);
}

void TfrmDVD::openCollection(const QString& path, const QString& name)
{
    // Both labels are set before refreshLoans, which takes the collection from lblFile.
    label(QStringLiteral("lblFile"))->setText(path);
    label(QStringLiteral("lblNome"))->setText(name);
    refreshLoans();
}

void TfrmDVD::refreshLoans()
{
    // Recorded before showLoanBand runs: that method calls back here while the two paths differ,
    // so without this assignment the two would call each other without end.
    indexedCollection_ = label(QStringLiteral("lblFile"))->text();
    openLoans_ = storage::isBlank(indexedCollection_) ? storage::OpenLoans()
                                                      : storage::OpenLoans::read(storage::loansPath(archivePath()));
    showLoanBand();
}

void TfrmDVD::showLoanBand()
{
    if (!band_)
        return;
    const QString collection = label(QStringLiteral("lblFile"))->text();
    if (storage::isBlank(collection)) {
        band_->showLoan(nullptr, QDate());
        return;
    }
    // The collection may have been handed over without openCollection().
    if (collection != indexedCollection_) {
        refreshLoans();
        return;
    }
    const qint64 card = cardOnScreen();
    band_->showLoan(card > 0 ? openLoans_.of(card) : nullptr, storage::LoanToday::date());
}

qint64 TfrmDVD::cardOnScreen() const
{
    // The editor also empties lblPosizione where no hook tells (a browse that
    // finds the collection empty): without a position there is no stored card.
    return storage::isBlank(positionLabel()->text()) ? 0 : shownCard_;
}

void TfrmDVD::cardCleared()
{
    shownCard_ = 0;
    showLoanBand();
}

void TfrmDVD::cardShown(qint64 position)
{
    shownCard_ = position;
    showLoanBand();
}

void TfrmDVD::cardSaved(qint64 position)
{
    shownCard_ = position;
    showLoanBand();
}

void TfrmDVD::cmdPrestitoClick()
{
    const qint64 card = cardOnScreen();
    if (card <= 0) {
        ui::Messages::warning(this, loanUnsaved);
        return;
    }
    if (dvd::openLoanWindow(*this, card))
        refreshLoans();
}

void TfrmDVD::btnPrestitiClick()
{
    if (dvd::showOpenLoans(*this))
        showLoanBand();
}

// The person searches know this editor by its caller word, and put the chosen
// person's name into one box instead of loading a card.
void TfrmDVD::impRegistaClick()
{
    // The editor passes itself and its own caller word, which tells the search where the chosen
    // name goes.
    editor::openSearch(*this, people::directorSearchDescriptor(), storage::Archive::directors(),
                       descriptor().identity().callerWord);
}

void TfrmDVD::impAttoreClick()
{
    editor::openSearch(*this, people::actorSearchDescriptor(), storage::Archive::actors(),
                       descriptor().identity().callerWord);
}
