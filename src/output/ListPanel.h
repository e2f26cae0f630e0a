#pragma once
// The list of a window that lists lines (the search results, a filmography):
// the find row (magnifier imgLente, key box txtTrova, button btnTrova), the list
// lstRecords shown through a line-list model, find in the list with its message
// for an empty list, and the printed list. Each line keeps its record's
// position, so a chosen line is read again by its place, never by its text.
//
// The panel builds its controls into the window's panel at the places given;
// the window keeps its own slots (btnTrovaClick, btnStampaClick) and calls the
// panel from them.
#include "storage/ListLines.h"

#include <QObject>
#include <QRect>
#include <QStringList>

class QLineEdit;
class QListView;
class QPushButton;
class QWidget;

namespace ui {
class LineListModel;
}

namespace output {

class ListPanel : public QObject {
    Q_OBJECT
public:
    struct Places {
        QRect lens;
        QRect findBox;
        QRect findButton;
        QRect list;
    };
    ListPanel(QWidget* panel, const Places& places, const QString& lensArtwork);

    QLineEdit* findBox() const { return txtTrova_; }
    QPushButton* findButton() const { return btnTrova_; }
    QListView* list() const { return lstRecords_; }
    ui::LineListModel* model() const { return model_; }

    void setLines(storage::LineList lines);
    const storage::LineList& lines() const;
    QStringList texts() const; // every line, decoded

    int selectedRow() const; // -1 when none
    void selectRow(int row);
    // The record position of the selected line, 0 when none is selected.
    qint64 selectedPosition() const;

    // A new showing of the window: no last key, an empty key box.
    void resetFind();
    // "Trova": the next line holding the key, from the top for a new key; a
    // plain message (shown over `window`) when the list is empty.
    void findNext(QWidget* window);
    // Prints the title and every line, then `after` (a total, say).
    void print(QWidget* window, const QString& title, const QStringList& after = {}) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* txtTrova_ = nullptr;
    QPushButton* btnTrova_ = nullptr;
    QListView* lstRecords_ = nullptr;
    ui::LineListModel* model_ = nullptr;
    storage::ListFinder finder_;
};

} // namespace output
