#pragma once
// The loan window of a DVD card (TfrmPrestito): who has the disc, since when,
// when it is due back and a note; "Presta" records a new loan, "Correggi"
// corrects the open one (a typo in a name), "Restituito" records its return;
// below, the card's loans, newest first. A returned loan is history and is
// never changed again.
#include "storage/Loans.h"
#include "ui/DialogForm.h"

#include <QPointer>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace editor {
class CardEditor;
}

namespace dvd {

class TfrmPrestito : public ui::DialogForm {
    Q_OBJECT
public:
    static constexpr QSize designSize {720, 580};

    // The card `position` of the collection `collectionPath`, titled `title`;
    // caller: the editor the open-loans list loads a chosen card into.
    TfrmPrestito(const QString& collectionPath, qint64 position, const QString& title, editor::CardEditor* caller,
                 QWidget* parent = nullptr);

    // Reads the card's loans; false (after telling the user) when they cannot be read.
    bool load();

    QLineEdit* box(const QString& name) const;
    QPushButton* button(const QString& name) const;
    QListWidget* history() const { return lstStorico_; }
    // True after a write, so that the editor shows the card's band again.
    bool changed() const { return changed_; }

public slots:
    void btnPrestaClick();
    void btnCorreggiClick();
    void btnRestituitoClick();
    void btnPrestitiClick();
    void btnChiudiClick();
    void imgGuidaClick();

private:
    // The boxes as a loan of this card; nullopt (after a warning) when they do not make one.
    std::optional<storage::Loan> loanFromBoxes(bool withReturn);
    void showState();
    bool write(const storage::LoanWrite& written, const QString& success);

    QString collectionPath_;
    qint64 position_;
    QPointer<editor::CardEditor> caller_;
    storage::LoanList loans_;
    std::optional<storage::Loan> open_;
    bool changed_ = false;
    bool damageTold_ = false; // the records that cannot be read are told once, at the first load

    QLabel* lblStato_ = nullptr;
    QLineEdit* txtPrestatoA_ = nullptr;
    QLineEdit* txtDataPrestito_ = nullptr;
    QLineEdit* txtRestituzionePrevista_ = nullptr;
    QLineEdit* txtDataRestituzione_ = nullptr;
    QLineEdit* txtNote_ = nullptr;
    QPushButton* btnPresta_ = nullptr;
    QPushButton* btnCorreggi_ = nullptr;
    QPushButton* btnRestituito_ = nullptr;
    QListWidget* lstStorico_ = nullptr;
};

// One line of a card's loan history.
QString loanHistoryLine(const storage::Loan& loan);

// Opens the loan window for the card at `position`, the stored card on screen
// in the editor. True when something was written or a card was loaded.
bool openLoanWindow(editor::CardEditor& editor, qint64 position);

} // namespace dvd
