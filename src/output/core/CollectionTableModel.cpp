/*
 * Wraps each change of the shared CollectionRows in Qt's reset or layout signals, so that attached
 * views drop their old indexes and ask again. setColumns builds fields_ in step with columns_, and
 * drawing, filtering and sorting all find a column's field through it. A failed read is announced
 * with archiveUnreadable once the reset or layout change has ended, so a slot meets a model in a
 * settled state.
 */
#include "output/core/CollectionTableModel.h"

#include <limits>

namespace output {

CollectionTableModel::CollectionTableModel(CollectionRows& rows, QObject* parent)
    : QAbstractTableModel(parent), rows_(rows)
{
}

void CollectionTableModel::setColumns(const QList<ViewColumn>& columns)
{
    beginResetModel();
    columns_ = columns;
    fields_.clear();
    for (const ViewColumn& c : columns_)
        fields_ << (c.field.isEmpty() ? -1 : rows_.layout().indexOf(c.field));
    endResetModel();
}

QList<int> CollectionTableModel::fieldIndexes() const { return fields_; }

bool CollectionTableModel::setFilter(const QString& typed)
{
    // The card's number has no field to search: shown fields 5, -1, 9 are passed on as 5, 9.
    QList<int> fields;
    for (int f : std::as_const(fields_))
        if (f >= 0)
            fields << f;
    beginResetModel();
    const bool read = rows_.setFilter(typed, fields);
    endResetModel();
    if (!read)
        emit archiveUnreadable();
    return read;
}

bool CollectionTableModel::refreshIfChanged()
{
    if (!rows_.changedOnDisc())
        return false;
    // Reached just when the file did change, because a reset costs the views their selection. The
    // result is true even if the new read fails, since the views were reset all the same.
    beginResetModel();
    rows_.refreshIfChanged();
    endResetModel();
    if (rows_.readFailed())
        emit archiveUnreadable();
    return true;
}

void CollectionTableModel::rowsReplaced()
{
    // The caller has already changed the rows; the empty pair just makes the views ask for
    // everything again.
    beginResetModel();
    endResetModel();
}

qint64 CollectionTableModel::positionAt(int row) const
{
    return row >= 0 && row < rows_.size() ? qint64(rows_.positionAt(row)) : 0;
}

int CollectionTableModel::rowCount(const QModelIndex& parent) const
{
    // A view counts rows in int: an archive beyond that shows its first ones.
    return parent.isValid() ? 0 : int(std::min<qsizetype>(rows_.size(), std::numeric_limits<int>::max()));
}

int CollectionTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(columns_.size());
}

QVariant CollectionTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rows_.size() || index.column() >= columns_.size())
        return {};
    const quint32 position = rows_.positionAt(index.row());
    switch (role) {
    case Qt::DisplayRole: {
        const int field = fields_[index.column()];
        return field < 0 ? QString::number(position) : rows_.textOf(position, field);
    }
    case Qt::TextAlignmentRole:
        if (fields_[index.column()] < 0)
            return QVariant(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    case positionRole:
        return qint64(position);
    default:
        return {};
    }
}

QVariant CollectionTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= columns_.size() || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    return columns_[section].caption;
}

void CollectionTableModel::sort(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= columns_.size())
        return;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Taken after the signal above, since views may make persistent indexes in answer to it.
    // Sorting while any of them kept its row would leave it pointing at another card.
    const QModelIndexList before = persistentIndexList();
    lastSortRead_ = rows_.sortBy(fields_[column], order);
    // The rows change wholesale: a persistent index keeps no row.
    for (const QModelIndex& index : before)
        changePersistentIndex(index, QModelIndex());
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    if (!lastSortRead_)
        emit archiveUnreadable();
}

} // namespace output
