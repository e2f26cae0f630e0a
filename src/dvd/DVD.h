#pragma once
// The DVD card editor: the card editor built from the DVD descriptor. The
// collection list hands it a collection before showing it; the photos are named
// after that collection's name.
#include "editor/CardEditor.h"
#include "storage/Loans.h"

namespace dvd {
class LoanBand;
}

class TfrmDVD : public editor::CardEditor {
    Q_OBJECT
public:
    explicit TfrmDVD(QWidget* parent = nullptr);

    // The collection served from now on: its file's full path (kept in lblFile)
    // and its name exactly as the file carries it (kept in lblNome, the heading).
    void openCollection(const QString& path, const QString& name);

public slots:
    // The person pickers: the director search puts the chosen stage name into
    // txtRegista, the actor search into txtProtagonista; nothing else of the card changes.
    void impRegistaClick();
    void impAttoreClick();
    // The loan window of the card on screen; a card not yet saved cannot be lent.
    void cmdPrestitoClick();
    // The open loans of the collection.
    void btnPrestitiClick();

public:
    // The band over the poster frame while the card on screen is lent.
    dvd::LoanBand* loanBand() const { return band_; }
    // Reads the collection's open loans again and shows the card's band.
    void refreshLoans();

protected:
    void cardCleared() override;
    void cardShown(qint64 position) override;
    void cardSaved(qint64 position) override;

private:
    // The band of the card on screen, from the open loans read when the
    // collection was first shown (read again after the loan window wrote).
    void showLoanBand();

    // The stored card on screen as the editor's hooks hand it over; 0 while
    // the card is new (cleared, duplicated).
    qint64 cardOnScreen() const;

    dvd::LoanBand* band_ = nullptr;
    qint64 shownCard_ = 0;
    storage::OpenLoans openLoans_;
    QString indexedCollection_; // the collection file (lblFile) openLoans_ belongs to
};
