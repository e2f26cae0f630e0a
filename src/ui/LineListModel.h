#pragma once
// The lines of a list window (search results, a filmography) for a list view:
// a fixed-pitch font, black, each item 1600 pixels wide so that long lines
// scroll sideways and the columns line up. The lines stay in the archive's code
// page and are decoded only when the view shows them, so a list of 100,000
// lines opens at once. Each line keeps its record's position: a chosen line is
// read again by that position.
#include "storage/ListLines.h"

#include <QAbstractListModel>
#include <QFont>
#include <QSize>

namespace ui {

class LineListModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit LineListModel(QObject* parent = nullptr);

    const storage::LineList& lines() const { return lines_; }
    void setLines(storage::LineList lines);
    // Items as wide as the longest line instead of 1600 pixels, so that a view
    // whose lines all fit has nothing to scroll sideways. Each line is measured,
    // so it is for lists of a modest length. Takes effect at the next setLines().
    void setWidthFromLines(bool fromLines) { widthFromLines_ = fromLines; }
    // The record position of a row, 0 when the row does not exist.
    qint64 positionAt(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    storage::LineList lines_;
    QFont font_;
    QSize itemSize_;
    bool widthFromLines_ = false;
};

} // namespace ui
