#pragma once
// The one search window of the three archives (TfrmTrovaDVD,
// TfrmTrovaAnagrafica, TfrmTrovaRegisti), built from a SearchDescriptor.
//
// Two panels of the same size share the window: the criteria (panAvvio), with
// the ten boxes bound to card fields, and the results (panContainer), with the
// sorted list of the cards found, find in the list, print, and the double-click
// that hands the chosen card to the caller as its caller word (lblMemory) says.
// Every search reads the whole archive again; a double-click reads the one card
// the chosen line came from.
#include "editor/SearchDescriptor.h"
#include "storage/Archive.h"
#include "storage/ListLines.h"
#include "ui/DialogForm.h"
#include "ui/Kit.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QStringList>

class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
namespace output {
class ListPanel;
}

namespace editor {

class CardEditor;

class SearchWindow : public ui::DialogForm {
    Q_OBJECT
public:
    static constexpr QSize designSize {900, 560};

    // caller: the editor that a chosen card goes to (may be null: nothing is handed over).
    SearchWindow(const SearchDescriptor& descriptor, const storage::Archive& archive, CardEditor* caller,
                 QWidget* parent = nullptr);

    const SearchDescriptor& descriptor() const { return descriptor_; }
    // Written by the opener before showing the window.
    void setCallerWord(const QString& word);

    QLineEdit* box(const QString& name) const;
    QLabel* label(const QString& name) const;
    QPushButton* button(const QString& name) const;
    QListView* resultList() const;
    QWidget* criteriaPanel() const { return panAvvio_; }
    QWidget* resultsPanel() const { return panContainer_; }
    // The result list, line by line (decoded on asking).
    QStringList lines() const;
    qsizetype lineCount() const;
    int selectedLine() const; // -1 when none

public slots:
    void btnCercaMouseDown();
    void btnCercaClick();
    void btnTrovaClick();
    void lstRecordsDblClick();
    void btnStampaClick();
    void btnAnnullaClick();
    void btnChiudiClick();

protected:
    void FormShow() override;
    void FormClose() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildCriteria();
    void buildResults();
    QLabel* addLabel(QWidget* parent, const QString& name, const QString& text, const QRect& geometry, QRgb ink,
                     int pointSize, bool bold = false);
    QPushButton* addButton(QWidget* parent, const QString& name, const QString& text, const QRect& geometry,
                           ui::kit::ButtonRole role = ui::kit::ButtonRole::Main);
    void showLines(storage::LineList lines); // the list owns them
    void useCard(qint64 position, const storage::Record& card);

    SearchDescriptor descriptor_;
    storage::Archive archive_;
    QPointer<CardEditor> caller_;

    QWidget* panAvvio_ = nullptr;
    QWidget* panContainer_ = nullptr;
    QLabel* lblMemory_ = nullptr;
    QLabel* lblAttendere_ = nullptr;
    QLabel* lblTrovate_ = nullptr;
    QLineEdit* txtTrova_ = nullptr;
    QPushButton* btnCerca_ = nullptr;
    output::ListPanel* list_ = nullptr;
    QList<QLineEdit*> cycle_;
    QHash<QString, QLineEdit*> boxes_;
    QHash<QString, QLabel*> labels_;
    QHash<QString, QPushButton*> buttons_;
};

} // namespace editor
