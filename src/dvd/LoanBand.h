#pragma once
// The band over the DVD editor's poster frame while the card on screen is
// lent: "In prestito a <nome> dal <data>"; once the due date has passed it is
// red and says by how many days the disc is late.
// It is a widget of its own lying over the frame, never drawn into the
// picture, so the photo that a save stores is the photo as it is.
#include <QDate>
#include <QLabel>

namespace storage {
struct Loan;
}

namespace dvd {

class LoanBand : public QLabel {
    Q_OBJECT
public:
    // Lies along the bottom edge of `frame`, a child of the frame's parent.
    explicit LoanBand(QWidget* frame);

    // Shows the loan (null: hides the band), measured against `today`.
    void showLoan(const storage::Loan* loan, const QDate& today);
    bool overdue() const { return overdue_; }

private:
    bool overdue_ = false;
    int styledAs_ = -1; // the colour the style sheet now gives: 0 lent, 1 overdue, -1 none yet
};

// "In prestito a Anna dal 01/03/2026", measured against `today`: an overdue
// loan adds ", in ritardo di 5 giorni".
QString loanBandText(const storage::Loan& loan, const QDate& today);

} // namespace dvd
