/*
 * Presents groups of cards as a two-level Qt tree without keeping any node objects. An index
 * carries its level in its internal id, 0 for a group's row and the group's number plus one for a
 * card, and parent(), rowCount() and data() all decode that id. The tree is empty until group()
 * fills it, which swaps the groups inside a model reset so that views drop their old indexes.
 * Columns, headers and cell texts come from the table on each request.
 */
#include "output/core/GroupModel.h"

#include <limits>

namespace output {

GroupModel::GroupModel(const CollectionTableModel& table, QObject* parent) : QAbstractItemModel(parent), table_(table)
{
    // New columns (a column chosen or taken away) are the groups' columns too.
    connect(&table_, &QAbstractItemModel::modelReset, this, [this] {
        // Only the views are told to start again: the groups keep the positions the last group()
        // call gave them.
        beginResetModel();
        endResetModel();
    });
}

bool GroupModel::group(int field, GroupKind kind, const QString& noValueName)
{
    beginResetModel();
    std::optional<std::vector<RowGroup>> made = table_.rows().groups(field, kind);
    groups_ = made ? std::move(*made) : std::vector<RowGroup>();
    noValueName_ = noValueName;
    endResetModel();
    return made.has_value();
}

QString GroupModel::heading(int group) const
{
    const RowGroup& g = groups_[size_t(group)];
    return QStringLiteral("%1 (%2)").arg(g.name.isEmpty() ? noValueName_ : g.name).arg(g.positions.size());
}

QModelIndex GroupModel::index(int row, int column, const QModelIndex& parent) const
{
    // This check also refuses a card as parent, since rowCount() is 0 for it, so the tree never
    // goes deeper than two levels.
    if (row < 0 || column < 0 || column >= columnCount(parent) || row >= rowCount(parent))
        return {};
    if (!parent.isValid())
        return createIndex(row, column, groupRow);
    // The card of group 2 gets id 3; parent() subtracts the one again and returns row 2, column 0.
    return createIndex(row, column, quintptr(parent.row()) + 1);
}

QModelIndex GroupModel::parent(const QModelIndex& child) const
{
    if (!child.isValid() || child.internalId() == groupRow)
        return {};
    return createIndex(int(child.internalId() - 1), 0, groupRow);
}

int GroupModel::rowCount(const QModelIndex& parent) const
{
    const auto capped = [](size_t n) { return int(std::min<size_t>(n, std::numeric_limits<int>::max())); };
    if (!parent.isValid())
        return capped(groups_.size());
    // Only the first column of a group's row has children, as Qt's tree views expect.
    if (parent.internalId() != groupRow || parent.column() != 0)
        return 0;
    return capped(groups_[size_t(parent.row())].positions.size());
}

// At least one column, so that a group's heading has a cell even when the table has no columns.
int GroupModel::columnCount(const QModelIndex&) const { return std::max(1, table_.columnCount()); }

QVariant GroupModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    if (index.internalId() == groupRow) {
        if (role == countRole)
            return qint64(groups_[size_t(index.row())].positions.size());
        if (role == positionRole)
            return qint64(0);
        if (role == Qt::DisplayRole && index.column() == 0)
            return heading(index.row());
        if (role == Qt::FontRole)
            return headingFont_;
        return {};
    }
    const RowGroup& g = groups_[size_t(index.internalId() - 1)];
    const quint32 position = g.positions[size_t(index.row())];
    if (role == positionRole)
        return qint64(position);
    if (role != Qt::DisplayRole && role != Qt::TextAlignmentRole)
        return {};
    const QList<int> fields = table_.fieldIndexes();
    // A table without fields still shows one column here, which has no field behind it.
    if (index.column() >= fields.size())
        return {};
    const int field = fields[index.column()];
    if (role == Qt::TextAlignmentRole)
        return field < 0 ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
    // A negative field stands for the card's position itself, a number and so aligned right; other
    // columns read the stored text.
    return field < 0 ? QString::number(position) : table_.rows().textOf(position, field);
}

QVariant GroupModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    return table_.headerData(section, orientation, role);
}

} // namespace output
