/*
 * Feeds a list view from a LineList held by the model. setLines() replaces all of it at once, and
 * data() fetches a line's text when the view asks for it.
 */
#include "ui/LineListModel.h"

#include "ui/Look.h"

#include <QColor>
#include <QFontMetrics>

namespace ui {

// itemSize_ is computed from font_, so font_ must stay declared first in the class.
LineListModel::LineListModel(QObject* parent)
    : QAbstractListModel(parent), font_(look::fixedPitch(12)), itemSize_(1600, QFontMetrics(font_).height() + 4)
{
}

void LineListModel::setLines(storage::LineList lines)
{
    // The reset makes views drop their indexes and selection, so rows remembered from the old list
    // no longer apply.
    beginResetModel();
    lines_ = std::move(lines);
    endResetModel();
}

qint64 LineListModel::positionAt(int row) const
{
    return (row >= 0 && row < lines_.size()) ? lines_.positionAt(row) : 0;
}

// A flat list: rows have no children, so a valid parent has 0.
int LineListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(lines_.size()); }

QVariant LineListModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return lines_.at(index.row());
    case Qt::FontRole:
        return font_;
    case Qt::ForegroundRole:
        return QColor(Qt::black);
    case Qt::SizeHintRole:
        // One size for all rows, so measuring them decodes no text.
        return itemSize_;
    default:
        return {};
    }
}

} // namespace ui
