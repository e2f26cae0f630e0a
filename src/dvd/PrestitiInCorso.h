#pragma once
// "Prestiti in corso" (TfrmPrestitiInCorso): every open loan of a collection,
// overdue loans first and marked, with the count line, find in the list,
// "Stampa" through the list report, and the double-click that loads the lent
// card into the DVD editor by its position.
#include "storage/OpenLoanLines.h"
#include "ui/DialogForm.h"

#include <QPointer>

class QLabel;
class QListView;

namespace editor {
class CardEditor;
}
namespace output {
class ListPanel;
}

namespace dvd {

class TfrmPrestitiInCorso : public ui::DialogForm {
    Q_OBJECT
public:
    static constexpr QSize designSize {900, 560};

    // collectionPath: the collection whose loans are listed; caller: the editor
    // that a chosen card goes to (may be null).
    TfrmPrestitiInCorso(const QString& collectionPath, editor::CardEditor* caller, QWidget* parent = nullptr);

    // Reads the loans; false (after telling the user) when they cannot be read.
    bool load();
    QStringList lines() const;
    QListView* list() const;
    QLabel* countLabel() const { return lblTrovate_; }

public slots:
    void btnTrovaClick();
    void lstRecordsDblClick();
    void btnStampaClick();
    void btnChiudiClick();
    void imgGuidaClick();

private:
    QString collectionPath_;
    QPointer<editor::CardEditor> caller_;
    output::ListPanel* list_ = nullptr;
    QLabel* lblTrovate_ = nullptr;
    bool damageTold_ = false;
};

// The count line under the list.
QString openLoansCountText(qsizetype open, qsizetype overdue);
// The warning of both loan windows for records of the loans file that cannot
// be read, given once each time a window opens: a damaged file never passes
// for one with nothing in it.
QString unreadableLoansText(qint64 records);

// Opens the list of open loans for the editor's collection; true when a card
// was chosen there and loaded into the editor.
bool showOpenLoans(editor::CardEditor& editor);

} // namespace dvd
