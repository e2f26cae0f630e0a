#pragma once
// The shown cards in groups: one top row per group (its name and its count in
// the first column), its cards beneath it with the table's columns. The groups
// hold the cards' positions only; a cell is read from the stored card when it
// is drawn.
#include "output/core/CollectionRows.h"
#include "output/core/CollectionTableModel.h"

#include <QAbstractItemModel>
#include <QFont>

#include <vector>

namespace output {

class GroupModel : public QAbstractItemModel {
    Q_OBJECT
public:
    static constexpr int positionRole = CollectionTableModel::positionRole; // 0 for a group's row
    static constexpr int countRole = Qt::UserRole + 2; // a group's number of cards

    // `table` gives the columns and the rows; it outlives this model.
    explicit GroupModel(const CollectionTableModel& table, QObject* parent = nullptr);

    // The groups of the table's rows now shown, by `field` (a layout index).
    // False when the archive could not be read: no groups then.
    bool group(int field, GroupKind kind, const QString& noValueName);
    const std::vector<RowGroup>& groups() const { return groups_; }
    // The heading of a group as its row shows it: "Roberto Benigni (3)".
    QString heading(int group) const;
    // The font of the groups' headings (their cards keep the view's).
    void setHeadingFont(const QFont& font) { headingFont_ = font; }

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    static constexpr quintptr groupRow = 0; // internal id of a group's row; a card's is its group + 1

    const CollectionTableModel& table_;
    std::vector<RowGroup> groups_;
    QString noValueName_;
    QFont headingFont_;
};

} // namespace output
