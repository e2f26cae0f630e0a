#pragma once
// The table of a whole collection: one row per card shown (CollectionRows
// decides which, in which order), one column per column the user chose. A cell
// is read from the card's stored bytes when a view draws it; nothing of the
// archive is copied. A click on a header sorts by that column (the view calls
// sort()); the filter narrows the rows in every shown column.
#include "output/core/CollectionRows.h"

#include <QAbstractTableModel>
#include <QList>
#include <QString>

namespace output {

// A column a view of the collection can show: a card field and its caption.
// An empty field is the card's number (its position in the archive).
struct ViewColumn {
    QString field;
    QString caption;
    bool operator==(const ViewColumn&) const = default;
};

class CollectionTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // The card's position, for every cell.
    static constexpr int positionRole = Qt::UserRole + 1;

    explicit CollectionTableModel(CollectionRows& rows, QObject* parent = nullptr);

    CollectionRows& rows() const { return rows_; }
    void setColumns(const QList<ViewColumn>& columns);
    const QList<ViewColumn>& columns() const { return columns_; }
    // The layout index of each shown column's field (-1 for the card's number).
    QList<int> fieldIndexes() const;

    // Narrows the rows to the cards in which `typed` occurs in a shown column.
    // False when the archive could not be read (the rows stay as they were).
    bool setFilter(const QString& typed);
    // Takes the archive again when its file changed since it was read (the
    // views are reset then, and only then).
    bool refreshIfChanged();
    // Tells the views that the rows changed underneath (sorted, filtered, opened).
    void rowsReplaced();
    // False when the last sort could not read the archive.
    bool lastSortRead() const { return lastSortRead_; }

    qint64 positionAt(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

signals:
    // A pass over the archive (sort, filter) could not read it.
    void archiveUnreadable();

private:
    CollectionRows& rows_;
    QList<ViewColumn> columns_;
    QList<int> fields_;
    bool lastSortRead_ = true;
};

} // namespace output
