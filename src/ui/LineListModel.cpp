#include "ui/LineListModel.h"

#include "ui/Look.h"

#include <QApplication>
#include <QColor>
#include <QFontMetrics>
#include <QHash>
#include <QStyle>

#include <algorithm>
#include <array>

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
        // Each character is measured once and a line's width is the sum of
        // its characters' advances; the widest line so found is then measured
        // whole, so that a long list is not laid out line by line.
        const QFontMetrics metrics(font_);
        const QFontMetricsF exact(font_);
        // The code page's characters by a table; any other (none, from the
        // code page's own text) by a hash.
        std::array<qreal, 256> latin;
        latin.fill(-1);
        QHash<char16_t, qreal> advances;
        const auto advanceOf = [&](QChar c) {
            if (c.unicode() < latin.size()) {
                qreal& a = latin[c.unicode()];
                if (a < 0)
                    a = exact.horizontalAdvance(c);
                return a;
            }
            auto it = advances.constFind(c.unicode());
            if (it == advances.constEnd())
                it = advances.insert(c.unicode(), exact.horizontalAdvance(c));
            return *it;
        };
        qreal longest = 0;
        qsizetype widestLine = -1;
        for (qsizetype i = 0; i < lines_.size(); ++i) {
            const QString line = lines_.at(i);
            qreal width = 0;
            for (const QChar c : line)
                width += advanceOf(c);
            if (width > longest) {
                longest = width;
                widestLine = i;
            }
        }
        const int widest = widestLine >= 0 ? metrics.horizontalAdvance(lines_.at(widestLine)) : 0;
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
