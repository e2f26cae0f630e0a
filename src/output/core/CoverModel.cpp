/*
 * Mirrors the rows of the table model as a list and keeps drawn thumbnails in held_. These are
 * keyed by card position, not by row, so they still fit after a sort or a filter.
 */
#include "output/core/CoverModel.h"

#include <limits>

namespace output {

CoverModel::CoverModel(const CollectionTableModel& table, int titleField, Thumbnails thumbnails, QImage placeholder,
                       QObject* parent)
    : QAbstractListModel(parent), table_(table), titleField_(titleField), thumbnails_(std::move(thumbnails)),
      placeholder_(std::move(placeholder)), held_(400)
{
    // The same rows as the table, whenever they change there.
    const auto reset = [this] {
        // A sort reaches this model as layoutChanged and a filter as modelReset; both become a
        // full reset here.
        beginResetModel();
        endResetModel();
    };
    connect(&table_, &QAbstractItemModel::modelReset, this, reset);
    connect(&table_, &QAbstractItemModel::layoutChanged, this, reset);
}

void CoverModel::dropThumbnails()
{
    held_.clear();
    // With no rows the range would end at row -1.
    if (rowCount() > 0)
        emit dataChanged(index(0), index(rowCount() - 1), {Qt::DecorationRole});
}

int CoverModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : table_.rowCount(); }

QVariant CoverModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= table_.rows().size())
        return {};
    const quint32 position = table_.rows().positionAt(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return table_.rows().textOf(position, titleField_);
    case Qt::DecorationRole: {
        if (const QImage* held = held_.object(position))
            return *held;
        ++asked_;
        QImage thumbnail = thumbnails_ ? thumbnails_(position) : QImage();
        // The placeholder is held too, so a card without a photo is not asked for at each repaint.
        if (thumbnail.isNull())
            thumbnail = placeholder_;
        // The cache owns this copy and may delete it when over 400, so the local image is
        // returned.
        held_.insert(position, new QImage(thumbnail));
        return thumbnail;
    }
    case Qt::ToolTipRole:
        return table_.rows().textOf(position, titleField_);
    case positionRole:
        return qint64(position);
    default:
        return {};
    }
}

} // namespace output
