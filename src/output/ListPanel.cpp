/*
 * Builds a find row and a line list inside a window's panel and runs searching, selection and
 * printing over them. The lines live in the model: the view shows them, the finder searches them
 * and the report prints them. The view's selection is the only record of the chosen line, so a
 * search starts from it and moves it. Controls, model and panel object all hang from the window's
 * panel and go with it.
 */
#include "output/ListPanel.h"

#include "output/ListReport.h"
#include "ui/CodePageBox.h"
#include "ui/Kit.h"
#include "ui/LineListModel.h"
#include "ui/Look.h"
#include "ui/Messages.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>

namespace output {
namespace {
const QString emptyList = QStringLiteral("Ricerca non applicabile: la lista non contiene nessuna voce.");
}

ListPanel::ListPanel(QWidget* panel, const Places& places, const QString& lensArtwork) : QObject(panel)
{
    ui::kit::picture(panel, QStringLiteral("imgLente"), lensArtwork, places.lens);

    txtTrova_ = new QLineEdit(panel);
    txtTrova_->setObjectName(QStringLiteral("txtTrova"));
    txtTrova_->setGeometry(places.findBox);
    txtTrova_->setFont(ui::look::verdana(12, true));
    ui::acceptCodePageOnly(txtTrova_); // what is sought is what the box shows
    txtTrova_->installEventFilter(this);
    btnTrova_ = ui::kit::button(panel, QStringLiteral("btnTrova"), QStringLiteral("Trova"), places.findButton);

    lstRecords_ = new QListView(panel);
    lstRecords_->setObjectName(QStringLiteral("lstRecords"));
    lstRecords_->setGeometry(places.list);
    model_ = new ui::LineListModel(this);
    lstRecords_->setModel(model_);
    lstRecords_->setFont(ui::look::fixedPitch(12));
    // A list of 100,000 lines shows its first screenful at once; the rest is
    // laid out in batches while the window waits for input.
    lstRecords_->setUniformItemSizes(true);
    lstRecords_->setLayoutMode(QListView::Batched);
    lstRecords_->setBatchSize(2000);
    lstRecords_->setSelectionMode(QAbstractItemView::SingleSelection);
    lstRecords_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lstRecords_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    lstRecords_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    lstRecords_->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    lstRecords_->setStyleSheet(QStringLiteral("QListView { background: #FFFFFF; color: #000000; }"
                                              "QListView::item:selected { background: #87CEEB; color: #000000; }"));
}

void ListPanel::setLines(storage::LineList lines) { model_->setLines(std::move(lines)); }

const storage::LineList& ListPanel::lines() const { return model_->lines(); }

QStringList ListPanel::texts() const { return model_->lines().texts(); }

int ListPanel::selectedRow() const
{
    // Single selection allows one row at most, so the first is the whole answer.
    const QModelIndexList rows = lstRecords_->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void ListPanel::selectRow(int row)
{
    const QModelIndex index = model_->index(row);
    // Moves the current index together with the selection, so the arrow keys carry on from the
    // line just selected.
    lstRecords_->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    lstRecords_->scrollTo(index);
}

// With nothing selected this asks the model for row -1, so positionAt has to accept it.
qint64 ListPanel::selectedPosition() const { return model_->positionAt(selectedRow()); }

void ListPanel::resetFind()
{
    finder_.reset();
    txtTrova_->clear();
}

void ListPanel::findNext(QWidget* window)
{
    if (model_->lines().isEmpty()) {
        ui::Messages::plain(window, emptyList);
        return;
    }
    int selected = selectedRow();
    if (selected < 0) {
        selected = 0;
        selectRow(0);
    }
    const int at = finder_.findNext(model_->lines(), selected, txtTrova_->text());
    if (at >= 0)
        selectRow(at);
}

void ListPanel::print(QWidget* window, const QString& title, const QStringList& after) const
{
    // The result can be dropped: printListReport tells the user of a failure itself.
    printListReport(window, title, texts() + after);
}

bool ListPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtTrova_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            btnTrova_->setFocus(); // it does not press it
            // Swallows Enter, which would otherwise pass through the key box and could press a
            // dialog's default button.
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace output
