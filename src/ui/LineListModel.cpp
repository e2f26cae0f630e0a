#include "ui/LineListModel.h"

#include "ui/Look.h"

#include <QApplication>
#include <QColor>
#include <QFontMetrics>
#include <QStyle>

#include <algorithm>

namespace ui {

namespace {
constexpr int fixedItemWidth = 1600;
}

LineListModel::LineListModel(QObject* parent)
    : QAbstractListModel(parent), font_(look::fixedPitch(12)),
      itemSize_(fixedItemWidth, QFontMetrics(font_).height() + 4)
{
}

void LineListModel::setLines(storage::LineList lines)
{
    beginResetModel();
    lines_ = std::move(lines);
    if (widthFromLines_) {
        // The font's own advances, whatever face stands in for the fixed-pitch
        // one, and the margin the item view keeps on either side of its text.
        const QFontMetrics metrics(font_);
        int widest = 0;
        for (qsizetype i = 0; i < lines_.size(); ++i)
            widest = std::max(widest, metrics.horizontalAdvance(lines_.at(i)));
        const int margin = QApplication::style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1;
        itemSize_.setWidth(widest + 2 * margin);
    } else {
        itemSize_.setWidth(fixedItemWidth);
    }
    endResetModel();
}

qint64 LineListModel::positionAt(int row) const
{
    return (row >= 0 && row < lines_.size()) ? lines_.positionAt(row) : 0;
}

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
        return itemSize_;
    default:
        return {};
    }
}

} // namespace ui
